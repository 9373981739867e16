#include "Placement.h"

namespace tk {

void TPlacement::Want(TPoint outerPosition) {
    if (!settled_)
        wanted_ = outerPosition;
}

std::optional<TPoint> TPlacement::Reported(const TWindowGeometry& window) {
    if (settled_ || !wanted_ || !window.Framed())
        return std::nullopt;
    const TPoint frame{window.Frame.Left, window.Frame.Top};
    if (frame == *wanted_) {
        settled_ = true;
        return std::nullopt;
    }
    if (!movedFrom_) {
        // The window manager put the frame elsewhere (the client area at the asked corner, or a
        // place of its own when the position reached it too late): a move brings it there.
        movedFrom_ = frame;
        return wanted_;
    }
    // Moved, but not where asked: the user's move, or the window manager's answer. It stands.
    if (frame != *movedFrom_)
        settled_ = true;
    return std::nullopt;
}

std::optional<TPoint> TPlacement::Unanswered() const {
    if (settled_ || !movedFrom_)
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
