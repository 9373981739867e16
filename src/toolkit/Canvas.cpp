#include "Canvas.h"

#include "Colors.h"
#include "Form.h"
#include "FormWidget.h"

#include <QPainter>

#include <cstdlib>

namespace tk {

void TCanvas::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void TCanvas::LineTo(int x, int y) {
    FormWidget* widget = form_->Widget();
    const QColor color = ToQColor(pen_.Color);
    QRect touched;
    {
        QPainter painter(&widget->Strokes());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        auto plot = [&](const QRect& r) {
            painter.fillRect(r, color);
            touched |= r;
        };
        const int x0 = penX_;
        const int y0 = penY_;
        if (y0 == y && x0 != x) {
            // The common case, one run of pixels: x0 up to the end point, the end point left out.
            plot(x > x0 ? QRect(x0, y0, x - x0, 1) : QRect(x + 1, y0, x0 - x, 1));
        } else if (x0 == x && y0 != y) {
            plot(y > y0 ? QRect(x0, y0, 1, y - y0) : QRect(x0, y + 1, 1, y0 - y));
        } else if (x0 != x || y0 != y) {
            // Bresenham from the start point, stopping before the end point.
            const int dx = std::abs(x - x0);
            const int dy = -std::abs(y - y0);
            const int sx = x0 < x ? 1 : -1;
            const int sy = y0 < y ? 1 : -1;
            int error = dx + dy;
            int px = x0;
            int py = y0;
            while (px != x || py != y) {
                plot(QRect(px, py, 1, 1));
                const int doubled = 2 * error;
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
    }
    penX_ = x;
    penY_ = y;
    // Shown with the next paint; this is not a repaint of the form's own.
    if (!touched.isEmpty())
        widget->update(touched);
}

} // namespace tk
