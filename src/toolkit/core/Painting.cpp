#include "Painting.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>

namespace tk {

namespace {

// What the trace paints into one row, in painting order: a later run covers an earlier one.
struct TRowStroke {
    bool Pen = false;
    std::int64_t First = 0;
    std::int64_t End = 0; // one past the last pixel
};

using TStrokes = std::map<std::int64_t, std::vector<TRowStroke>>;

// Rows relative to the bounds' top-left corner. The outline rectangle is W x H pixels between
// the centres of its outermost pixels (InclusiveOutline's width and height); its quadrant is
// traced about the middle pixel (midX, midY), each step a run of `length` pixels at (x, y) from
// there, up and to the right, and mirrored: left of the middle and below it. An odd W or H puts
// the mirror images one pixel closer, so that the middle row or column is not counted twice.
class TEllipseTrace {
public:
    TEllipseTrace(std::int64_t width, std::int64_t height)
        : w_(width), h_(height), midX_((width + 1) / 2), midY_((height + 1) / 2) {}

    TStrokes Strokes() {
        const std::int64_t a = w_ * w_; // (2a)^2 for the half-axes a and b
        const std::int64_t b = h_ * h_;
        // The decision values are 16 times the ellipse's function b^2 x^2 + a^2 y^2 - a^2 b^2 at
        // the midpoint between the two pixels in question: whole numbers throughout.
        std::int64_t x = 0;
        std::int64_t y = midY_;
        std::int64_t runStart = 0;
        // Flat part: x steps on until the slope passes -1; y steps down where the midpoint
        // lies outside. The start value is taken at y = b, also where y starts half a pixel
        // above it (odd heights), as Qt's trace does.
        std::int64_t d = 4 * b - 2 * a * h_ + a;
        while (a * (2 * y - 1) > 2 * b * (x + 1)) {
            if (d < 0) {
                d += 4 * b * (2 * x + 3);
                ++x;
            } else {
                d += 4 * b * (2 * x + 3) + 4 * a * (2 - 2 * y);
                Plot(runStart, y, x - runStart + 1);
                ++x;
                runStart = x;
                --y;
            }
        }
        Plot(runStart, y, x - runStart + 1);
        // Steep part: one pixel a row, x stepping on where the midpoint lies inside.
        d = b * (2 * x + 1) * (2 * x + 1) + 4 * a * (y - 1) * (y - 1) - a * b;
        const std::int64_t lastY = h_ % 2;
        while (y > lastY) {
            if (d < 0) {
                d += 4 * b * (2 * x + 2) + 4 * a * (3 - 2 * y);
                ++x;
            } else {
                d += 4 * a * (3 - 2 * y);
            }
            --y;
            Plot(x, y, 1);
        }
        return std::move(strokes_);
    }

private:
    // A run and its three mirror images, the brush between each left and right run first.
    void Plot(std::int64_t x, std::int64_t y, std::int64_t length) {
        if (length == 0)
            return;
        const std::int64_t right = midX_ + x;
        const std::int64_t top = midY_ - y;
        const std::int64_t left = midX_ - x - (length - 1) - w_ % 2;
        const std::int64_t leftLength = std::min(length, right - left);
        const std::int64_t bottom = midY_ + y - h_ % 2;
        const bool twoRows = bottom > top;
        if (left + leftLength < right) {
            // The brush starts under the left run's last pixel, which the pen then covers.
            const TRowStroke fill{false, left + leftLength - 1, right};
            strokes_[top].push_back(fill);
            if (twoRows)
                strokes_[bottom].push_back(fill);
        }
        for (const std::int64_t row : {top, bottom}) {
            strokes_[row].push_back({true, left, left + leftLength});
            strokes_[row].push_back({true, right, right + length});
            if (!twoRows)
                break;
        }
    }

    std::int64_t w_;
    std::int64_t h_;
    std::int64_t midX_;
    std::int64_t midY_;
    TStrokes strokes_;
};

struct TRun {
    bool Pen = false;
    std::int64_t First = 0;
    std::int64_t End = 0;
};

// The row as it is left: the runs of the last stroke over each pixel, left to right.
std::vector<TRun> Resolve(const std::vector<TRowStroke>& strokes) {
    std::vector<std::int64_t> edges;
    for (const TRowStroke& s : strokes) {
        edges.push_back(s.First);
        edges.push_back(s.End);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<TRun> runs;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const auto top = std::find_if(strokes.rbegin(), strokes.rend(), [&](const TRowStroke& s) {
            return s.First <= edges[i] && edges[i] < s.End;
        });
        if (top == strokes.rend())
            continue;
        if (!runs.empty() && runs.back().Pen == top->Pen && runs.back().End == edges[i])
            runs.back().End = edges[i + 1];
        else
            runs.push_back({top->Pen, edges[i], edges[i + 1]});
    }
    return runs;
}

bool FitsInt(std::int64_t value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

TPixelRun ToPixelRun(const TRun& run, std::int64_t left) {
    return {static_cast<int>(left + run.First), static_cast<int>(run.End - run.First)};
}

} // namespace

std::array<TOutline, 2> EtchedOutlines(const TRect& bounds) {
    const int width = bounds.Width - 1;
    const int height = bounds.Height - 1;
    return {TOutline{{bounds.Left + 1, bounds.Top + 1, width, height}, clBtnHighlight},
            TOutline{{bounds.Left, bounds.Top, width, height}, clBtnShadow}};
}

TRect InclusiveOutline(const TRect& bounds) {
    return {bounds.Left, bounds.Top, bounds.Width - 1, bounds.Height - 1};
}

std::vector<TEllipseRow> EllipseRows(const TRect& bounds) {
    std::vector<TEllipseRow> rows;
    const std::int64_t left = bounds.Left;
    const std::int64_t top = bounds.Top;
    if (bounds.Width <= 0 || bounds.Height <= 0 || bounds.Width > MaxEllipseSide ||
        bounds.Height > MaxEllipseSide)
        return rows;
    if (!FitsInt(left + bounds.Width) || !FitsInt(top + bounds.Height))
        return rows;
    const int width = bounds.Width - 1;
    const int height = bounds.Height - 1;
    // A rectangle without area is Qt's stroked line: a column as high as the bounds, a row
    // one pixel shorter than the bounds but two pixels at least, a single pixel nothing.
    if (width == 0 && height == 0)
        return rows;
    if (width == 0) {
        for (int y = 0; y < bounds.Height; ++y)
            rows.push_back({static_cast<int>(top + y), {bounds.Left, 1}, {}, {}});
        return rows;
    }
    if (height == 0) {
        rows.push_back({bounds.Top, {bounds.Left, std::max(2, width)}, {}, {}});
        return rows;
    }
    for (const auto& [y, strokes] : TEllipseTrace(width, height).Strokes()) {
        TEllipseRow row{static_cast<int>(top + y), {}, {}, {}};
        bool brushSeen = false;
        for (const TRun& run : Resolve(strokes)) {
            // Qt's trace of a flat ellipse runs on past the bounds: near the ends of the int
            // range it cannot be told.
            if (!FitsInt(top + y) || !FitsInt(left + run.First) || !FitsInt(left + run.End))
                return {};
            // The trace leaves a row as pen, brush and pen, the pen alone where it covers all.
            (run.Pen ? (brushSeen ? row.RightPen : row.LeftPen) : row.Brush) =
                ToPixelRun(run, left);
            brushSeen = brushSeen || !run.Pen;
        }
        if (row.LeftPen.Width > 0 || row.Brush.Width > 0 || row.RightPen.Width > 0)
            rows.push_back(row);
    }
    return rows;
}

} // namespace tk
