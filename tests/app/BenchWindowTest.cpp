// The bench window: its parts, the marks and how they are painted out, its activation and the
// settings button.

#include "Fixture.h"

#include <cstdio>
#include <functional>
#include <limits>

using testing_support::WaitFor;

namespace {

using Rgb = std::uint32_t;

Rgb Face() {
    return drive::Rgb(tk::clBtnFace);
}
Rgb Shadow() {
    return drive::Rgb(tk::clBtnShadow);
}
Rgb Highlight() {
    return drive::Rgb(tk::clBtnHighlight);
}
constexpr Rgb Black = 0x000000;

std::string Name(Rgb rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", rgb & 0xFFFFFFu);
    return text;
}

// Every pixel of row y from x0 to x1 inclusive has the colour.
::testing::AssertionResult RowIs(const drive::Snapshot& image, int y, int x0, int x1, Rgb color) {
    for (int x = x0; x <= x1; ++x)
        if (image.At(x, y) != color)
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is " << Name(image.At(x, y))
                   << ", expected " << Name(color);
    return ::testing::AssertionSuccess();
}

drive::Snapshot Shot(const tk::TForm* form) {
    return drive::Snapshot(*form);
}

class BenchWindow : public testing_support::WindowsTest {};

TEST_F(BenchWindow, WindowHasItsCaptionSizeAndStyle) {
    StartUp();
    EXPECT_EQ(Main::Form1->Caption(), "Kalvorn");
    // The frame and title bar are part of the outer size.
    EXPECT_EQ(drive::FramePosition(*Main::Form1), (tk::TPoint{208, 120}));
    EXPECT_EQ(drive::FrameSize(*Main::Form1), (tk::TSize{270, 600}));
    // A fixed single frame with the system menu, the minimize and the close box.
    const drive::Frame frame = drive::FrameOf(*Main::Form1);
    EXPECT_TRUE(frame.titleBar);
    EXPECT_FALSE(frame.dialog);
    EXPECT_FALSE(frame.sizable);
    // WEB_SPECIFIC: a page's in-page windows have no system menu, and no minimize box, since
    // there is nowhere to minimize them to.
    EXPECT_EQ(frame.systemMenu, !testing_support::OnWeb());
    EXPECT_EQ(frame.minimizeBox, !testing_support::OnWeb());
    EXPECT_FALSE(frame.maximizeBox);
    EXPECT_TRUE(frame.closeBox);
}

// What the layout asks for is what is shown: every windowed part is where its control says and is
// the one a click there reaches; every label's text is painted inside its bounds, with the font
// the layout names, and its size follows its text. (The tube and the ball have pixel tests below.)
TEST_F(BenchWindow, EveryPartIsShownAndReachedWhereItStands) {
    StartUp();
    for (const tk::TWinControl* control :
         std::vector<tk::TWinControl*>{Main::Form1->Button2, Main::Form1->Button1,
                                       Main::Form1->Memo1, Main::Form1->Button3}) {
        const tk::TRect bounds = control->BoundsRect();
        EXPECT_EQ(drive::Bounds(*control), bounds) << control->AccessibleName();
        EXPECT_TRUE(drive::Reaches(*Main::Form1, bounds.Left + bounds.Width / 2,
                                   bounds.Top + bounds.Height / 2, *control))
            << control->AccessibleName();
    }

    const drive::Snapshot image = Shot(Main::Form1);
    for (const tk::TLabel* label : {Main::Form1->Label1, Main::Form1->Label2, Main::Form1->Label3,
                                    Main::Form1->Label4, Main::Form1->Label5}) {
        int ink = 0;
        for (int y = label->Top(); y < label->Top() + label->Height(); ++y)
            for (int x = label->Left(); x < label->Left() + label->Width(); ++x)
                ink += image.At(x, y) != Face() ? 1 : 0;
        EXPECT_GT(ink, 10) << label->Caption();
    }
}

// Each label's size follows its text in its font. The substitute faces have near-identical
// metrics: the height of a line matches, the width within a few pixels (the credit lines' texts
// are our own, so only their height is compared).
TEST_F(BenchWindow, LabelsSizeToTheirTexts) {
    struct Case {
        const char* name;
        std::function<tk::TLabel*()> label;
        tk::TSize layoutSize; // measured in the layout's original fonts
        bool widthToo;
    };
    const std::vector<Case> cases = {
        {"Label1", [] { return Main::Form1->Label1; }, {144, 31}, true},
        {"Label2", [] { return Main::Form1->Label2; }, {63, 37}, true},
        {"Label3", [] { return Main::Form1->Label3; }, {16, 37}, true},
        {"Label4", [] { return Main::Form1->Label4; }, {83, 13}, false},
        {"Label5", [] { return Main::Form1->Label5; }, {58, 13}, false},
    };
    for (const auto& c : cases) {
        const tk::TLabel* label = c.label();
        EXPECT_NEAR(label->Height(), c.layoutSize.Height, 2) << c.name;
        if (c.widthToo) {
            EXPECT_NEAR(label->Width(), c.layoutSize.Width, 4) << c.name;
        }
    }
}

TEST_F(BenchWindow, StartUpDrawsTubeBallAndOnlyTheLowerMark) {
    StartUp();
    EXPECT_EQ(Main::LowerMarkDistance, 40);
    const drive::Snapshot image = Shot(Main::Form1);
    // The tube: highlight from (121,33) to (240,551), the shadow over it from (120,32) to
    // (239,550).
    EXPECT_TRUE(RowIs(image, 32, 120, 239, Shadow()));
    EXPECT_EQ(image.At(240, 32), Face());
    EXPECT_EQ(image.At(120, 33), Shadow());
    EXPECT_TRUE(RowIs(image, 33, 121, 238, Highlight()));
    EXPECT_EQ(image.At(239, 33), Shadow());
    EXPECT_EQ(image.At(240, 33), Highlight());
    EXPECT_EQ(image.At(121, 300), Highlight());
    EXPECT_TRUE(RowIs(image, 550, 120, 239, Shadow()));
    EXPECT_EQ(image.At(240, 550), Highlight());
    EXPECT_TRUE(RowIs(image, 551, 121, 240, Highlight()));
    EXPECT_EQ(image.At(120, 551), Face());
    EXPECT_EQ(image.At(241, 33), Face());
    // The ball: a black disc in 170..179 x 44..53.
    EXPECT_EQ(image.At(175, 49), Black);
    EXPECT_EQ(image.At(170, 49), Black);
    EXPECT_EQ(image.At(179, 49), Black);
    EXPECT_EQ(image.At(175, 44), Black);
    EXPECT_EQ(image.At(175, 53), Black);
    EXPECT_EQ(image.At(169, 49), Face());
    EXPECT_EQ(image.At(180, 49), Face());
    EXPECT_EQ(image.At(175, 54), Face());
    EXPECT_EQ(image.At(170, 44), Face()); // a disc, not a square
    // The lower mark for 40 cm, end point left out.
    EXPECT_TRUE(RowIs(image, 350, 120, 239, Black));
    EXPECT_EQ(image.At(240, 350), Highlight());
    // The first call painted out the upper mark it had just drawn, tube frame included.
    EXPECT_TRUE(RowIs(image, 110, 120, 239, Face()));
    EXPECT_EQ(image.At(240, 110), Highlight());
}

TEST_F(BenchWindow, LaterCallsKeepBothMarks) {
    StartUp();
    Main::Form1->DrawMarks();
    Main::Form1->DrawMarks();
    const drive::Snapshot image = Shot(Main::Form1);
    EXPECT_TRUE(RowIs(image, 110, 120, 239, Black));
    EXPECT_TRUE(RowIs(image, 350, 120, 239, Black));
}

TEST_F(BenchWindow, ChangedDistancePaintsOutTheOldRowIncludingTheFrame) {
    StartUp();
    Data::Form2->SpinEdit1->SetText("60");
    // Nothing moves until the next redraw of the marks.
    EXPECT_TRUE(RowIs(Shot(Main::Form1), 350, 120, 239, Black));
    Main::Form1->DrawMarks();
    const drive::Snapshot image = Shot(Main::Form1);
    EXPECT_EQ(Main::LowerMarkDistance, 60);
    EXPECT_TRUE(RowIs(image, 350, 120, 239, Face()));
    EXPECT_TRUE(RowIs(image, 470, 120, 239, Black));
}

TEST_F(BenchWindow, DistanceFarOutsideTheRangeDrawsNothingVisibleAndDoesNotFail) {
    StartUp();
    for (const char* text : {"74", "150", "2147483647", "-2147483648", "-30"}) {
        Data::Form2->SpinEdit1->SetText(text);
        Main::Form1->DrawMarks();
        EXPECT_EQ(Main::LowerMarkDistance, Data::Form2->SpinEdit1->Value()) << text;
    }
    EXPECT_TRUE(reports.empty());
    Data::Form2->SpinEdit1->SetText("74");
    Main::Form1->DrawMarks();
    // Row 554 lies below the tube's bottom edge.
    const drive::Snapshot image = Shot(Main::Form1);
    EXPECT_TRUE(RowIs(image, 554, 120, 239, Black));
    EXPECT_TRUE(RowIs(image, 551, 121, 240, Highlight()));
}

TEST_F(BenchWindow, MovingTheBallRepaintsItsOldAndNewPlacesWithoutTheStrokes) {
    StartUp();
    Main::Form1->DrawMarks(); // both marks now drawn
    Main::Form1->Shape3->SetLeft(170);
    Main::Form1->Shape3->SetTop(106); // over the upper mark
    Main::Form1->Shape3->Repaint();
    drive::Snapshot image = Shot(Main::Form1);
    EXPECT_EQ(image.At(175, 110), Black);  // the ball itself
    EXPECT_EQ(image.At(170, 110), Black);  // ball's edge
    EXPECT_EQ(image.At(169, 110), Black);  // mark outside the ball's rectangle stays
    EXPECT_EQ(image.At(171, 106), Face()); // corner of the ball's rectangle: mark gone
    EXPECT_EQ(image.At(175, 49), Face());  // the old place is repainted empty
    // A stroke is drawn over the ball, then the ball moves away: its old place loses the stroke.
    Main::Form1->DrawMarks();
    image = Shot(Main::Form1);
    EXPECT_TRUE(RowIs(image, 110, 120, 239, Black));
    Main::Form1->Shape3->SetTop(200);
    Main::Form1->Shape3->Repaint();
    image = Shot(Main::Form1);
    EXPECT_TRUE(RowIs(image, 110, 170, 179, Face()));
    EXPECT_TRUE(RowIs(image, 110, 120, 169, Black));
    EXPECT_TRUE(RowIs(image, 110, 180, 239, Black));
}

TEST_F(BenchWindow, FocusStartsOnTheSettingsButtonAndTabFollowsTheOrder) {
    StartUp();
    EXPECT_TRUE(Main::Form1->Button2->Focused());
    const std::vector<std::function<bool()>> order = {
        [] { return Main::Form1->Button1->Focused(); },
        [] { return Main::Form1->Memo1->Focused(); },
        [] { return Main::Form1->Button3->Focused(); },
        [] { return Main::Form1->Button2->Focused(); },
    };
    for (std::size_t i = 0; i < order.size(); ++i) {
        drive::PressFocused(drive::Key::Tab);
        EXPECT_TRUE(order[i]()) << "after Tab " << i + 1;
    }
}

TEST_F(BenchWindow, LogTakesAppendedLines) {
    Main::Form1->Memo1->AppendLine("2.77 mm");
    Main::Form1->Memo1->AppendLine("2.81 mm");
    EXPECT_EQ(Main::Form1->Memo1->Text(), "Memo1\n2.77 mm\n2.81 mm");
}

// A line longer than the log is wide wraps at its edge into more lines as typed, and the log
// shows no scroll bar, neither for the long line nor for more lines than it has room for.
TEST_F(BenchWindow, LogWrapsALongLineAndShowsNoScrollBar) {
    StartUp();
    tk::TMemo& log = *Main::Form1->Memo1;
    log.SetFocus();
    drive::CaretToEnd(log);
    ASSERT_EQ(drive::VisualLines(log), 1);
    drive::Press(log, drive::Key::Return);
    drive::Type(log, "2.77");
    EXPECT_EQ(drive::VisualLines(log), 2); // a short line stays one
    std::string line = "2.77";
    for (int i = 0; i < 15; ++i) {
        drive::Type(log, " 2.81 mm");
        line += " 2.81 mm";
    }
    EXPECT_EQ(log.Text(), "Memo1\n" + line); // wrapped as shown, not broken in the text
    // 124 characters at about 6 pixels each in a log less than 97 pixels wide: 8 lines or more.
    EXPECT_GE(drive::VisualLines(log), 1 + 8);
    EXPECT_FALSE(drive::ShowsScrollBar(log, true));
    EXPECT_FALSE(drive::ShowsScrollBar(log, false));
}

TEST_F(BenchWindow, AltNOpensTheDialogAtItsPlaceAndAgainOnlyBringsItForward) {
    StartUp();
    drive::Press(*Main::Form1, drive::Char('N'), drive::Alt);
    ASSERT_TRUE(WaitFor([] { return Data::Form2->Visible() && drive::IsActive(*Data::Form2); }));
    EXPECT_EQ(drive::FramePosition(*Data::Form2), (tk::TPoint{896, 73}));
    EXPECT_EQ(mainActivations, 1);
    Main::Form1->Activate();
    ASSERT_TRUE(WaitFor([this] { return mainActivations == 2; }));
    Main::Form1->Button2->Click();
    ASSERT_TRUE(WaitFor([] { return drive::IsActive(*Data::Form2); }));
    EXPECT_EQ(drive::WindowsOf(*Data::Form2), 1);
}

// The count above sees every window that shows the dialog: a second one would be counted.
TEST_F(BenchWindow, ASecondWindowShowingTheDialogIsCounted) {
    StartUp();
    OpenDialog();
    ASSERT_EQ(drive::WindowsOf(*Data::Form2), 1);
    Data::TForm2 second;
    second.Show();
    EXPECT_EQ(drive::WindowsOf(*Data::Form2), 2);
    second.Hide();
    EXPECT_EQ(drive::WindowsOf(*Data::Form2), 1);
}

TEST_F(BenchWindow, TheSettingsButtonBringsAMinimizedDialogBackAndActivatesIt) {
    // WEB_SPECIFIC: nothing minimizes a page's in-page window.
    if (testing_support::OnWeb())
        GTEST_SKIP()
            << "a page's windows cannot be minimized: there is nowhere to minimize them to";
    StartUp();
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Alt+N", [] { drive::Press(*Main::Form1, drive::Char('N'), drive::Alt); }},
        {"click", [] { drive::Click(*Main::Form1->Button2); }},
    };
    for (const auto& [name, press] : ways) {
        OpenDialog();
        drive::Minimize(*Data::Form2);
        Main::Form1->Activate();
        ASSERT_TRUE(WaitFor([] { return drive::IsActive(*Main::Form1); })) << name;
        ASSERT_TRUE(drive::IsMinimized(*Data::Form2)) << name;
        press();
        EXPECT_TRUE(WaitFor([] {
            return !drive::IsMinimized(*Data::Form2) && drive::IsActive(*Data::Form2);
        })) << name;
        EXPECT_TRUE(Data::Form2->Visible()) << name;
    }
}

TEST_F(BenchWindow, ActivationRedrawsTheMarksOnlyWhenAnotherFormOfTheProgramWasActive) {
    StartUp();
    OpenDialog();
    EXPECT_EQ(mainActivations, 1);

    // OK hides the dialog and the bench becomes active again.
    Data::Form2->Button1->Click();
    ASSERT_TRUE(WaitFor([this] { return mainActivations == 2; }));
    EXPECT_FALSE(Data::Form2->Visible());

    // The close box hides it just the same.
    OpenDialog();
    drive::CloseBox(*Data::Form2);
    ASSERT_TRUE(WaitFor([this] { return mainActivations == 3; }));

    // A click into the bench while the dialog stays open.
    OpenDialog();
    drive::ClickAt(*Main::Form1, 200, 500);
    ASSERT_TRUE(WaitFor([this] { return mainActivations == 4; }));
    EXPECT_TRUE(Data::Form2->Visible());

    // Another program's window takes over and hands back: the program's active form is the
    // same, so there is no activation.
    drive::OtherWindow other;
    ASSERT_TRUE(WaitFor([&] { return other.IsActive(); }));
    Main::Form1->Activate();
    ASSERT_TRUE(WaitFor([] { return drive::IsActive(*Main::Form1); }));
    drive::ProcessEvents(); // whatever the activation left queued
    EXPECT_EQ(mainActivations, 4);
}

TEST_F(BenchWindow, DistanceTypedInTheDialogMovesTheMarkAtTheNextActivation) {
    StartUp();
    OpenDialog();
    drive::Retype(*Data::Form2->SpinEdit1, "60");
    EXPECT_TRUE(RowIs(Shot(Main::Form1), 350, 120, 239, Black));
    drive::ClickAt(*Main::Form1, 200, 500);
    ASSERT_TRUE(WaitFor([this] { return mainActivations == 2; }));
    const drive::Snapshot image = Shot(Main::Form1);
    EXPECT_TRUE(RowIs(image, 350, 120, 239, Face()));
    EXPECT_TRUE(RowIs(image, 470, 120, 239, Black));
    // The dialog was not left: the typed text stays as typed.
    EXPECT_EQ(Data::Form2->SpinEdit1->Text(), "60");
}

TEST_F(BenchWindow, ClosingTheBenchEndsTheProgramAlsoWithTheDialogOpen) {
    StartUp();
    OpenDialog();
    EXPECT_EQ(drive::CloseMainFormAndRun(*Main::Form1, 3000), 0);
}

} // namespace
