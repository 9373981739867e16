// The toolkit's timer on SetTimer: WM_TIMER is pending at most once, so ticks that fall due while
// the thread is busy merge into one.

#include "Native.h"

namespace tk {

TTimer::TTimer(TComponent* owner) : TComponent(owner), native_(std::make_unique<Native>()) {
    native_->timer.OnTick = [this] {
        if (Application != nullptr)
            Application->CallHandler(OnTimer, this);
    };
}

TTimer::~TTimer() = default;

void TTimer::SetInterval(int milliseconds) {
    if (milliseconds == interval_)
        return;
    interval_ = milliseconds;
    if (enabled_)
        native_->timer.Start(static_cast<UINT>(milliseconds > 0 ? milliseconds : 0));
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    if (enabled)
        native_->timer.Start(static_cast<UINT>(interval_ > 0 ? interval_ : 0)); // may throw
    else
        native_->timer.Stop();
    enabled_ = enabled;
}

} // namespace tk
