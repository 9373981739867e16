#pragma once
// A number field's step button held down, decided apart from any window system so that both back
// ends repeat by the same rule and tests can drive it without waiting.
//
// The press steps once at once; while the button stays down the timer runs, first for
// StepRepeatDelayMs, then every StepRepeatIntervalMs, and each time it runs out the field steps
// again, as long as the pointer is over the button (held down but moved off, the button waits
// and steps again once the pointer is back, as the system's own scroll arrows do). Releasing the
// button, or losing the mouse capture, stops the timer.
//
// The back end feeds the button's events in and does what each returns; it owns the one timer.

namespace tk {

class TStepRepeat {
public:
    enum class TimerChange {
        Keep,  // leave the timer as it is
        Start, // (re)start it with DelayMs
        Stop,
    };
    // What the back end is to do after an event.
    struct Action {
        bool Step = false; // step the field once, in the button's direction
        TimerChange Timer = TimerChange::Keep;
        int DelayMs = 0;
        friend bool operator==(const Action&, const Action&) = default;
    };

    [[nodiscard]] Action Pressed();
    // The timer ran out; pointerOver: whether the pointer is over the button now.
    [[nodiscard]] Action TimerElapsed(bool pointerOver);
    [[nodiscard]] Action Released();

    bool Down() const { return down_; }

private:
    bool down_ = false;
};

} // namespace tk
