// The settings dialog and its number fields, driven with real key presses and clicks.

#include "Fixture.h"

#include <functional>
#include <string>
#include <vector>

using testing_support::WaitFor;

namespace {

class SettingsDialog : public testing_support::WindowsTest {};

std::vector<tk::TSpinEdit*> NumberFields() {
    return {Data::Form2->SpinEdit1, Data::Form2->SpinEdit5, Data::Form2->SpinEdit2,
            Data::Form2->SpinEdit3, Data::Form2->SpinEdit4};
}

TEST_F(SettingsDialog, WindowHasItsClientSize) {
    StartUp();
    OpenDialog();
    EXPECT_EQ(drive::ClientSize(*Data::Form2), (tk::TSize{275, 228}));
}

TEST_F(SettingsDialog, FrameIsADialogsWithTheCloseBoxOnly) {
    StartUp();
    OpenDialog();
    const drive::Frame frame = drive::FrameOf(*Data::Form2);
    EXPECT_TRUE(frame.titleBar);
    EXPECT_TRUE(frame.dialog);
    EXPECT_FALSE(frame.sizable);
    EXPECT_FALSE(frame.minimizeBox);
    EXPECT_FALSE(frame.maximizeBox);
    EXPECT_TRUE(frame.closeBox);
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
    for (const tk::TWinControl* control : windowed) {
        const tk::TRect bounds = control->BoundsRect();
        EXPECT_EQ(drive::Bounds(*control), bounds) << control->AccessibleName();
        EXPECT_TRUE(drive::Reaches(*Data::Form2, bounds.Left + bounds.Width / 2,
                                   bounds.Top + bounds.Height / 2, *control))
            << control->AccessibleName();
    }
    const drive::Snapshot image(*Data::Form2);
    const std::uint32_t face = drive::Rgb(tk::clBtnFace);
    for (const tk::TLabel* label :
         {Data::Form2->Label1, Data::Form2->Label2, Data::Form2->Label3, Data::Form2->Label4,
          Data::Form2->Label5, Data::Form2->Label6}) {
        int ink = 0;
        for (int y = label->Top(); y < label->Top() + label->Height(); ++y)
            for (int x = label->Left(); x < label->Left() + label->Width(); ++x)
                ink += image.At(x, y) != face ? 1 : 0;
        EXPECT_GT(ink, 20) << label->Caption();
        EXPECT_LE(label->Left() + label->Width(), Data::Form2->SpinEdit1->Left())
            << label->Caption();
    }
}

TEST_F(SettingsDialog, FocusStartsOnOkTabFollowsTheOrderAndComesBackOnReShow) {
    StartUp();
    OpenDialog();
    EXPECT_TRUE(Data::Form2->Button1->Focused());
    const std::vector<tk::TWinControl*> order = {
        Data::Form2->Edit1,     Data::Form2->SpinEdit1, Data::Form2->SpinEdit2,
        Data::Form2->SpinEdit3, Data::Form2->SpinEdit4, Data::Form2->SpinEdit5,
        Data::Form2->Button1,
    };
    for (tk::TWinControl* control : order) {
        drive::PressFocused(drive::Key::Tab);
        EXPECT_TRUE(control->Focused()) << control->AccessibleName();
    }
    Data::Form2->SpinEdit3->SetFocus();
    drive::CloseBox(*Data::Form2);
    ASSERT_TRUE(WaitFor([] { return drive::IsActive(*Main::Form1); }));
    OpenDialog();
    EXPECT_TRUE(Data::Form2->SpinEdit3->Focused());
}

TEST_F(SettingsDialog, EnterOrSpaceOnOkHidesTheDialogAndEscapeDoesNothing) {
    StartUp();
    for (drive::Key key : {drive::Key::Return, drive::Key::Space}) {
        OpenDialog();
        ASSERT_TRUE(Data::Form2->Button1->Focused());
        drive::Press(*Data::Form2->Button1, drive::Key::Escape);
        EXPECT_TRUE(Data::Form2->Visible());
        drive::Press(*Data::Form2->Button1, key);
        EXPECT_FALSE(Data::Form2->Visible()) << static_cast<int>(key);
    }
}

struct StepCase {
    const char* text;
    drive::Key key;
    const char* result;
};

TEST_F(SettingsDialog, ArrowKeysStepFromTheTextAndEndInsideTheRange) {
    StartUp();
    OpenDialog();
    const std::vector<StepCase> cases = {
        {"98", drive::Key::Up, "100"},  {"42", drive::Key::Up, "47"},
        {"", drive::Key::Up, "15"},     {"150", drive::Key::Up, "100"},
        {"", drive::Key::Down, "10"},   {"150", drive::Key::Down, "100"},
        {"12", drive::Key::Down, "10"}, {"12x", drive::Key::Up, "15"},
        {"-7", drive::Key::Up, "10"},
    };
    for (const auto& c : cases) {
        Data::Form2->SpinEdit1->SetText(c.text);
        Data::Form2->SpinEdit1->SetFocus();
        drive::Press(*Data::Form2->SpinEdit1, c.key);
        EXPECT_EQ(Data::Form2->SpinEdit1->Text(), c.result)
            << c.text << (c.key == drive::Key::Up ? " Up" : " Down");
    }
    EXPECT_EQ(beeps, 0);
}

// Shift and Control leave the arrows stepping; with Alt they are system keys, which never step
// (Windows delivers them past the field).
TEST_F(SettingsDialog, ArrowKeysWithAltDoNotStep) {
    StartUp();
    OpenDialog();
    struct ModifiedStep {
        drive::Key key;
        unsigned modifiers;
        const char* result;
    };
    const std::vector<ModifiedStep> cases = {
        {drive::Key::Up, drive::Shift, "55"},
        {drive::Key::Down, drive::Shift, "45"},
        {drive::Key::Up, drive::Ctrl, "55"},
        {drive::Key::Down, drive::Ctrl, "45"},
        {drive::Key::Up, drive::Alt, "50"},
        {drive::Key::Down, drive::Alt, "50"},
        {drive::Key::Up, drive::Alt | drive::Shift, "50"},
    };
    for (const auto& c : cases) {
        Data::Form2->SpinEdit1->SetText("50");
        Data::Form2->SpinEdit1->SetFocus();
        drive::Press(*Data::Form2->SpinEdit1, c.key, c.modifiers);
        EXPECT_EQ(Data::Form2->SpinEdit1->Text(), c.result)
            << (c.key == drive::Key::Up ? "Up" : "Down") << " with modifiers " << c.modifiers;
    }
}

TEST_F(SettingsDialog, TypingAcceptsDigitsSignsAndTheSeparatorAndBeepsAtTheRest) {
    StartUp();
    OpenDialog();
    drive::Retype(*Data::Form2->SpinEdit3, "12");
    EXPECT_EQ(Data::Form2->SpinEdit3->Text(), "12");
    // The decimal mark that is not the user's separator is refused as any other character.
    const std::string otherMark = tk::DecimalSeparator() == "," ? "." : ",";
    for (const std::string& refused : std::vector<std::string>{"a", " ", otherMark + "x", "*"}) {
        const int before = beeps;
        drive::Type(*Data::Form2->SpinEdit3, refused);
        EXPECT_EQ(Data::Form2->SpinEdit3->Text(), "12") << refused;
        EXPECT_GT(beeps, before) << refused;
    }
    int before = beeps;
    drive::Press(*Data::Form2->SpinEdit3, drive::Key::Return);
    EXPECT_EQ(beeps, before + 1);
    EXPECT_EQ(Data::Form2->SpinEdit3->Text(), "12");
    EXPECT_TRUE(Data::Form2->Visible());

    before = beeps;
    drive::Type(*Data::Form2->SpinEdit3, "-+");
    EXPECT_EQ(Data::Form2->SpinEdit3->Text(), "12-+");
    EXPECT_EQ(Data::Form2->SpinEdit3->Value(), 100);
    // The user's decimal separator is a permitted keystroke; the text then reads as the minimum.
    drive::Retype(*Data::Form2->SpinEdit3, "12" + tk::DecimalSeparator() + "5");
    EXPECT_EQ(Data::Form2->SpinEdit3->Text(), "12" + tk::DecimalSeparator() + "5");
    EXPECT_EQ(Data::Form2->SpinEdit3->Value(), 100);
    EXPECT_EQ(beeps, before);
}

// A key press as the window system delivers it: the key, the text it produces (X11 gives the
// control character for Ctrl+letter; AltGr comes as the group switch, not as Alt) and the
// modifiers held. Windows makes the characters from the key and the layout instead.
struct KeyCase {
    const char* name;
    drive::Key key;
    const char* text;
    unsigned modifiers;
    bool beeps;
    // WINDOWS_SPECIFIC: Alt+key comes as WM_SYSCHAR, which the dialog manager takes as a
    // mnemonic and never hands to the field, so the field has nothing to refuse; Ctrl+Alt is
    // AltGr there, and the US layout has no character on those keys.
    bool beepsOnWindows;
};

TEST_F(SettingsDialog, NoModifiedKeyTypesIntoANumberFieldAndRefusedOnesBeep) {
    StartUp();
    OpenDialog();
    using drive::Alt;
    using drive::AltGr;
    using drive::Char;
    using drive::Ctrl;
    using drive::Keypad;
    using drive::Meta;
    using drive::Shift;
    const std::vector<KeyCase> cases = {
        // Keys with Alt or the system key are accelerators: refused, whatever their text.
        {"Alt+X", Char('X'), "x", Alt, true, false},
        {"Super+X", Char('X'), "x", Meta, true, true},
        {"Alt+Shift+Y", Char('Y'), "Y", Alt | Shift, true, false},
        {"Alt+S, the bench's Start", Char('S'), "s", Alt, true, false},
        {"Alt+N, the bench's settings", Char('N'), "n", Alt, true, false},
        {"Alt+1", Char('1'), "1", Alt, true, false},
        {"Alt+minus", drive::Key::Minus, "-", Alt, true, false},
        {"Ctrl+Alt+7", Char('7'), "7", Ctrl | Alt, true, false},
        {"Alt+Enter", drive::Key::Return, "\r", Alt, true, false},
        {"AltGr+V", Char('V'), "@", AltGr, true, true},
        {"Ctrl+M, Enter's character", Char('M'), "\r", Ctrl, true, true},
        // Keys with Ctrl are shortcuts: their text is never typed, and there is nothing to refuse.
        {"Ctrl+semicolon", drive::Key::Semicolon, ";", Ctrl, false, false},
        {"Ctrl+Shift+1", Char('1'), "1", Ctrl | Shift, false, false},
        {"Ctrl+keypad 5", Char('5'), "5", Ctrl | Keypad, false, false},
        {"Ctrl+keypad *", drive::Key::Asterisk, "*", Ctrl | Keypad, false, false},
        // Keys without text, and editing keys, do what they always did.
        {"Alt+Home", drive::Key::Home, "", Alt, false, false},
        {"Ctrl+Q", Char('Q'), "\x11", Ctrl, false, false},
    };
    for (tk::TSpinEdit* spin : NumberFields()) {
        for (const KeyCase& c : cases) {
            spin->SetText("40");
            spin->SetFocus();
            drive::CaretToEnd(*spin);
            const int before = beeps;
            drive::PressWithText(*spin, c.key, c.text, c.modifiers);
            EXPECT_EQ(spin->Text(), "40") << c.name;
            const bool beeped = testing_support::OnWindows() ? c.beepsOnWindows : c.beeps;
            EXPECT_EQ(beeps, before + (beeped ? 1 : 0)) << c.name;
        }
    }
}

TEST_F(SettingsDialog, EditingShortcutsWorkInANumberField) {
    StartUp();
    OpenDialog();
    tk::TSpinEdit* field = Data::Form2->SpinEdit3;
    field->SetFocus();
    // The control characters X11 attaches to Ctrl+letter; Ctrl+V as the test library sends it,
    // with the plain letter, must paste just the same.
    auto ctrl = [&](char letter) {
        drive::PressWithText(*field, drive::Char(letter),
                             std::string(1, static_cast<char>(letter - 'a' + 1)), drive::Ctrl);
    };
    ctrl('a');
    ctrl('c');
    EXPECT_EQ(drive::ClipboardText(), "1260");
    drive::SetClipboardText("12x");
    ctrl('v');
    EXPECT_EQ(Data::Form2->SpinEdit3->Text(), "12x");
    ctrl('z');
    EXPECT_EQ(Data::Form2->SpinEdit3->Text(), "1260");
    ctrl('a');
    ctrl('x');
    EXPECT_EQ(Data::Form2->SpinEdit3->Text(), "");
    EXPECT_EQ(drive::ClipboardText(), "1260");
    drive::PressWithText(*field, drive::Char('V'), "v", drive::Ctrl);
    EXPECT_EQ(Data::Form2->SpinEdit3->Text(), "1260");
    EXPECT_EQ(beeps, 0);
}

TEST_F(SettingsDialog, PasteIsNotFilteredAndTheTextReadsAsTheMinimum) {
    StartUp();
    OpenDialog();
    drive::SetClipboardText("12x");
    tk::TSpinEdit* field = Data::Form2->SpinEdit1;
    field->SetFocus();
    drive::SelectAll(*field);
    drive::Press(*field, drive::Char('V'), drive::Ctrl);
    EXPECT_EQ(Data::Form2->SpinEdit1->Text(), "12x");
    EXPECT_EQ(Data::Form2->SpinEdit1->Value(), 10);
    EXPECT_EQ(beeps, 0);
    // Leaving keeps text that is no whole number.
    drive::Press(*field, drive::Key::Tab);
    EXPECT_EQ(Data::Form2->SpinEdit1->Text(), "12x");
}

TEST_F(SettingsDialog, LongPastedTextArrivesWhole) {
    StartUp();
    OpenDialog();
    std::string text(40'002, '7');
    text[40'000] = '.';
    text[40'001] = '5';
    drive::SetClipboardText(text);
    for (tk::TWinControl* control : {static_cast<tk::TWinControl*>(Data::Form2->Edit1),
                                     static_cast<tk::TWinControl*>(Data::Form2->SpinEdit1)}) {
        control->SetFocus();
        drive::Press(*control, drive::Char('A'), drive::Ctrl);
        drive::Press(*control, drive::Char('V'), drive::Ctrl);
    }
    // Compared without printing forty thousand characters when they differ.
    for (tk::TWinControl* control : {static_cast<tk::TWinControl*>(Data::Form2->Edit1),
                                     static_cast<tk::TWinControl*>(Data::Form2->SpinEdit1)}) {
        const std::string got = control == Data::Form2->Edit1 ? Data::Form2->Edit1->Text()
                                                              : Data::Form2->SpinEdit1->Text();
        EXPECT_EQ(got.size(), text.size()) << control->AccessibleName();
        EXPECT_TRUE(got == text) << control->AccessibleName() << ": " << got.substr(0, 20) << "..."
                                 << got.substr(got.size() > 20 ? got.size() - 20 : 0);
    }
    EXPECT_EQ(Data::Form2->SpinEdit1->Value(), 10);
}

TEST_F(SettingsDialog, LeavingByTabOrOkBringsTheValueIntoRange) {
    StartUp();
    OpenDialog();
    drive::Retype(*Data::Form2->SpinEdit1, "150");
    EXPECT_EQ(Data::Form2->SpinEdit1->Value(), 150); // read as typed, outside the range
    drive::Press(*Data::Form2->SpinEdit1, drive::Key::Tab);
    EXPECT_EQ(Data::Form2->SpinEdit1->Text(), "100");
    EXPECT_TRUE(Data::Form2->SpinEdit2->Focused());

    drive::Retype(*Data::Form2->SpinEdit4, "0");
    drive::Press(*Data::Form2->SpinEdit4, drive::Key::Backtab, drive::Shift);
    EXPECT_EQ(Data::Form2->SpinEdit4->Text(), "1");

    for (const char* text : {"", "-", "12,5", "1 2"}) {
        Data::Form2->SpinEdit3->SetText(text);
        Data::Form2->SpinEdit3->SetFocus();
        drive::Press(*Data::Form2->SpinEdit3, drive::Key::Tab);
        EXPECT_EQ(Data::Form2->SpinEdit3->Text(), text);
        EXPECT_EQ(Data::Form2->SpinEdit3->Value(), 100);
    }

    drive::Retype(*Data::Form2->SpinEdit2, "5");
    drive::Click(*Data::Form2->Button1);
    EXPECT_FALSE(Data::Form2->Visible());
    EXPECT_EQ(Data::Form2->SpinEdit2->Text(), "100");
}

TEST_F(SettingsDialog, CloseBoxAndSwitchingWindowsDoNotLeaveTheField) {
    StartUp();
    OpenDialog();
    drive::Retype(*Data::Form2->SpinEdit2, "5");
    drive::CloseBox(*Data::Form2);
    ASSERT_TRUE(WaitFor([] { return drive::IsActive(*Main::Form1); }));
    EXPECT_EQ(Data::Form2->SpinEdit2->Text(), "5");
    EXPECT_EQ(Data::Form2->SpinEdit2->Value(), 5);

    OpenDialog();
    drive::Retype(*Data::Form2->SpinEdit1, "150");
    drive::ClickAt(*Main::Form1, 200, 500);
    ASSERT_TRUE(WaitFor([] { return drive::IsActive(*Main::Form1); }));
    EXPECT_EQ(Data::Form2->SpinEdit1->Text(), "150");
    EXPECT_EQ(Main::LowerMarkDistance, 150);
    // Back in the dialog, a Tab leaves the field.
    Data::Form2->Activate();
    ASSERT_TRUE(WaitFor([] { return drive::IsActive(*Data::Form2); }));
    ASSERT_TRUE(Data::Form2->SpinEdit1->Focused());
    drive::Press(*Data::Form2->SpinEdit1, drive::Key::Tab);
    EXPECT_EQ(Data::Form2->SpinEdit1->Text(), "100");
}

TEST_F(SettingsDialog, ClickIntoTheOpenDialogMakesItTheActiveWindowAgain) {
    StartUp();
    OpenDialog();
    drive::ClickAt(*Main::Form1, 200, 500);
    ASSERT_TRUE(WaitFor([] { return drive::IsActive(*Main::Form1); }));
    drive::ClickAt(*Data::Form2, 20, 200); // no control there
    EXPECT_TRUE(WaitFor([] { return drive::IsActive(*Data::Form2); }));
    EXPECT_TRUE(Data::Form2->Visible());
}

TEST_F(SettingsDialog, StepButtonTakesTheFocusLeavesTheOtherFieldAndRepeatsWhileHeld) {
    StartUp();
    OpenDialog();
    drive::Retype(*Data::Form2->SpinEdit1, "150");
    tk::TSpinEdit& spin = *Data::Form2->SpinEdit2;
    EXPECT_LT(drive::StepButtonRect(spin, +1).Top, drive::StepButtonRect(spin, -1).Top);

    drive::PressStep(spin, +1);
    drive::ReleaseStep(spin, +1);
    EXPECT_EQ(Data::Form2->SpinEdit1->Text(), "100"); // the distance field was left
    EXPECT_TRUE(spin.Focused());
    EXPECT_EQ(spin.Text(), "2550");

    // Held down: one step at once, then one each time the repeat falls due (the test makes it
    // due instead of waiting), none after the release.
    drive::PressStep(spin, -1);
    EXPECT_EQ(spin.Text(), "2500");
    EXPECT_TRUE(drive::StepRepeating(spin, -1));
    drive::RepeatStepNow(spin, -1);
    EXPECT_EQ(spin.Text(), "2450");
    EXPECT_TRUE(drive::StepRepeating(spin, -1));
    drive::RepeatStepNow(spin, -1);
    EXPECT_EQ(spin.Text(), "2400");
    drive::ReleaseStep(spin, -1);
    EXPECT_FALSE(drive::StepRepeating(spin, -1));
    EXPECT_EQ(spin.Text(), "2400");
}

TEST_F(SettingsDialog, OkChangesNoFieldAndTheTextsSurviveHiding) {
    StartUp();
    OpenDialog();
    Data::Form2->Edit1->SetText("3,46 typed freely");
    Data::Form2->SpinEdit4->SetText("11");
    Data::Form2->Button1Click(nullptr);
    EXPECT_FALSE(Data::Form2->Visible());
    OpenDialog();
    EXPECT_EQ(Data::Form2->Edit1->Text(), "3,46 typed freely");
    EXPECT_EQ(Data::Form2->SpinEdit4->Text(), "11");
    EXPECT_EQ(Data::Form2->SpinEdit4->Value(), 11);
}

} // namespace
