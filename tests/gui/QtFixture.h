#pragma once
// The program's window fixture (tests/app/Fixture.h) for the tests of what only the Qt back end
// has, with helpers that reach the Qt widgets behind the windows.

#include "Fixture.h"

#include "toolkit/qt/QtAccess.h"

#include <QImage>
#include <QTest>

namespace testing_support {

inline QWidget* W(tk::TForm* form) {
    return tk::qt::WidgetOf(*form);
}

// A click as the window system delivers it: to the window first, then to the widget under it.
inline void ClickInto(tk::TForm* form, QPoint point) {
    QTest::mouseClick(W(form)->windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
}

// The window as it is shown, in logical pixels (one sample per logical pixel).
inline QImage Snapshot(tk::TForm* form) {
    return W(form)->grab().toImage();
}

// The colour of logical pixel (x, y), as RGB without alpha.
inline QRgb PixelAt(const QImage& image, int x, int y) {
    const qreal ratio = image.devicePixelRatio();
    return image.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio)) & 0xFFFFFFu;
}

} // namespace testing_support
