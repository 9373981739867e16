// The program's own error box, not the fixture's recorder: a failure is reported once, the run
// has ended before the box shows, the windows refuse input while it is open, and the program
// goes on after OK. The same whether the box waits for OK (a desktop's box) or returns at once
// (where the host owns the event loop; the Qt suite runs these tests that way too).

#include "Fixture.h"

#include <algorithm>
#include <string>
#include <vector>

using testing_support::WaitFor;

namespace {

class ErrorBox : public testing_support::FakeClockTest {
protected:
    void SetUp() override {
        FakeClockTest::SetUp();
        tk::SetErrorReport({}); // the real box
    }
    void TearDown() override {
        drive::StopWaitingForErrorBox(); // a test that failed before its box opened
        FakeClockTest::TearDown();
    }

    int LogLines() const {
        const std::string log = Main::Form1->Memo1->Text();
        return static_cast<int>(std::count(log.begin(), log.end(), '\n')) + 1;
    }

    // Start's centre, in the bench's client area.
    void ClickStart() const {
        const tk::TButton& start = *Main::Form1->Button1;
        drive::ClickAt(*Main::Form1, start.Left() + start.Width() / 2,
                       start.Top() + start.Height() / 2);
    }
};

TEST_F(ErrorBox, AFailedStartIsReportedOnceAndTheProgramGoesOnAfterOk) {
    StartUp();
    Data::Form2->Edit1->SetText("0"); // a ball of no size: the fall model divides by zero
    std::vector<std::string> seen;
    bool timerOffWhileOpen = false;
    int linesWhileOpen = 0;
    drive::WhenErrorBoxOpens([&] {
        seen.push_back(drive::OpenErrorBox());
        timerOffWhileOpen = !Main::Form1->Timer1->Enabled();
        // The bench refuses Start while the box is open: with a sound diameter now, a Start
        // that got through would drop a ball and log it.
        Data::Form2->Edit1->SetText("3.46");
        ClickStart();
        drive::Press(*Main::Form1, drive::Char('S'), drive::Alt);
        linesWhileOpen = LogLines();
        drive::PressErrorBoxOK();
    });
    ClickStart();
    ASSERT_TRUE(WaitFor([&] { return !seen.empty() && drive::OpenErrorBox().empty(); }));
    drive::ProcessEvents();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], tk::Application->Title() + "|Floating point division by zero.");
    EXPECT_TRUE(timerOffWhileOpen);
    EXPECT_EQ(linesWhileOpen, 1);
    EXPECT_TRUE(drive::OpenErrorBox().empty());

    // After OK the program goes on: a Start with the sound diameter drops a ball.
    ClickStart();
    ASSERT_TRUE(WaitFor([&] { return LogLines() == 2; }));
    EXPECT_TRUE(Main::Form1->Timer1->Enabled());
    EXPECT_TRUE(drive::OpenErrorBox().empty());
}

// A tick that fails ends the run before its box shows: no further tick, and so no second box,
// can come while the box is open, however long the user takes.
TEST_F(ErrorBox, AFailedTickIsReportedOnceAndEndsTheRunBeforeTheBoxShows) {
    StartUp();
    Main::Form1->Button1->Click(); // a fall runs, ticking every 10 ms from now on
    ASSERT_TRUE(Main::Form1->Timer1->Enabled());
    Main::Form1->Timer1->SetInterval(10);
    Main::Viscosity = 0; // a state with which the motion cannot go on
    std::vector<std::string> seen;
    bool timerOffWhileOpen = false;
    drive::WhenErrorBoxOpens([&] {
        seen.push_back(drive::OpenErrorBox());
        timerOffWhileOpen = !Main::Form1->Timer1->Enabled();
        drive::PressErrorBoxOK();
    });
    ASSERT_TRUE(WaitFor([&] { return !seen.empty() && drive::OpenErrorBox().empty(); }));
    drive::ProcessEvents();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], tk::Application->Title() + "|Floating point division by zero.");
    EXPECT_TRUE(timerOffWhileOpen);
    EXPECT_FALSE(Main::Form1->Timer1->Enabled());
}

} // namespace
