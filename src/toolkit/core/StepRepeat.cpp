/*
 * Maps button and timer events to what the caller does next, with down_ as the only memory between
 * them.
 */
#include "StepRepeat.h"

#include "SpinText.h"

namespace tk {

TStepRepeat::Action TStepRepeat::Pressed() {
    down_ = true;
    return {true, TimerChange::Start, StepRepeatDelayMs};
}

TStepRepeat::Action TStepRepeat::TimerElapsed(bool pointerOver) {
    if (!down_)
        return {false, TimerChange::Stop, 0}; // a tick that was already pending at the release
    return {pointerOver, TimerChange::Start, StepRepeatIntervalMs};
}

TStepRepeat::Action TStepRepeat::Released() {
    const bool wasDown = down_;
    down_ = false;
    // A second release finds down_ already false and leaves the timer alone.
    return {false, wasDown ? TimerChange::Stop : TimerChange::Keep, 0};
}

} // namespace tk
