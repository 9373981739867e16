// Start, the tick and the stopwatch, driven by a clock the test sets: no test waits on real time.

#include "Fixture.h"

#include "FallModel.h"
#include "NumberText.h"
#include "SettingsTable.h"
#include "toolkit/Clock.h"
#include "toolkit/Timer.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

using testing_support::WaitFor;

namespace {

constexpr int TenOClock = 10 * 3'600'000;

// No character cut in two: every lead byte has all its continuation bytes.
bool WholeUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80    ? 1
                                   : lead >= 0xF0 ? 4
                                   : lead >= 0xE0 ? 3
                                   : lead >= 0xC0 ? 2
                                                  : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// The model's Starts from the program's start with the dialog's initial settings.
std::vector<FallModel::RunState> ModelStarts(int starts) {
    std::vector<FallModel::RunState> states;
    FallModel::RunState run;
    for (int i = 0; i < starts; ++i) {
        FallModel::Start({NumberText::ReadDecimal(SettingsTable::DiameterText).value,
                          SettingsTable::Tube.Initial, SettingsTable::BallDensity.Initial,
                          SettingsTable::LiquidDensity.Initial, SettingsTable::Option.Initial},
                         run, ".");
        states.push_back(run);
    }
    return states;
}

class RunControl : public testing_support::FakeClockTest {
protected:
    void Start() { Main::Form1->Button1->Click(); }
    void TickAt(int clock) {
        now = clock;
        Tick();
    }
    void PressAt(int clock) {
        now = clock;
        Main::Form1->Button3->Click();
    }
    std::string Display() const { return Main::Form1->Label2->Caption(); }
    std::string Sep() const { return tk::DecimalSeparator(); }
    // The log line of the n-th Start since the program's start, as the model writes it.
    std::string Logged(int start) const {
        return FallModel::DiameterLogText(ModelStarts(start).back().Radius, Sep());
    }
};

TEST_F(RunControl, TenStartsLogTheModelsTenDiametersAfterEveryProgramStart) {
    StartUp();
    std::string expected = "Memo1";
    int i = 0;
    for (const FallModel::RunState& run : ModelStarts(10)) {
        now = TenOClock + 100 * i++;
        Start();
        expected += "\n" + FallModel::DiameterLogText(run.Radius, Sep());
        EXPECT_EQ(Main::Radius, run.Radius);
    }
    EXPECT_EQ(Main::Form1->Memo1->Text(), expected);
    EXPECT_TRUE(reports.empty());
}

TEST_F(RunControl, FirstStartStoresWhatTheModelsStartDoesAndPlacesTheBallAtTheTop) {
    StartUp();
    Start();
    const FallModel::RunState model = ModelStarts(1).front();
    EXPECT_TRUE(Main::Form1->Timer1->Enabled());
    EXPECT_EQ(Main::StartTime, TenOClock / 86'400'000.0);
    EXPECT_EQ(Main::RandSeed, model.RandSeed);
    EXPECT_EQ(Main::Radius, model.Radius);
    EXPECT_EQ(Main::BodyDensity, model.BodyDensity);
    EXPECT_EQ(Main::LiquidDensity, model.LiquidDensity);
    EXPECT_EQ(Main::TableViscosity, model.TableViscosity);
    EXPECT_EQ(Main::Viscosity, model.Viscosity);
    EXPECT_EQ(Main::Velocity, model.Velocity);
    EXPECT_EQ(Main::BallLeft, model.BallLeft);
    EXPECT_EQ(Main::BallTop, model.BallTop);
    EXPECT_EQ(Main::Form1->Shape3->Left(), 170);
    EXPECT_EQ(Main::Form1->Shape3->Top(), 40);
    EXPECT_EQ(Main::MarkCount, 0);
}

// An accelerator or a key on the focused button runs the handler while the key is pressed:
// the fall starts at the clock reading of the press, not after an animated click.
TEST_F(RunControl, KeysPressTheButtonAtOnce) {
    StartUp();
    struct Case {
        const char* name;
        std::function<void()> press;
    };
    const std::vector<Case> cases = {
        {"Alt+S", [] { drive::Press(*Main::Form1, drive::Char('S'), drive::Alt); }},
        {"Enter on Start",
         [] {
             Main::Form1->Button1->SetFocus();
             drive::Press(*Main::Form1->Button1, drive::Key::Return);
         }},
        {"Space on Start",
         [] {
             Main::Form1->Button1->SetFocus();
             drive::Press(*Main::Form1->Button1, drive::Key::Space);
         }},
        // Either Enter key, alone or with Shift or Control, as Windows' dialog manager takes it.
        {"keypad Enter on Start",
         [] {
             Main::Form1->Button1->SetFocus();
             drive::Press(*Main::Form1->Button1, drive::Key::Return, drive::Keypad);
         }},
        {"Shift+Enter on Start",
         [] {
             Main::Form1->Button1->SetFocus();
             drive::Press(*Main::Form1->Button1, drive::Key::Return, drive::Shift);
         }},
        {"Ctrl+Enter on Start",
         [] {
             Main::Form1->Button1->SetFocus();
             drive::Press(*Main::Form1->Button1, drive::Key::Return, drive::Ctrl);
         }},
    };
    int lines = 1;
    for (const Case& c : cases) {
        now += 1000;
        const int pressedAt = now;
        c.press();
        now += 60; // the clock moves on; the handler must already have read it
        EXPECT_EQ(Main::StartTime, pressedAt / 86'400'000.0) << c.name;
        ++lines;
        const std::string log = Main::Form1->Memo1->Text();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n') + 1, lines) << c.name;
    }
    // With Alt, Enter is a system key: it presses nothing.
    Main::Form1->Button1->SetFocus();
    drive::Press(*Main::Form1->Button1, drive::Key::Return, drive::Alt);
    drive::Press(*Main::Form1->Button1, drive::Key::Return, drive::Alt | drive::Keypad);
    const std::string log = Main::Form1->Memo1->Text();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n') + 1, lines) << "Alt+Enter";
    // Alt+N shows the dialog at once as well.
    drive::Press(*Main::Form1, drive::Char('N'), drive::Alt);
    EXPECT_TRUE(Data::Form2->Visible());
    EXPECT_TRUE(reports.empty());
}

TEST_F(RunControl, TicksPlaceTheBallFromTheClockAndStopJustPastTheThreshold) {
    StartUp();
    Start();
    // Late and merged ticks: each place depends only on the time since Start. The last tick is
    // the first past the stop threshold.
    const FallModel::RunState started = ModelStarts(1).front();
    for (const int elapsed : {29'140, 6'543, 6'544, 29'139, 47'075, 47'076}) {
        FallModel::RunState model = started;
        const FallModel::Placement place = FallModel::Move(elapsed, model);
        TickAt(TenOClock + elapsed);
        EXPECT_EQ(Main::BallTop, model.BallTop) << elapsed;
        EXPECT_EQ(Main::Form1->Shape3->Top(), place.Top) << elapsed;
        EXPECT_EQ(Main::Form1->Timer1->Enabled(), !place.Stop) << elapsed;
    }
    EXPECT_FALSE(Main::Form1->Timer1->Enabled());
    EXPECT_TRUE(reports.empty());
}

TEST_F(RunControl, StartDuringAFallBeginsAnewAtTheTopAndKeepsTheTimerRunning) {
    StartUp();
    Start();
    TickAt(TenOClock + 20'000);
    Main::Form1->Button3->Click();
    ASSERT_GT(Main::Form1->Shape3->Top(), 200);
    now = TenOClock + 20'050;
    Start();
    EXPECT_EQ(Main::Form1->Shape3->Top(), 40);
    EXPECT_TRUE(Main::Form1->Timer1->Enabled());
    EXPECT_EQ(Main::MarkCount, 0);
    EXPECT_EQ(Main::Form1->Memo1->Text(), "Memo1\n" + Logged(1) + "\n" + Logged(2));
    TickAt(TenOClock + 20'050 + 6'544);
    EXPECT_GE(Main::Form1->Shape3->Top(), 100); // counted from the new Start
    EXPECT_LT(Main::Form1->Shape3->Top(), 120);
}

TEST_F(RunControl, AFallAcrossMidnightMovesLikeAnyOther) {
    StartUp();
    now = 1'000;
    Start();
    TickAt(1'000 + 12'345);
    const int ordinary = Main::Form1->Shape3->Top();

    Main::ResetRunState();
    now = tk::MSecsPerDay - 2'000;
    Start();
    TickAt(12'345 - 2'000); // 12.345 s later, past midnight
    EXPECT_EQ(Main::Form1->Shape3->Top(), ordinary);
    EXPECT_TRUE(Main::Form1->Timer1->Enabled());
}

TEST_F(RunControl, ZeroDiameterFailsOnceEndsTheRunAndALaterStartRunsNormally) {
    StartUp();
    Data::Form2->Edit1->SetText("0");
    Start();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], tk::Application->Title() + "|Floating point division by zero.");
    EXPECT_FALSE(Main::Form1->Timer1->Enabled());
    EXPECT_EQ(Main::Form1->Memo1->Text(), "Memo1");
    // The failed Start made its draw; the next ball is the second of the sequence.
    Data::Form2->Edit1->SetText("3.46");
    Start();
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_TRUE(Main::Form1->Timer1->Enabled());
    EXPECT_EQ(Main::Form1->Memo1->Text(), "Memo1\n" + Logged(2));
}

// The system has no timer left: the Start fails once, no run goes on, and the next Start, with
// timers again, runs as the first.
TEST_F(RunControl, StartWithoutATimerReportsItOnceAndNoRunGoesOn) {
    StartUp();
    tk::RefuseSystemTimers(true);
    Start();
    tk::RefuseSystemTimers(false);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], tk::Application->Title() + "|Not enough timers available.");
    EXPECT_FALSE(Main::Form1->Timer1->Enabled());
    EXPECT_EQ(Main::Form1->Memo1->Text(), "Memo1");
    Start();
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_TRUE(Main::Form1->Timer1->Enabled());
    EXPECT_EQ(Main::Form1->Memo1->Text(), "Memo1\n" + Logged(1));
}

TEST_F(RunControl, DiameterTextThatIsNoNumberIsReportedAndDrawsNoBall) {
    StartUp();
    for (const char* text : {"3,46", "", "3.46 ", "abc", "inf", "nan", "0x1p2"}) {
        reports.clear();
        Data::Form2->Edit1->SetText(text);
        Start();
        ASSERT_EQ(reports.size(), 1u) << text;
        EXPECT_NE(reports[0].find(std::string("\"") + text + "\""), std::string::npos)
            << reports[0];
        EXPECT_FALSE(Main::Form1->Timer1->Enabled()) << text;
        EXPECT_EQ(Main::Radius, 0) << text;
    }
    // A long text is quoted up to its 40th character, never cut inside one.
    std::string lj;
    for (int i = 0; i < 30; ++i)
        lj += "ľ";
    for (const auto& [text, quoted] :
         {std::pair{"a" + lj, "a" + lj}, std::pair{lj + lj, lj + lj.substr(0, 20) + "..."}}) {
        reports.clear();
        Data::Form2->Edit1->SetText(text);
        Start();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("\"" + quoted + "\""), std::string::npos) << reports[0];
        EXPECT_TRUE(WholeUtf8(reports[0])) << reports[0];
    }
    reports.clear();
    Data::Form2->Edit1->SetText("1e400");
    Start();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], tk::Application->Title() + "|Floating point overflow.");
    EXPECT_EQ(Main::Form1->Memo1->Text(), "Memo1");
    // None of them drew: the first sound Start gets the first ball.
    for (const char* text : {" 3.46", "+3.46", "3.46e0", "346E-2"}) {
        Data::Form2->Edit1->SetText(text);
        Main::ResetRunState();
        Start();
        EXPECT_EQ(Main::Radius, ModelStarts(1).front().Radius) << text;
    }
}

TEST_F(RunControl, OptionWithoutALiquidBeforeAnyOtherFailsAndAfterOneKeepsItsViscosity) {
    StartUp();
    Data::Form2->SpinEdit4->SetText("7");
    Start();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], tk::Application->Title() + "|Floating point division by zero.");

    // A later option without a liquid keeps the latest liquid, corrected once for its own ball.
    auto viscosityAfter = [this](std::vector<const char*> options) {
        Main::ResetRunState();
        for (const char* option : options) {
            Data::Form2->SpinEdit4->SetText(option);
            Start();
        }
        return Main::Viscosity;
    };
    EXPECT_EQ(viscosityAfter({"1", "8"}), viscosityAfter({"1", "1"}));
    EXPECT_EQ(viscosityAfter({"1", "8", "10"}), viscosityAfter({"1", "1", "1"}));
    EXPECT_NE(viscosityAfter({"3", "8"}), viscosityAfter({"1", "8"}));
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(RunControl, FailingTickShowsTheStopwatchFirstThenEndsTheRun) {
    StartUp();
    Start();
    PressAt(TenOClock + 1'000);
    Main::Viscosity = 0; // a state with which the motion cannot go on
    const int top = Main::Form1->Shape3->Top();
    TickAt(TenOClock + 1'500);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], tk::Application->Title() + "|Floating point division by zero.");
    EXPECT_EQ(Display(), "0.50");
    EXPECT_FALSE(Main::Form1->Timer1->Enabled());
    EXPECT_EQ(Main::Form1->Shape3->Top(), top);
}

TEST_F(RunControl, StopwatchRunsFromTheFirstPressAndShowsTheIntervalAtTheSecond) {
    StartUp();
    Start();
    TickAt(TenOClock + 100);
    EXPECT_EQ(Display(), "0.00");
    PressAt(TenOClock + 6'544);
    EXPECT_EQ(Display(), "0.00");
    TickAt(TenOClock + 7'000);
    EXPECT_EQ(Display(), "0.46"); // 456 ms
    PressAt(TenOClock + 29'140);
    EXPECT_EQ(Main::MarkTimes[0], TenOClock + 6'544);
    EXPECT_EQ(Main::MarkTimes[1], 22'596);
    EXPECT_EQ(Display(), "22.60");
    TickAt(TenOClock + 30'000);
    EXPECT_EQ(Display(), "22.60");
    PressAt(TenOClock + 31'000); // a third press changes nothing
    EXPECT_EQ(Main::MarkTimes[1], 22'596);
    EXPECT_EQ(Display(), "22.60");
    // Start resets the stopwatch; the display keeps its text until the next tick.
    Start();
    EXPECT_EQ(Display(), "22.60");
    TickAt(TenOClock + 31'100);
    EXPECT_EQ(Display(), "0.00");
}

TEST_F(RunControl, StopwatchWorksWithoutAFallAndAcrossMidnight) {
    StartUp();
    PressAt(tk::MSecsPerDay - 1'000);
    EXPECT_EQ(Display(), "0.00");
    PressAt(1'000);
    EXPECT_EQ(Display(), "2.00");
    EXPECT_EQ(Main::MarkTimes[1], 2'000);
    // Start between the presses drops the timing: the next press is a first press again.
    Start();
    PressAt(TenOClock);
    Start();
    PressAt(TenOClock + 500);
    PressAt(TenOClock + 1'735);
    EXPECT_EQ(Display(), "1.24");
}

TEST_F(RunControl, LogUsesTheUsersSeparatorWhileTheDiameterTextKeepsItsPoint) {
    // Run by ctest once more under a Slovak locale, whose separator is a comma.
    const char* locale = std::getenv("LC_ALL");
    if (locale != nullptr && std::string(locale).rfind("sk_SK", 0) == 0) {
        EXPECT_EQ(Sep(), ",");
    }
    ASSERT_TRUE(Sep() == "." || Sep() == ",") << Sep();
    StartUp();
    Start();
    // The first ball of the initial settings is 2.77 mm across.
    EXPECT_EQ(Data::Form2->Edit1->Text(), "3.46");
    EXPECT_EQ(Main::Form1->Memo1->Text(), Sep() == "," ? "Memo1\n2,77 mm" : "Memo1\n2.77 mm");
}

} // namespace
