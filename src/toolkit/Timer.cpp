#include "Timer.h"

#include "Application.h"

#include <QTimer>

#include <stdexcept>

namespace tk {

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
    timer_ = new QTimer();
    // Qt's coarse timers may fire up to 5 % late; the ball is redrawn on a steady 100 ms beat.
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] {
        if (Application != nullptr)
            Application->CallHandler(OnTimer, this);
    });
}

TTimer::~TTimer() {
    delete timer_;
}

void TTimer::SetInterval(int milliseconds) {
    if (milliseconds == interval_)
        return;
    interval_ = milliseconds;
    timer_->setInterval(milliseconds);
    if (enabled_)
        timer_->start();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    if (enabled) {
        timer_->start(interval_);
        if (!timer_->isActive())
            throw std::runtime_error("Not enough timers available");
    } else {
        timer_->stop();
    }
    enabled_ = enabled;
}

} // namespace tk
