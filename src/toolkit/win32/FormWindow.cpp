#include "FormWindow.h"

#include "Gdi.h"
#include "System.h"
#include "WideText.h"

#include "Typing.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace tk::win32 {

namespace {

constexpr wchar_t ClassName[] = L"KalvornForm";
constexpr UINT_PTR QuietPeriodTimer = 1;

std::set<HWND>& Forms() {
    static std::set<HWND> forms;
    return forms;
}

ATOM RegisterFormClass(WNDPROC procedure) {
    static const ATOM atom = [procedure] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // The program's icon (Kalvorn.rc), in the sizes of the title bar and of Alt+Tab.
        windowClass.hIcon = LoadIconW(windowClass.hInstance, L"KALVORN");
        windowClass.hIconSm = static_cast<HICON>(
            LoadImageW(windowClass.hInstance, L"KALVORN", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                       GetSystemMetrics(SM_CYSMICON), LR_SHARED));
        windowClass.lpszClassName = ClassName;
        // No background brush: WM_PAINT paints every pixel, so nothing flickers in between.
        return RegisterClassExW(&windowClass);
    }();
    return atom;
}

DWORD StyleOf(FrameStyle style) {
    // Fixed frames: no sizing border and no maximize button.
    if (style == FrameStyle::Dialog)
        return WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
}

DWORD ExStyleOf(FrameStyle style) {
    // Tab, Shift+Tab and Alt+letter walk the children through the dialog manager.
    if (style == FrameStyle::Dialog)
        return WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
    return WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE;
}

} // namespace

RECT KeptInside(const RECT& frame, const RECT& workArea) {
    const auto shift = [](LONG low, LONG high, LONG areaLow, LONG areaHigh) {
        LONG by = 0;
        if (high > areaHigh)
            by = areaHigh - high;
        if (low + by < areaLow)
            by = areaLow - low;
        return by;
    };
    RECT kept = frame;
    OffsetRect(&kept, shift(frame.left, frame.right, workArea.left, workArea.right),
               shift(frame.top, frame.bottom, workArea.top, workArea.bottom));
    return kept;
}

FormWindow::FormWindow(FormHost& host, FrameStyle style) : host_(host), style_(style) {
    RegisterFormClass(&FormWindow::Procedure);
    // Created hidden, so that controls can be placed on it before it first appears.
    HWND window = CreateWindowExW(ExStyleOf(style), ClassName, L"", StyleOf(style), 0, 0, 0, 0,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (window == nullptr)
        throw std::runtime_error("Cannot create a window");
    window_.Reset(window);
    dpi_ = GetDpiForWindow(window);
    Forms().insert(window);
}

FormWindow::~FormWindow() {
    Forms().erase(window_.Get());
    // The system would destroy the windows it owns along with it: they are their forms' to end.
    for (HWND form : Forms())
        if (GetWindow(form, GW_OWNER) == window_.Get())
            SetWindowLongPtrW(form, GWLP_HWNDPARENT, 0);
    SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, 0);
    window_.Reset();
}

bool FormWindow::IsForm(HWND window) {
    return Forms().contains(window);
}

LRESULT CALLBACK FormWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr || self->window_.Get() == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    // Nothing thrown gets back into the system: it is reported, and the message ends there.
    // (The system's default would go on with it: WM_CLOSE would destroy the window.)
    LRESULT result = 0;
    Guard([&] { result = self->Dispatch(message, wParam, lParam); });
    return result;
}

LRESULT FormWindow::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = window_.Get();
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return 1; // WM_PAINT paints the background
    case WM_ACTIVATE:
        OnActivate(LOWORD(wParam), HIWORD(wParam) != 0);
        return 0;
    case WM_SETFOCUS:
        OnSetFocus();
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_SHOWWINDOW:
        OnShowWindow(wParam != 0, static_cast<UINT>(lParam));
        break;
    case WM_SETTINGCHANGE:
        OnSettingChange(reinterpret_cast<const wchar_t*>(lParam));
        break;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_DPICHANGED:
        OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_GETDPISCALEDSIZE:
        if (OnGetDpiScaledSize(static_cast<UINT>(wParam), *reinterpret_cast<SIZE*>(lParam)))
            return TRUE;
        break;
    case WM_GETOBJECT:
        if (const LRESULT object = host_.AccessibleObject(wParam, lParam); object != 0)
            return object;
        break;
    case WM_MOVE:
    case WM_SIZE:
        OnMovedOrSized();
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// ---- geometry ---------------------------------------------------------------------------------

int ScaleToDpi(int layout, UINT dpi) {
    // GDI takes coordinates up to 2^27; 2^24 layout pixels stay below that up to 800 % scaling.
    constexpr int Far = 1 << 24;
    return MulDiv(std::clamp(layout, -Far, Far), static_cast<int>(dpi), 96);
}

int FormWindow::Scale(int value) const {
    return ScaleToDpi(value, dpi_);
}

RECT FormWindow::Scale(const RECT& layout) const {
    return RECT{Scale(layout.left), Scale(layout.top), Scale(layout.right), Scale(layout.bottom)};
}

void FormWindow::SetFrameStyle(FrameStyle style) {
    style_ = style;
    SetWindowLongPtrW(window_.Get(), GWL_STYLE, static_cast<LONG_PTR>(StyleOf(style)));
    SetWindowLongPtrW(window_.Get(), GWL_EXSTYLE, static_cast<LONG_PTR>(ExStyleOf(style)));
    ApplyFrame(clientSizeGiven_);
}

void FormWindow::SetOwner(HWND owner) {
    // For a top-level window, GWLP_HWNDPARENT is its owner.
    if (GetWindow(window_.Get(), GW_OWNER) != owner)
        SetWindowLongPtrW(window_.Get(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
}

void FormWindow::SetPosition(int left, int top) {
    position_ = POINT{left, top};
    ApplyFrame(clientSizeGiven_);
}

void FormWindow::SetOuterSize(int width, int height) {
    outer_ = SIZE{width, height};
    clientSizeGiven_ = false;
    ApplyFrame(false);
}

void FormWindow::SetClientSize(int width, int height) {
    client_ = SIZE{width, height};
    clientSizeGiven_ = true;
    ApplyFrame(true);
}

void FormWindow::ApplyFrame(bool keepClientSize) {
    // Windows measures a window with its frame, as the layout does: the outer size is the
    // window's size, and the client area is what the frame leaves.
    HWND window = window_.Get();
    int width = Scale(outer_.cx);
    int height = Scale(outer_.cy);
    if (keepClientSize) {
        const SIZE frame = FrameAroundClient(dpi_);
        width = frame.cx;
        height = frame.cy;
    }
    // A size or frame change after the first show leaves the window where the user has put it.
    const UINT keepPlace = shownBefore_ ? SWP_NOMOVE : 0;
    SetWindowPos(window, nullptr, Scale(position_.x), Scale(position_.y), width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | keepPlace);
}

SIZE FormWindow::FrameAroundClient(UINT dpi) const {
    HWND window = window_.Get();
    RECT frame{0, 0, ScaleToDpi(client_.cx, dpi), ScaleToDpi(client_.cy, dpi)};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)),
                             FALSE, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)),
                             dpi);
    return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

void FormWindow::KeepOnItsMonitor() {
    HWND window = window_.Get();
    RECT frame{};
    GetWindowRect(window, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromRect(&frame, MONITOR_DEFAULTTONEAREST), &monitor) == FALSE)
        return;
    const RECT kept = KeptInside(frame, monitor.rcWork);
    if (kept.left != frame.left || kept.top != frame.top)
        SetWindowPos(window, nullptr, kept.left, kept.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int FormWindow::ClientWidth() const {
    RECT client{};
    GetClientRect(window_.Get(), &client);
    return MulDiv(client.right, 96, static_cast<int>(dpi_));
}

int FormWindow::ClientHeight() const {
    RECT client{};
    GetClientRect(window_.Get(), &client);
    return MulDiv(client.bottom, 96, static_cast<int>(dpi_));
}

void FormWindow::SetCaption(const std::string& caption) {
    SetWindowTextW(window_.Get(), Wide(caption).c_str());
}

std::string FormWindow::Caption() const {
    const int length = GetWindowTextLengthW(window_.Get());
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window_.Get(), text.data(), length + 1)));
    return Narrow(text);
}

void FormWindow::SetBackground(TColor color) {
    background_ = color;
    if (IsWindowVisible(window_.Get()) != FALSE) // else painted whole when it shows
        InvalidateRect(window_.Get(), nullptr, FALSE);
}

// ---- showing and activation -------------------------------------------------------------------

void FormWindow::Show(HWND first) {
    HWND window = window_.Get();
    if (!shownBefore_) {
        shownBefore_ = true;
        if (first != nullptr)
            lastFocus_ = first;
        KeepOnItsMonitor();
    }
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    ShowWindow(window, SW_SHOW);
    Activate();
}

void FormWindow::Hide() {
    ShowWindow(window_.Get(), SW_HIDE);
}

bool FormWindow::Visible() const {
    return IsWindowVisible(window_.Get()) != FALSE;
}

void FormWindow::Activate() {
    HWND window = window_.Get();
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(window);
    SetActiveWindow(window);
}

void FormWindow::OnActivate(UINT state, bool minimized) {
    HWND window = window_.Get();
    if (state == WA_INACTIVE) {
        // The focused control gets the focus back when the window is active again, as a dialog's
        // does; a plain window would otherwise take the focus itself.
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window, focus))
            lastFocus_ = focus;
        return;
    }
    if (minimized)
        return;
    OnSetFocus();
    host_.Activated();
}

void FormWindow::OnSetFocus() {
    if (lastFocus_ != nullptr && IsWindow(lastFocus_) && IsChild(window_.Get(), lastFocus_))
        SetFocus(lastFocus_);
}

void FormWindow::StartQuietPeriod(UINT milliseconds) {
    // Setting a running timer again starts its period over.
    SetTimer(window_.Get(), QuietPeriodTimer, milliseconds, nullptr);
}

void FormWindow::OnTimer(UINT_PTR id) {
    if (id != QuietPeriodTimer)
        return;
    KillTimer(window_.Get(), QuietPeriodTimer); // it would go on ticking
    host_.QuietPeriodOver();
}

void FormWindow::OnMovedOrSized() {
    host_.Moved();
}

void FormWindow::OnClose() {
    host_.CloseRequested();
}

void FormWindow::OnShowWindow(bool shown, UINT status) {
    // status is 0 for ShowWindow itself; other values come from an owner being minimized.
    if (!shown && status == 0)
        host_.Hidden();
}

void FormWindow::OnSettingChange(const wchar_t* section) {
    if (section != nullptr && lstrcmpiW(section, L"intl") == 0)
        host_.RegionalSettingsChanged();
}

void FormWindow::OnDpiChanged(UINT dpi, const RECT& suggested) {
    dpi_ = dpi;
    SetWindowPos(window_.Get(), nullptr, suggested.left, suggested.top,
                 suggested.right - suggested.left, suggested.bottom - suggested.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    host_.DpiChanged();
    InvalidateRect(window_.Get(), nullptr, FALSE);
}

bool FormWindow::OnGetDpiScaledSize(UINT dpi, SIZE& size) const {
    // The system would scale the whole window, frame and all; a window sized by its client area
    // keeps that area's layout size, and its frame is what the new dpi makes of the frame.
    if (!clientSizeGiven_)
        return false;
    size = FrameAroundClient(dpi);
    return true;
}

// ---- painting ---------------------------------------------------------------------------------

void FormWindow::OnPaint() {
    {
        const PaintDC dc(window_.Get());
        FillArea(dc.Get(), gdi_, dc.Area(), background_);
        Guard([&] { host_.PaintGraphics(dc.Get(), dc.Area()); });
    }
    gdi_.Trim();
    // Painted, even if a control failed to: the first activation does not wait for ever.
    host_.Painted();
}

void FormWindow::Invalidate(const RECT& layout) {
    // A window that is not on screen is painted whole when it shows, and an empty area needs no
    // paint: neither is sent to the window system, to which each note of an area is a round trip
    // under Wine, dozens of them while a form's controls are set up.
    const RECT area = Scale(layout);
    if (IsRectEmpty(&area) != FALSE || IsWindowVisible(window_.Get()) == FALSE)
        return;
    InvalidateRect(window_.Get(), &area, FALSE);
}

void FormWindow::RepaintPending() {
    // WS_CLIPCHILDREN keeps the children out of it; they repaint themselves as they need.
    RedrawWindow(window_.Get(), nullptr, nullptr, RDW_UPDATENOW);
}

void FormWindow::Stroke(POINT from, POINT to, TColor color) {
    const WindowDC dc(window_.Get());
    if (!dc)
        return;
    // Scaled, a layout pixel covers several device pixels; the line keeps to the layout's grid.
    PaintLine(dc.Get(), gdi_, POINT{Scale(from.x), Scale(from.y)}, POINT{Scale(to.x), Scale(to.y)},
              color);
}

// ---- children ---------------------------------------------------------------------------------

HWND FormWindow::CreateChild(const wchar_t* windowClass, const std::wstring& text, DWORD style,
                             DWORD exStyle, const RECT& layout) {
    const RECT area = Scale(layout);
    const WORD id = nextId_++;
    HWND child = CreateWindowExW(exStyle, windowClass, text.c_str(), WS_CHILD | style, area.left,
                                 area.top, area.right - area.left, area.bottom - area.top,
                                 window_.Get(), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
    if (child == nullptr)
        throw std::runtime_error("Cannot create a control");
    return child;
}

void FormWindow::MoveChild(HWND child, const RECT& layout) {
    const RECT area = Scale(layout);
    SetWindowPos(child, nullptr, area.left, area.top, area.right - area.left,
                 area.bottom - area.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::OnCommand(HWND child, std::function<void(WORD code)> handler) {
    commands_[child] = std::move(handler);
}

void FormWindow::ForgetChild(HWND child) {
    commands_.erase(child);
    if (lastFocus_ == child)
        lastFocus_ = nullptr;
}

void FormWindow::OnCommand(WORD id, WORD code, HWND control) {
    if (control == nullptr && id == IDOK) {
        // Enter, from the dialog manager, which sends it for either Enter key and any modifier
        // but Alt: it presses the focused button by the toolkit's rule. The windows have no
        // default button, and Enter anywhere else does nothing.
        TKeyStroke enter;
        enter.Key = TKeyName::Enter;
        enter.Accelerator =
            (GetKeyState(VK_MENU) & 0x8000) != 0 && (GetKeyState(VK_CONTROL) & 0x8000) == 0;
        HWND focus = GetFocus();
        const auto found = commands_.find(focus);
        if (PressesButton(enter) && found != commands_.end() &&
            (SendMessageW(focus, WM_GETDLGCODE, 0, 0) &
             (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0)
            SendMessageW(focus, BM_CLICK, 0, 0);
        return;
    }
    if (control == nullptr && id == IDCANCEL)
        return; // Escape, from the dialog manager: the windows have no cancel button
    const auto found = commands_.find(control);
    if (found != commands_.end() && found->second)
        found->second(code);
}

} // namespace tk::win32
