// The user's actions on the Windows back end's windows: keys and clicks posted as the system
// posts them, and handled by the program's own message step (the active form's dialog manager
// first, then TranslateMessage and the window procedures). A click activates its window first,
// as the system does when the mouse goes down on an inactive window.

#include "Driver.h"

#include "toolkit/win32/Gdi.h"
#include "toolkit/win32/Native.h"
#include "toolkit/win32/NativeControls.h"
#include "toolkit/win32/WideText.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <utility>

namespace drive {

namespace {

using tk::win32::Narrow;
using tk::win32::Wide;

HWND FormHandle(const tk::TForm& form) {
    return tk::WindowOf(form).Handle();
}

HWND WindowOf(const tk::TWinControl& control) {
    return control.Handle()->window;
}

HWND FocusOf(const tk::TWinControl& control) {
    return control.Handle()->focus != nullptr ? control.Handle()->focus : control.Handle()->window;
}

int Scale(const tk::TForm& form, int value) {
    return tk::WindowOf(form).Scale(value);
}

int Unscale(const tk::TForm& form, int value) {
    const UINT dpi = tk::WindowOf(form).Dpi();
    return dpi == 96 ? value : MulDiv(value, 96, static_cast<int>(dpi));
}

void ProcessPending() {
    MSG message{};
    for (int i = 0; i < 10'000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i)
        tk::win32::ProcessMessage(message);
}

// The modifiers as the thread's keyboard state, which the dialog manager, TranslateMessage and
// the controls read.
void HoldModifiers(unsigned modifiers) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    auto set = [&](int key, bool down) { keys[key] = down ? 0x80 : 0; };
    const bool altGr = (modifiers & AltGr) != 0;
    set(VK_SHIFT, (modifiers & Shift) != 0);
    set(VK_LSHIFT, (modifiers & Shift) != 0);
    // AltGr is right Alt with left Ctrl, as Windows reports it.
    set(VK_CONTROL, (modifiers & Ctrl) != 0 || altGr);
    set(VK_LCONTROL, (modifiers & Ctrl) != 0 || altGr);
    set(VK_MENU, (modifiers & Alt) != 0 || altGr);
    set(VK_LMENU, (modifiers & Alt) != 0);
    set(VK_RMENU, altGr);
    set(VK_LWIN, (modifiers & Meta) != 0);
    SetKeyboardState(keys);
}

UINT VirtualKey(Key key, unsigned modifiers) {
    switch (key) {
    case Key::Tab:
    case Key::Backtab:
        return VK_TAB;
    case Key::Return:
        return VK_RETURN;
    case Key::Space:
        return VK_SPACE;
    case Key::Escape:
        return VK_ESCAPE;
    case Key::Up:
        return VK_UP;
    case Key::Down:
        return VK_DOWN;
    case Key::Left:
        return VK_LEFT;
    case Key::Right:
        return VK_RIGHT;
    case Key::Home:
        return VK_HOME;
    case Key::End:
        return VK_END;
    case Key::Backspace:
        return VK_BACK;
    case Key::Delete:
        return VK_DELETE;
    case Key::Minus:
        return VK_OEM_MINUS;
    case Key::Semicolon:
        return VK_OEM_1;
    case Key::Asterisk:
        return VK_MULTIPLY;
    }
    const int c = static_cast<int>(key);
    if ((modifiers & Keypad) != 0 && c >= '0' && c <= '9')
        return static_cast<UINT>(VK_NUMPAD0 + (c - '0'));
    return static_cast<UINT>(c); // letters and digits: their upper-case ASCII codes
}

// A press and release of the virtual key posted to the window, each handled at once, with the
// characters TranslateMessage makes of them in between.
void PostVirtualKey(HWND target, UINT vk, unsigned modifiers, const std::wstring& extraText = {}) {
    if (target == nullptr)
        return;
    HoldModifiers(modifiers);
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
    const bool alt = (modifiers & Alt) != 0;
    const bool ctrl = (modifiers & (Ctrl | AltGr)) != 0;
    // Alt without Ctrl makes a system key; its context bit says Alt is down.
    const bool system = alt && !ctrl;
    const LPARAM context = (modifiers & (Alt | AltGr)) != 0 ? (LPARAM{1} << 29) : 0;
    PostMessageW(target, system ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, scan | context | 1);
    ProcessPending();
    // What a layout with AltGr characters types; the US layout has none for TranslateMessage.
    for (wchar_t c : extraText)
        PostMessageW(target, WM_CHAR, c, scan | context | 1);
    ProcessPending();
    HWND now = GetFocus() != nullptr ? GetFocus() : target;
    PostMessageW(now, system ? WM_SYSKEYUP : WM_KEYUP, vk,
                 scan | context | 1 | (LPARAM{1} << 30) | (LPARAM{1} << 31));
    ProcessPending();
    HoldModifiers(NoModifier);
}

void PostKey(HWND target, Key key, unsigned modifiers, const std::wstring& extraText = {}) {
    if (key == Key::Backtab)
        modifiers |= Shift;
    PostVirtualKey(target, VirtualKey(key, modifiers), modifiers, extraText);
}

// The key and shift state that type the character on the thread's keyboard layout; false for a
// character the layout has no key for, and for control characters, which come from Ctrl
// combinations and special keys rather than from typing text.
bool KeyFor(wchar_t c, UINT& vk, unsigned& modifiers) {
    if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    const SHORT found = VkKeyScanW(c);
    if (found == -1)
        return false;
    const unsigned state = static_cast<unsigned>(HIBYTE(found));
    constexpr unsigned ShiftState = 1;
    constexpr unsigned CtrlState = 2;
    constexpr unsigned AltState = 4;
    const bool ctrl = (state & CtrlState) != 0;
    const bool alt = (state & AltState) != 0;
    if (ctrl != alt) // Ctrl or Alt alone make no text
        return false;
    vk = LOBYTE(found);
    modifiers = ((state & ShiftState) != 0 ? Shift : NoModifier) | (ctrl ? AltGr : NoModifier);
    return true;
}

// Each character as the keyboard types it: the key pressed and released, and TranslateMessage
// makes the character of it; what the layout cannot type comes as the character alone, as an
// input method's characters do.
void PostChars(HWND target, const std::string& text) {
    if (target == nullptr)
        return;
    HoldModifiers(NoModifier);
    for (wchar_t c : Wide(text)) {
        UINT vk = 0;
        unsigned modifiers = NoModifier;
        if (KeyFor(c, vk, modifiers)) {
            PostVirtualKey(target, vk, modifiers);
        } else {
            PostMessageW(target, WM_CHAR, c, 1);
            ProcessPending();
        }
    }
}

POINT ToClient(HWND window, HWND form, POINT at) {
    MapWindowPoints(form, window, &at, 1);
    return at;
}

tk::TRect FormRect(HWND form, HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(HWND_DESKTOP, form, reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

tk::TRect Unscaled(const tk::TForm& form, tk::TRect r) {
    return {Unscale(form, r.Left), Unscale(form, r.Top), Unscale(form, r.Width),
            Unscale(form, r.Height)};
}

// Handles messages until none is pending, including those that handling them posts. The bound
// only keeps a window that never stops asking to be painted from holding the test.
void ProcessUntilIdle() {
    for (int round = 0; round < 100; ++round) {
        ProcessPending();
        if (HIWORD(GetQueueStatus(QS_ALLINPUT)) == 0)
            return;
    }
}

// Lets messages run until the awaited state holds with nothing left pending, as a user's next
// action would find it; the bound is a safety net, not a wait.
bool Settle(const std::function<bool()>& reached) {
    const ULONGLONG deadline = GetTickCount64() + 3000;
    for (;;) {
        ProcessUntilIdle();
        if (reached())
            return true;
        if (GetTickCount64() >= deadline)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void ActivateForClick(const tk::TForm& form) {
    if (IsWindowEnabled(FormHandle(form)) == FALSE)
        return; // a disabled window is not activated by a click
    if (GetActiveWindow() != FormHandle(form)) {
        tk::WindowOf(form).Activate();
        ProcessPending();
    }
}

// Button down and up at a point of the window's client area (device pixels), the cursor there.
// The system gives no mouse input to a window whose top-level window is disabled (one with a
// modal box open over it): nothing arrives.
void PostClick(HWND window, POINT at) {
    if (IsWindowEnabled(GetAncestor(window, GA_ROOT)) == FALSE)
        return;
    POINT screen = at;
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
    const LPARAM where = MAKELPARAM(at.x, at.y);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
    ProcessPending();
    PostMessageW(window, WM_LBUTTONUP, 0, where);
    ProcessPending();
}

// The number field's step buttons: the two children beside its EDIT, up above down.
HWND StepButton(const tk::TSpinEdit& spin, int direction) {
    struct Search {
        RECT edit;
        HWND up = nullptr;
        HWND down = nullptr;
    } search;
    HWND edit = WindowOf(spin);
    GetWindowRect(edit, &search.edit);
    EnumChildWindows(
        GetParent(edit),
        [](HWND child, LPARAM data) {
            auto& s = *reinterpret_cast<Search*>(data);
            wchar_t name[64] = {};
            GetClassNameW(child, name, 64);
            RECT r{};
            GetWindowRect(child, &r);
            if (std::wcscmp(name, L"KalvornStepButton") != 0 || r.left != s.edit.right ||
                r.top < s.edit.top || r.top >= s.edit.bottom)
                return TRUE;
            RECT other{};
            if (s.up == nullptr) {
                s.up = child;
            } else if (GetWindowRect(s.up, &other) && r.top < other.top) {
                s.down = s.up;
                s.up = child;
            } else {
                s.down = child;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return direction > 0 ? search.up : search.down;
}

} // namespace

const char* BackEnd() {
    return "win32";
}

void ProcessEvents() {
    ProcessUntilIdle();
}

bool WaitFor(const std::function<bool()>& pred, int timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
    for (;;) {
        ProcessPending();
        if (pred())
            return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE,
                                  static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 10)),
                                  QS_ALLINPUT);
    }
}

void Press(const tk::TWinControl& control, Key key, unsigned modifiers) {
    PostKey(FocusOf(control), key, modifiers);
}

void Press(const tk::TForm& form, Key key, unsigned modifiers) {
    HWND focus = GetFocus();
    PostKey(focus != nullptr && IsChild(FormHandle(form), focus) ? focus : FormHandle(form), key,
            modifiers);
}

void PressFocused(Key key, unsigned modifiers) {
    PostKey(GetFocus(), key, modifiers);
}

void PressWithText(const tk::TWinControl& control, Key key, const std::string& text,
                   unsigned modifiers) {
    PostKey(FocusOf(control), key, modifiers, (modifiers & AltGr) != 0 ? Wide(text) : L"");
}

void Type(const tk::TWinControl& control, const std::string& text) {
    PostChars(FocusOf(control), text);
}

void TypeFocused(const std::string& text) {
    PostChars(GetFocus(), text);
}

void Retype(const tk::TWinControl& control, const std::string& text) {
    ActivateForClick(*control.Form());
    PostClick(FocusOf(control), POINT{5, 5});
    SelectAll(control);
    Press(control, Key::Backspace);
    Type(control, text);
}

void CaretToEnd(const tk::TWinControl& control) {
    const auto length = static_cast<WPARAM>(GetWindowTextLengthW(FocusOf(control)));
    SendMessageW(FocusOf(control), EM_SETSEL, length, static_cast<LPARAM>(length));
}

void SelectAll(const tk::TWinControl& control) {
    SendMessageW(FocusOf(control), EM_SETSEL, 0, -1);
}

std::string ClipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data)); wide != nullptr) {
            text = Narrow(wide);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void SetClipboardText(const std::string& text) {
    const std::wstring wide = Wide(text);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
    if (memory == nullptr)
        return;
    std::memcpy(GlobalLock(memory), wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    if (!OpenClipboard(nullptr)) {
        GlobalFree(memory);
        return;
    }
    EmptyClipboard();
    if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr)
        GlobalFree(memory);
    CloseClipboard();
}

void Click(const tk::TWinControl& control) {
    ActivateForClick(*control.Form());
    RECT r{};
    GetClientRect(WindowOf(control), &r);
    PostClick(WindowOf(control), POINT{r.right / 2, r.bottom / 2});
}

void ClickAt(const tk::TForm& form, int x, int y) {
    ActivateForClick(form);
    HWND window = FormHandle(form);
    const POINT at{Scale(form, x), Scale(form, y)};
    HWND hit = ChildWindowFromPointEx(window, at, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    if (hit == nullptr)
        hit = window;
    PostClick(hit, ToClient(hit, window, at));
}

bool Reaches(const tk::TForm& form, int x, int y, const tk::TWinControl& control) {
    HWND window = FormHandle(form);
    const POINT at{Scale(form, x), Scale(form, y)};
    HWND hit = ChildWindowFromPointEx(window, at, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    if (hit == nullptr || hit == window)
        return false;
    if (hit == WindowOf(control) || hit == FocusOf(control))
        return true;
    if (const auto* spin = dynamic_cast<const tk::TSpinEdit*>(&control))
        return hit == StepButton(*spin, +1) || hit == StepButton(*spin, -1);
    return false;
}

void PressStep(const tk::TSpinEdit& spin, int direction) {
    ActivateForClick(*spin.Form());
    HWND button = StepButton(spin, direction);
    RECT r{};
    GetClientRect(button, &r);
    POINT at{r.right / 2, r.bottom / 2};
    POINT screen = at;
    ClientToScreen(button, &screen);
    SetCursorPos(screen.x, screen.y);
    PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    ProcessPending();
}

void ReleaseStep(const tk::TSpinEdit& spin, int direction) {
    HWND button = StepButton(spin, direction);
    RECT r{};
    GetClientRect(button, &r);
    PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(r.right / 2, r.bottom / 2));
    ProcessPending();
}

void RepeatStepNow(const tk::TSpinEdit& spin, int direction) {
    if (!StepRepeating(spin, direction)) {
        ADD_FAILURE() << "no repeat of the step button is pending";
        return;
    }
    // The repeat timer's message, as the system posts it when it falls due.
    PostMessageW(StepButton(spin, direction), WM_TIMER, 1, 0);
    ProcessPending();
}

bool StepRepeating(const tk::TSpinEdit& spin, int direction) {
    const tk::win32::NumberField* field = spin.Handle()->field.get();
    return field != nullptr && field->StepRepeatPending(direction);
}

tk::TRect StepButtonRect(const tk::TSpinEdit& spin, int direction) {
    return Unscaled(*spin.Form(), FormRect(FormHandle(*spin.Form()), StepButton(spin, direction)));
}

void Activate(const tk::TForm& form) {
    tk::WindowOf(form).Activate();
    Settle([&form] { return GetActiveWindow() == FormHandle(form); });
}

bool IsActive(const tk::TForm& form) {
    ProcessUntilIdle();
    return GetActiveWindow() == FormHandle(form);
}

void CloseBox(const tk::TForm& form) {
    PostMessageW(FormHandle(form), WM_SYSCOMMAND, SC_CLOSE, 0);
    ProcessPending();
}

void Minimize(const tk::TForm& form) {
    PostMessageW(FormHandle(form), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ProcessPending();
}

bool IsMinimized(const tk::TForm& form) {
    return IsIconic(FormHandle(form)) != FALSE;
}

tk::TPoint FramePosition(const tk::TForm& form) {
    RECT r{};
    GetWindowRect(FormHandle(form), &r);
    return {Unscale(form, r.left), Unscale(form, r.top)};
}

tk::TSize FrameSize(const tk::TForm& form) {
    RECT r{};
    GetWindowRect(FormHandle(form), &r);
    return {Unscale(form, r.right - r.left), Unscale(form, r.bottom - r.top)};
}

tk::TSize ClientSize(const tk::TForm& form) {
    RECT r{};
    GetClientRect(FormHandle(form), &r);
    return {Unscale(form, r.right), Unscale(form, r.bottom)};
}

Frame FrameOf(const tk::TForm& form) {
    HWND window = FormHandle(form);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    const auto classStyle = static_cast<DWORD>(GetClassLongPtrW(window, GCL_STYLE));
    Frame frame;
    frame.titleBar = (style & WS_CAPTION) == WS_CAPTION;
    frame.dialog = (exStyle & WS_EX_DLGMODALFRAME) != 0;
    frame.sizable = (style & WS_THICKFRAME) != 0;
    // The title bar's buttons come with the system menu only.
    frame.systemMenu = (style & WS_SYSMENU) != 0;
    frame.minimizeBox = frame.systemMenu && (style & WS_MINIMIZEBOX) != 0;
    frame.maximizeBox = frame.systemMenu && (style & WS_MAXIMIZEBOX) != 0;
    frame.closeBox = frame.systemMenu && (classStyle & CS_NOCLOSE) == 0;
    return frame;
}

tk::TRect Bounds(const tk::TWinControl& control) {
    const tk::TForm& form = *control.Form();
    tk::TRect r = FormRect(FormHandle(form), WindowOf(control));
    // A number field is its EDIT and the step buttons at its right end.
    if (const auto* spin = dynamic_cast<const tk::TSpinEdit*>(&control)) {
        for (int direction : {+1, -1}) {
            if (HWND button = StepButton(*spin, direction)) {
                const tk::TRect b = FormRect(FormHandle(form), button);
                const int right = std::max(r.Left + r.Width, b.Left + b.Width);
                const int bottom = std::max(r.Top + r.Height, b.Top + b.Height);
                r = {std::min(r.Left, b.Left), std::min(r.Top, b.Top), 0, 0};
                r.Width = right - r.Left;
                r.Height = bottom - r.Top;
            }
        }
    }
    return Unscaled(form, r);
}

int WindowsOf(const tk::TForm& form) {
    // Every form's window shown with the form's caption (an error box has the program's).
    struct Count {
        std::wstring caption;
        std::wstring windowClass;
        int windows = 0;
    } count{Wide(form.Caption()), {}};
    wchar_t name[64] = {};
    GetClassNameW(FormHandle(form), name, 64);
    count.windowClass = name;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) {
            auto& c = *reinterpret_cast<Count*>(data);
            wchar_t text[256] = {};
            GetWindowTextW(window, text, 256);
            wchar_t kind[64] = {};
            GetClassNameW(window, kind, 64);
            if (IsWindowVisible(window) && c.caption == text && c.windowClass == kind)
                ++c.windows;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count.windows;
}

int VisualLines(const tk::TWinControl& control) {
    return static_cast<int>(SendMessageW(FocusOf(control), EM_GETLINECOUNT, 0, 0));
}

bool ShowsScrollBar(const tk::TWinControl& control, bool horizontal) {
    // The system adds the style while it shows the bar.
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(FocusOf(control), GWL_STYLE));
    return (style & (horizontal ? WS_HSCROLL : WS_VSCROLL)) != 0;
}

OtherWindow::OtherWindow() {
    static const ATOM registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"KalvornTestOtherProgram";
        return RegisterClassExW(&windowClass);
    }();
    static_cast<void>(registered);
    HWND window =
        CreateWindowExW(0, L"KalvornTestOtherProgram", L"another program", WS_OVERLAPPEDWINDOW, 10,
                        10, 200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    window_ = window;
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetActiveWindow(window);
    Settle([window] { return GetActiveWindow() == window; });
}

OtherWindow::~OtherWindow() {
    DestroyWindow(static_cast<HWND>(window_));
    ProcessPending();
}

bool OtherWindow::IsActive() const {
    return GetActiveWindow() == static_cast<HWND>(window_);
}

namespace {
bool loopTimedOut = false;
void CALLBACK EndLoopLate(HWND, UINT, UINT_PTR, DWORD) {
    loopTimedOut = true;
    tk::win32::EndMessageLoop(1);
}
} // namespace

int CloseMainFormAndRun(const tk::TForm& form, int timeoutMs) {
    loopTimedOut = false;
    const UINT_PTR watchdog = SetTimer(nullptr, 0, static_cast<UINT>(timeoutMs), &EndLoopLate);
    PostMessageW(FormHandle(form), WM_SYSCOMMAND, SC_CLOSE, 0);
    const int code = tk::win32::RunMessageLoop();
    KillTimer(nullptr, watchdog);
    return loopTimedOut ? -1 : code;
}

Snapshot::Snapshot(const tk::TForm& form) {
    HWND window = FormHandle(form);
    // What is pending is painted first, as a grab of the window would show it; strokes stay.
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT client{};
    GetClientRect(window, &client);
    const int deviceWidth = client.right;
    const int deviceHeight = client.bottom;
    width_ = Unscale(form, deviceWidth);
    height_ = Unscale(form, deviceHeight);
    std::vector<std::uint32_t> device(static_cast<std::size_t>(deviceWidth) *
                                      static_cast<std::size_t>(deviceHeight));
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, deviceWidth, deviceHeight);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, deviceWidth, deviceHeight, screen, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = deviceWidth;
    info.bmiHeader.biHeight = -deviceHeight; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(deviceHeight), device.data(), &info,
              DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const int dx = std::min(Scale(form, x), deviceWidth - 1);
            const int dy = std::min(Scale(form, y), deviceHeight - 1);
            pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                    static_cast<std::size_t>(x)] =
                device[static_cast<std::size_t>(dy) * static_cast<std::size_t>(deviceWidth) +
                       static_cast<std::size_t>(dx)] &
                0xFFFFFFu; // 32-bit DIB pixels are 0x00RRGGBB already
        }
}

std::uint32_t Rgb(tk::TColor color) {
    const COLORREF c = tk::win32::ColorOf(color);
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

bool OwnedBy(const tk::TForm& form, const tk::TForm& owner) {
    HWND ownerWindow = GetWindow(FormHandle(form), GW_OWNER);
    return ownerWindow != nullptr && ownerWindow == FormHandle(owner);
}

bool HasOwner(const tk::TForm& form) {
    return GetWindow(FormHandle(form), GW_OWNER) != nullptr;
}

namespace {

// The message box of this thread: a visible window of the dialog class.
HWND OpenBox() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) {
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            if (IsWindowVisible(window) && std::wcscmp(name, L"#32770") == 0) {
                *reinterpret_cast<HWND*>(data) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

std::string TextOf(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return Narrow(text);
}

UINT_PTR& BoxPoll();

void StopWaitingForErrorBoxTimer() {
    if (BoxPoll() != 0)
        KillTimer(nullptr, std::exchange(BoxPoll(), 0));
}

std::function<void()>& BoxWaiter() {
    static std::function<void()> then;
    return then;
}

UINT_PTR& BoxPoll() {
    static UINT_PTR timer = 0;
    return timer;
}

// A thread timer, which the box's own message loop dispatches as any loop does.
void CALLBACK LookForTheBox(HWND, UINT, UINT_PTR, DWORD) {
    if (OpenBox() == nullptr)
        return;
    StopWaitingForErrorBoxTimer();
    const std::function<void()> then = std::exchange(BoxWaiter(), {});
    if (then)
        then();
}

} // namespace

void StopWaitingForErrorBox() {
    StopWaitingForErrorBoxTimer();
    BoxWaiter() = {};
}

void WhenErrorBoxOpens(std::function<void()> then) {
    StopWaitingForErrorBox();
    BoxWaiter() = std::move(then);
    BoxPoll() = SetTimer(nullptr, 0, 5, &LookForTheBox);
}

std::string OpenErrorBox() {
    HWND box = OpenBox();
    if (box == nullptr)
        return {};
    // The message is the box's static text (the icon is a static without text).
    std::string message;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        if (_wcsicmp(name, L"Static") == 0 && !TextOf(child).empty())
            message = TextOf(child);
    }
    return TextOf(box) + "|" + message;
}

void PressErrorBoxOK() {
    if (HWND box = OpenBox()) {
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
        ProcessPending();
    }
}

} // namespace drive
