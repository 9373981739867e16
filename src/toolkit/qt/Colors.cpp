#include "Colors.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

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
    return QColor::fromRgb(color & 0xFFFFFFu);
}

namespace {

// Whether the font database has this family under exactly this name, not just a substitute.
bool Installed(const QString& family) {
    const QStringList installed = QFontDatabase::families();
    return std::any_of(installed.begin(), installed.end(), [&](const QString& name) {
        // A family that several foundries make is listed as "Family [Foundry]".
        return name.compare(family, Qt::CaseInsensitive) == 0 ||
               name.startsWith(family + QStringLiteral(" ["), Qt::CaseInsensitive);
    });
}

// The families to ask Qt for. A layout family that is not installed is asked for by its
// substitutes straight away when the first of them is installed. Asked for by name, Qt would
// first work out fontconfig's fallback fonts for the family it lacks, a few million
// instructions at start-up for each such family, and then take that same first substitute; the
// face, and the fonts that stand in for characters it lacks, are the same either way.
//
// Of the substitutes after the first, only the installed ones are asked for. Qt takes the
// families after the first as fallback families, and for a font that has any it sorts
// fontconfig's fallback fonts when the font is first used, again a few million instructions
// for each face; for a font of one family, only when a character its face lacks is first
// drawn. A fallback family that is not installed stands for nothing of its own: for a
// character the face lacks, Qt would take fontconfig's best match for it, the face itself
// again, and go on to the same fallback fonts. Not so for a fixed-pitch face: sorted late, its
// fallback fonts are sorted as a typewriter face's, in another order (some arrows would come
// from another face), so it keeps all its substitutes.
const QStringList& Families(const std::string& name) {
    // Used on the GUI thread only; like Qt, it reads the installed fonts once.
    static std::map<std::string, QStringList> known;
    auto found = known.find(name);
    if (found == known.end()) {
        WaitForFontconfig();
        const QString family = QString::fromStdString(name);
        const QStringList substitutes = QFont::substitutes(family);
        QStringList families{family};
        if (!substitutes.isEmpty() && !Installed(family) && Installed(substitutes.front())) {
            families = substitutes;
            if (!QFontDatabase::isFixedPitch(substitutes.front()))
                families.erase(
                    std::remove_if(families.begin() + 1, families.end(),
                                   [](const QString& candidate) { return !Installed(candidate); }),
                    families.end());
        }
        found = known.emplace(name, std::move(families)).first;
    }
    return found->second;
}

} // namespace

QFont ToQFont(const TFont& font) {
    QFont result(QString::fromStdString(font.Name));
    result.setFamilies(Families(font.Name));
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
