#pragma once
// The system's own controls on a form: BUTTON, EDIT and the multi-line EDIT of a memo, used as
// they are; only the memo is taught to leave Tab and Escape to the dialog manager.

#include "FormWindow.h"

#include <functional>
#include <string>

namespace tk::win32 {

// A push button; "&" in the caption marks its Alt accelerator.
HWND CreateButton(FormWindow& form, const std::string& caption, const RECT& layout,
                  std::function<void()> onClick);
// A single-line edit that holds whatever is typed or pasted, however long.
HWND CreateEdit(FormWindow& form, const RECT& layout);
// Words wrap, no scroll bars, Enter starts a new line, Tab and Shift+Tab move the focus on,
// Escape does nothing.
HWND CreateMemo(FormWindow& form, const RECT& layout);

// The name screen readers give the control (Active Accessibility's name of its client area);
// false when the system keeps no such names.
bool SetAccessibleName(HWND control, const std::string& name);
// The same name, given when a client (a screen reader, a test) first asks the control for its
// accessible object, and at once after that: no accessibility service is loaded for a name
// before anyone asks for one. Every client asks the window itself (WM_GETOBJECT) before it
// reads a name.
void NameWhenAsked(HWND control, const std::string& name);

std::string TextOf(HWND window);
void SetTextOf(HWND window, const std::string& text);
// A memo's text with "\n" between lines, as the other back end gives it.
std::string MemoText(HWND memo);
void SetMemoText(HWND memo, const std::string& text);
// Appends one line at the end; the lines already there stay as they are.
void AppendMemoLine(HWND memo, const std::string& line);

// One message as the loop handles it: the active form's dialog manager first.
void ProcessMessage(MSG& message);
// Processes messages until EndMessageLoop; the active form gets Tab, Shift+Tab, arrows, Enter
// and Alt accelerators through the dialog manager. Returns the exit code.
int RunMessageLoop();
void EndMessageLoop(int exitCode);

} // namespace tk::win32
