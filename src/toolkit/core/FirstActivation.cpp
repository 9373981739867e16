#include "FirstActivation.h"

namespace tk {

TFirstActivation::Step TFirstActivation::Activated() {
    if (settled_)
        return Step::RunHandler;
    pending_ = true;
    return QuietPeriodAgain();
}

TFirstActivation::Step TFirstActivation::Painted() {
    painted_ = true;
    return QuietPeriodAgain();
}

TFirstActivation::Step TFirstActivation::Moved() {
    return QuietPeriodAgain();
}

TFirstActivation::Step TFirstActivation::QuietPeriodOver() {
    // The timer runs only while an activation waits; should it end without one all the same,
    // the window is quiet enough for the activations to come.
    settled_ = true;
    if (!pending_)
        return Step::Nothing;
    pending_ = false;
    return Step::RunHandler;
}

TFirstActivation::Step TFirstActivation::QuietPeriodAgain() const {
    // Nothing to wait for before an activation, and no quiet to measure before the first paint:
    // the window's first paint is still to come.
    if (settled_ || !pending_ || !painted_)
        return Step::Nothing;
    return Step::StartQuietPeriod;
}

} // namespace tk
