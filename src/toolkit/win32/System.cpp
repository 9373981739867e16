#include "System.h"

#include "WideText.h"

#include <exception>
#include <map>
#include <vector>

namespace tk::win32 {

namespace {

// The box disables its owner itself, and enables it again before it goes, so that the owner is
// active again afterwards. The program's other windows (the dialog beside the bench) are
// disabled here, those that were enabled, for as long as the box is open.
class OtherWindowsDisabled {
public:
    explicit OtherWindowsDisabled(HWND owner) : owner_(owner) {
        EnumThreadWindows(GetCurrentThreadId(), &OtherWindowsDisabled::Disable,
                          reinterpret_cast<LPARAM>(this));
    }
    OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
    OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;
    ~OtherWindowsDisabled() {
        for (HWND window : disabled_)
            if (IsWindow(window))
                EnableWindow(window, TRUE);
    }

private:
    static BOOL CALLBACK Disable(HWND window, LPARAM context) {
        auto* self = reinterpret_cast<OtherWindowsDisabled*>(context);
        if (window == self->owner_ || !IsWindowEnabled(window))
            return TRUE;
        try {
            self->disabled_.push_back(window);
        } catch (...) {
            return FALSE; // no room to remember it: it stays enabled
        }
        EnableWindow(window, FALSE);
        return TRUE;
    }

    HWND owner_;
    std::vector<HWND> disabled_;
};

} // namespace

void ShowErrorBox(HWND owner, const std::string& caption, const std::string& message) {
    const OtherWindowsDisabled others(owner);
    MessageBoxW(owner, Wide(message).c_str(), Wide(caption).c_str(), MB_OK | MB_ICONSTOP);
}

void SystemBeep() {
    MessageBeep(MB_OK);
}

int LocalTimeOfDayMs() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return ((now.wHour * 60 + now.wMinute) * 60 + now.wSecond) * 1000 + now.wMilliseconds;
}

std::string UserDecimalSeparator() {
    wchar_t separator[8] = {};
    // LOCALE_SDECIMAL allows up to three characters and the terminating zero.
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) <= 1)
        return ".";
    return Narrow(separator);
}

std::string ProgramFile() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return Narrow(path);
        }
        path.resize(path.size() * 2); // a long path: the name was cut, try again with room
    }
}

namespace {

ExceptionReport& ReportSlot() {
    static ExceptionReport report;
    return report;
}

} // namespace

void SetExceptionReport(ExceptionReport report) {
    ReportSlot() = std::move(report);
}

void ReportEscaped(const char* message) noexcept {
    try {
        const std::string text(message);
        if (ReportSlot())
            ReportSlot()(text);
        else
            ShowErrorBox(GetActiveWindow(), "Error", text);
    } catch (...) {
        // Nothing is left to tell the user with; the program goes on.
    }
}

// ---- SystemTimer --------------------------------------------------------------------------------

namespace {

// The system names thread timers by the ids it hands out; find the timer of an id here.
std::map<UINT_PTR, SystemTimer*>& Timers() {
    static std::map<UINT_PTR, SystemTimer*> timers;
    return timers;
}

} // namespace

SystemTimer::SystemTimer() : id_(0) {}

SystemTimer::~SystemTimer() {
    Stop();
}

bool SystemTimer::Start(UINT milliseconds) {
    Stop();
    const UINT_PTR id = SetTimer(nullptr, 0, milliseconds, &SystemTimer::Tick);
    if (id == 0)
        return false;
    id_ = id;
    running_ = true;
    Timers()[id_] = this;
    return true;
}

void SystemTimer::Stop() {
    if (!running_)
        return;
    KillTimer(nullptr, id_);
    Timers().erase(id_);
    id_ = 0;
    running_ = false;
}

void CALLBACK SystemTimer::Tick(HWND, UINT, UINT_PTR id, DWORD) {
    const auto found = Timers().find(id);
    if (found == Timers().end())
        return;
    SystemTimer* timer = found->second;
    Guard([timer] {
        if (timer->OnTick)
            timer->OnTick();
    });
}

} // namespace tk::win32
