#pragma once
// The number field's rules on its text, kept apart from the widget so they can be checked on
// any text: the value is read from the text at every read, and the field holds no number.

#include <cstdint>
#include <string>
#include <string_view>

namespace tk {

// A whole decimal number: leading blanks, at most one sign, one or more digits and nothing
// after, within the 32-bit range. Any other text, hexadecimal forms included, reads as minValue.
std::int32_t ReadWholeNumber(std::string_view text, std::int32_t minValue);

std::int32_t BringIntoRange(std::int64_t value, std::int32_t minValue, std::int32_t maxValue);

// Plain decimal: "-" before a negative number, no "+", no leading zeros.
std::string WholeNumberText(std::int32_t value);

// The step buttons at the field's right edge, in layout pixels, and their repeat while one is held
// down: a step at the press, another after the delay, then one each interval.
inline constexpr int StepButtonWidth = 15;
inline constexpr int StepRepeatDelayMs = 400;
inline constexpr int StepRepeatIntervalMs = 100;
// What screen readers call the step buttons.
inline constexpr const char* StepUpName = "Zvýšiť";
inline constexpr const char* StepDownName = "Znížiť";

// Where the keyboard focus went when a number field lost it.
enum class TFocusTarget {
    Nowhere,         // no window of the program has it: the window was deactivated or hidden
    AnotherControl,  // another control of the field's own window
    TheWindowItself, // the field's window, no control of it
    AnotherWindow,   // a control or window elsewhere
};
// Only a move to another control of the same window (Tab, Shift+Tab, a click, a step button)
// leaves the field and brings its value into range; the window losing the focus, being hidden
// or closed, or taking the focus itself does not.
constexpr bool LeavesTheField(TFocusTarget target) {
    return target == TFocusTarget::AnotherControl;
}

// Backspace, Tab, Escape, Delete and the characters of Ctrl+letter: they edit or move, and
// insert nothing printable. Enter ("\r") is one of them too; callers that refuse it say so.
constexpr bool IsControlCharacter(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code < 0x20 || code == 0x7F;
}

// The typing filter, for typed or input-method text (UTF-8): true when every character is a
// digit, "+", "-", the decimal separator of the user's regional settings, or a control
// character other than Enter. Pasted text does not pass through here.
bool NumberFieldAccepts(std::string_view typed, std::string_view decimalSeparator);

} // namespace tk
