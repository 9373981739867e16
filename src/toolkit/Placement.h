#pragma once
// Where a form's window goes, decided apart from any window system so that every back end
// places its windows by the same rule and tests can drive it with made-up frames.
//
// A form is placed once, when it is first shown, by the top-left corner of its frame. The window
// manager frames the window after it is mapped, and may put it somewhere else than asked: most
// put the frame where asked, some put the client area there, some (tiling managers, screen edges,
// Wayland) choose a place of their own. The first report of the framed window decides: a frame
// where asked, or a place of the window manager's or the user's own choosing, stands; a client
// area at the asked place is moved once so that the frame comes there. From then on nothing the
// window system reports moves the window again: the user's moves stand, whenever they come.

#include "Types.h"

#include <optional>

namespace tk {

// The window as the window system reports it: the frame's outer rectangle and the client area's,
// both on the screen. Without a window manager both are the same.
struct TWindowGeometry {
    TRect Frame;
    TRect Client;

    bool Framed() const { return !(Frame == Client); }
};

class TPlacement {
public:
    // Before the first show: the wanted position of the frame's top-left corner.
    void Want(TPoint outerPosition);
    bool Wanted() const { return wanted_.has_value(); }
    // Once placement is over, nothing moves the window again.
    bool Settled() const { return settled_; }

    // Every report of the window's geometry; returns the frame position to move the window to,
    // when one move is due. An unframed window (no window manager yet, or none at all) decides
    // nothing: it sits where it was put at the show.
    std::optional<TPoint> Reported(const TWindowGeometry& window);

    // The window manager never framed the window by the time it settled (for instance none runs):
    // placement ends here.
    void Settle() { settled_ = true; }

private:
    std::optional<TPoint> wanted_;
    bool settled_ = false;
};

// The client size that gives a framed window the wanted outer size: the outer size less the
// frame's width and height. Unframed, the client area is the whole window.
TSize ClientSizeFor(TSize outerSize, const TWindowGeometry& window);

} // namespace tk
