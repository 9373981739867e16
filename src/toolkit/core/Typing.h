#pragma once
// What a key press types into an edit, decided apart from any window system so that every back
// end applies the same rules: the back end describes the key in these terms and carries out the
// verdict. Keys with Alt are accelerators and never text; AltGr is not Alt (it is how many
// layouts type characters such as "@"), so a back end reports it as no modifier here.

#include <string>
#include <string_view>

namespace tk {

struct TKeyStroke {
    // The characters the key produces, UTF-8; empty for keys that produce none (arrows, Home).
    std::string Text;
    // Alt or the system key was held: an accelerator or a command key, whatever text the window
    // system attaches to it.
    bool Accelerator = false;
    // Control was held without Alt: a shortcut such as the clipboard's, never a typed character.
    bool Shortcut = false;
};

enum class TTyping {
    Pass,     // the control handles the key as it always does
    Refuse,   // the system beep; the text stays as it was
    Drop,     // nothing happens
    Shortcut, // the control gets the key without its text: its shortcuts act, nothing is typed
};

// Single-line edits and memos: any character may be typed, but not with an accelerator key.
TTyping EditTyping(const TKeyStroke& key);

// Number fields: what is typed goes through the field's filter (NumberFieldAccepts); control
// characters other than Enter pass as editing keys.
TTyping NumberFieldTyping(const TKeyStroke& key, std::string_view decimalSeparator);

} // namespace tk
