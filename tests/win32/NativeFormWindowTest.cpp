// The form's window as the Windows back end builds it, driven with the messages the system
// sends: what reaches the form's host, and that nothing thrown gets back into the system.

#include "toolkit/win32/FormWindow.h"
#include "toolkit/win32/Gdi.h"
#include "toolkit/win32/NativeControls.h"
#include "toolkit/win32/System.h"
#include "toolkit/win32/WideText.h"

#include "KeyPress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace tk::win32;

class RecordingForm : public FormHost {
public:
    void PaintGraphics(HDC, const RECT&) override { ++paints; }
    void Activated() override { ++activations; }
    void Painted() override { ++paintReports; }
    void Moved() override { ++moves; }
    void QuietPeriodOver() override { ++quietPeriodsOver; }
    void CloseRequested() override {
        ++closes;
        if (throwOnClose)
            throw std::runtime_error("Floating point division by zero");
    }
    void Hidden() override { ++hides; }
    void RegionalSettingsChanged() override { ++settingsChanges; }
    void DpiChanged() override {}

    bool throwOnClose = false;
    int paints = 0;
    int paintReports = 0;
    int moves = 0;
    int quietPeriodsOver = 0;
    int activations = 0;
    int closes = 0;
    int hides = 0;
    int settingsChanges = 0;
};

class NativeFormWindow : public ::testing::Test {
protected:
    void SetUp() override {
        SetExceptionReport([this](const std::string& message) { reports.push_back(message); });
    }
    void TearDown() override { SetExceptionReport({}); }

    RecordingForm host;
    FormWindow form{host, FrameStyle::Single};
    std::vector<std::string> reports;
};

// The quiet period's timer id, as the window numbers it.
constexpr WPARAM QuietPeriodTimer = 1;

// The first activation's rule is the core's; the window reports what it needs, and runs the
// quiet period's timer when asked.
TEST_F(NativeFormWindow, ReportsActivationsPaintsAndTheQuietPeriodsEnd) {
    SendMessageW(form.Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
    SendMessageW(form.Handle(), WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, TRUE), 0); // minimized
    SendMessageW(form.Handle(), WM_ACTIVATE, WA_INACTIVE, 0);
    SendMessageW(form.Handle(), WM_ACTIVATE, WA_CLICKACTIVE, 0);
    EXPECT_EQ(host.activations, 2);
    InvalidateRect(form.Handle(), nullptr, FALSE);
    SendMessageW(form.Handle(), WM_PAINT, 0, 0);
    EXPECT_EQ(host.paintReports, 1);

    SendMessageW(form.Handle(), WM_TIMER, QuietPeriodTimer + 1, 0); // not the window's
    EXPECT_EQ(host.quietPeriodsOver, 0);
    form.StartQuietPeriod(1);
    // Messages as they come, the wait for them bounded too, so that a timer that never runs out
    // fails the test instead of holding it.
    MSG message{};
    const ULONGLONG until = GetTickCount64() + 2000;
    for (ULONGLONG now = GetTickCount64(); host.quietPeriodsOver == 0 && now < until;
         now = GetTickCount64()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(until - now), QS_ALLINPUT);
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    EXPECT_EQ(host.quietPeriodsOver, 1);
    // Single-shot: the timer is gone once it has run out.
    EXPECT_FALSE(KillTimer(form.Handle(), QuietPeriodTimer));
}

TEST_F(NativeFormWindow, CloseBoxAsksTheHostAndKeepsTheWindow) {
    SendMessageW(form.Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(host.closes, 1);
    EXPECT_TRUE(IsWindow(form.Handle()));
}

TEST_F(NativeFormWindow, AnExceptionIsReportedAndStopsAtTheWindowProcedure) {
    host.throwOnClose = true;
    SendMessageW(form.Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(reports, (std::vector<std::string>{"Floating point division by zero"}));
    EXPECT_TRUE(IsWindow(form.Handle()));
}

TEST_F(NativeFormWindow, OnlyTheRegionalSettingsReadTheSeparatorAgain) {
    SendMessageW(form.Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    SendMessageW(form.Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"));
    SendMessageW(form.Handle(), WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    EXPECT_EQ(host.settingsChanges, 1);
}

TEST_F(NativeFormWindow, HidingTellsTheHostOnce) {
    form.Show();
    form.Hide();
    EXPECT_EQ(host.hides, 1);
    EXPECT_FALSE(form.Visible());
}

// What the form asks to be repainted while it is not on screen is left unasked: a window that
// shows is painted whole, the first time and every time after it was hidden.
TEST_F(NativeFormWindow, AWindowThatShowsIsPaintedWholeAndAVisibleOneWhereAsked) {
    if (form.Dpi() != 96)
        GTEST_SKIP() << "the display is not at 96 dpi";
    form.SetPosition(208, 120);
    form.SetClientSize(200, 100);
    const auto pending = [this] {
        RECT area{};
        return GetUpdateRect(form.Handle(), &area, FALSE) != FALSE ? area : RECT{};
    };
    const auto equal = [](const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; };
    const RECT whole{0, 0, 200, 100};
    for (int shows = 1; shows <= 2; ++shows) {
        SCOPED_TRACE(shows);
        form.Invalidate(RECT{10, 10, 20, 20});
        form.SetBackground(0x123456);
        form.Show();
        EXPECT_PRED2(equal, pending(), whole);
        ValidateRect(form.Handle(), nullptr);
        form.Invalidate(RECT{10, 10, 20, 20});
        EXPECT_PRED2(equal, pending(), (RECT{10, 10, 20, 20}));
        ValidateRect(form.Handle(), nullptr);
        form.Invalidate(RECT{30, 30, 30, 40}); // empty
        EXPECT_PRED2(equal, pending(), RECT{});
        form.SetBackground(0x654321);
        EXPECT_PRED2(equal, pending(), whole);
        ValidateRect(form.Handle(), nullptr);
        form.Hide();
    }
}

TEST_F(NativeFormWindow, ClientSizeIsTheLayoutsAtNinetySixDpi) {
    if (form.Dpi() != 96)
        GTEST_SKIP() << "the display is not at 96 dpi";
    form.SetPosition(896, 73);
    form.SetClientSize(275, 228);
    EXPECT_EQ(form.ClientWidth(), 275);
    EXPECT_EQ(form.ClientHeight(), 228);
    RECT outer{};
    GetWindowRect(form.Handle(), &outer);
    EXPECT_EQ(outer.left, 896);
    EXPECT_EQ(outer.top, 73);
}

TEST_F(NativeFormWindow, OuterSizeIsTheWindowsWithItsFrame) {
    if (form.Dpi() != 96)
        GTEST_SKIP() << "the display is not at 96 dpi";
    form.SetPosition(208, 120);
    form.SetOuterSize(270, 600);
    RECT outer{};
    GetWindowRect(form.Handle(), &outer);
    EXPECT_EQ(outer.right - outer.left, 270);
    EXPECT_EQ(outer.bottom - outer.top, 600);
    EXPECT_LT(form.ClientWidth(), 270);
    EXPECT_LT(form.ClientHeight(), 600);
}

TEST_F(NativeFormWindow, TheUsersMoveStandsAfterTheFirstShow) {
    form.SetPosition(208, 120);
    form.SetOuterSize(270, 600);
    form.Show(nullptr);
    SetWindowPos(form.Handle(), nullptr, 500, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER); // the user
    form.SetPosition(10, 10);
    form.SetOuterSize(280, 610);
    form.SetFrameStyle(FrameStyle::Dialog);
    RECT outer{};
    GetWindowRect(form.Handle(), &outer);
    EXPECT_EQ(outer.left, 500);
    EXPECT_EQ(outer.top, 300);
    form.Hide();
}

TEST_F(NativeFormWindow, EnterPressesTheFocusedButtonOnly) {
    int clicks = 0;
    HWND button = CreateButton(form, "OK", RECT{176, 200, 251, 225}, [&clicks] { ++clicks; });
    HWND edit = CreateEdit(form, RECT{184, 16, 225, 37});
    form.Show();
    SetFocus(edit);
    ASSERT_EQ(GetFocus(), edit);
    SendMessageW(form.Handle(), WM_COMMAND, IDOK, 0); // Enter, as the dialog manager sends it
    EXPECT_EQ(clicks, 0);
    SetFocus(button);
    ASSERT_EQ(GetFocus(), button);
    SendMessageW(form.Handle(), WM_COMMAND, IDOK, 0);
    EXPECT_EQ(clicks, 1);
    SendMessageW(form.Handle(), WM_COMMAND, IDCANCEL, 0); // Escape does nothing
    EXPECT_EQ(clicks, 1);
    form.Hide();
}

TEST_F(NativeFormWindow, EscapeNeitherClosesNorPresses) {
    int clicks = 0;
    HWND button = CreateButton(form, "OK", RECT{176, 200, 251, 225}, [&clicks] { ++clicks; });
    HWND edit = CreateEdit(form, RECT{184, 16, 225, 37});
    SetWindowTextW(edit, L"3.46");
    form.Show();
    ASSERT_EQ(GetActiveWindow(), form.Handle());
    for (HWND focus : {edit, button}) {
        SetFocus(focus);
        tk::win32::testing::PressKey(VK_ESCAPE);
        EXPECT_EQ(GetFocus(), focus);
    }
    EXPECT_EQ(host.closes, 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(form.Visible());
    wchar_t text[8] = {};
    GetWindowTextW(edit, text, 8);
    EXPECT_STREQ(text, L"3.46");
    form.Hide();
}

struct PlacementCase {
    const char* name;
    RECT frame;
    RECT kept;
};

void PrintTo(const PlacementCase& row, std::ostream* out) {
    *out << row.name;
}

class KeptInsideTheWorkArea : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(KeptInsideTheWorkArea, MovesTheFrameOnlyAsFarAsItMust) {
    const RECT workArea{0, 0, 1280, 770}; // a screen of 1280 x 800 above a task bar
    const RECT kept = KeptInside(GetParam().frame, workArea);
    EXPECT_EQ(kept.left, GetParam().kept.left);
    EXPECT_EQ(kept.top, GetParam().kept.top);
    EXPECT_EQ(kept.right, GetParam().kept.right);
    EXPECT_EQ(kept.bottom, GetParam().kept.bottom);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, KeptInsideTheWorkArea,
    ::testing::Values(
        PlacementCase{"BenchAt96Dpi", {208, 120, 478, 720}, {208, 120, 478, 720}},
        PlacementCase{"DialogAt96Dpi", {896, 73, 1177, 331}, {896, 73, 1177, 331}},
        PlacementCase{
            "DialogAt144DpiBeyondTheRightEdge", {1344, 110, 1765, 497}, {859, 110, 1280, 497}},
        PlacementCase{"BenchAt144DpiBeyondTheBottom", {312, 180, 717, 1080}, {312, 0, 717, 900}},
        PlacementCase{"TouchingTheEdges", {0, 0, 1280, 770}, {0, 0, 1280, 770}},
        PlacementCase{"BeyondTheLeftAndTopEdges", {-30, -5, 70, 95}, {0, 0, 100, 100}},
        PlacementCase{
            "WiderThanTheAreaKeepsItsLeftEdgeIn", {100, 10, 1500, 110}, {0, 10, 1400, 110}}),
    [](const ::testing::TestParamInfo<PlacementCase>& row) { return std::string(row.param.name); });

TEST_F(NativeFormWindow, TheFirstShowKeepsTheWindowOnItsMonitor) {
    if (form.Dpi() != 96)
        GTEST_SKIP() << "the display is not at 96 dpi";
    RECT frame{0, 0, 270, 600};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromRect(&frame, MONITOR_DEFAULTTOPRIMARY), &monitor));
    const RECT& work = monitor.rcWork;
    form.SetPosition(work.right - 100, work.bottom - 200);
    form.SetOuterSize(270, 600);
    form.Show();
    GetWindowRect(form.Handle(), &frame);
    EXPECT_EQ(frame.right, work.right);
    EXPECT_EQ(frame.bottom, work.bottom);
    EXPECT_EQ(frame.right - frame.left, 270);
    EXPECT_EQ(frame.bottom - frame.top, 600);
    form.Hide();
}

TEST_F(NativeFormWindow, AWindowThatFitsIsShownWhereTheLayoutPutsIt) {
    if (form.Dpi() != 96)
        GTEST_SKIP() << "the display is not at 96 dpi";
    form.SetPosition(896, 73);
    form.SetClientSize(275, 228);
    form.Show();
    RECT frame{};
    GetWindowRect(form.Handle(), &frame);
    EXPECT_EQ(frame.left, 896);
    EXPECT_EQ(frame.top, 73);
    form.Hide();
}

// The layout's extent of a text measured at a dpi, scaled back by the form from wherever the
// label stands, holds the whole measured text.
TEST(LayoutExtent, ScaledFromAnyPositionItHoldsTheMeasuredText) {
    for (const UINT dpi : {96u, 120u, 144u, 168u, 192u, 240u, 288u}) {
        for (LONG measured = 0; measured <= 400; ++measured) {
            const SIZE layout = LayoutExtent(SIZE{measured, measured}, dpi);
            if (dpi == 96) {
                ASSERT_EQ(layout.cx, measured);
                ASSERT_EQ(layout.cy, measured);
            }
            for (int left = 0; left <= 200; ++left) {
                const int scaled = MulDiv(left + layout.cx, static_cast<int>(dpi), 96) -
                                   MulDiv(left, static_cast<int>(dpi), 96);
                ASSERT_GE(scaled, measured) << "dpi " << dpi << ", left " << left;
            }
            // And no wider than that: one layout pixel less comes within the two device pixels
            // that scaling may round off.
            ASSERT_LE(MulDiv(layout.cx - 1, static_cast<int>(dpi), 96), measured + 2)
                << "dpi " << dpi;
        }
    }
}

// Layout coordinates in device pixels: as MulDiv scales them, and far rows (a typed distance can
// push a mark's row to INT_MAX) held far outside the screen instead of overflowing to -1.
struct ScalingCase {
    int layout;
    UINT dpi;
    int device;
};

TEST(ScaleToDpi, ScalesAndHoldsFarCoordinatesOutsideTheScreen) {
    constexpr int Far = 1 << 24;
    const ScalingCase rows[] = {
        {0, 96, 0},
        {350, 96, 350},
        {350, 144, 525},
        {-30, 144, -45},
        {1, 120, 1}, // 1.25 rounds down
        {2, 144, 3}, // exactly 3
        {INT_MAX, 96, Far},
        {INT_MAX, 144, Far / 2 * 3},
        {INT_MAX, 192, Far * 2},
        {INT_MIN, 144, -(Far / 2 * 3)},
        {Far, 144, Far / 2 * 3},
        {Far + 1, 144, Far / 2 * 3},
    };
    for (const ScalingCase& row : rows)
        EXPECT_EQ(ScaleToDpi(row.layout, row.dpi), row.device)
            << row.layout << " at " << row.dpi << " dpi";
}

// A caption drawn as a label draws it, black on white: one flag per pixel, set where there is ink.
std::vector<bool> Ink(const tk::TFont& font, const std::wstring& text) {
    constexpr int Width = 96;
    constexpr int Height = 64;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = Width;
    info.bmiHeader.biHeight = -Height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    GdiObject<HBITMAP> bitmap(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    std::vector<bool> ink;
    if (bitmap && bits != nullptr) {
        const Selection selected(dc, bitmap.Get());
        PatBlt(dc, 0, 0, Width, Height, WHITENESS);
        const UniqueFont handle = CreateLayoutFont(font, 96);
        PaintCaption(dc, RECT{4, 4, Width - 4, Height - 4}, handle.Get(), tk::clBlack, text);
        GdiFlush();
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        for (int i = 0; i < Width * Height; ++i)
            ink.push_back((pixels[i] & 0xFFFFFFu) != 0xFFFFFFu);
    }
    DeleteDC(dc);
    return ink;
}

// The layout's texts are Slovak: in each of the layout's fonts, each of its letters with a caron
// shows a glyph of its own, neither the plain letter (what a Western character set's best fit
// makes of it), nor the question mark of a code page without it, nor what is drawn for a
// character no font has.
TEST(LayoutFont, DrawsTheSlovakLettersOfEveryLayoutFont) {
    const std::vector<tk::TFont> fonts = {
        tk::TFont{"MS Sans Serif", 11, false}, // buttons and fields
        tk::TFont{"Arial", 13, true},          // the dialog's labels
        tk::TFont{"Courier New", 27, true},    // the bench's title
        tk::TFont{"MS Sans Serif", 32, false}, // the stopwatch's display
    };
    const std::wstring missing = L"\x0378"; // no character: no font has a glyph for it
    for (const tk::TFont& font : fonts) {
        const std::string name = font.Name + " " + std::to_string(font.Height);
        const std::vector<bool> lacking = Ink(font, missing);
        const std::vector<bool> question = Ink(font, L"?");
        for (const auto& [slovak, plain] :
             {std::pair{L"\x013E", L"l"}, std::pair{L"\x0161", L"s"}, std::pair{L"\x0165", L"t"},
              std::pair{L"\x017E", L"z"}}) {
            const std::vector<bool> drawn = Ink(font, slovak);
            ASSERT_FALSE(drawn.empty()) << name;
            EXPECT_NE(std::count(drawn.begin(), drawn.end(), true), 0) << name;
            EXPECT_NE(drawn, Ink(font, plain)) << name << ", the plain " << Narrow(plain);
            EXPECT_NE(drawn, question)
                << name << ", U+" << std::hex << static_cast<unsigned>(slovak[0]);
            EXPECT_NE(drawn, lacking)
                << name << ", U+" << std::hex << static_cast<unsigned>(slovak[0]);
        }
    }
}

// A form paints with the same few fonts, brushes and pens over and over: each is made once (per
// dpi, for fonts) and stays valid while the form needs it.
TEST(GdiCache, MakesEachFontBrushAndPenOnce) {
    GdiCache gdi;
    const tk::TFont label{"Arial", 11, false};
    const HFONT font = gdi.Font(label, 96);
    EXPECT_EQ(gdi.Font(label, 96), font);
    EXPECT_NE(gdi.Font(label, 144), font);
    EXPECT_NE(gdi.Font(tk::TFont{"Arial", 11, true}, 96), font);
    EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));

    const HBRUSH brush = gdi.Brush(RGB(1, 2, 3));
    EXPECT_EQ(gdi.Brush(RGB(1, 2, 3)), brush);
    EXPECT_NE(gdi.Brush(RGB(3, 2, 1)), brush);
    const HPEN pen = gdi.Pen(RGB(1, 2, 3));
    EXPECT_EQ(gdi.Pen(RGB(1, 2, 3)), pen);
    gdi.Trim(); // a few: all kept
    EXPECT_EQ(gdi.Brush(RGB(1, 2, 3)), brush);
    EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
}

// What the windows were like while the error box was open; the box is closed at once.
struct BoxWatch {
    HWND box = nullptr;
    HWND owner = nullptr;
    std::vector<bool> enabled;
    std::vector<HWND> windows;
};
BoxWatch* watch = nullptr;

void CALLBACK LookAtTheBox(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND box = GetActiveWindow();
    wchar_t name[16] = {};
    GetClassNameW(box, name, 16);
    if (std::wstring(name) != L"#32770")
        return; // not up yet
    KillTimer(nullptr, timer);
    watch->box = box;
    watch->owner = GetWindow(box, GW_OWNER);
    for (HWND window : watch->windows)
        watch->enabled.push_back(IsWindowEnabled(window) != FALSE);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
}

TEST(NativeErrorBox, EveryWindowOfTheProgramWaitsForIt) {
    RecordingForm benchHost;
    RecordingForm dialogHost;
    RecordingForm hiddenHost;
    RecordingForm disabledHost;
    FormWindow bench(benchHost, FrameStyle::Single);
    FormWindow dialog(dialogHost, FrameStyle::Dialog);
    FormWindow hidden(hiddenHost, FrameStyle::Dialog);
    FormWindow disabled(disabledHost, FrameStyle::Dialog);
    bench.Show();
    dialog.Show();
    EnableWindow(disabled.Handle(), FALSE);
    ASSERT_EQ(GetActiveWindow(), dialog.Handle());

    BoxWatch seen;
    seen.windows = {bench.Handle(), dialog.Handle(), hidden.Handle(), disabled.Handle()};
    watch = &seen;
    ASSERT_NE(SetTimer(nullptr, 0, 10, &LookAtTheBox), 0u);
    ShowErrorBox(GetActiveWindow(), "Kalvorn", "Floating point division by zero.");
    watch = nullptr;

    ASSERT_NE(seen.box, nullptr);
    EXPECT_EQ(seen.owner, dialog.Handle());
    EXPECT_EQ(seen.enabled, (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(IsWindowEnabled(bench.Handle()));
    EXPECT_TRUE(IsWindowEnabled(dialog.Handle()));
    EXPECT_TRUE(IsWindowEnabled(hidden.Handle()));
    EXPECT_FALSE(IsWindowEnabled(disabled.Handle()));
    dialog.Hide();
    bench.Hide();
}

} // namespace
