#include "Colors.h"

#include <QApplication>
#include <QPalette>

namespace tk {

QColor ToQColor(TColor color) {
    if ((color & clSystemColor) != 0) {
        const QPalette palette = QApplication::palette();
        switch (color) {
        case clWindowText:
            return palette.color(QPalette::WindowText);
        case clBtnShadow:
            return palette.color(QPalette::Dark);
        case clBtnHighlight:
            return palette.color(QPalette::Light);
        case clBtnFace:
        default:
            return palette.color(QPalette::Button);
        }
    }
    return QColor::fromRgb(static_cast<QRgb>(color & 0xFFFFFFu));
}

QFont ToQFont(const TFont& font) {
    QFont result(QString::fromStdString(font.Name));
    result.setPixelSize(font.Height);
    result.setBold(font.Bold);
    // Bitmap-era layouts are measured in whole pixels; fractional advances would drift.
    result.setHintingPreference(QFont::PreferFullHinting);
    return result;
}

void InstallFontSubstitutes() {
    // "MS Sans Serif" would otherwise fall to a much wider face and captions would not fit.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine")});
}

} // namespace tk
