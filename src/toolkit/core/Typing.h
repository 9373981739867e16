#pragma once
// What a key press types into an edit, decided apart from any window system so that every back
// end applies the same rules: the back end describes the key in these terms and carries out the
// verdict. Keys with Alt are accelerators and never text; AltGr is not Alt (it is how many
// layouts type characters such as "@"), so a back end reports it as no modifier here.

#include <string>
#include <string_view>

namespace tk {

// The keys whose meaning a rule here decides by the key rather than by its text. Enter is
// either Enter key (the main one or the keypad's).
enum class TKeyName { Other, Enter, Up, Down };

struct TKeyStroke {
    // The characters the key produces, UTF-8; empty for keys that produce none (arrows, Home).
    std::string Text;
    // Alt or the system key was held: an accelerator or a command key, whatever text the window
    // system attaches to it.
    bool Accelerator = false;
    // Control was held without Alt: a shortcut such as the clipboard's, never a typed character.
    bool Shortcut = false;
    TKeyName Key = TKeyName::Other;
};

enum class TTyping {
    Pass,     // the control handles the key as it always does
    Refuse,   // the system beep; the text stays as it was
    Drop,     // nothing happens
    Shortcut, // the control gets the key without its text: its shortcuts act, nothing is typed
    StepUp,   // a number field steps by its increment, up or down
    StepDown,
};

// Single-line edits and memos: any character may be typed, but not with an accelerator key.
TTyping EditTyping(const TKeyStroke& key);

// Number fields: Up and Down step, but not with Alt, where they are system keys (Windows
// delivers them past the field); Enter is refused, the main key and the keypad's alike; what is
// typed goes through the field's filter (NumberFieldAccepts); control characters other than
// Enter pass as editing keys.
TTyping NumberFieldTyping(const TKeyStroke& key, std::string_view decimalSeparator);

// A focused push button is pressed by Enter, either key, alone or with Shift or Control, as
// Windows' dialog manager does; with Alt, Enter is a system key and presses nothing. (Space
// presses it too, as every button takes it by itself.)
bool PressesButton(const TKeyStroke& key);

} // namespace tk
