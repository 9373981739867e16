/*
 * Turns a timer's interval and enabled flag into starts and stops of the back end's system timer.
 * Both setters start it through Start, which derives the period and throws when refused. Due ticks
 * come back through Elapsed to OnTimer.
 */
#include "toolkit/Timer.h"

#include "Backend.h"
#include "TimerPeriod.h"
#include "toolkit/Application.h"

#include <stdexcept>

namespace tk {

namespace {

bool timersRefused = false;

} // namespace

void RefuseSystemTimers(bool refuse) {
    timersRefused = refuse;
}

void TTimer::NativeDeleter::operator()(Native* native) const {
    backend::Destroy(native);
}

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
    native_.reset(backend::CreateTimer(*this));
}

TTimer::~TTimer() = default;

void TTimer::SetInterval(int milliseconds) {
    if (milliseconds == interval_)
        return;
    interval_ = milliseconds;
    if (enabled_)
        Start();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    if (enabled)
        Start();
    else
        backend::StopSystemTimer(*native_);
    enabled_ = enabled;
}

void TTimer::Start() {
    const auto period = SystemTimerPeriod(interval_);
    if (!period) {
        // The flag is left alone, so a timer enabled with interval 0 counts as enabled without
        // ticking.
        backend::StopSystemTimer(*native_);
        return;
    }
    // A refusal leaves no system timer running, whatever ran before.
    if (timersRefused || !backend::StartSystemTimer(*native_, *period)) {
        backend::StopSystemTimer(*native_);
        // Needed when SetInterval restarts a running timer, whose flag is still true here.
        enabled_ = false;
        throw std::runtime_error("Not enough timers available");
    }
}

void TTimer::Elapsed() {
    if (Application != nullptr)
        Application->CallHandler(OnTimer, this);
}

} // namespace tk
