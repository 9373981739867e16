// The yardstick for Kalvorn.exe's start-up: the least a Windows API program does to show a window
// of the frame Kalvorn's bench window has when it first appears (270 x 600 with its frame, the same
// fixed caption style), every pixel painted by WM_PAINT in the bench's background colour; no text,
// no controls, no manifest. Built by the same cross compiler with the same flags. Closing it ends
// the program, as closing Kalvorn's bench does.
//
// Built again with KALVORN_BENCH_CONTROLS (bench_win32_controls_window), it adds what any program
// pays that shows the bench's system controls: Kalvorn's manifest (the common controls 6, dpi
// awareness per monitor), the common controls' set-up, and the bench's three push buttons and its
// multi-line edit, in their places, with their captions, in the system's font. It draws no text
// of its own and makes no font.

#include <windows.h>

#ifdef KALVORN_BENCH_CONTROLS
#include <commctrl.h>
#endif

namespace {

#ifdef KALVORN_BENCH_CONTROLS
constexpr wchar_t Title[] = L"Controls";
// As Kalvorn's bench window: its own paint leaves its children out, and Tab walks them.
constexpr DWORD ParentStyle = WS_CLIPCHILDREN;
constexpr DWORD ParentExStyle = WS_EX_CONTROLPARENT;
#else
constexpr wchar_t Title[] = L"Bare";
constexpr DWORD ParentStyle = 0;
constexpr DWORD ParentExStyle = 0;
#endif

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // WM_PAINT paints every pixel, as Kalvorn's does
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        FillRect(dc, &paint.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
        EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
#ifdef KALVORN_BENCH_CONTROLS
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
#endif
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = L"BareWindow";
    if (RegisterClassExW(&windowClass) == 0)
        return 1;
    HWND window = CreateWindowExW(
        WS_EX_WINDOWEDGE | ParentExStyle, windowClass.lpszClassName, Title,
        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | ParentStyle, CW_USEDEFAULT,
        CW_USEDEFAULT, 270, 600, nullptr, nullptr, instance, nullptr);
    if (window == nullptr)
        return 1;
#ifdef KALVORN_BENCH_CONTROLS
    // As Kalvorn's bench makes them (src/Main.cpp, kept in step by hand), in the order of its tab
    // stops; layout pixels are the device's at 96 dpi, which is Wine's.
    struct Child {
        const wchar_t* windowClass;
        const wchar_t* text;
        DWORD style;
        DWORD exStyle;
        int left, top, width, height;
    };
    constexpr DWORD Button = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    constexpr DWORD Memo =
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
    const Child children[] = {
        {L"BUTTON", L"&Nastavenia", Button, 0, 0, 360, 75, 25},
        {L"BUTTON", L"&Start", Button, 0, 8, 40, 75, 25},
        {L"EDIT", L"Memo1", Memo, WS_EX_CLIENTEDGE, 8, 136, 97, 97},
        {L"BUTTON", L"Start/Stop", Button, 0, 8, 80, 73, 25},
    };
    HWND first = nullptr;
    for (const Child& child : children) {
        HWND made = CreateWindowExW(child.exStyle, child.windowClass, child.text, child.style,
                                    child.left, child.top, child.width, child.height, window,
                                    nullptr, instance, nullptr);
        if (made == nullptr)
            return 1;
        if (first == nullptr)
            first = made;
    }
#endif
    ShowWindow(window, show);
#ifdef KALVORN_BENCH_CONTROLS
    SetFocus(first); // the bench's first tab stop has the focus when it first shows
#endif
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
