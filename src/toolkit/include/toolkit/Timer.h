#pragma once
// A timer on the GUI thread. Ticks that fall due while the thread is busy merge into one.

#include "toolkit/Form.h"

#include <memory>

namespace tk {

// Tests: refuses every system timer started from now on, as a system that has none left does,
// until called again with false.
void RefuseSystemTimers(bool refuse);

class TTimer : public TComponent {
public:
    // The system timer.
    struct Native;
    struct NativeDeleter {
        void operator()(Native* native) const;
    };

    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    int Interval() const { return interval_; }
    // A running timer starts its period anew. Milliseconds; the system's timer ticks every
    // SystemTimerPeriod(Interval()) (TimerPeriod.h): 0 or less ticks never, and nothing ticks
    // faster than every 10 ms.
    void SetInterval(int milliseconds);
    bool Enabled() const { return enabled_; }
    // Enabling an enabled timer changes nothing: the running period keeps its rhythm. Throws
    // "Not enough timers available" when the system refuses a timer, which then stays disabled.
    void SetEnabled(bool enabled);

    TNotifyEvent OnTimer;

    // Toolkit-internal: the system timer, whose state the tests read instead of waiting.
    Native* Handle() const { return native_.get(); }
    // Toolkit-internal: the system timer fell due.
    void Elapsed();

private:
    void Start();

    std::unique_ptr<Native, NativeDeleter> native_;
    int interval_ = 1000;
    bool enabled_ = false;
};

} // namespace tk
