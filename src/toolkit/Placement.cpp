#include "Placement.h"

namespace tk {

void TPlacement::Want(TPoint outerPosition) {
    if (!settled_)
        wanted_ = outerPosition;
}

std::optional<TPoint> TPlacement::Reported(const TWindowGeometry& window) {
    if (settled_ || !wanted_ || !window.Framed())
        return std::nullopt;
    settled_ = true;
    const TPoint client{window.Client.Left, window.Client.Top};
    // The window manager took the asked corner for the client area's: one move brings the
    // frame there. Anywhere else is where the frame was meant to go, or a choice of the window
    // manager's or the user's, and stays.
    if (client == *wanted_ && !(TPoint{window.Frame.Left, window.Frame.Top} == *wanted_))
        return wanted_;
    return std::nullopt;
}

TSize ClientSizeFor(TSize outerSize, const TWindowGeometry& window) {
    if (!window.Framed())
        return outerSize;
    return {outerSize.Width - (window.Frame.Width - window.Client.Width),
            outerSize.Height - (window.Frame.Height - window.Client.Height)};
}

} // namespace tk
