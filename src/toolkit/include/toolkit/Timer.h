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
    // Back end: the system timer.
    struct Native;

    explicit TTimer(TComponent* owner); // back end
    ~TTimer() override;                 // back end

    int Interval() const { return interval_; }
    // A running timer starts its period anew.
    void SetInterval(int milliseconds);
    bool Enabled() const { return enabled_; }
    // Enabling an enabled timer changes nothing: the running period keeps its rhythm. Throws
    // "Not enough timers available" when the system refuses a timer, which then stays disabled.
    void SetEnabled(bool enabled);

    TNotifyEvent OnTimer;

    // Toolkit-internal: the system timer, whose state the tests read instead of waiting.
    Native* Handle() const { return native_.get(); }

private:
    // Back end: (re)starts the system timer with the interval, a period starting now; false when
    // the system refuses a timer.
    bool StartSystemTimer();
    void StopSystemTimer(); // back end
    // Whether a test refuses system timers (RefuseSystemTimers); the back end asks it first.
    static bool SystemTimersRefused();
    // The system timer fell due.
    void Tick();
    void Start();

    std::unique_ptr<Native> native_;
    int interval_ = 1000;
    bool enabled_ = false;
};

} // namespace tk
