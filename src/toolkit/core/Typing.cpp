#include "Typing.h"

#include "SpinText.h"

#include <algorithm>

namespace tk {

namespace {

// Backspace, Escape, Tab and the control characters of Ctrl+letter edit or move; they insert
// nothing. A line break is text.
bool OnlyEditingCharacters(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return IsControlCharacter(c) && c != '\r' && c != '\n'; });
}

} // namespace

TTyping EditTyping(const TKeyStroke& key) {
    if (key.Text.empty() || !key.Accelerator || OnlyEditingCharacters(key.Text))
        return TTyping::Pass;
    return TTyping::Drop;
}

TTyping NumberFieldTyping(const TKeyStroke& key, std::string_view decimalSeparator) {
    switch (key.Key) {
    case TKeyName::Up:
        return key.Accelerator ? TTyping::Drop : TTyping::StepUp;
    case TKeyName::Down:
        return key.Accelerator ? TTyping::Drop : TTyping::StepDown;
    case TKeyName::Enter:
        return TTyping::Refuse;
    case TKeyName::Other:
        break;
    }
    if (key.Text.empty())
        return TTyping::Pass;
    // Enter is refused however it is typed (Ctrl+M gives the same character).
    if (key.Text.find('\r') != std::string::npos)
        return TTyping::Refuse;
    if (std::all_of(key.Text.begin(), key.Text.end(), IsControlCharacter))
        return TTyping::Pass;
    if (key.Accelerator)
        return TTyping::Refuse;
    if (key.Shortcut)
        return TTyping::Shortcut;
    return NumberFieldAccepts(key.Text, decimalSeparator) ? TTyping::Pass : TTyping::Refuse;
}

bool PressesButton(const TKeyStroke& key) {
    return key.Key == TKeyName::Enter && !key.Accelerator;
}

} // namespace tk
