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
    // The window manager put the frame elsewhere (the client area at the asked corner, or a
    // place of its own when the position reached it too late): one move brings it there, and
    // whatever comes of that move stands.
    if (TPoint{window.Frame.Left, window.Frame.Top} == *wanted_)
        return std::nullopt;
    return wanted_;
}

TSize ClientSizeFor(TSize outerSize, const TWindowGeometry& window) {
    if (!window.Framed())
        return outerSize;
    return {outerSize.Width - (window.Frame.Width - window.Client.Width),
            outerSize.Height - (window.Frame.Height - window.Client.Height)};
}

} // namespace tk
