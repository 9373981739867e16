#pragma once
// The rows of the tube's two marks in the bench window: the upper mark on row 110 and the lower
// one 6 pixels per centimetre of the distance between the marks below it, the fall model's scale
// of 600 pixels per metre. The bench window draws the marks on these rows; the instructor's answer
// key times the ball between them.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Marks {

inline constexpr int UpperRow = 110;
inline constexpr int PixelsPerCentimetre = 6;

// The row of the lower mark for a distance in centimetres. A distance typed far outside the
// field's range must not overflow the row: rows beyond the window are simply not seen.
constexpr int LowerRow(std::int32_t distance) {
    const std::int64_t row = std::int64_t{PixelsPerCentimetre} * distance + UpperRow;
    return static_cast<int>(std::clamp<std::int64_t>(row, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

} // namespace Marks
