// When the first activation's handler runs, by the events a new window goes through: after the
// first paint and a quiet period, whose timer the window system would run; later activations at
// once.

#include "FirstActivation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tk::TFirstActivation;
using Step = TFirstActivation::Step;

// Stands for the four calls a window makes on TFirstActivation, so that a case can list them as
// plain data for Feed.
enum class Event { Activated, Painted, Moved, QuietPeriodOver };

// The step is the answer to this very event, not a state that is reached some events later.
struct Expected {
    Event event;
    Step step;
};

std::string Name(Event event) {
    switch (event) {
    case Event::Activated:
        return "activated";
    case Event::Painted:
        return "painted";
    case Event::Moved:
        return "moved";
    case Event::QuietPeriodOver:
        return "quiet period over";
    }
    // Reached only by a value outside the enumerators; it gives the function a result on that path
    // too.
    return "?";
}

std::string Name(Step step) {
    switch (step) {
    case Step::Nothing:
        return "nothing";
    case Step::StartQuietPeriod:
        return "start the quiet period";
    case Step::RunHandler:
        return "run the handler";
    }
    return "?";
}

// Makes the call that belongs to the event and hands back its answer. The quiet period's end is an
// event like the others, so the tests need no timer and no waiting.
Step Feed(TFirstActivation& first, Event event) {
    switch (event) {
    case Event::Activated:
        return first.Activated();
    case Event::Painted:
        return first.Painted();
    case Event::Moved:
        return first.Moved();
    case Event::QuietPeriodOver:
        return first.QuietPeriodOver();
    }
    return Step::Nothing;
}

constexpr Event activated = Event::Activated;
constexpr Event painted = Event::Painted;
constexpr Event moved = Event::Moved; // moved, resized or exposed
constexpr Event quietOver = Event::QuietPeriodOver;
constexpr Step nothing = Step::Nothing;
constexpr Step startQuiet = Step::StartQuietPeriod;
constexpr Step run = Step::RunHandler;

TEST(FirstActivation, RunsAfterTheFirstPaintAndAQuietPeriod) {
    struct Case {
        std::string name;
        std::vector<Expected> steps;
    };
    // Each case is the whole history of one window, and an answer depends on what came before it.
    // An activation gives nothing before the first paint, startQuiet after it, and run once a
    // quiet period is over. The order of the events is therefore part of the case.
    const std::vector<Case> cases = {
        {"an activation before any paint waits for the paint",
         {{activated, nothing},
          {moved, nothing},
          {moved, nothing},
          {painted, startQuiet},
          {quietOver, run}}},
        {"paints, moves, resizes and exposures start the quiet period over",
         {{painted, nothing},
          {activated, startQuiet},
          {moved, startQuiet},
          {painted, startQuiet},
          {moved, startQuiet},
          {quietOver, run}}},
        {"an activation after settling runs at once",
         {{activated, nothing},
          {painted, startQuiet},
          {quietOver, run},
          {painted, nothing},
          {moved, nothing},
          {activated, run}}},
        {"only the first activation is delayed",
         {{painted, nothing},
          {activated, startQuiet},
          {quietOver, run},
          {activated, run},
          {activated, run}}},
        {"a second activation before settling runs the handler once",
         {{painted, nothing},
          {activated, startQuiet},
          {activated, startQuiet},
          {quietOver, run},
          {quietOver, nothing}}},
        {"without an activation nothing runs and no quiet period starts",
         {{painted, nothing}, {moved, nothing}, {painted, nothing}, {moved, nothing}}},
        {"a quiet period over without an activation runs nothing, later ones run at once",
         {{painted, nothing}, {quietOver, nothing}, {activated, run}}},
    };
    for (const Case& c : cases) {
        // A fresh object for each case, because its state carries over from event to event and
        // must not reach the next case.
        TFirstActivation first;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Expected& expected = c.steps[i];
            // Names are compared instead of the enumerators, so that a failure shows readable
            // words. Events are counted from one in the message.
            EXPECT_EQ(Name(Feed(first, expected.event)), Name(expected.step))
                << c.name << ": event " << i + 1 << ", " << Name(expected.event);
        }
    }
}

} // namespace
