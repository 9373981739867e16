// The toolkit's timer on SetTimer: WM_TIMER is pending at most once, so ticks that fall due while
// the thread is busy merge into one.

#include "Native.h"

#include "Backend.h"

namespace tk::backend {

TTimer::Native* CreateTimer(TTimer& owner) {
    auto native = std::make_unique<TTimer::Native>();
    native->timer.OnTick = [&owner] { owner.Elapsed(); };
    return native.release();
}

void Destroy(TTimer::Native* timer) {
    std::default_delete<TTimer::Native>()(timer);
}

bool StartSystemTimer(TTimer::Native& timer, int periodMs) {
    return timer.timer.Start(static_cast<UINT>(periodMs));
}

void StopSystemTimer(TTimer::Native& timer) {
    timer.timer.Stop();
}

} // namespace tk::backend
