#include "Native.h"

#include "toolkit/Timer.h"

#include <QTimer>

namespace tk {

TTimer::TTimer(TComponent* owner) : TComponent(owner), native_(std::make_unique<Native>()) {
    QTimer* timer = &native_->timer;
    // Qt's coarse timers may fire up to 5 % late; the ball is redrawn on a steady 100 ms beat.
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [this] { Tick(); });
}

TTimer::~TTimer() = default;

bool TTimer::StartSystemTimer() {
    if (SystemTimersRefused()) {
        native_->timer.stop(); // as a refusal of the system leaves it
        return false;
    }
    native_->timer.start(interval_);
    return native_->timer.isActive();
}

void TTimer::StopSystemTimer() {
    native_->timer.stop();
}

} // namespace tk
