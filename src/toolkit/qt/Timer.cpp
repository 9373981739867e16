#include "Native.h"

#include "toolkit/Application.h"
#include "toolkit/Timer.h"

#include <QTimer>

#include <stdexcept>

namespace tk {

TTimer::TTimer(TComponent* owner) : TComponent(owner), native_(std::make_unique<Native>()) {
    QTimer* timer = &native_->timer;
    // Qt's coarse timers may fire up to 5 % late; the ball is redrawn on a steady 100 ms beat.
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [this] {
        if (Application != nullptr)
            Application->CallHandler(OnTimer, this);
    });
}

TTimer::~TTimer() = default;

void TTimer::SetInterval(int milliseconds) {
    if (milliseconds == interval_)
        return;
    interval_ = milliseconds;
    native_->timer.setInterval(milliseconds);
    if (enabled_)
        native_->timer.start();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    if (enabled) {
        native_->timer.start(interval_);
        if (!native_->timer.isActive())
            throw std::runtime_error("Not enough timers available");
    } else {
        native_->timer.stop();
    }
    enabled_ = enabled;
}

} // namespace tk
