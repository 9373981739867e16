// The bench window: its parts, the marks and how they are painted out, its activation and the
// settings button.

#include "Fixture.h"

#include "toolkit/Timer.h"

#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <limits>

using testing_support::PixelAt;
using testing_support::Snapshot;
using testing_support::W;
using testing_support::WaitFor;

namespace {

QRgb Face() {
    return QApplication::palette().color(QPalette::Button).rgb() & 0xFFFFFFu;
}
QRgb Shadow() {
    return QApplication::palette().color(QPalette::Dark).rgb() & 0xFFFFFFu;
}
QRgb Highlight() {
    return QApplication::palette().color(QPalette::Light).rgb() & 0xFFFFFFu;
}
constexpr QRgb Black = 0x000000;

std::string Name(QRgb rgb) {
    return QColor(rgb).name().toStdString();
}

// Every pixel of row y from x0 to x1 inclusive has the colour.
::testing::AssertionResult RowIs(const QImage& image, int y, int x0, int x1, QRgb color) {
    for (int x = x0; x <= x1; ++x)
        if (PixelAt(image, x, y) != color)
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is " << Name(PixelAt(image, x, y))
                   << ", expected " << Name(color);
    return ::testing::AssertionSuccess();
}

class BenchWindow : public testing_support::WindowsTest {};

TEST_F(BenchWindow, WindowHasItsCaptionSizeAndStyle) {
    StartUp();
    EXPECT_EQ(Main::Form1->Caption(), "Kalvorn");
    // The frame and title bar are part of the outer size.
    EXPECT_EQ(W(Main::Form1)->frameGeometry(), QRect(208, 120, 270, 600));
    EXPECT_EQ(W(Main::Form1)->minimumSize(), W(Main::Form1)->maximumSize());
    const Qt::WindowFlags flags = W(Main::Form1)->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

// What the layout asks for is what is shown: every windowed part is where its control says and is
// the one a click there reaches; every label's text is painted inside its bounds, with the font
// the layout names, and its size follows its text. (The tube and the ball have pixel tests below.)
TEST_F(BenchWindow, EveryPartIsShownAndReachedWhereItStands) {
    StartUp();
    for (const tk::TWinControl* control :
         std::vector<tk::TWinControl*>{Main::Form1->Button2, Main::Form1->Button1,
                                       Main::Form1->Memo1, Main::Form1->Button3}) {
        const QRect bounds(control->Left(), control->Top(), control->Width(), control->Height());
        EXPECT_EQ(tk::qt::WidgetOf(*control)->geometry(), bounds) << control->AccessibleName();
        QWidget* hit = W(Main::Form1)->childAt(bounds.center());
        EXPECT_TRUE(hit == tk::qt::WidgetOf(*control) ||
                    tk::qt::WidgetOf(*control)->isAncestorOf(hit))
            << control->AccessibleName();
    }
    EXPECT_EQ(W(Main::Form1)->findChildren<QPushButton*>().size(), 3);

    const QImage image = Snapshot(Main::Form1);
    for (const tk::TLabel* label : {Main::Form1->Label1, Main::Form1->Label2, Main::Form1->Label3,
                                    Main::Form1->Label4, Main::Form1->Label5}) {
        const QRect bounds(label->Left(), label->Top(), label->Width(), label->Height());
        int ink = 0;
        for (int y = bounds.top(); y <= bounds.bottom(); ++y)
            for (int x = bounds.left(); x <= bounds.right(); ++x)
                ink += PixelAt(image, x, y) != Face() ? 1 : 0;
        EXPECT_GT(ink, 10) << label->Caption();
    }
}

struct LabelCase {
    const char* name;
    std::function<tk::TLabel*()> label;
    const char* caption;
    const char* family;
    int height;
    bool bold;
    QSize layoutSize; // measured in the layout's original fonts
};

TEST_F(BenchWindow, LabelsShowTheirTextsAndSizeToThem) {
    const std::vector<LabelCase> cases = {
        {"Label1",
         [] { return Main::Form1->Label1; },
         "Viskozita",
         "Courier New",
         27,
         true,
         {144, 31}},
        {"Label2",
         [] { return Main::Form1->Label2; },
         "0.00",
         "MS Sans Serif",
         32,
         false,
         {63, 37}},
        {"Label3", [] { return Main::Form1->Label3; }, "s", "MS Sans Serif", 32, false, {16, 37}},
        {"Label4",
         [] { return Main::Form1->Label4; },
         "Kalvorn 1.0.0",
         "MS Sans Serif",
         11,
         false,
         {83, 13}},
        {"Label5",
         [] { return Main::Form1->Label5; },
         "2026",
         "MS Sans Serif",
         11,
         false,
         {58, 13}},
    };
    for (const auto& c : cases) {
        const tk::TLabel* label = c.label();
        EXPECT_EQ(label->Caption(), c.caption) << c.name;
        EXPECT_EQ(label->Font().Name, c.family) << c.name;
        EXPECT_EQ(label->Font().Height, c.height) << c.name;
        EXPECT_EQ(label->Font().Bold, c.bold) << c.name;
        // The substitute faces have near-identical metrics: the height of a line matches, the
        // width within a few pixels (the credit lines' texts are our own).
        EXPECT_NEAR(label->Height(), c.layoutSize.height(), 2) << c.name;
        if (std::string(c.name) != "Label4" && std::string(c.name) != "Label5") {
            EXPECT_NEAR(label->Width(), c.layoutSize.width(), 4) << c.name;
        }
    }
}

TEST_F(BenchWindow, ButtonsAndLogShowTheirInitialTexts) {
    EXPECT_EQ(Main::Form1->Button1->Caption(), "&Start");
    EXPECT_EQ(Main::Form1->Button2->Caption(), "&Nastavenia");
    EXPECT_EQ(Main::Form1->Button3->Caption(), "Start/Stop");
    EXPECT_EQ(Main::Form1->Memo1->Text(), "Memo1");
    EXPECT_EQ(Main::Form1->Timer1->Interval(), 100);
    EXPECT_FALSE(Main::Form1->Timer1->Enabled());
}

TEST_F(BenchWindow, StartUpDrawsTubeBallAndOnlyTheLowerMark) {
    StartUp();
    EXPECT_EQ(Main::LowerMarkDistance, 40);
    const QImage image = Snapshot(Main::Form1);
    // The tube: highlight from (121,33) to (240,551), the shadow over it from (120,32) to
    // (239,550).
    EXPECT_TRUE(RowIs(image, 32, 120, 239, Shadow()));
    EXPECT_EQ(PixelAt(image, 240, 32), Face());
    EXPECT_EQ(PixelAt(image, 120, 33), Shadow());
    EXPECT_TRUE(RowIs(image, 33, 121, 238, Highlight()));
    EXPECT_EQ(PixelAt(image, 239, 33), Shadow());
    EXPECT_EQ(PixelAt(image, 240, 33), Highlight());
    EXPECT_EQ(PixelAt(image, 121, 300), Highlight());
    EXPECT_TRUE(RowIs(image, 550, 120, 239, Shadow()));
    EXPECT_EQ(PixelAt(image, 240, 550), Highlight());
    EXPECT_TRUE(RowIs(image, 551, 121, 240, Highlight()));
    EXPECT_EQ(PixelAt(image, 120, 551), Face());
    EXPECT_EQ(PixelAt(image, 241, 33), Face());
    // The ball: a black disc in 170..179 x 44..53.
    EXPECT_EQ(PixelAt(image, 175, 49), Black);
    EXPECT_EQ(PixelAt(image, 170, 49), Black);
    EXPECT_EQ(PixelAt(image, 179, 49), Black);
    EXPECT_EQ(PixelAt(image, 175, 44), Black);
    EXPECT_EQ(PixelAt(image, 175, 53), Black);
    EXPECT_EQ(PixelAt(image, 169, 49), Face());
    EXPECT_EQ(PixelAt(image, 180, 49), Face());
    EXPECT_EQ(PixelAt(image, 175, 54), Face());
    EXPECT_EQ(PixelAt(image, 170, 44), Face()); // a disc, not a square
    // The lower mark for 40 cm, end point left out.
    EXPECT_TRUE(RowIs(image, 350, 120, 239, Black));
    EXPECT_EQ(PixelAt(image, 240, 350), Highlight());
    // The first call painted out the upper mark it had just drawn, tube frame included.
    EXPECT_TRUE(RowIs(image, 110, 120, 239, Face()));
    EXPECT_EQ(PixelAt(image, 240, 110), Highlight());
}

TEST_F(BenchWindow, LaterCallsKeepBothMarks) {
    StartUp();
    Main::Form1->DrawMarks();
    Main::Form1->DrawMarks();
    const QImage image = Snapshot(Main::Form1);
    EXPECT_TRUE(RowIs(image, 110, 120, 239, Black));
    EXPECT_TRUE(RowIs(image, 350, 120, 239, Black));
}

TEST_F(BenchWindow, ChangedDistancePaintsOutTheOldRowIncludingTheFrame) {
    StartUp();
    Data::Form2->SpinEdit1->SetText("60");
    // Nothing moves until the next redraw of the marks.
    EXPECT_TRUE(RowIs(Snapshot(Main::Form1), 350, 120, 239, Black));
    Main::Form1->DrawMarks();
    const QImage image = Snapshot(Main::Form1);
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
    const QImage image = Snapshot(Main::Form1);
    EXPECT_TRUE(RowIs(image, 554, 120, 239, Black));
    EXPECT_TRUE(RowIs(image, 551, 121, 240, Highlight()));
}

TEST_F(BenchWindow, MovingTheBallRepaintsItsOldAndNewPlacesWithoutTheStrokes) {
    StartUp();
    Main::Form1->DrawMarks(); // both marks now drawn
    Main::Form1->Shape3->SetLeft(170);
    Main::Form1->Shape3->SetTop(106); // over the upper mark
    Main::Form1->Shape3->Repaint();
    QImage image = Snapshot(Main::Form1);
    EXPECT_EQ(PixelAt(image, 175, 110), Black);  // the ball itself
    EXPECT_EQ(PixelAt(image, 170, 110), Black);  // ball's edge
    EXPECT_EQ(PixelAt(image, 169, 110), Black);  // mark outside the ball's rectangle stays
    EXPECT_EQ(PixelAt(image, 171, 106), Face()); // corner of the ball's rectangle: mark gone
    EXPECT_EQ(PixelAt(image, 175, 49), Face());  // the old place is repainted empty
    // A stroke is drawn over the ball, then the ball moves away: its old place loses the stroke.
    Main::Form1->DrawMarks();
    image = Snapshot(Main::Form1);
    EXPECT_TRUE(RowIs(image, 110, 120, 239, Black));
    Main::Form1->Shape3->SetTop(200);
    Main::Form1->Shape3->Repaint();
    image = Snapshot(Main::Form1);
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
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(order[i]()) << "after Tab " << i + 1;
    }
}

TEST_F(BenchWindow, LogWrapsWordsHasNoScrollBarsAndTakesAppendedLines) {
    auto* memo = qobject_cast<QPlainTextEdit*>(tk::qt::WidgetOf(*Main::Form1->Memo1));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_FALSE(memo->isReadOnly());
    Main::Form1->Memo1->AppendLine("2.77 mm");
    Main::Form1->Memo1->AppendLine("2.81 mm");
    EXPECT_EQ(Main::Form1->Memo1->Text(), "Memo1\n2.77 mm\n2.81 mm");
}

TEST_F(BenchWindow, AltNOpensTheDialogAtItsPlaceAndAgainOnlyBringsItForward) {
    StartUp();
    QTest::keyClick(W(Main::Form1), Qt::Key_N, Qt::AltModifier);
    ASSERT_TRUE(WaitFor([] { return Data::Form2->Visible() && W(Data::Form2)->isActiveWindow(); }));
    EXPECT_EQ(W(Data::Form2)->pos(), QPoint(896, 73));
    EXPECT_EQ(mainActivations, 1);
    Main::Form1->Activate();
    ASSERT_TRUE(WaitFor([this] { return mainActivations == 2; }));
    Main::Form1->Button2->Click();
    ASSERT_TRUE(WaitFor([] { return W(Data::Form2)->isActiveWindow(); }));
    EXPECT_EQ(QApplication::topLevelWidgets().count(W(Data::Form2)), 1);
}

TEST_F(BenchWindow, TheSettingsButtonBringsAMinimizedDialogBackAndActivatesIt) {
    StartUp();
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Alt+N", [] { QTest::keyClick(W(Main::Form1), Qt::Key_N, Qt::AltModifier); }},
        {"click",
         [] { QTest::mouseClick(tk::qt::WidgetOf(*Main::Form1->Button2), Qt::LeftButton); }},
    };
    for (const auto& [name, press] : ways) {
        OpenDialog();
        // As the window manager minimizes it: Qt still counts the window as shown.
        W(Data::Form2)->setWindowState(Qt::WindowMinimized);
        Main::Form1->Activate();
        ASSERT_TRUE(WaitFor([] { return W(Main::Form1)->isActiveWindow(); })) << name;
        ASSERT_TRUE(W(Data::Form2)->isMinimized()) << name;
        press();
        EXPECT_TRUE(WaitFor([] {
            return !W(Data::Form2)->isMinimized() && W(Data::Form2)->isActiveWindow();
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
    W(Data::Form2)->close();
    ASSERT_TRUE(WaitFor([this] { return mainActivations == 3; }));

    // A click into the bench while the dialog stays open.
    OpenDialog();
    testing_support::ClickInto(Main::Form1, QPoint(200, 500));
    ASSERT_TRUE(WaitFor([this] { return mainActivations == 4; }));
    EXPECT_TRUE(Data::Form2->Visible());

    // Another program's window takes over and hands back: the program's active form is the
    // same, so there is no activation.
    QWidget other;
    other.setWindowTitle("another program");
    other.show();
    other.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return other.isActiveWindow(); }));
    Main::Form1->Activate();
    ASSERT_TRUE(WaitFor([] { return W(Main::Form1)->isActiveWindow(); }));
    QCoreApplication::processEvents(); // whatever the activation left queued
    EXPECT_EQ(mainActivations, 4);
}

TEST_F(BenchWindow, DistanceTypedInTheDialogMovesTheMarkAtTheNextActivation) {
    StartUp();
    OpenDialog();
    auto* field = tk::qt::FocusWidgetOf(*Data::Form2->SpinEdit1);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, "60");
    EXPECT_TRUE(RowIs(Snapshot(Main::Form1), 350, 120, 239, Black));
    testing_support::ClickInto(Main::Form1, QPoint(200, 500));
    ASSERT_TRUE(WaitFor([this] { return mainActivations == 2; }));
    const QImage image = Snapshot(Main::Form1);
    EXPECT_TRUE(RowIs(image, 350, 120, 239, Face()));
    EXPECT_TRUE(RowIs(image, 470, 120, 239, Black));
    // The dialog was not left: the typed text stays as typed.
    EXPECT_EQ(Data::Form2->SpinEdit1->Text(), "60");
}

TEST_F(BenchWindow, ClosingTheBenchEndsTheProgramAlsoWithTheDialogOpen) {
    StartUp();
    OpenDialog();
    QTimer::singleShot(0, W(Main::Form1), [] { W(Main::Form1)->close(); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&watchdog, &QTimer::timeout, &watchdog, [&] {
        timedOut = true;
        QApplication::exit(1);
    });
    watchdog.start(3000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(timedOut);
}

} // namespace

namespace {

// Run once at the normal scale and once more with QT_SCALE_FACTOR=2: strokes and parts must
// cover the same device pixels.
class AnyScale : public testing_support::WindowsTest {};

TEST_F(AnyScale, MarksLieOnTheTubeAtEveryScale) {
    StartUp();
    Main::Form1->DrawMarks();
    const QImage image = Snapshot(Main::Form1);
    const int ratio = static_cast<int>(image.devicePixelRatio());
    EXPECT_EQ(W(Main::Form1)->frameGeometry().size(), QSize(270, 600));
    EXPECT_EQ(image.size(), W(Main::Form1)->size() * ratio);
    auto device = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; };
    for (int row : {110, 350}) {
        for (int dy = 0; dy < ratio; ++dy) {
            EXPECT_EQ(device(120 * ratio, row * ratio + dy), Black) << row;
            EXPECT_EQ(device(240 * ratio - 1, row * ratio + dy), Black) << row;
            EXPECT_EQ(device(240 * ratio, row * ratio + dy), Highlight()) << row;
            EXPECT_EQ(device(175 * ratio, row * ratio - 1), Face()) << row;
            EXPECT_EQ(device(175 * ratio, (row + 1) * ratio), Face()) << row;
        }
    }
    // The tube's frame at the same scale as the marks.
    EXPECT_EQ(device(120 * ratio, 300 * ratio), Shadow());
    EXPECT_EQ(device(121 * ratio, 300 * ratio), Highlight());
    EXPECT_EQ(device(175 * ratio, 49 * ratio), Black);
}

} // namespace
