#pragma once
// A timer on the GUI thread. Ticks that fall due while the thread is busy merge into one.

#include "Form.h"

#include <memory>

namespace tk {

class TTimer : public TComponent {
public:
    // Back end: the system timer.
    struct Native;

    explicit TTimer(TComponent* owner); // back end
    ~TTimer() override;                 // back end

    int Interval() const { return interval_; }
    void SetInterval(int milliseconds); // back end
    bool Enabled() const { return enabled_; }
    // Enabling an enabled timer changes nothing: the running period keeps its rhythm. Throws
    // "Not enough timers available" when the system refuses a timer. Back end.
    void SetEnabled(bool enabled);

    TNotifyEvent OnTimer;

    // Toolkit-internal: the system timer, whose state the tests read instead of waiting.
    Native* Handle() const { return native_.get(); }

private:
    std::unique_ptr<Native> native_;
    int interval_ = 1000;
    bool enabled_ = false;
};

} // namespace tk
