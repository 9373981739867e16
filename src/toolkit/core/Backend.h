#pragma once
// The contract between the toolkit's portable core and a back end over a window system. Each back
// end (src/toolkit/qt/, src/toolkit/win32/) defines the native types and every function declared
// here, and nothing else of the public classes: every member of TForm, TControl, TButton, TTimer,
// TApplication and the rest is the core's, written once in terms of these. The rules (what a
// close does, when the first activation handler runs, how a step button repeats, what counts as
// leaving a number field, which interval a timer gets) are the core's too; a back end carries
// them out with system calls and reports what the window system tells it through the
// toolkit-internal members of the public classes (TForm::WindowActivated, TTimer::Elapsed, ...).
//
// Native types, defined by the back end and opaque to the core:
//   TApplication::Native  the window system's application state
//   TForm::Native         a form's top-level window
//   TWinControl::Native   a windowed control's child window(s)
//   TTimer::Native        a system timer
//   TPaintContext         what a graphic control paints with, inside the form's paint
// Each is made by a Create... function below and destroyed by its Destroy overload. A Create...
// function that cannot make its native object throws, and leaves nothing of it behind (no window,
// no subclass, nothing registered): the core then holds no native object and calls no Destroy
// for it, and the half-made control or form leaves its form and the application.
//
// A form's native object goes before its controls: the controls' Destroy, and ReleaseAccessible
// for each graphic control, are called after Destroy(TForm::Native*), when the control's
// Form()->Handle() is null.
//
// Placement: a form is put where it was asked once, at its first show (the core passes the
// position to Show then, and never again), and the user's moves stand: where the window manager
// frames windows after they are mapped (X11), by the rule of Placement.h; Windows places the
// frame itself.
//
// Hosts that own the event loop (a browser): RunEventLoop may return at once, and ShowErrorBox
// before its box is closed. Neither the core nor the program depends on either call blocking;
// the program's objects then live on after main has returned.

#include "toolkit/Application.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"
#include "toolkit/SpinEdit.h"
#include "toolkit/Timer.h"
#include "toolkit/Types.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tk::backend {

// ---- The application and the system's services -------------------------------------------------

// Reads nothing of argv but the program's name, and hands the window system no argument.
TApplication::Native* CreateApplication(int& argc, char** argv);
void Destroy(TApplication::Native* application);
// See TApplication::SetDesktopEntry; nothing to do where the system has no such entry.
void SetDesktopEntry(TApplication::Native& application, const std::string& name);
// False when no window system can be reached.
bool DisplayAvailable();
// Processes the window system's events until EndEventLoop, and returns the exit code given
// there. Where the host owns the event loop, returns nothing at once: the host delivers the
// events from then on, for as long as the program runs.
std::optional<int> RunEventLoop();
// The main form closed: the loop RunEventLoop runs ends with this code. Where the host owns the
// loop, the program has ended all the same: the back end takes its windows off the host's
// screen; the objects stay until the host ends the program (the page goes).
void EndEventLoop(int exitCode);
// Milliseconds since local midnight by the system's clock, 0 to 86,399,999.
int SystemTimeOfDayMs();
// The system's default beep.
void SystemBeep();
// The modal error box: stop icon, OK, the caption and the message as given. While it is open the
// program's other windows refuse input and its timers go on; OK closes it. It may return before
// it is closed, where nothing may wait for the user: nothing after this call may assume that
// the user has seen it.
void ShowErrorBox(const std::string& caption, const std::string& message);
// The decimal separator of the user's regional settings as they are now; "." when none is set.
std::string SystemDecimalSeparator();
// The full path of the running program's file.
std::string ProgramFile();
// Text, UTF-8, in lower case by the system's rules for every script.
std::string LowerCase(std::string_view text);
// The width of the text in the font, and the font's line height, in layout pixels, as the form
// paints it at its scale: bounds of this size hold the whole text.
TSize TextExtent(TForm::Native& form, const TFont& font, const std::string& text);

// ---- Forms
// ---------------------------------------------------------------------------------------

// The main form's window exists, hidden, from the form's creation on; the core asks for the window
// of a form after the main form at that form's first use (TForm::Handle), and then for its
// controls' windows, in their order of creation, and hands each what it was given meanwhile. A
// form with an owner (the owner form's window) stays above its owner's window and has no task-bar
// entry of its own; the owner may go first, and its owned windows stay.
TForm::Native* CreateForm(TForm& form, TForm::Native* owner);
// Takes the controls' child windows with it; the controls go after their form's window.
void Destroy(TForm::Native* form);
void SetCaption(TForm::Native& form, const std::string& caption);
std::string Caption(const TForm::Native& form);
// Outer size, frame included (layout pixels); see TForm.
void SetOuterSize(TForm::Native& form, int width, int height);
void SetClientSize(TForm::Native& form, int width, int height);
void SetBorderStyle(TForm::Native& form, TBorderStyle style);
// The form's colour changed: its background is painted anew.
void ColorChanged(TForm::Native& form);
// What only the first show of a form carries: where the frame's top-left corner goes, when a
// position was given (layout pixels), and the control that has the focus as the window appears.
struct TFirstShow {
    std::optional<TPoint> Position;
    TWinControl* Focus = nullptr;
};
// Shows the window, restored if minimized, raised and active. first is given at the form's
// first show only; at every later show the window stays where the user left it.
void Show(TForm::Native& form, const TFirstShow* first);
void Hide(TForm::Native& form);
bool Visible(const TForm::Native& form);
void Activate(TForm::Native& form);
// The windowed controls' tab order, as given.
void ApplyTabOrder(TForm::Native& form, const std::vector<TWinControl*>& byOrder);
// A repaint of the area (layout pixels) for the form's own reasons: strokes there are lost.
void InvalidateOwn(TForm::Native& form, const TRect& area);
// Paints the pending own repaints at once, before the caller goes on.
void RepaintPending(TForm::Native& form);
// Starts the form's quiet-period timer (TFirstActivation::QuietPeriod, single-shot), or starts it
// over if it runs; the back end reports its end with TForm::QuietPeriodOver.
void StartQuietPeriod(TForm::Native& form);
// A canvas line from one point to the other without the end point, straight onto the window, in
// the pen's colour; the form's next own repaint of the area removes it. The points may lie far
// outside the window.
void Stroke(TForm::Native& form, TPoint from, TPoint to, TColor color);

// ---- Windowed controls -------------------------------------------------------------------------

// Each is a child window of its form's window, at the control's bounds. A button reports its
// presses with TButton::Click; a number field its steps and leaving with TSpinEdit::StepBy and
// TSpinEdit::Leave, and its step buttons' press-and-hold by the rule of StepRepeat.h.
TWinControl::Native* CreateButton(TButton& button);
TWinControl::Native* CreateEdit(TEdit& edit);
TWinControl::Native* CreateMemo(TMemo& memo);
TWinControl::Native* CreateSpinEdit(TSpinEdit& spin);
void Destroy(TWinControl::Native* control);
void SetBounds(TWinControl::Native& control, const TRect& bounds);
void SetFont(TWinControl::Native& control, const TFont& font);
void SetFocus(TWinControl::Native& control);
bool Focused(const TWinControl::Native& control);
void SetAccessibleName(TWinControl::Native& control, const std::string& name);
// The text each kind of control shows: a button's caption, an edit's, a memo's or a number
// field's text.
std::string Text(const TWinControl::Native& control);
void SetText(TWinControl::Native& control, const std::string& text);
// Memos only: one line appended at the end; the lines already there stay as they are.
void AppendLine(TWinControl::Native& control, const std::string& line);

// ---- Graphic controls, painted by the form
// ---------------------------------------------------------

// Rectangles in layout pixels, in the form's client area.
void PaintText(TPaintContext& context, const TRect& bounds, const TFont& font,
               const std::string& text);
// The etched frame of a bevel, its lines as EtchedOutlines gives them for the pixels it is
// painted in.
void PaintEtchedFrame(TPaintContext& context, const TRect& bounds);
// A filled ellipse whose 1-pixel outline lies inside the bounds, through the pixels that
// InclusiveOutline gives.
void PaintEllipse(TPaintContext& context, const TRect& bounds, TColor brush, TColor pen);
// Screen readers: a graphic control's name changed (while its form's native object is there),
// or the control goes (also after its form's native object went: see the top).
void AccessibleNameChanged(TGraphicControl& control);
void ReleaseAccessible(TGraphicControl& control);

// ---- Timers
// ------------------------------------------------------------------------------------------

// Reports each tick with TTimer::Elapsed; a tick is pending at most once.
TTimer::Native* CreateTimer(TTimer& timer);
void Destroy(TTimer::Native* timer);
// (Re)starts the period, which starts now; false when the system refuses a timer.
bool StartSystemTimer(TTimer::Native& timer, int periodMs);
void StopSystemTimer(TTimer::Native& timer);

} // namespace tk::backend
