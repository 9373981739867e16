#include "StepRepeat.h"

#include "SpinText.h"

namespace tk {

TStepRepeat::Action TStepRepeat::Pressed() {
    down_ = true;
    return {true, Action::Timer::Start, StepRepeatDelayMs};
}

TStepRepeat::Action TStepRepeat::TimerElapsed(bool pointerOver) {
    if (!down_)
        return {false, Action::Timer::Stop, 0}; // a tick that was already pending at the release
    return {pointerOver, Action::Timer::Start, StepRepeatIntervalMs};
}

TStepRepeat::Action TStepRepeat::Released() {
    const bool wasDown = down_;
    down_ = false;
    return {false, wasDown ? Action::Timer::Stop : Action::Timer::Keep, 0};
}

} // namespace tk
