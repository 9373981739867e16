#include "toolkit/Timer.h"

#include "toolkit/Application.h"

#include <stdexcept>

namespace tk {

namespace {

bool timersRefused = false;

} // namespace

void RefuseSystemTimers(bool refuse) {
    timersRefused = refuse;
}

bool TTimer::SystemTimersRefused() {
    return timersRefused;
}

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
        StopSystemTimer();
    enabled_ = enabled;
}

void TTimer::Start() {
    if (!StartSystemTimer()) {
        enabled_ = false;
        throw std::runtime_error("Not enough timers available");
    }
}

void TTimer::Tick() {
    if (Application != nullptr)
        Application->CallHandler(OnTimer, this);
}

} // namespace tk
