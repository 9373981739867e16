// The toolkit's timer on SetTimer: WM_TIMER is pending at most once, so ticks that fall due while
// the thread is busy merge into one.

#include "Native.h"

namespace tk {

TTimer::TTimer(TComponent* owner) : TComponent(owner), native_(std::make_unique<Native>()) {
    native_->timer.OnTick = [this] { Tick(); };
}

TTimer::~TTimer() = default;

bool TTimer::StartSystemTimer() {
    if (SystemTimersRefused()) {
        native_->timer.Stop(); // as the system's refusal leaves it
        return false;
    }
    return native_->timer.Start(static_cast<UINT>(interval_ > 0 ? interval_ : 0));
}

void TTimer::StopSystemTimer() {
    native_->timer.Stop();
}

} // namespace tk
