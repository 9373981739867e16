#pragma once
// What the portable core asks of the back end beyond the classes' own members (see Form.h):
// free functions over the window system, named in plain types. Toolkit-internal.

#include "toolkit/Types.h"

#include <string>
#include <string_view>

namespace tk {

class TGraphicControl;

namespace backend {

// Processes the window system's events until EndEventLoop; returns the exit code given there.
int RunEventLoop();
void EndEventLoop(int exitCode);
// Milliseconds since local midnight by the system's clock, 0 to 86,399,999.
int SystemTimeOfDayMs();
// The system's default beep.
void SystemBeep();
// The modal error box: stop icon, OK, the caption and the message as given.
void ShowErrorBox(const std::string& caption, const std::string& message);
// The decimal separator of the user's regional settings as they are now; "." when none is set.
std::string SystemDecimalSeparator();
// The full path of the running program's file.
std::string ProgramFile();
// Text, UTF-8, in lower case by the system's rules for every script.
std::string LowerCase(std::string_view text);
// The width of the text in the font, and the font's line height, in pixels.
TSize TextExtent(const TFont& font, const std::string& text);
// Screen readers: a graphic control's name changed, or the control goes.
void AccessibleNameChanged(TGraphicControl* control);
void ReleaseAccessible(TGraphicControl* control);

} // namespace backend
} // namespace tk
