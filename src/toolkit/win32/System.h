#pragma once
// What the Windows back end takes from the system beyond windows: the error box, the beep, the
// local time of day, the user's decimal separator, the program file's name, and timers.

#include <windows.h>

#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace tk::win32 {

// The error box: stop icon, OK, owned by owner (the program's active window); every window of
// the program is disabled while it is open, and those that were enabled are enabled again after.
// Timers keep ticking while it is open, as its own message loop dispatches them.
void ShowErrorBox(HWND owner, const std::string& caption, const std::string& message);

void SystemBeep();

// Milliseconds since local midnight, 0 to 86,399,999.
int LocalTimeOfDayMs();

// The decimal separator of the user's regional settings, UTF-8; "." when the system gives none.
std::string UserDecimalSeparator();

// The full path of the running program, UTF-8.
std::string ProgramFile();

// Where an exception that reached a window procedure, a timer or the message loop is reported.
// It must not throw. By default it opens the error box.
using ExceptionReport = std::function<void(const std::string& message)>;
void SetExceptionReport(ExceptionReport report);
// Reports what escaped from the program's code there; never throws.
void ReportEscaped(const char* message) noexcept;
// Runs fn; whatever it throws is reported and goes no further. For use at every point where
// the system calls into this program: on every message, so nothing is allocated on the way.
template <class Fn> void Guard(Fn&& fn) noexcept {
    try {
        std::forward<Fn>(fn)();
    } catch (const std::exception& e) {
        ReportEscaped(e.what());
    } catch (...) {
        ReportEscaped("Unknown exception");
    }
}

// A periodic timer on the GUI thread; ticks that fall due while the thread is busy merge into
// one (WM_TIMER is only ever pending once).
class SystemTimer {
public:
    SystemTimer();
    SystemTimer(const SystemTimer&) = delete;
    SystemTimer& operator=(const SystemTimer&) = delete;
    ~SystemTimer();

    // (Re)starts the period; false when the system refuses a timer.
    bool Start(UINT milliseconds);
    void Stop();
    bool Running() const { return running_; }

    std::function<void()> OnTick;

private:
    static void CALLBACK Tick(HWND window, UINT message, UINT_PTR id, DWORD time);
    UINT_PTR id_;
    bool running_ = false;
};

} // namespace tk::win32
