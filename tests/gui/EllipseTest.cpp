// The ball's pixels as the Qt back end paints them, against the core's rows, which the browser
// back end fills: every pixel of every ellipse in a table of sizes, so that both draw the same.

#include "Backend.h"
#include "Painting.h"
#include "toolkit/qt/Colors.h"
#include "toolkit/qt/Native.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr tk::TColor PenColor = 0x000080;
constexpr tk::TColor BrushColor = 0x00C000;

// A corner away from the origin, and room around the bounds for Qt's trace of flat ellipses,
// which runs on past their sides (by 102 pixels at 1000 x 4).
constexpr int Left = 170;
constexpr int Top = 11;

QImage Blank(int width, int height) {
    QImage image(2 * Left + width, 2 * Top + height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QImage QtEllipse(const tk::TRect& bounds) {
    QImage image = Blank(bounds.Width, bounds.Height);
    QPainter painter(&image);
    tk::TPaintContext context{painter};
    tk::backend::PaintEllipse(context, bounds, BrushColor, PenColor);
    return image;
}

QImage CoreEllipse(const tk::TRect& bounds) {
    QImage image = Blank(bounds.Width, bounds.Height);
    const QColor pen = tk::ToQColor(PenColor);
    const QColor brush = tk::ToQColor(BrushColor);
    for (const tk::TEllipseRow& row : tk::EllipseRows(bounds)) {
        for (const auto& [run, color] : {std::pair{row.LeftPen, pen}, std::pair{row.Brush, brush},
                                         std::pair{row.RightPen, pen}}) {
            for (int x = run.Left; x < run.Left + run.Width; ++x)
                image.setPixelColor(x, row.Y, color);
        }
    }
    return image;
}

// The rows that differ, as text: '.' paper, '#' pen, 'o' brush.
std::string Differences(const QImage& qt, const QImage& core) {
    const QRgb pen = tk::ToQColor(PenColor).rgb();
    auto text = [&](const QImage& image, int y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            row += pixel == qRgb(255, 255, 255) ? '.' : pixel == pen ? '#' : 'o';
        }
        return row;
    };
    std::string differences;
    for (int y = 0; y < qt.height(); ++y) {
        if (text(qt, y) != text(core, y))
            differences += "row " + std::to_string(y - Top) + ": Qt " + text(qt, y) +
                           "\n        core " + text(core, y) + "\n";
    }
    return differences;
}

TEST(QtEllipse, EveryPixelIsTheCoresFromOneToFortyPixelsASide) {
    ASSERT_NE(tk::ToQColor(PenColor), tk::ToQColor(BrushColor));
    int checked = 0;
    for (int width = 1; width <= 40; ++width) {
        for (int height = 1; height <= 40; ++height) {
            const tk::TRect bounds{Left, Top, width, height};
            const QImage qt = QtEllipse(bounds);
            const QImage core = CoreEllipse(bounds);
            EXPECT_EQ(qt, core) << width << " x " << height << "\n" << Differences(qt, core);
            checked += qt == core;
        }
    }
    EXPECT_EQ(checked, 40 * 40);
}

TEST(QtEllipse, LargerAndFlatterEllipsesToo) {
    const std::vector<std::pair<int, int>> sizes = {
        {10, 10}, {17, 17}, {64, 64}, {200, 150}, {151, 200}, {333, 9},  {9, 333},
        {500, 2}, {2, 500}, {600, 1}, {1, 600},   {257, 256}, {1000, 4}, {200, 10},
    };
    for (const auto& [width, height] : sizes) {
        const tk::TRect bounds{Left, Top, width, height};
        const QImage qt = QtEllipse(bounds);
        const QImage core = CoreEllipse(bounds);
        EXPECT_EQ(qt, core) << width << " x " << height << "\n" << Differences(qt, core);
    }
}

} // namespace
