#pragma once
// Where a form's window goes, decided apart from any window system so that every back end
// places its windows by the same rule and tests can drive it with made-up frames.
//
// A form is placed once, when it is first shown, by the top-left corner of its frame. The window
// manager frames the window after it is mapped, and may put it somewhere else than asked: the
// client area at the asked corner, or a place of its own when the asked position reached it late.
// The first report of the framed window (it comes before any move of the user's, who sees the
// window only once it is framed) decides: a frame where asked stays, a frame elsewhere is moved
// there once. From then on nothing the window system reports moves the window again: the user's
// moves stand, whenever they come, and so does a window manager that keeps the frame elsewhere
// (tiling managers, screen edges).

#include "toolkit/Types.h"

#include <optional>

namespace tk {

// The window as the window system reports it: the frame's outer rectangle and the client area's,
// both on the screen. Without a window manager both are the same.
struct TWindowGeometry {
    TRect Frame;
    TRect Client;

    // A frame reaches above or left of the client area (a title bar, a border). One that shares
    // the client area's corner is a report taken halfway through the framing (the frame's size
    // known, its place not yet): it decides nothing.
    bool Framed() const { return Frame.Left < Client.Left || Frame.Top < Client.Top; }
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
