// What only the Qt build has or shows: the windows' flags as Qt keeps them, the pressed look of
// a button, input method commits, the step buttons' repeat timer
// and the scale factor.
// Everything the program does through its windows is tested on both back ends in tests/app/.

#include "QtFixture.h"

#include "toolkit/qt/Colors.h"

#include <QAbstractButton>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using testing_support::W;
using testing_support::WaitFor;

namespace {

constexpr QRgb Black = 0x000000;

QRgb Face() {
    return QApplication::palette().color(QPalette::Button).rgb() & 0xFFFFFFu;
}
QRgb Shadow() {
    return QApplication::palette().color(QPalette::Dark).rgb() & 0xFFFFFFu;
}
QRgb Highlight() {
    return QApplication::palette().color(QPalette::Light).rgb() & 0xFFFFFFu;
}

class BenchWindowQt : public testing_support::WindowsTest {};

TEST_F(BenchWindowQt, FixedSizeWithMinimizeAndCloseButtonsOnly) {
    StartUp();
    EXPECT_EQ(W(Main::Form1)->minimumSize(), W(Main::Form1)->maximumSize());
    const Qt::WindowFlags flags = W(Main::Form1)->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(W(Main::Form1)->findChildren<QPushButton*>().size(), 3);
}

// An accelerator runs the handler while the key is pressed; the pressed look may follow the
// handler, and it does not stay.
TEST_F(BenchWindowQt, PressedLookOfAnAcceleratorDoesNotStay) {
    StartUp();
    auto* start = qobject_cast<QAbstractButton*>(tk::qt::WidgetOf(*Main::Form1->Button1));
    QTest::keyClick(W(Main::Form1), Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(start->isDown());
    EXPECT_TRUE(WaitFor([start] { return !start->isDown(); }));
}

// The log is made in its own font, outside its window, for speed: it still ends up in the bench,
// shown, in that font, and the program's font is the one it had before the windows were made.
class LogQt : public testing_support::WindowsTest {
protected:
    void SetUp() override {
        programFont = QApplication::font();
        WindowsTest::SetUp();
    }
    QFont programFont;
};

TEST_F(LogQt, IsMadeInItsOwnFontAndLeavesTheProgramsFontAlone) {
    StartUp();
    auto* log = qobject_cast<QPlainTextEdit*>(tk::qt::WidgetOf(*Main::Form1->Memo1));
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(QApplication::font(), programFont);
    EXPECT_EQ(log->parentWidget(), W(Main::Form1));
    EXPECT_TRUE(log->isVisible());
    EXPECT_EQ(log->font(), tk::ToQFont(Main::Form1->Memo1->Font()));
    EXPECT_EQ(log->document()->defaultFont(), log->font());
}

class SettingsDialogQt : public testing_support::WindowsTest {
protected:
    QLineEdit* Field(tk::TSpinEdit* spin) {
        return qobject_cast<QLineEdit*>(tk::qt::FocusWidgetOf(*spin));
    }
};

std::vector<tk::TSpinEdit*> NumberFields() {
    return {Data::Form2->SpinEdit1, Data::Form2->SpinEdit5, Data::Form2->SpinEdit2,
            Data::Form2->SpinEdit3, Data::Form2->SpinEdit4};
}

TEST_F(SettingsDialogQt, DialogFrameHasOnlyTheCloseButton) {
    EXPECT_FALSE(W(Data::Form2)->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(W(Data::Form2)->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(W(Data::Form2)->windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

TEST_F(SettingsDialogQt, ComposedAndInputMethodTextGoesThroughTheFilter) {
    StartUp();
    OpenDialog();
    struct Commit {
        const char* name;
        QString text;
        int replaceFrom, replaceLength;
        std::string result;
        bool beeps;
    };
    const QString separator = QString::fromStdString(tk::DecimalSeparator());
    const QString otherMark =
        separator == QStringLiteral(",") ? QStringLiteral(".") : QStringLiteral(",");
    const std::vector<Commit> cases = {
        {"dead acute, then e", QStringLiteral("é"), 0, 0, "40", true},
        {"compose, o, c", QStringLiteral("©"), 0, 0, "40", true},
        {"full-width digit", QStringLiteral("１"), 0, 0, "40", true},
        {"digit and letter", QStringLiteral("5x"), 0, 0, "40", true},
        {"letter over the whole text", QStringLiteral("x"), -2, 2, "40", true},
        {"digits", QStringLiteral("55"), 0, 0, "4055", false},
        {"sign and separator", "-" + separator, 0, 0, "40-" + tk::DecimalSeparator(), false},
        {"the decimal mark that is not the separator", otherMark, 0, 0, "40", true},
        {"digit over the whole text", QStringLiteral("7"), -2, 2, "7", false},
    };
    for (tk::TSpinEdit* spin : NumberFields()) {
        QLineEdit* field = Field(spin);
        for (const Commit& c : cases) {
            spin->SetText("40");
            field->setFocus();
            field->end(false);
            const int before = beeps;
            QInputMethodEvent commit;
            commit.setCommitString(c.text, c.replaceFrom, c.replaceLength);
            QApplication::sendEvent(field, &commit);
            EXPECT_EQ(spin->Text(), c.result) << c.name;
            EXPECT_EQ(beeps, before + (c.beeps ? 1 : 0)) << c.name;
        }
    }
}

// The repeat's delay and interval as its timer holds them.
TEST_F(SettingsDialogQt, StepRepeatWaitsItsDelayThenItsInterval) {
    StartUp();
    OpenDialog();
    const auto buttons = tk::qt::WidgetOf(*Data::Form2->SpinEdit2)->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 2);
    QToolButton* down = buttons[0]->arrowType() == Qt::UpArrow ? buttons[1] : buttons[0];
    auto* repeat = down->findChild<QTimer*>(QStringLiteral("repeat"));
    ASSERT_NE(repeat, nullptr);
    QTest::mousePress(down, Qt::LeftButton);
    EXPECT_EQ(repeat->interval(), 400);
    QMetaObject::invokeMethod(repeat, "timeout");
    EXPECT_EQ(repeat->interval(), 100);
    QMetaObject::invokeMethod(repeat, "timeout");
    EXPECT_EQ(repeat->interval(), 100);
    QTest::mouseRelease(down, Qt::LeftButton);
    EXPECT_FALSE(repeat->isActive());
}

} // namespace

namespace {

using testing_support::Snapshot;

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
