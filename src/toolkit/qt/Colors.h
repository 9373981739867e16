#pragma once
// Turns toolkit colours and fonts into Qt's; toolkit-internal.

#include "toolkit/Types.h"

#include <QColor>
#include <QFont>

namespace tk {

QColor ToQColor(TColor color);
QFont ToQFont(const TFont& font);
// Makes the Windows family names of the layout resolve to faces of similar metrics.
void InstallFontSubstitutes();
// Returns once fontconfig, set up on a thread of its own from the application's start, is ready:
// called before anything that may use a font.
void WaitForFontconfig();

} // namespace tk
