// The settings dialog and its number fields, driven with real key presses and clicks.

#include "Fixture.h"

#include "SpinText.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPalette>
#include <QTimer>
#include <QToolButton>

#include <limits>

using testing_support::W;
using testing_support::WaitFor;

namespace {

// Tests the number fields of the settings dialog at two levels: first the text functions on plain
// strings, then the whole dialog through Qt events. Each dialog test gets freshly built windows
// from the fixture, calls StartUp and then OpenDialog if it needs the dialog on screen, and
// compares the control's text and value with the beeps counted. The cases rest on one model: a
// field keeps its raw text, its value is read from that text, and text that is no whole number
// reads as the field's minimum. Typed and composed text passes a filter, while pasted text and
// SetText do not. A step, or leaving the field inside the dialog, writes a number back within the
// range.
TEST(NumberFieldText, ReadsWholeDecimalNumbersAndEverythingElseAsTheMinimum) {
    // The minimum is only the fallback for text that cannot be read, not a lower bound: "+7" gives
    // 7 and "-5" gives -5 although both lie below 10.
    constexpr std::int32_t min = 10;
    // Leading spaces, leading zeros and one sign are accepted; a trailing space, a tab or a second
    // sign is not. The two 32-bit limits are still read, and one step beyond either of them falls
    // back to 10 instead of wrapping round.
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"40", 40},
        {"040", 40},
        {"   12", 12},
        {"+7", 7},
        {"-5", -5},
        {"150", 150},
        {"2147483647", std::numeric_limits<std::int32_t>::max()},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", min},
        {"-2147483649", min},
        {"99999999999999999999999", min},
        {"", min},
        {"-", min},
        {"+", min},
        {"12,5", min},
        {"12.5", min},
        {"1 2", min},
        {"12 ", min},
        {"12x", min},
        {"+-3", min},
        {"\t12", min},
        {"$10", min},
        {"0x10", min},
        {"X10", min},
        {"\xef\xbc\x91\xef\xbc\x92", min}, // full-width digits
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(tk::ReadWholeNumber(text, min), value) << '"' << text << '"';
}

TEST(NumberFieldText, RangeAndPlainDecimalText) {
    EXPECT_EQ(tk::BringIntoRange(9, 10, 100), 10);
    EXPECT_EQ(tk::BringIntoRange(101, 10, 100), 100);
    EXPECT_EQ(tk::BringIntoRange(55, 10, 100), 55);
    // The value goes in as 64 bits and must be compared before it is narrowed. The low 32 bits of
    // 2^40 are all zero, so narrowing first would give 0 and then 10 instead of 100.
    EXPECT_EQ(tk::BringIntoRange(std::int64_t{1} << 40, 10, 100), 100);
    EXPECT_EQ(tk::WholeNumberText(-42), "-42");
    EXPECT_EQ(tk::WholeNumberText(7), "7");
    // The smallest 32-bit number has no positive counterpart in 32 bits, so a conversion that
    // first negates the value would overflow here.
    EXPECT_EQ(tk::WholeNumberText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

TEST(NumberFieldText, TypingFilterTakesDigitsSignsTheSeparatorAndControlCharacters) {
    // One call of the filter: the text as it arrives, the decimal separator in force, and whether
    // the text is taken. The answer covers the text as a whole, so "1x" is refused although its
    // digit alone would pass.
    struct Case {
        const char* typed;
        const char* separator;
        bool accepted;
    };
    // The separator may be several bytes long and has to match completely, so its first byte alone
    // is refused. Carriage return is refused while line feed and the other control characters
    // listed pass. The literal with the Arabic separator is split before the 5, because a hex
    // escape would otherwise swallow that digit.
    const std::vector<Case> cases = {
        {"0123456789", ".", true},
        {"+-", ".", true},
        {".", ".", true},
        {",", ",", true},
        {",", ".", false},
        {".", ",", false},
        {"\x08", ".", true},             // Backspace
        {"\x03\x16\x18\x1a", ".", true}, // Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z
        {"\r", ".", false},              // Enter
        {"\n", ".", true},
        {" ", ".", false},
        {"x", ".", false},
        {"1x", ".", false},
        {"\xc3\xa9", ".", false},       // é
        {"\xef\xbc\x91", ".", false},   // full-width 1
        {"\xd9\xab", "\xd9\xab", true}, // the Arabic decimal separator
        {"1\xd9\xab"
         "5",
         "\xd9\xab", true},
        {"\xd9", "\xd9\xab", false}, // half of it
        {"", ".", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tk::NumberFieldAccepts(c.typed, c.separator), c.accepted)
            << '"' << c.typed << "\" with \"" << c.separator << '"';
}

// Fixture for the dialog tests. It adds access to the line edit that receives a field's keys, and
// a way to type into it with real events.
class SettingsDialog : public testing_support::WindowsTest {
protected:
    // Keys have to go to the widget that takes the focus. WidgetOf gives the outer widget instead,
    // the one the step buttons are found in.
    QLineEdit* Field(tk::TSpinEdit* spin) {
        return qobject_cast<QLineEdit*>(tk::qt::FocusWidgetOf(*spin));
    }

    // Puts the focus into a field and replaces its text by typing, as a user would.
    void TypeInto(tk::TSpinEdit* spin, const QString& keys) {
        // The click moves the focus as a user would, so a field that had it before is left and may
        // have its number brought into range. Backspace then empties the field, and the keys
        // arrive one by one, each judged by the filter on its own.
        QLineEdit* field = Field(spin);
        QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, keys);
    }
};

// Runs without StartUp or OpenDialog, since the values must be there as soon as the form is built.
// Later tests count on them, for example 2500 for the step buttons and 1260 for the clipboard.
TEST_F(SettingsDialog, FieldsHoldTheirInitialValuesBeforeTheDialogIsShown) {
    EXPECT_FALSE(Data::Form2->Visible());
    EXPECT_EQ(Data::Form2->Edit1->Text(), "3.46");
    EXPECT_EQ(Data::Form2->SpinEdit1->Value(), 40);
    EXPECT_EQ(Data::Form2->SpinEdit5->Value(), 15);
    EXPECT_EQ(Data::Form2->SpinEdit2->Value(), 2500);
    EXPECT_EQ(Data::Form2->SpinEdit3->Value(), 1260);
    EXPECT_EQ(Data::Form2->SpinEdit4->Value(), 1);
}

TEST_F(SettingsDialog, WindowCaptionFrameAndTexts) {
    EXPECT_EQ(Data::Form2->Caption(), "Zadaj pociatocne hodnoty");
    EXPECT_EQ(W(Data::Form2)->size(), QSize(275, 228));
    EXPECT_FALSE(W(Data::Form2)->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(W(Data::Form2)->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(W(Data::Form2)->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(Data::Form2->Button1->Caption(), "OK");
    for (const auto& [label, caption] : std::vector<std::pair<tk::TLabel*, const char*>>{
             {Data::Form2->Label2, "Priemer [mm]: "},
             {Data::Form2->Label5, "Dráha [cm]: "},
             {Data::Form2->Label1, "Priemer trubice [cm]: "},
             {Data::Form2->Label3, "Hustota telesa [kg/m3]: "},
             {Data::Form2->Label4, "Hustota kvapaliny [kg/m3]: "},
             {Data::Form2->Label6, "Možnosti dyn. viskozity: "}}) {
        EXPECT_EQ(label->Caption(), caption);
        EXPECT_EQ(label->Font().Name, "Arial");
        EXPECT_EQ(label->Font().Height, 13);
        EXPECT_TRUE(label->Font().Bold);
    }
}

// What the layout asks for is what is shown: every field is where its control says, the one a
// click there reaches, and every label's text is painted inside its bounds, left of the fields.
TEST_F(SettingsDialog, EveryControlIsShownAndReachedWhereItStands) {
    StartUp();
    OpenDialog();
    const std::vector<tk::TWinControl*> windowed = {Data::Form2->Edit1,     Data::Form2->SpinEdit1,
                                                    Data::Form2->SpinEdit5, Data::Form2->SpinEdit2,
                                                    Data::Form2->SpinEdit3, Data::Form2->SpinEdit4,
                                                    Data::Form2->Button1};
    // The centre of a spin edit belongs to a widget inside it, so a hit on a descendant counts as
    // well. childAt finds visible widgets only, which is why the dialog has to be open; if it
    // finds nothing, the check fails.
    for (const tk::TWinControl* control : windowed) {
        const QRect bounds(control->Left(), control->Top(), control->Width(), control->Height());
        EXPECT_EQ(tk::qt::WidgetOf(*control)->geometry(), bounds) << control->AccessibleName();
        QWidget* hit = W(Data::Form2)->childAt(bounds.center());
        EXPECT_TRUE(hit == tk::qt::WidgetOf(*control) ||
                    tk::qt::WidgetOf(*control)->isAncestorOf(hit))
            << control->AccessibleName();
    }
    const QImage image = testing_support::Snapshot(Data::Form2);
    const QRgb face = QApplication::palette().color(QPalette::Button).rgb() & 0xFFFFFFu;
    // Labels are checked by their paint: every pixel in the bounds that differs from the dialog's
    // face colour counts as ink, and more than 20 are wanted, so an empty or hidden label fails.
    // PixelAt drops the alpha byte, so the face colour is masked in the same way.
    for (const tk::TLabel* label :
         {Data::Form2->Label1, Data::Form2->Label2, Data::Form2->Label3, Data::Form2->Label4,
          Data::Form2->Label5, Data::Form2->Label6}) {
        const QRect bounds(label->Left(), label->Top(), label->Width(), label->Height());
        int ink = 0;
        for (int y = bounds.top(); y <= bounds.bottom(); ++y)
            for (int x = bounds.left(); x <= bounds.right(); ++x)
                ink += testing_support::PixelAt(image, x, y) != face ? 1 : 0;
        EXPECT_GT(ink, 20) << label->Caption();
        // QRect::right() is the last column inside the rectangle, so one is added to get the edge.
        // A label may touch the column of fields but not reach into it.
        EXPECT_LE(bounds.right() + 1, Data::Form2->SpinEdit1->Left()) << label->Caption();
    }
}

TEST_F(SettingsDialog, FocusStartsOnOkTabFollowsTheOrderAndComesBackOnReShow) {
    StartUp();
    OpenDialog();
    EXPECT_TRUE(Data::Form2->Button1->Focused());
    // The order starts after OK, where the focus stands on opening, and ends with OK again, so
    // seven Tabs go once round. SpinEdit5 comes last of the fields here, unlike in NumberFields.
    const std::vector<tk::TWinControl*> order = {
        Data::Form2->Edit1,     Data::Form2->SpinEdit1, Data::Form2->SpinEdit2,
        Data::Form2->SpinEdit3, Data::Form2->SpinEdit4, Data::Form2->SpinEdit5,
        Data::Form2->Button1,
    };
    for (tk::TWinControl* control : order) {
        // The key goes to whichever widget has the focus now, because each Tab has moved it on.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(control->Focused());
    }
    // The focus is put on a field other than OK, so that finding it there after closing and
    // reopening cannot be mistaken for the starting focus.
    Data::Form2->SpinEdit3->SetFocus();
    W(Data::Form2)->close();
    ASSERT_TRUE(WaitFor([] { return W(Main::Form1)->isActiveWindow(); }));
    OpenDialog();
    EXPECT_TRUE(Data::Form2->SpinEdit3->Focused());
}

TEST_F(SettingsDialog, EnterOrSpaceOnOkHidesTheDialogAndEscapeDoesNothing) {
    StartUp();
    // The dialog is opened anew for each key, so the second pass also shows that it can be shown
    // again after OK and that OK has the focus then.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        OpenDialog();
        ASSERT_TRUE(Data::Form2->Button1->Focused());
        QTest::keyClick(tk::qt::WidgetOf(*Data::Form2->Button1), Qt::Key_Escape);
        EXPECT_TRUE(Data::Form2->Visible());
        QTest::keyClick(tk::qt::WidgetOf(*Data::Form2->Button1), key);
        EXPECT_FALSE(Data::Form2->Visible()) << key;
    }
}

// One step by arrow key: the text before it, the key, and the text the field must show afterwards.
struct StepCase {
    const char* text;
    Qt::Key key;
    const char* result;
};

TEST_F(SettingsDialog, ArrowKeysStepFromTheTextAndEndInsideTheRange) {
    StartUp();
    OpenDialog();
    // The step is 5 and the range 10 to 100. The step is added to the number as read and the sum
    // is then brought into range: 98 + 5 = 103 gives 100, and 150 - 5 = 145 also gives 100, not
    // 95. Empty text and "12x" read as 10, so Up gives 15; -7 + 5 = -2 gives 10.
    const std::vector<StepCase> cases = {
        {"98", Qt::Key_Up, "100"},  {"42", Qt::Key_Up, "47"},  {"", Qt::Key_Up, "15"},
        {"150", Qt::Key_Up, "100"}, {"", Qt::Key_Down, "10"},  {"150", Qt::Key_Down, "100"},
        {"12", Qt::Key_Down, "10"}, {"12x", Qt::Key_Up, "15"}, {"-7", Qt::Key_Up, "10"},
    };
    for (const auto& c : cases) {
        // SetText passes by the typing filter and the range, which is how texts such as "12x" and
        // "150" get into the field.
        Data::Form2->SpinEdit1->SetText(c.text);
        QLineEdit* field = Field(Data::Form2->SpinEdit1);
        field->setFocus();
        QTest::keyClick(field, c.key);
        EXPECT_EQ(Data::Form2->SpinEdit1->Text(), c.result)
            << c.text << (c.key == Qt::Key_Up ? " Up" : " Down");
    }
    // Running into a limit is silent, and so is stepping from text that is no number.
    EXPECT_EQ(beeps, 0);
}

TEST_F(SettingsDialog, TypingAcceptsDigitsSignsAndTheSeparatorAndBeepsAtTheRest) {
    StartUp();
    OpenDialog();
    TypeInto(Data::Form2->SpinEdit3, "12");
    EXPECT_EQ(Data::Form2->SpinEdit3->Text(), "12");
    // keyClicks sends ",x" as two key presses, which can beep twice, so the count only has to
    // grow.
    for (const char* refused : {"a", " ", ",x", "*"}) {
        const int before = beeps;
        QTest::keyClicks(Field(Data::Form2->SpinEdit3), refused);
        EXPECT_EQ(Data::Form2->SpinEdit3->Text(), "12") << refused;
        EXPECT_GT(beeps, before) << refused;
    }
    int before = beeps;
    // Enter is refused like a letter, with exactly one beep, and it does not press OK: the dialog
    // stays open.
    QTest::keyClick(Field(Data::Form2->SpinEdit3), Qt::Key_Return);
    EXPECT_EQ(beeps, before + 1);
    EXPECT_EQ(Data::Form2->SpinEdit3->Text(), "12");
    EXPECT_TRUE(Data::Form2->Visible());

    before = beeps;
    // Signs are accepted at any position, not only in front. The filter judges characters, not the
    // number they form, so "12-+" stands in the field and reads as the minimum, 100.
    QTest::keyClicks(Field(Data::Form2->SpinEdit3), "-+");
    EXPECT_EQ(Data::Form2->SpinEdit3->Text(), "12-+");
    EXPECT_EQ(Data::Form2->SpinEdit3->Value(), 100);
    // The user's decimal separator is a permitted keystroke; the text then reads as the minimum.
    TypeInto(Data::Form2->SpinEdit3, QString::fromStdString("12" + tk::DecimalSeparator() + "5"));
    EXPECT_EQ(Data::Form2->SpinEdit3->Text(), "12" + tk::DecimalSeparator() + "5");
    EXPECT_EQ(Data::Form2->SpinEdit3->Value(), 100);
    // The count was taken before the signs, so this also covers the Backspace and the separator
    // typed by TypeInto.
    EXPECT_EQ(beeps, before);
}

// A key press as the window system delivers it: the key, the text it produces (X11 gives the
// control character for Ctrl+letter; AltGr comes as the group switch, not as Alt) and the
// modifiers held.
struct KeyCase {
    const char* name;
    Qt::Key key;
    QString text;
    Qt::KeyboardModifiers modifiers;
    // True stands for exactly one beep. There is no field for the resulting text, because it must
    // stay the same in every case.
    bool beeps;
};

// The list is built on each call, since the forms are made anew for each test and pointers kept
// from an earlier one would dangle. Edit1 is absent because it holds free text.
std::vector<tk::TSpinEdit*> NumberFields() {
    return {Data::Form2->SpinEdit1, Data::Form2->SpinEdit5, Data::Form2->SpinEdit2,
            Data::Form2->SpinEdit3, Data::Form2->SpinEdit4};
}

TEST_F(SettingsDialog, NoModifiedKeyTypesIntoANumberFieldAndRefusedOnesBeep) {
    StartUp();
    OpenDialog();
    // The filter's rule for control characters shows in two cases: Ctrl+M carries a carriage
    // return and beeps, while Ctrl+Q carries another control character and stays silent.
    const std::vector<KeyCase> cases = {
        // Keys with Alt or the system key are accelerators: refused, whatever their text.
        {"Alt+X", Qt::Key_X, "x", Qt::AltModifier, true},
        {"Super+X", Qt::Key_X, "x", Qt::MetaModifier, true},
        {"Alt+Shift+Y", Qt::Key_Y, "Y", Qt::AltModifier | Qt::ShiftModifier, true},
        {"Alt+S, the bench's Start", Qt::Key_S, "s", Qt::AltModifier, true},
        {"Alt+N, the bench's settings", Qt::Key_N, "n", Qt::AltModifier, true},
        {"Alt+1", Qt::Key_1, "1", Qt::AltModifier, true},
        {"Alt+minus", Qt::Key_Minus, "-", Qt::AltModifier, true},
        {"Ctrl+Alt+7", Qt::Key_7, "7", Qt::ControlModifier | Qt::AltModifier, true},
        {"Alt+Enter", Qt::Key_Return, "\r", Qt::AltModifier, true},
        {"AltGr+V", Qt::Key_At, "@", Qt::GroupSwitchModifier, true},
        {"Ctrl+M, Enter's character", Qt::Key_M, "\r", Qt::ControlModifier, true},
        // Keys with Ctrl are shortcuts: their text is never typed, and there is nothing to refuse.
        {"Ctrl+semicolon", Qt::Key_Semicolon, ";", Qt::ControlModifier, false},
        {"Ctrl+Shift+1", Qt::Key_1, "1", Qt::ControlModifier | Qt::ShiftModifier, false},
        {"Ctrl+keypad 5", Qt::Key_5, "5", Qt::ControlModifier | Qt::KeypadModifier, false},
        {"Ctrl+keypad *", Qt::Key_Asterisk, "*", Qt::ControlModifier | Qt::KeypadModifier, false},
        // Keys without text, and editing keys, do what they always did.
        {"Alt+Home", Qt::Key_Home, "", Qt::AltModifier, false},
        {"Ctrl+Q", Qt::Key_Q, QString(QChar(0x11)), Qt::ControlModifier, false},
    };
    for (tk::TSpinEdit* spin : NumberFields()) {
        QLineEdit* field = Field(spin);
        for (const KeyCase& c : cases) {
            // Each case starts from "40" with the cursor at the end and nothing selected, so a key
            // that did type would show: Alt+1 would leave "401".
            spin->SetText("40");
            field->setFocus();
            field->end(false);
            const int before = beeps;
            QTest::sendKeyEvent(QTest::Click, field, c.key, c.text, c.modifiers);
            EXPECT_EQ(spin->Text(), "40") << c.name;
            EXPECT_EQ(beeps, before + (c.beeps ? 1 : 0)) << c.name;
        }
    }
}

TEST_F(SettingsDialog, ComposedAndInputMethodTextGoesThroughTheFilter) {
    StartUp();
    OpenDialog();
    // One commit by an input method. The replaced stretch is counted from the cursor: with the
    // cursor behind "40", start -2 and length 2 cover both digits.
    struct Commit {
        const char* name;
        QString text;
        int replaceFrom, replaceLength;
        std::string result;
        bool beeps;
    };
    // Both marks are derived from the separator in force, so the cases hold under any locale: with
    // "," the refused mark is ".", otherwise it is ",".
    const QString separator = QString::fromStdString(tk::DecimalSeparator());
    const QString otherMark =
        separator == QStringLiteral(",") ? QStringLiteral(".") : QStringLiteral(",");
    // A commit is taken or refused as a whole. "5x" does not leave "405", and a refused "x" over
    // the whole text also leaves the text it was to replace.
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
            // The commit reaches the field as an event of its own, without a key press, so a
            // filter on key presses alone would miss it. A refused commit beeps once, however many
            // characters it has.
            QApplication::sendEvent(field, &commit);
            EXPECT_EQ(spin->Text(), c.result) << c.name;
            EXPECT_EQ(beeps, before + (c.beeps ? 1 : 0)) << c.name;
        }
    }
}

TEST_F(SettingsDialog, EditingShortcutsWorkInANumberField) {
    StartUp();
    OpenDialog();
    QLineEdit* field = Field(Data::Form2->SpinEdit3);
    field->setFocus();
    // The control characters X11 attaches to Ctrl+letter; Ctrl+V as the test library sends it,
    // with the plain letter, must paste just the same.
    auto ctrl = [&](Qt::Key key, char letter) {
        // Maps a letter to its control character by its place in the alphabet: 'a' gives 1, 'c'
        // gives 3, 'v' gives 22.
        QTest::sendKeyEvent(QTest::Click, field, key, QString(QChar(letter - 'a' + 1)),
                            Qt::ControlModifier);
    };
    // Copying needs a selection, and the selection stays after it. The paste below therefore
    // replaces "1260" and gives "12x" alone, and a single undo brings "1260" back.
    ctrl(Qt::Key_A, 'a');
    ctrl(Qt::Key_C, 'c');
    EXPECT_EQ(QApplication::clipboard()->text(), "1260");
    QApplication::clipboard()->setText("12x");
    ctrl(Qt::Key_V, 'v');
    EXPECT_EQ(Data::Form2->SpinEdit3->Text(), "12x");
    ctrl(Qt::Key_Z, 'z');
    EXPECT_EQ(Data::Form2->SpinEdit3->Text(), "1260");
    // The cut leaves the field empty, so the last paste must give exactly "1260".
    ctrl(Qt::Key_A, 'a');
    ctrl(Qt::Key_X, 'x');
    EXPECT_EQ(Data::Form2->SpinEdit3->Text(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "1260");
    QTest::sendKeyEvent(QTest::Click, field, Qt::Key_V, QStringLiteral("v"), Qt::ControlModifier);
    EXPECT_EQ(Data::Form2->SpinEdit3->Text(), "1260");
    EXPECT_EQ(beeps, 0);
}

TEST_F(SettingsDialog, PasteIsNotFilteredAndTheTextReadsAsTheMinimum) {
    StartUp();
    OpenDialog();
    QApplication::clipboard()->setText("12x");
    QLineEdit* field = Field(Data::Form2->SpinEdit1);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Data::Form2->SpinEdit1->Text(), "12x");
    // The pasted text stays as it is, and the value falls back to this field's minimum, 10.
    EXPECT_EQ(Data::Form2->SpinEdit1->Value(), 10);
    EXPECT_EQ(beeps, 0);
    // Leaving keeps text that is no whole number.
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(Data::Form2->SpinEdit1->Text(), "12x");
}

TEST_F(SettingsDialog, LongPastedTextArrivesWhole) {
    StartUp();
    OpenDialog();
    // At 40,002 characters the text is longer than the 32,767 a QLineEdit takes by default, so it
    // arrives whole only if the limit is raised. The ".5" at the end would be missing if the text
    // were cut, and it also makes the text no whole number.
    const QString text = QString(40'000, QChar(u'7')) + QStringLiteral(".5");
    QApplication::clipboard()->setText(text);
    // The casts give both pointers one type, which the braced list needs for the loop.
    for (tk::TWinControl* control : {static_cast<tk::TWinControl*>(Data::Form2->Edit1),
                                     static_cast<tk::TWinControl*>(Data::Form2->SpinEdit1)}) {
        QWidget* field = tk::qt::FocusWidgetOf(*control);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
    EXPECT_EQ(Data::Form2->Edit1->Text(), text.toStdString());
    EXPECT_EQ(Data::Form2->SpinEdit1->Text(), text.toStdString());
    EXPECT_EQ(Data::Form2->SpinEdit1->Value(), 10);
}

TEST_F(SettingsDialog, LeavingByTabOrOkBringsTheValueIntoRange) {
    StartUp();
    OpenDialog();
    TypeInto(Data::Form2->SpinEdit1, "150");
    EXPECT_EQ(Data::Form2->SpinEdit1->Value(), 150); // read as typed, outside the range
    QTest::keyClick(Field(Data::Form2->SpinEdit1), Qt::Key_Tab);
    EXPECT_EQ(Data::Form2->SpinEdit1->Text(), "100");
    // The next field in the Tab order is SpinEdit2, so the Tab both corrected the field and moved
    // on.
    EXPECT_TRUE(Data::Form2->SpinEdit2->Focused());

    TypeInto(Data::Form2->SpinEdit4, "0");
    // Going backwards counts as leaving too: 0 lies below this field's minimum and becomes 1.
    QTest::keyClick(Field(Data::Form2->SpinEdit4), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Data::Form2->SpinEdit4->Text(), "1");

    // Text that is no whole number is not replaced on leaving. It stays for the user to see, while
    // the value reads as the minimum, 100.
    for (const char* text : {"", "-", "12,5", "1 2"}) {
        Data::Form2->SpinEdit3->SetText(text);
        Data::Form2->SpinEdit3->SetFocus();
        QTest::keyClick(Field(Data::Form2->SpinEdit3), Qt::Key_Tab);
        EXPECT_EQ(Data::Form2->SpinEdit3->Text(), text);
        EXPECT_EQ(Data::Form2->SpinEdit3->Value(), 100);
    }

    TypeInto(Data::Form2->SpinEdit2, "5");
    // The click on OK takes the focus from the field before it hides the dialog, so the 5 is
    // raised to 100 on the way.
    QTest::mouseClick(tk::qt::WidgetOf(*Data::Form2->Button1), Qt::LeftButton);
    EXPECT_FALSE(Data::Form2->Visible());
    EXPECT_EQ(Data::Form2->SpinEdit2->Text(), "100");
}

TEST_F(SettingsDialog, CloseBoxAndSwitchingWindowsDoNotLeaveTheField) {
    StartUp();
    OpenDialog();
    TypeInto(Data::Form2->SpinEdit2, "5");
    W(Data::Form2)->close();
    ASSERT_TRUE(WaitFor([] { return W(Main::Form1)->isActiveWindow(); }));
    // Closing by the window frame moves no focus inside the dialog, so the 5 stays although the
    // minimum is 100, and the value is read as typed.
    EXPECT_EQ(Data::Form2->SpinEdit2->Text(), "5");
    EXPECT_EQ(Data::Form2->SpinEdit2->Value(), 5);

    OpenDialog();
    TypeInto(Data::Form2->SpinEdit1, "150");
    testing_support::ClickInto(Main::Form1, QPoint(200, 500));
    ASSERT_TRUE(WaitFor([] { return W(Main::Form1)->isActiveWindow(); }));
    EXPECT_EQ(Data::Form2->SpinEdit1->Text(), "150");
    // The bench gets the number as it stands in the field, so it can receive a value beyond the
    // field's maximum of 100.
    EXPECT_EQ(Main::LowerMarkDistance, 150);
    // Back in the dialog, a Tab leaves the field.
    Data::Form2->Activate();
    ASSERT_TRUE(WaitFor([] { return W(Data::Form2)->isActiveWindow(); }));
    ASSERT_TRUE(Data::Form2->SpinEdit1->Focused());
    QTest::keyClick(Field(Data::Form2->SpinEdit1), Qt::Key_Tab);
    EXPECT_EQ(Data::Form2->SpinEdit1->Text(), "100");
}

TEST_F(SettingsDialog, ClickIntoTheOpenDialogMakesItTheActiveWindowAgain) {
    StartUp();
    OpenDialog();
    testing_support::ClickInto(Main::Form1, QPoint(200, 500));
    // Activation comes through the event loop, so it has to be waited for; without that, the next
    // click could come while the dialog still counts as active.
    ASSERT_TRUE(WaitFor([] { return W(Main::Form1)->isActiveWindow(); }));
    testing_support::ClickInto(Data::Form2, QPoint(20, 200)); // no control there
    EXPECT_TRUE(WaitFor([] { return W(Data::Form2)->isActiveWindow(); }));
    EXPECT_TRUE(Data::Form2->Visible());
}

TEST_F(SettingsDialog, StepButtonTakesTheFocusLeavesTheOtherFieldAndRepeatsWhileHeld) {
    StartUp();
    OpenDialog();
    TypeInto(Data::Form2->SpinEdit1, "150");
    const auto buttons = tk::qt::WidgetOf(*Data::Form2->SpinEdit2)->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 2);
    // The buttons are told apart by their arrows, so the test does not depend on the order in
    // which findChildren lists them.
    QToolButton* up = buttons[0]->arrowType() == Qt::UpArrow ? buttons[0] : buttons[1];
    QToolButton* down = buttons[0]->arrowType() == Qt::UpArrow ? buttons[1] : buttons[0];
    EXPECT_LT(up->y(), down->y());

    // Pressing a step button takes the focus, which leaves the distance field and turns its 150
    // into 100. The step here is 50: 2500 becomes 2550.
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(Data::Form2->SpinEdit1->Text(), "100"); // the distance field was left
    EXPECT_TRUE(Data::Form2->SpinEdit2->Focused());
    EXPECT_EQ(Data::Form2->SpinEdit2->Text(), "2550");

    // Held down: one step at once, the next after 400 ms, then every 100 ms. The repeat timer's
    // own state says when the next step falls due; the test fires it instead of waiting.
    auto* repeat = down->findChild<QTimer*>(QStringLiteral("repeat"));
    ASSERT_NE(repeat, nullptr);
    // Invoking the signal by name runs what is connected to it at once, without waiting for real
    // time.
    const auto fire = [repeat] { QMetaObject::invokeMethod(repeat, "timeout"); };
    QTest::mousePress(down, Qt::LeftButton);
    EXPECT_EQ(Data::Form2->SpinEdit2->Text(), "2500");
    EXPECT_TRUE(repeat->isActive());
    EXPECT_EQ(repeat->interval(), 400);
    // The first repeat makes a step, 2500 to 2450, and shortens the interval from the initial
    // delay to the repeat rate. Later repeats keep that rate.
    fire();
    EXPECT_EQ(Data::Form2->SpinEdit2->Text(), "2450");
    EXPECT_TRUE(repeat->isActive());
    EXPECT_EQ(repeat->interval(), 100);
    fire();
    EXPECT_EQ(Data::Form2->SpinEdit2->Text(), "2400");
    EXPECT_EQ(repeat->interval(), 100);
    // Releasing stops the timer and adds no step of its own.
    QTest::mouseRelease(down, Qt::LeftButton);
    EXPECT_FALSE(repeat->isActive());
    EXPECT_EQ(Data::Form2->SpinEdit2->Text(), "2400");
}

TEST_F(SettingsDialog, OkChangesNoFieldAndTheTextsSurviveHiding) {
    StartUp();
    OpenDialog();
    Data::Form2->Edit1->SetText("3,46 typed freely");
    Data::Form2->SpinEdit4->SetText("11");
    // The handler is called directly, so no focus moves and no field is left. What remains in the
    // fields is therefore the work of OK and hiding alone.
    Data::Form2->Button1Click(nullptr);
    EXPECT_FALSE(Data::Form2->Visible());
    OpenDialog();
    EXPECT_EQ(Data::Form2->Edit1->Text(), "3,46 typed freely");
    EXPECT_EQ(Data::Form2->SpinEdit4->Text(), "11");
    EXPECT_EQ(Data::Form2->SpinEdit4->Value(), 11);
}

} // namespace
