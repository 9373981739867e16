#pragma once
// The shapes of the graphic controls, in whatever pixels they are painted in (layout pixels on
// Qt, which scales them; the monitor's pixels on Windows), so that both back ends draw the same
// lines.

#include "toolkit/Types.h"

#include <array>
#include <vector>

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

// A run of whole pixels in one row; empty when Width is 0.
struct TPixelRun {
    int Left = 0;
    int Width = 0;
    friend bool operator==(const TPixelRun&, const TPixelRun&) = default;
};

// One row of a filled ellipse with a 1-pixel outline: the pen's run on the left, then the
// brush's and the pen's on the right, side by side. Where the pen covers the whole row, the
// brush and the right-hand run are empty.
struct TEllipseRow {
    int Y = 0;
    TPixelRun LeftPen;
    TPixelRun Brush;
    TPixelRun RightPen;
    friend bool operator==(const TEllipseRow&, const TEllipseRow&) = default;
};

// The ellipse in the bounds, top row first, pixel for pixel as Qt's aliased drawEllipse paints
// InclusiveOutline(bounds) with a 1-pixel pen: a midpoint trace of the outline, one quadrant
// mirrored into the others. In flat ellipses (20 x 10, 1000 x 4) Qt's trace runs on past the
// bounds' sides, by up to a hundred pixels and more, and so do these rows: the back ends agree
// there too. Empty bounds have no rows, nor have bounds over MaxEllipseSide on a side, whose
// trace would not fit the exact integer arithmetic, nor bounds whose rows would leave the int
// range.
std::vector<TEllipseRow> EllipseRows(const TRect& bounds);
inline constexpr int MaxEllipseSide = 32'768;

} // namespace tk
