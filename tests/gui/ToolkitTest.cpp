// The toolkit's own rules: the error box's caption and text, the handler boundary, the timer,
// the clock, the layout's fonts and the canvas's lines.

#include "Fixture.h"

#include "toolkit/Canvas.h"
#include "toolkit/Clock.h"
#include "toolkit/Timer.h"
#include "toolkit/qt/Colors.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <stdexcept>

using testing_support::PixelAt;
using testing_support::Snapshot;
using testing_support::WaitFor;

namespace {

TEST(ErrorBox, CaptionIsTheProgramFileNameWithTheRestInLowerCase) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/usr/bin/Kalvorn", "Kalvorn"},
        {"/opt/KALVORN.EXE", "Kalvorn"},
        {"kalvorn.exe", "kalvorn"},
        {"/x/Dva.Body.bin", "Dva.body"},
    };
    for (const auto& [path, title] : cases)
        EXPECT_EQ(tk::ProgramTitle(path), title) << path;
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
    QTest::mouseClick(tk::qt::WidgetOf(*Main::Form1->Button1), Qt::LeftButton);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], tk::Application->Title() + "|Floating point overflow.");
    QTest::mouseClick(tk::qt::WidgetOf(*Main::Form1->Button1), Qt::LeftButton);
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

TEST_F(HandlerBoundary, EnablingAnEnabledTimerKeepsItsRhythm) {
    // An hour's period: what the test reads is the timer's own remaining time, never a tick.
    tk::TTimer* timer = Main::Form1->Timer1;
    const QTimer* system = tk::qt::TimerOf(*timer);
    constexpr int hour = 3'600'000;
    timer->SetInterval(hour);
    timer->SetEnabled(true);
    ASSERT_TRUE(system->isActive());
    ASSERT_TRUE(WaitFor([&] { return system->remainingTime() < hour - 20; }));
    const int before = system->remainingTime();
    timer->SetEnabled(true); // a second start would put the remaining time back near an hour
    EXPECT_LE(system->remainingTime(), before);
    EXPECT_TRUE(system->isActive());
    timer->SetEnabled(false);
    EXPECT_FALSE(system->isActive());
    EXPECT_FALSE(timer->Enabled());
}

class AcceleratorKeys : public testing_support::WindowsTest {};

// Keys with Alt (or the system key) type nothing into an edit of either window; AltGr is how
// many layouts type "@" or "{", and it types as before.
TEST_F(AcceleratorKeys, TypeNothingIntoAnyEditWhileAltGrAndPlainKeysType) {
    StartUp();
    struct Key {
        const char* name;
        Qt::Key key;
        QString text;
        Qt::KeyboardModifiers modifiers;
        const char* typed;
    };
    const std::vector<Key> keys = {
        {"Alt+X", Qt::Key_X, "x", Qt::AltModifier, ""},
        {"Alt+Shift+Y", Qt::Key_Y, "Y", Qt::AltModifier | Qt::ShiftModifier, ""},
        {"Super+X", Qt::Key_X, "x", Qt::MetaModifier, ""},
        {"Ctrl+Alt+7", Qt::Key_7, "7", Qt::ControlModifier | Qt::AltModifier, ""},
        {"Alt+Enter", Qt::Key_Return, "\r", Qt::AltModifier, ""},
        {"AltGr+V", Qt::Key_At, "@", Qt::GroupSwitchModifier, "@"},
        {"AltGr+Shift+B", Qt::Key_BraceLeft, "{", Qt::GroupSwitchModifier | Qt::ShiftModifier, "{"},
        {"Shift+E", Qt::Key_E, "E", Qt::ShiftModifier, "E"},
        {"2", Qt::Key_2, "2", Qt::NoModifier, "2"},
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
        ASSERT_TRUE(WaitFor([&] { return testing_support::W(edit.form)->isActiveWindow(); }));
        QWidget* widget = tk::qt::FocusWidgetOf(*edit.control);
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_End);
        std::string expected = edit.text();
        for (const Key& k : keys) {
            QTest::sendKeyEvent(QTest::Click, widget, k.key, k.text, k.modifiers);
            expected += k.typed;
            EXPECT_EQ(edit.text(), expected) << edit.name << ": " << k.name;
        }
    }
    // The bench's accelerators, pressed in the dialog's diameter field, type nothing either.
    Data::Form2->Show();
    ASSERT_TRUE(WaitFor([] { return testing_support::W(Data::Form2)->isActiveWindow(); }));
    Data::Form2->Edit1->SetText("3.46");
    Data::Form2->Edit1->SetFocus();
    QTest::keyClick(tk::qt::FocusWidgetOf(*Data::Form2->Edit1), Qt::Key_S, Qt::AltModifier);
    QTest::keyClick(tk::qt::FocusWidgetOf(*Data::Form2->Edit1), Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(Data::Form2->Edit1->Text(), "3.46");
    EXPECT_TRUE(Main::Form1->Memo1->Text().find("mm") == std::string::npos); // no Start either
    EXPECT_EQ(beeps, 0);
}

// Run by ctest a second time with Qt's own command-line options after the test's: the program
// reads no argument and the toolkit gives Qt none, so nothing changes.
class CommandLine : public testing_support::WindowsTest {
protected:
    static QStringList ProcessArguments() {
        QFile file(QStringLiteral("/proc/self/cmdline"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList arguments;
        for (const QByteArray& argument : file.readAll().split('\0'))
            arguments << QString::fromLocal8Bit(argument);
        return arguments;
    }
};

TEST_F(CommandLine, QtOptionsChangeNothing) {
    const QStringList given = ProcessArguments();
    if (!given.contains(QStringLiteral("-reverse")))
        GTEST_SKIP() << "run without Qt's options";
    ASSERT_TRUE(given.contains(QStringLiteral("-platform")));
    EXPECT_EQ(QCoreApplication::arguments().size(), 1);
    EXPECT_EQ(QGuiApplication::platformName().toStdString(), "offscreen");
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(QApplication::style()->name().toStdString(), "fusion");
    StartUp();
    EXPECT_EQ(Main::Form1->Caption(), "Kalvorn");
    EXPECT_EQ(testing_support::W(Main::Form1)->windowHandle()->title().toStdString(), "Kalvorn");
    EXPECT_EQ(testing_support::W(Main::Form1)->frameGeometry(), QRect(208, 120, 270, 600));
    EXPECT_EQ(testing_support::W(Main::Form1)->layoutDirection(), Qt::LeftToRight);
}

TEST(Clock, ReplaceableSourceGivesTheTimeOfDayAsAFractionOfADay) {
    tk::SetClockSource([] { return 12 * 3'600'000 + 34 * 60'000 + 56'789; });
    EXPECT_EQ(tk::TimeOfDayMs(), 45'296'789);
    EXPECT_EQ(tk::Time(), 45'296'789.0 / 86'400'000.0);
    tk::SetClockSource({});
    const int now = tk::TimeOfDayMs();
    EXPECT_GE(now, 0);
    EXPECT_LT(now, tk::MSecsPerDay);
}

QImage TextImage(const QFont& font, const QString& text) {
    QImage image(720, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(2, 36), text);
    return image;
}

TEST(Fonts, LayoutFamiliesGetTheFacesQtPicksForTheirNames) {
    // The toolkit may ask for a missing family's substitutes directly; what is drawn must be
    // what asking Qt for the name itself gives.
    for (const char* name :
         {"MS Sans Serif", "Arial", "Courier New", "Liberation Sans", "Nonesuch"}) {
        for (const auto& [height, bold] : {std::pair{11, false}, std::pair{13, true},
                                           std::pair{27, true}, std::pair{32, false}}) {
            const tk::TFont font{name, height, bold, tk::clWindowText};
            QFont byName(QString::fromUtf8(name));
            byName.setPixelSize(font.Height);
            byName.setBold(bold);
            byName.setHintingPreference(QFont::PreferFullHinting);
            const QFont ours = tk::ToQFont(font);
            const QString label = QString::fromUtf8(name) +
                                  QStringLiteral(" %1%2").arg(height).arg(bold ? " bold" : "");
            EXPECT_EQ(QFontInfo(ours).family(), QFontInfo(byName).family()) << label.toStdString();
            EXPECT_EQ(QFontInfo(ours).styleName(), QFontInfo(byName).styleName())
                << label.toStdString();
            // The last characters are not in the Liberation faces: they come from the fallback
            // fonts.
            const QString text = QStringLiteral("Viskozita 0.00 s Dráha Možnosti ✓∮");
            EXPECT_EQ(QFontMetrics(ours).horizontalAdvance(text),
                      QFontMetrics(byName).horizontalAdvance(text))
                << label.toStdString();
            EXPECT_EQ(QFontMetrics(ours).height(), QFontMetrics(byName).height())
                << label.toStdString();
            EXPECT_EQ(TextImage(ours, text), TextImage(byName, text)) << label.toStdString();
        }
    }
}

class CanvasLines : public testing_support::WindowsTest {};

TEST_F(CanvasLines, LinesLeaveOutTheirEndPoint) {
    StartUp();
    tk::TCanvas* canvas = Main::Form1->Canvas();
    canvas->MoveTo(130, 200); // vertical, downwards
    canvas->LineTo(130, 205);
    canvas->MoveTo(150, 210); // horizontal, right to left
    canvas->LineTo(140, 210);
    canvas->MoveTo(160, 220); // diagonal
    canvas->LineTo(164, 224);
    const QImage image = Snapshot(Main::Form1);
    constexpr QRgb black = 0x000000;
    EXPECT_EQ(PixelAt(image, 130, 200), black);
    EXPECT_EQ(PixelAt(image, 130, 204), black);
    EXPECT_NE(PixelAt(image, 130, 205), black);
    EXPECT_EQ(PixelAt(image, 150, 210), black);
    EXPECT_EQ(PixelAt(image, 141, 210), black);
    EXPECT_NE(PixelAt(image, 140, 210), black);
    EXPECT_EQ(PixelAt(image, 160, 220), black);
    EXPECT_EQ(PixelAt(image, 163, 223), black);
    EXPECT_NE(PixelAt(image, 164, 224), black);
}

TEST_F(CanvasLines, StrokesSurviveTheirOwnPaintButNotTheFormsRepaintOfTheArea) {
    StartUp();
    tk::TCanvas* canvas = Main::Form1->Canvas();
    canvas->MoveTo(130, 300);
    canvas->LineTo(200, 300);
    // The stroke's own paint, done before the check rather than waited for.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(PixelAt(Snapshot(Main::Form1), 150, 300), QRgb{0});
    // A label repaints its area when its text changes.
    Main::Form1->Label5->SetBounds(140, 295, 0, 0);
    Main::Form1->Label5->SetCaption("      ");
    const QImage image = Snapshot(Main::Form1);
    EXPECT_NE(PixelAt(image, 141, 300), QRgb{0});
    EXPECT_EQ(PixelAt(image, 199, 300), QRgb{0});
}

TEST_F(CanvasLines, RepaintOfTheWholeWindowLosesEveryStrokeAndLaterStrokesShow) {
    StartUp();
    Main::Form1->DrawMarks(); // both marks drawn
    const QRgb face = QApplication::palette().color(QPalette::Button).rgb() & 0xFFFFFFu;
    constexpr QRgb black = 0x000000;
    ASSERT_EQ(PixelAt(Snapshot(Main::Form1), 150, 110), black);
    const QRect whole = testing_support::W(Main::Form1)->rect();
    Main::Form1->InvalidateOwn(tk::TRect{whole.x(), whole.y(), whole.width(), whole.height()});
    Main::Form1->RepaintPending();
    QImage image = Snapshot(Main::Form1);
    EXPECT_EQ(PixelAt(image, 150, 110), face);
    EXPECT_EQ(PixelAt(image, 150, 350), face);
    tk::TCanvas* canvas = Main::Form1->Canvas();
    canvas->MoveTo(130, 200);
    canvas->LineTo(140, 200);
    image = Snapshot(Main::Form1);
    EXPECT_EQ(PixelAt(image, 135, 200), black);
    EXPECT_EQ(PixelAt(image, 150, 110), face); // the lost strokes stay lost
    EXPECT_EQ(PixelAt(image, 150, 350), face);
}

} // namespace
