#pragma once
// The shapes of the graphic controls, in whatever pixels they are painted in (layout pixels on
// Qt, which scales them; the monitor's pixels on Windows), so that both back ends draw the same
// lines.

#include "toolkit/Types.h"

#include <array>

namespace tk {

// A frame one pixel wide along the inside of the rectangle.
struct TOutline {
    TRect Rect;
    TColor Color = clBlack;
    friend bool operator==(const TOutline&, const TOutline&) = default;
};

// A lowered etched frame in painting order: the highlight one pixel right and down, then the
// shadow over it, each one pixel smaller than the bounds.
std::array<TOutline, 2> EtchedOutlines(const TRect& bounds);

// The rectangle through the centres of an ellipse's 1-pixel outline, right and bottom edges
// inclusive, so that the outline lies inside the bounds: one pixel narrower and lower.
TRect InclusiveOutline(const TRect& bounds);

} // namespace tk
