#include "Colors.h"
#include "FormWidget.h"
#include "Native.h"

#include "Backend.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>

namespace tk {

namespace {

// The part of an inclusive pixel span that lies inside the area.
QRect Clip(const QRect& area, std::int64_t left, std::int64_t top, std::int64_t right,
           std::int64_t bottom) {
    left = std::max<std::int64_t>(left, area.left());
    top = std::max<std::int64_t>(top, area.top());
    right = std::min<std::int64_t>(right, area.right());
    bottom = std::min<std::int64_t>(bottom, area.bottom());
    if (left > right || top > bottom)
        return {};
    return QRect(QPoint(static_cast<int>(left), static_cast<int>(top)),
                 QPoint(static_cast<int>(right), static_cast<int>(bottom)));
}

// Bresenham from the start point, stopping before the end point. A line that reaches far
// outside the window is left to Qt's clipping rather than walked pixel by pixel.
void DrawSlanted(QPainter& painter, const QRect& area, const QColor& color, std::int64_t x0,
                 std::int64_t y0, std::int64_t x1, std::int64_t y1, QRect& touched) {
    const std::int64_t dx = x1 > x0 ? x1 - x0 : x0 - x1;
    const std::int64_t dy = y1 > y0 ? y0 - y1 : y1 - y0;
    const std::int64_t limit = 4 * (std::int64_t{area.width()} + area.height());
    if (dx > limit || -dy > limit) {
        painter.setPen(QPen(color, 0));
        painter.drawLine(QLineF(static_cast<qreal>(x0), static_cast<qreal>(y0),
                                static_cast<qreal>(x1), static_cast<qreal>(y1)));
        touched = area;
        return;
    }
    const std::int64_t sx = x0 < x1 ? 1 : -1;
    const std::int64_t sy = y0 < y1 ? 1 : -1;
    std::int64_t error = dx + dy;
    std::int64_t px = x0;
    std::int64_t py = y0;
    while (px != x1 || py != y1) {
        const QRect r = Clip(area, px, py, px, py);
        if (!r.isEmpty()) {
            painter.fillRect(r, color);
            touched |= r;
        }
        const std::int64_t doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            px += sx;
        }
        if (doubled <= dx) {
            error += dx;
            py += sy;
        }
    }
}

} // namespace

namespace backend {

void Stroke(TForm::Native& form, TPoint from, TPoint to, TColor penColor) {
    FormWidget* widget = form.widget.get();
    const QRect area = widget->rect();
    const QColor color = ToQColor(penColor);
    QRect touched;
    {
        QPainter painter(&widget->Strokes());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Coordinates may lie far outside the window; only the part inside is painted, and
        // spans are worked out in 64 bits so that no difference overflows.
        auto plot = [&](std::int64_t left, std::int64_t top, std::int64_t right,
                        std::int64_t bottom) {
            const QRect r = Clip(area, left, top, right, bottom);
            if (!r.isEmpty()) {
                painter.fillRect(r, color);
                touched |= r;
            }
        };
        const std::int64_t x0 = from.X;
        const std::int64_t y0 = from.Y;
        const std::int64_t x1 = to.X;
        const std::int64_t y1 = to.Y;
        if (y0 == y1 && x0 != x1) {
            // One run of pixels from the start point up to the end point, which is left out.
            if (x1 > x0)
                plot(x0, y0, x1 - 1, y0);
            else
                plot(x1 + 1, y0, x0, y0);
        } else if (x0 == x1 && y0 != y1) {
            if (y1 > y0)
                plot(x0, y0, x0, y1 - 1);
            else
                plot(x0, y1 + 1, x0, y0);
        } else if (x0 != x1) {
            DrawSlanted(painter, area, color, x0, y0, x1, y1, touched);
        }
    }
    // Shown with the next paint; this is not a repaint of the form's own.
    if (!touched.isEmpty())
        widget->update(touched);
}

} // namespace backend

} // namespace tk
