#pragma once
// When a form's first activation handler runs, decided apart from any window system so that
// every back end holds it back by the same rule and tests can drive it without waiting.
//
// A new window is moved, framed, resized, exposed and painted in a quick burst, and each of its
// own repaints paints over what a handler drew on it. The first activation that makes the form
// the program's active one therefore waits: until the window has painted once, and then until
// it has been quiet (no paint, move, resize or exposure) for QuietPeriod. From then on the
// window has settled and every activation runs its handler at once.
//
// The back end feeds the window's events in and does what each returns; it owns the one timer
// the rule needs (single-shot, QuietPeriod long, restarted when asked to start again) and
// reports its end with QuietPeriodOver.

#include <chrono>

namespace tk {

class TFirstActivation {
public:
    static constexpr std::chrono::milliseconds QuietPeriod{50};

    // What the back end is to do after an event.
    enum class Step {
        Nothing,
        StartQuietPeriod, // start the timer, or start it over if it runs
        RunHandler,       // run the form's activation handler now
    };

    // The program's active form changed to this form.
    [[nodiscard]] Step Activated();
    // The window painted itself.
    [[nodiscard]] Step Painted();
    // The window was moved, resized or exposed.
    [[nodiscard]] Step Moved();
    // The timer ran out.
    [[nodiscard]] Step QuietPeriodOver();

private:
    Step QuietPeriodAgain() const;

    bool painted_ = false;
    bool pending_ = false;
    bool settled_ = false;
};

} // namespace tk
