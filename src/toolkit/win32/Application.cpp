// The application on the Windows API: the message loop, and the system services the portable
// core asks for (Backend.h).

#include "Native.h"
#include "NativeControls.h"
#include "WideText.h"

#include "Backend.h"

#include <commctrl.h>

#include <optional>

namespace tk {

namespace backend {

TApplication::Native* CreateApplication(int&, char**) {
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // What escapes past a handler's guard, in a window procedure or a timer, is reported as a
    // handler's exception is.
    win32::SetExceptionReport([](const std::string& message) {
        if (Application != nullptr)
            Application->ShowException(message);
    });
    return std::make_unique<TApplication::Native>().release();
}

void Destroy(TApplication::Native* application) {
    win32::SetExceptionReport({});
    std::default_delete<TApplication::Native>()(application);
}

void SetDesktopEntry(TApplication::Native&, const std::string&) {
    // Windows finds the program's icon in its own file; there is no desktop entry to tie to.
}

bool DisplayAvailable() {
    return true; // a Windows program always has its desktop
}

std::optional<int> RunEventLoop() {
    return win32::RunMessageLoop();
}

void EndEventLoop(int exitCode) {
    win32::EndMessageLoop(exitCode);
}

int SystemTimeOfDayMs() {
    return win32::LocalTimeOfDayMs();
}

void SystemBeep() {
    win32::SystemBeep();
}

void ShowErrorBox(const std::string& caption, const std::string& message) {
    // Over the program's active window; all of the program's windows wait for it.
    win32::ShowErrorBox(GetActiveWindow(), caption, message);
}

std::string SystemDecimalSeparator() {
    return win32::UserDecimalSeparator();
}

std::string ProgramFile() {
    return win32::ProgramFile();
}

std::string LowerCase(std::string_view text) {
    std::wstring wide = win32::Wide(text);
    if (!wide.empty())
        CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return win32::Narrow(wide);
}

} // namespace backend
} // namespace tk
