#include "Native.h"

#include "Backend.h"

#include <QTimer>

namespace tk::backend {

TTimer::Native* CreateTimer(TTimer& owner) {
    auto native = std::make_unique<TTimer::Native>();
    QTimer* timer = &native->timer;
    // Qt's coarse timers may fire up to 5 % late; the ball is redrawn on a steady 100 ms beat.
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [&owner] { owner.Elapsed(); });
    return native.release();
}

void Destroy(TTimer::Native* timer) {
    std::default_delete<TTimer::Native>()(timer);
}

bool StartSystemTimer(TTimer::Native& timer, int periodMs) {
    timer.timer.start(periodMs);
    return timer.timer.isActive();
}

void StopSystemTimer(TTimer::Native& timer) {
    timer.timer.stop();
}

} // namespace tk::backend
