// The toolkit's rules as the program's windows show them: the error box's caption, the clock,
// the handler boundary, keys with Alt in an edit, and the canvas's lines.

#include "Fixture.h"

#include "toolkit/Canvas.h"
#include "toolkit/Clock.h"
#include "toolkit/Timer.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using testing_support::WaitFor;

namespace {

TEST(ErrorBoxCaption, IsTheProgramFileNameWithTheRestInLowerCase) {
    struct Case {
        std::string path;
        std::string title;
    };
    std::vector<Case> cases = {
        {"/usr/bin/Kalvorn", "Kalvorn"},
        {"/opt/KALVORN.EXE", "Kalvorn"},
        {"kalvorn.exe", "kalvorn"},
        {"/x/Dva.Body.bin", "Dva.body"},
        {"/x/\xC5\xBDLT\xC3\x81.exe", "\xC5\xBDlt\xC3\xA1"}, // ŽLTÁ.exe: Žltá
    };
    // WINDOWS_SPECIFIC: Windows' paths separate their folders with backslashes too.
    if (testing_support::OnWindows())
        cases.push_back({"C:\\Program Files\\Kalvorn\\KALVORN.EXE", "Kalvorn"});
    else
        cases.push_back({"/x/C:\\KALVORN.EXE", "C:\\kalvorn"});
    for (const auto& [path, title] : cases)
        EXPECT_EQ(tk::ProgramTitle(path), title) << path;
}

// The clock's source as the test sets it: the time of day in milliseconds, and as a fraction of
// a day.
TEST(Clock, ReplaceableSourceGivesTheTimeOfDayAsAFractionOfADay) {
    struct Case {
        int ms;
        double time;
    };
    const Case cases[] = {
        {0, 0.0},
        {6 * 3'600'000, 0.25},
        {12 * 3'600'000, 0.5},
        {12 * 3'600'000 + 34 * 60'000 + 56'789, 0.524268391203703703704}, // 12:34:56.789
        {1, 1.15740740740740740741e-8},
        {86'399'999, 0.999999988425925925926},
    };
    for (const Case& c : cases) {
        tk::SetClockSource([&c] { return c.ms; });
        EXPECT_EQ(tk::TimeOfDayMs(), c.ms);
        EXPECT_EQ(tk::Time(), c.time) << c.ms;
    }
    tk::SetClockSource({});
}

class HandlerBoundary : public testing_support::WindowsTest {};

TEST_F(HandlerBoundary, ExceptionInAClickIsReportedOnceAndTheProgramGoesOn) {
    int clicks = 0;
    Main::Form1->Button1->OnClick = [&](tk::TObject*) {
        ++clicks;
        if (clicks == 1)
            throw std::runtime_error("Floating point overflow");
    };
    StartUp();
    drive::Click(*Main::Form1->Button1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], tk::Application->Title() + "|Floating point overflow.");
    drive::Click(*Main::Form1->Button1);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(HandlerBoundary, ExceptionInATickOrAnActivationIsReported) {
    Main::Form1->OnActivate = [this](tk::TObject*) {
        ++mainActivations;
        throw std::logic_error("activation failed");
    };
    Main::Form1->Show();
    ASSERT_TRUE(WaitFor([this] { return mainActivations == 1; }));
    Main::Form1->Timer1->SetInterval(10);
    Main::Form1->Timer1->OnTimer = [](tk::TObject* sender) {
        static_cast<tk::TTimer*>(sender)->SetEnabled(false);
        throw 7; // not even an exception class
    };
    Main::Form1->Timer1->SetEnabled(true);
    ASSERT_TRUE(WaitFor([this] { return reports.size() == 2; }));
    EXPECT_EQ(reports[0], tk::Application->Title() + "|activation failed.");
    EXPECT_EQ(reports[1], tk::Application->Title() + "|Unknown exception.");
}

// A graphic control whose painting fails.
class FailingPaint : public tk::TGraphicControl {
public:
    using tk::TGraphicControl::TGraphicControl;
    void Paint(tk::TPaintContext&) const override {
        ++paints;
        throw std::runtime_error("Invalid pointer operation");
    }
    mutable int paints = 0;
};

TEST_F(HandlerBoundary, ExceptionInAPaintIsReportedAndTheWindowGoesOn) {
    auto* failing = new FailingPaint(Main::Form1);
    failing->SetBounds(0, 0, 10, 10);
    StartUp();
    ASSERT_TRUE(WaitFor([&] { return failing->paints > 0 && !reports.empty(); }));
    EXPECT_EQ(reports[0], tk::Application->Title() + "|Invalid pointer operation.");
    EXPECT_TRUE(Main::Form1->Visible());
}

// An interval below 1 starts no system timer: the timer is enabled, never ticks and reports no
// refusal, on either back end; another timer's ticks meanwhile show that time went on.
TEST_F(HandlerBoundary, ATimerWithoutAnIntervalIsEnabledAndNeverTicks) {
    for (const int interval : {0, -100}) {
        SCOPED_TRACE(interval);
        int idleTicks = 0;
        int clockTicks = 0;
        auto* idle = new tk::TTimer(Main::Form1);
        idle->SetInterval(interval);
        idle->OnTimer = [&](tk::TObject*) { ++idleTicks; };
        auto* clock = new tk::TTimer(Main::Form1);
        clock->SetInterval(10);
        clock->OnTimer = [&](tk::TObject*) { ++clockTicks; };
        idle->SetEnabled(true);
        clock->SetEnabled(true);
        EXPECT_TRUE(idle->Enabled());
        ASSERT_TRUE(WaitFor([&] { return clockTicks >= 5; }));
        EXPECT_EQ(idleTicks, 0);
        // A real interval given later starts it.
        idle->SetInterval(10);
        ASSERT_TRUE(WaitFor([&] { return idleTicks >= 1; }));
        idle->SetEnabled(false);
        clock->SetEnabled(false);
    }
    EXPECT_TRUE(reports.empty());
}

class AcceleratorKeys : public testing_support::WindowsTest {};

// Keys with Alt (or the system key) type nothing into an edit of either window, and the bench's
// accelerators pressed there start nothing; AltGr is how many layouts type "@" or "{", and it
// types as before.
TEST_F(AcceleratorKeys, TypeNothingIntoAnyEditWhileAltGrAndPlainKeysType) {
    StartUp();
    using drive::Alt;
    using drive::AltGr;
    using drive::Char;
    using drive::Ctrl;
    using drive::Meta;
    using drive::Shift;
    struct Key {
        const char* name;
        drive::Key key;
        const char* text;
        unsigned modifiers;
        const char* typed;
    };
    const std::vector<Key> keys = {
        {"Alt+X", Char('X'), "x", Alt, ""},
        {"Alt+Shift+Y", Char('Y'), "Y", Alt | Shift, ""},
        {"Super+X", Char('X'), "x", Meta, ""},
        {"Ctrl+Alt+7", Char('7'), "7", Ctrl | Alt, ""},
        {"Alt+Enter", drive::Key::Return, "\r", Alt, ""},
        {"Alt+S, the bench's Start", Char('S'), "s", Alt, ""},
        {"Alt+N, the bench's settings", Char('N'), "n", Alt, ""},
        {"AltGr+V", Char('V'), "@", AltGr, "@"},
        {"AltGr+Shift+B", Char('B'), "{", AltGr | Shift, "{"},
        {"Shift+E", Char('E'), "E", Shift, "E"},
        {"2", Char('2'), "2", drive::NoModifier, "2"},
    };
    struct Edit {
        const char* name;
        tk::TForm* form;
        tk::TWinControl* control;
        std::function<std::string()> text;
    };
    const std::vector<Edit> edits = {
        {"diameter", Data::Form2, Data::Form2->Edit1, [] { return Data::Form2->Edit1->Text(); }},
        {"log", Main::Form1, Main::Form1->Memo1, [] { return Main::Form1->Memo1->Text(); }},
    };
    for (const Edit& edit : edits) {
        edit.form->Show();
        ASSERT_TRUE(WaitFor([&] { return drive::IsActive(*edit.form); }));
        edit.control->SetFocus();
        drive::CaretToEnd(*edit.control);
        std::string expected = edit.text();
        for (const Key& k : keys) {
            // WINDOWS_SPECIFIC: Windows' shell takes the Windows key with a letter before any
            // program sees it; under Wine, which has no such shell, the key reaches the edit as
            // a plain letter, so the row shows nothing of the program there.
            if (testing_support::OnWindows() && (k.modifiers & Meta) != 0)
                continue;
            drive::PressWithText(*edit.control, k.key, k.text, k.modifiers);
            expected += k.typed;
            EXPECT_EQ(edit.text(), expected) << edit.name << ": " << k.name;
        }
    }
    EXPECT_EQ(Main::Form1->Memo1->Text().find("mm"), std::string::npos); // no Start
    EXPECT_EQ(beeps, 0);
}

class CanvasLines : public testing_support::WindowsTest {};

constexpr std::uint32_t Black = 0x000000;

TEST_F(CanvasLines, LinesLeaveOutTheirEndPoint) {
    StartUp();
    tk::TCanvas* canvas = Main::Form1->Canvas();
    canvas->MoveTo(130, 200); // vertical, downwards
    canvas->LineTo(130, 205);
    canvas->MoveTo(150, 210); // horizontal, right to left
    canvas->LineTo(140, 210);
    canvas->MoveTo(160, 220); // diagonal
    canvas->LineTo(164, 224);
    const drive::Snapshot image(*Main::Form1);
    EXPECT_EQ(image.At(130, 200), Black);
    EXPECT_EQ(image.At(130, 204), Black);
    EXPECT_NE(image.At(130, 205), Black);
    EXPECT_EQ(image.At(150, 210), Black);
    EXPECT_EQ(image.At(141, 210), Black);
    EXPECT_NE(image.At(140, 210), Black);
    EXPECT_EQ(image.At(160, 220), Black);
    EXPECT_EQ(image.At(163, 223), Black);
    EXPECT_NE(image.At(164, 224), Black);
}

TEST_F(CanvasLines, StrokesSurviveTheirOwnPaintButNotTheFormsRepaintOfTheArea) {
    StartUp();
    tk::TCanvas* canvas = Main::Form1->Canvas();
    canvas->MoveTo(130, 300);
    canvas->LineTo(200, 300);
    // The stroke's own paint, done before the check rather than waited for.
    drive::ProcessEvents();
    EXPECT_EQ(drive::Snapshot(*Main::Form1).At(150, 300), Black);
    // A label repaints its area when its text changes.
    Main::Form1->Label5->SetBounds(140, 295, 0, 0);
    Main::Form1->Label5->SetCaption("      ");
    const drive::Snapshot image(*Main::Form1);
    EXPECT_NE(image.At(141, 300), Black);
    EXPECT_EQ(image.At(199, 300), Black);
}

TEST_F(CanvasLines, RepaintOfTheWholeWindowLosesEveryStrokeAndLaterStrokesShow) {
    StartUp();
    Main::Form1->DrawMarks(); // both marks drawn
    const std::uint32_t face = drive::Rgb(tk::clBtnFace);
    ASSERT_EQ(drive::Snapshot(*Main::Form1).At(150, 110), Black);
    const tk::TSize whole = drive::ClientSize(*Main::Form1);
    Main::Form1->InvalidateOwn(tk::TRect{0, 0, whole.Width, whole.Height});
    Main::Form1->RepaintPending();
    drive::Snapshot image(*Main::Form1);
    EXPECT_EQ(image.At(150, 110), face);
    EXPECT_EQ(image.At(150, 350), face);
    tk::TCanvas* canvas = Main::Form1->Canvas();
    canvas->MoveTo(130, 200);
    canvas->LineTo(140, 200);
    image = drive::Snapshot(*Main::Form1);
    EXPECT_EQ(image.At(135, 200), Black);
    EXPECT_EQ(image.At(150, 110), face); // the lost strokes stay lost
    EXPECT_EQ(image.At(150, 350), face);
}

} // namespace
