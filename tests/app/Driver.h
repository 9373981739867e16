#pragma once
// What a user does to the program's windows, and what the tests read back from the screen, for
// the back end this build has: tests/app/qt/Driver.cpp drives Qt's widgets as QTest does,
// tests/app/win32/Driver.cpp posts the messages Windows would and runs them through the
// program's own message step, tests/app/web/Driver.cpp has the browser deliver real input to the
// page. The tests see only the toolkit's classes and these functions.
//
// Coordinates and sizes are in layout pixels (96 dpi); points are in the form's client area unless
// said otherwise.

#include "toolkit/Controls.h"
#include "toolkit/Form.h"
#include "toolkit/SpinEdit.h"
#include "toolkit/Types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace drive {

// A key: a letter or digit as its upper-case ASCII character, or one of the named keys.
enum class Key : int {
    Tab = 0x100,
    Backtab, // Shift+Tab as Qt names it; Tab with Shift on Windows
    Return,
    Space,
    Escape,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    Backspace,
    Delete,
    Minus,
    Semicolon,
    Asterisk,
};
constexpr Key Char(char c) {
    return static_cast<Key>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

enum Modifier : unsigned {
    NoModifier = 0,
    Shift = 1,
    Ctrl = 2,
    Alt = 4,
    Meta = 8,   // the Super or Windows key
    AltGr = 16, // the group switch on X11; Ctrl+Alt on Windows
    Keypad = 32,
};

// Which back end this binary drives ("qt", "win32" or "web").
const char* BackEnd();

// ---- events -----------------------------------------------------------------------------------

// Handles whatever is pending, as the event loop would.
void ProcessEvents();
// Lets events run until pred holds; false when timeoutMs passed first.
bool WaitFor(const std::function<bool()>& pred, int timeoutMs = 3000);

// ---- keyboard -----------------------------------------------------------------------------------

// A press and release of the key, delivered to the control's focus window (it need not have
// the focus), to the form's focused control (the form's window when none has the focus), or to
// whatever window has the focus.
void Press(const tk::TWinControl& control, Key key, unsigned modifiers = NoModifier);
void Press(const tk::TForm& form, Key key, unsigned modifiers = NoModifier);
void PressFocused(Key key, unsigned modifiers = NoModifier);
// A key as the window system delivers it with the text it produces (X11 gives the text with
// the key; Windows derives its characters from the key and the keyboard layout, and text is
// used only where the layout cannot give it).
void PressWithText(const tk::TWinControl& control, Key key, const std::string& text,
                   unsigned modifiers);
// Each character of the UTF-8 text typed into the control, as the keyboard would type it.
void Type(const tk::TWinControl& control, const std::string& text);
// Types into whatever has the focus.
void TypeFocused(const std::string& text);
// The control, the focus put on it (as a click would), its text selected and erased, then typed.
void Retype(const tk::TWinControl& control, const std::string& text);
// Moves the caret to the end of the text, without a selection.
void CaretToEnd(const tk::TWinControl& control);
void SelectAll(const tk::TWinControl& control);

std::string ClipboardText();
void SetClipboardText(const std::string& text);

// ---- mouse --------------------------------------------------------------------------------------

// A left click on the control, as the window system delivers it: a click into a window of an
// inactive form activates the form first. (So do Retype's click and PressStep.)
void Click(const tk::TWinControl& control);
// A left click at the point of the form, to whatever lies there, activating the form.
void ClickAt(const tk::TForm& form, int x, int y);
// Whether a click at the point of the form reaches the control (or a part of it).
bool Reaches(const tk::TForm& form, int x, int y, const tk::TWinControl& control);
// The number field's step button (+1 up, -1 down): pressed, and released.
void PressStep(const tk::TSpinEdit& spin, int direction);
void ReleaseStep(const tk::TSpinEdit& spin, int direction);
// The held step button's repeat falls due now, instead of after its delay; fails the test when
// no repeat is pending.
void RepeatStepNow(const tk::TSpinEdit& spin, int direction);
// Whether the held step button's repeat timer runs.
bool StepRepeating(const tk::TSpinEdit& spin, int direction);
// Where the step button lies, form coordinates.
tk::TRect StepButtonRect(const tk::TSpinEdit& spin, int direction);

// ---- windows ------------------------------------------------------------------------------------

void Activate(const tk::TForm& form);
bool IsActive(const tk::TForm& form);
// The close box, as the window manager reports it.
void CloseBox(const tk::TForm& form);
void Minimize(const tk::TForm& form);
bool IsMinimized(const tk::TForm& form);
// The frame's top-left corner on the screen, and the frame's and the client area's sizes.
tk::TPoint FramePosition(const tk::TForm& form);
tk::TSize FrameSize(const tk::TForm& form);
tk::TSize ClientSize(const tk::TForm& form);
// The frame as the window system keeps it for the form's window.
struct Frame {
    bool titleBar = false;
    bool dialog = false;  // a dialog's frame
    bool sizable = false; // the user can drag its edges
    bool systemMenu = false;
    bool minimizeBox = false;
    bool maximizeBox = false;
    bool closeBox = false;
};
Frame FrameOf(const tk::TForm& form);
// The control's window(s), form coordinates.
tk::TRect Bounds(const tk::TWinControl& control);
// How many form windows of the program are shown with the form's caption (1 unless the form was
// duplicated).
int WindowsOf(const tk::TForm& form);
// Another program's window takes over the keyboard, and goes again when the object dies.
class OtherWindow {
public:
    OtherWindow();
    ~OtherWindow();
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;
    bool IsActive() const;

private:
    [[maybe_unused]] void* window_; // the web driver's other window is the runner's page
};
// Closes the main form as its close box does and runs the event loop as the program does;
// returns the loop's exit code, or -1 when it did not end within timeoutMs.
int CloseMainFormAndRun(const tk::TForm& form, int timeoutMs);

// How many lines the control's text takes as shown, its long lines wrapped; and whether it shows
// a scroll bar.
int VisualLines(const tk::TWinControl& control);
bool ShowsScrollBar(const tk::TWinControl& control, bool horizontal);

// ---- the screen ---------------------------------------------------------------------------------

// The form's client area as shown, one sample per layout pixel, 0xRRGGBB.
class Snapshot {
public:
    explicit Snapshot(const tk::TForm& form);
    // 0xFFFFFFFF outside the client area.
    std::uint32_t At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
            return 0xFFFFFFFFu;
        return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                       static_cast<std::size_t>(x)];
    }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

// A toolkit colour (a system colour included) as it is painted, 0xRRGGBB.
std::uint32_t Rgb(tk::TColor color);

// ---- what the window system knows of the forms
// ---------------------------------------------------

// Whether the window system has the form's window belong to the owner's: Windows' owner window,
// X11's transient-for window (which keeps it above the owner and off the task bar).
bool OwnedBy(const tk::TForm& form, const tk::TForm& owner);
bool HasOwner(const tk::TForm& form);

// ---- the error box
// --------------------------------------------------------------------------------

// For tests of the program's own error box (the fixture's recorder switched off): then runs once
// the box is open, inside the box's own wait where it waits for OK, or from the event loop where
// it returns at once.
void WhenErrorBoxOpens(std::function<void()> then);
// Forgets what WhenErrorBoxOpens was to run, if the box never opened.
void StopWaitingForErrorBox();
// The open box as "caption|message", or empty when none is open.
std::string OpenErrorBox();
// OK, clicked as the user clicks it.
void PressErrorBoxOK();

} // namespace drive
