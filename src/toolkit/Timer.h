#pragma once
// A timer on the GUI thread. Ticks that fall due while the thread is busy merge into one.

#include "Form.h"

class QTimer;

namespace tk {

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    int Interval() const { return interval_; }
    void SetInterval(int milliseconds);
    bool Enabled() const { return enabled_; }
    // Enabling an enabled timer changes nothing: the running period keeps its rhythm.
    void SetEnabled(bool enabled);

    TNotifyEvent OnTimer;

    // Toolkit-internal: the system timer, whose state the tests read instead of waiting.
    const QTimer* Handle() const { return timer_; }

private:
    QTimer* timer_;
    int interval_ = 1000;
    bool enabled_ = false;
};

} // namespace tk
