// The number field's rules as the Windows back end carries them out, driven with the messages
// the system would send to a hidden window: what typing leaves in the EDIT, when the field
// beeps, steps and is left. The rules themselves are checked in the toolkit's own tests.

#include "toolkit/win32/FormWindow.h"
#include "toolkit/win32/NativeControls.h"
#include "toolkit/win32/NumberField.h"
#include "toolkit/win32/WideText.h"

#include "KeyPress.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace tk::win32;

// A host that ignores whatever the form reports, for tests that look at a control rather than at
// its form. ClosingForm builds on it and overrides the one call it needs.
class QuietForm : public FormHost {
public:
    void PaintGraphics(HDC, const RECT&) override {}
    void Activated() override {}
    void Painted() override {}
    void Moved() override {}
    void QuietPeriodOver() override {}
    void CloseRequested() override {}
    void Hidden() override {}
    void RegionalSettingsChanged() override {}
    void DpiChanged() override {}
};

// Stands in for the field's owner and notes what the field asks of it. Nothing here changes the
// field's text, so a step shows up only in the steps list.
class RecordingField : public NumberFieldHost {
public:
    // The tests expect +1 for up and -1 for down, kept in the order they came.
    void StepBy(int direction) override { steps.push_back(direction); }
    void Leave() override { ++leaves; }
    std::string DecimalSeparator() const override { return separator; }
    void Beep() override { ++beeps; }

    std::vector<int> steps;
    int leaves = 0;
    int beeps = 0;
    // Handed out as it stands at each call, so a test may change it after the field is built. It
    // is UTF-8 and can take more than one byte.
    std::string separator = ".";
};

class NativeNumberField : public ::testing::Test {
protected:
    // The form comes first, since the field is built on it. It is never shown: the tests send
    // their messages straight to the handles.
    void SetUp() override {
        form = std::make_unique<FormWindow>(formHost, FrameStyle::Dialog);
        field = std::make_unique<NumberField>(*form, host, RECT{184, 48, 241, 70});
    }

    // Sends one WM_CHAR per UTF-16 unit, so a character beyond the basic plane arrives as two
    // messages. SendMessageW returns only after the EDIT has handled each one, so the result can
    // be checked right away.
    void Type(const std::wstring& text) {
        for (wchar_t c : text)
            SendMessageW(field->Edit(), WM_CHAR, c, 1);
    }

    // Finds a step button by its place in the enumeration: the tests take 0 as the up button and 1
    // as the down button. An index past the last one found gives nullptr, which callers assert
    // against.
    HWND StepButton(int index) {
        std::vector<HWND> found;
        EnumChildWindows(
            form->Handle(),
            [](HWND child, LPARAM list) {
                // The lambda must capture nothing to serve as a Windows callback, so the list
                // travels through the LPARAM. The name compared must match the class the buttons
                // are registered under, or none is found.
                wchar_t name[64] = {};
                GetClassNameW(child, name, 64);
                if (std::wstring(name) == L"KalvornStepButton")
                    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
                // FALSE would end the enumeration at the first child.
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return index < static_cast<int>(found.size()) ? found[static_cast<std::size_t>(index)]
                                                      : nullptr;
    }

    // The order matters at the end: members go in reverse, so the field goes before the form it
    // sits on, and both before the hosts they report to.
    QuietForm formHost;
    RecordingField host;
    std::unique_ptr<FormWindow> form;
    std::unique_ptr<NumberField> field;
};

// What is typed is UTF-16, as WM_CHAR carries it; the separator and the expected text are UTF-8,
// as the field's interface has them.
struct TypingCase {
    const char* name;
    std::wstring typed;
    const char* separator;
    const char* text;
    int beeps;
};

// The fixture already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class NativeTyping : public NativeNumberField, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(NativeTyping, LeavesTheAcceptedCharacters) {
    const TypingCase& row = GetParam();
    host.separator = row.separator;
    Type(row.typed);
    EXPECT_EQ(field->Text(), row.text);
    EXPECT_EQ(host.beeps, row.beeps);
    EXPECT_TRUE(host.steps.empty());
}

// With a comma as separator, "1.5" keeps the 1, refuses the point with one beep and keeps the 5:
// "15". The literals around U+066B are split because a hex escape would otherwise swallow the 5
// that follows.
INSTANTIATE_TEST_SUITE_P(
    Rows, NativeTyping,
    ::testing::Values(TypingCase{"Digits", L"120", ".", "120", 0},
                      TypingCase{"Signs", L"-+5", ".", "-+5", 0},
                      TypingCase{"LetterRefused", L"1a2", ".", "12", 1},
                      TypingCase{"BlankRefused", L"1 2", ".", "12", 1},
                      TypingCase{"SeparatorOfTheLocale", L"1,5", ",", "1,5", 0},
                      TypingCase{"PointWhenTheLocaleHasComma", L"1.5", ",", "15", 1},
                      TypingCase{"EnterRefused", L"12\r", ".", "12", 1},
                      TypingCase{"BackspaceEdits", L"12\b", ".", "1", 0},
                      TypingCase{"NonAsciiSeparator",
                                 L"1\x066B"
                                 L"5",
                                 "\xD9\xAB",
                                 "1\xD9\xAB"
                                 "5",
                                 0},
                      // A character beyond the basic plane comes as two halves and is refused once.
                      TypingCase{"SurrogatePairRefusedOnce", L"1\xD83D\xDE00", ".", "1", 1}),
    [](const ::testing::TestParamInfo<TypingCase>& row) { return std::string(row.param.name); });

// The form's window takes the field's windows with it when it goes first: the field lets go of
// them then, and has no stale handle to destroy or to reach through later.
TEST_F(NativeNumberField, LetsGoOfItsWindowsWhenTheFormsWindowGoesFirst) {
    // Kept from before, because the field gives no handle once the window is gone.
    HWND edit = field->Edit();
    ASSERT_NE(StepButton(0), nullptr);
    ASSERT_TRUE(DestroyWindow(form->Handle()));
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(field->Edit(), nullptr);
    field.reset(); // must not touch the windows that are gone
}

TEST_F(NativeNumberField, AltKeysTypeNothing) {
    // Bit 29 of the LPARAM says that Alt is held, as the system sets it for WM_SYSCHAR.
    SendMessageW(field->Edit(), WM_SYSCHAR, L'5', 1 | (1 << 29));
    EXPECT_EQ(field->Text(), "");
}

// The letter and the blank would each be refused if typed. A paste arrives as one WM_PASTE, and
// its text stands whole, without a beep.
TEST_F(NativeNumberField, PasteIsNotFiltered) {
    // The clipboard needs an owner window: after opening it with none, EmptyClipboard would leave
    // it ownerless and SetClipboardData would fail.
    ASSERT_TRUE(OpenClipboard(form->Handle()));
    EmptyClipboard();
    const std::wstring pasted = L"0x1A 7";
    // The clipboard takes movable memory, and the text needs room for its terminating null.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (pasted.size() + 1) * sizeof(wchar_t));
    ASSERT_NE(memory, nullptr);
    auto* target = static_cast<wchar_t*>(GlobalLock(memory));
    std::copy(pasted.c_str(), pasted.c_str() + pasted.size() + 1, target);
    GlobalUnlock(memory);
    // From here on the system owns the memory, so the test does not free it.
    ASSERT_NE(SetClipboardData(CF_UNICODETEXT, memory), nullptr);
    // Closed before the paste, since the EDIT has to open the clipboard itself.
    CloseClipboard();

    SendMessageW(field->Edit(), WM_PASTE, 0, 0);
    EXPECT_EQ(field->Text(), "0x1A 7");
    EXPECT_EQ(host.beeps, 0);
}

TEST_F(NativeNumberField, UpAndDownKeysStep) {
    SendMessageW(field->Edit(), WM_KEYDOWN, VK_UP, 1);
    SendMessageW(field->Edit(), WM_KEYDOWN, VK_DOWN, 1);
    SendMessageW(field->Edit(), WM_KEYDOWN, VK_UP, 1);
    EXPECT_EQ(host.steps, (std::vector<int>{+1, -1, +1}));
}

TEST_F(NativeNumberField, EnterStaysWithTheFieldAndTabWithTheDialogManager) {
    // The dialog manager asks a control about one key by passing the message in the LPARAM.
    // DLGC_WANTMESSAGE in the answer keeps Enter from going to a default button.
    MSG enter{field->Edit(), WM_KEYDOWN, VK_RETURN, 1, 0, {}};
    const auto code =
        SendMessageW(field->Edit(), WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter));
    EXPECT_NE(code & DLGC_WANTMESSAGE, 0);
    MSG tab{field->Edit(), WM_KEYDOWN, VK_TAB, 1, 0, {}};
    const auto tabCode =
        SendMessageW(field->Edit(), WM_GETDLGCODE, VK_TAB, reinterpret_cast<LPARAM>(&tab));
    EXPECT_EQ(tabCode & (DLGC_WANTMESSAGE | DLGC_WANTTAB | DLGC_WANTALLKEYS), 0);
}

// A press is the button going down and up again: two messages, one step.
TEST_F(NativeNumberField, StepButtonsStepOncePerPress) {
    HWND up = StepButton(0);
    HWND down = StepButton(1);
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    SendMessageW(up, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(up, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    SendMessageW(down, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(down, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(host.steps, (std::vector<int>{+1, -1}));
}

// WM_KILLFOCUS names the window that gets the focus, or null if there is none. The messages are
// sent by hand, so no focus really moves. Only the sibling on the field's own form counts as
// leaving.
TEST_F(NativeNumberField, OnlyAMoveToAControlOfTheSameWindowLeaves) {
    HWND sibling = CreateEdit(*form, RECT{184, 16, 225, 37});
    QuietForm otherHost;
    FormWindow other(otherHost, FrameStyle::Single);
    HWND elsewhere = CreateEdit(other, RECT{0, 0, 40, 20});

    SendMessageW(field->Edit(), WM_KILLFOCUS, 0, 0); // the program lost the activation
    SendMessageW(field->Edit(), WM_KILLFOCUS, reinterpret_cast<WPARAM>(elsewhere), 0);
    SendMessageW(field->Edit(), WM_KILLFOCUS, reinterpret_cast<WPARAM>(other.Handle()), 0);
    EXPECT_EQ(host.leaves, 0);
    SendMessageW(field->Edit(), WM_KILLFOCUS, reinterpret_cast<WPARAM>(sibling), 0);
    EXPECT_EQ(host.leaves, 1);
}

// The lines come back joined by a single "\n", with no empty line before the first and no line end
// after the last.
TEST(NativeMemo, AppendsLines) {
    QuietForm host;
    FormWindow form(host, FrameStyle::Single);
    HWND memo = CreateMemo(form, RECT{8, 136, 105, 233});
    AppendMemoLine(memo, "2.77 mm");
    AppendMemoLine(memo, "3.01 mm");
    EXPECT_EQ(MemoText(memo), "2.77 mm\n3.01 mm");
}

// The log between two buttons in the tab order, as on the bench, driven with keys through the
// program's message loop.
class NativeMemoKeys : public ::testing::Test {
protected:
    class ClosingForm : public QuietForm {
    public:
        void CloseRequested() override { ++closes; }
        int closes = 0;
    };

    // A failed assertion here keeps the test body from running; TearDown still hides the form.
    void SetUp() override {
        before = CreateButton(form, "&Start", RECT{8, 40, 83, 65}, {});
        memo = CreateMemo(form, RECT{8, 136, 105, 233});
        after = CreateButton(form, "Start/Stop", RECT{8, 80, 81, 105}, {});
        // The dialog manager walks the children in their z-order.
        SetWindowPos(before, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // The second argument is the window to be placed behind, so each call relies on the one
        // before it: the order becomes before, memo, after.
        SetWindowPos(memo, before, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SetWindowPos(after, memo, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SetMemoText(memo, "Memo1");
        form.Show();
        ASSERT_EQ(GetActiveWindow(), form.Handle());
    }
    void TearDown() override { form.Hide(); }

    // Equal ends mean a bare caret with nothing selected. The ends are read through pointers
    // because the message's return value has only 16 bits for each.
    std::pair<DWORD, DWORD> Selection() const {
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }

    ClosingForm host;
    FormWindow form{host, FrameStyle::Single};
    HWND before = nullptr;
    HWND memo = nullptr;
    HWND after = nullptr;
};

// The rows are built before any window exists, so they name the expected focus instead of holding
// a handle.
enum class Focus { Before, Memo, After };

struct MemoKeyCase {
    const char* name;
    WPARAM key;
    bool shift;
    Focus focus;
    const char* text;
    DWORD caret; // in the EDIT's characters, a line end counting two
};

// GoogleTest finds this by its argument type and prints the row's name instead of its raw bytes.
void PrintTo(const MemoKeyCase& row, std::ostream* out) {
    *out << row.name;
}

class NativeMemoKey : public NativeMemoKeys, public ::testing::WithParamInterface<MemoKeyCase> {};

TEST_P(NativeMemoKey, DoesWhatTheKeyDoesInTheLog) {
    const MemoKeyCase& row = GetParam();
    SetFocus(memo);
    // Puts the caret behind the five characters of "Memo1", the starting point for the carets in
    // the rows.
    SendMessageW(memo, EM_SETSEL, 5, 5);
    ASSERT_EQ(GetFocus(), memo);

    tk::win32::testing::PressKey(row.key, row.shift);

    const HWND expected = row.focus == Focus::Before  ? before
                          : row.focus == Focus::After ? after
                                                      : memo;
    EXPECT_EQ(GetFocus(), expected);
    EXPECT_EQ(MemoText(memo), row.text);
    EXPECT_EQ(Selection(), std::make_pair(row.caret, row.caret));
    EXPECT_EQ(host.closes, 0);
    EXPECT_TRUE(form.Visible());
}

// Enter moves the caret from 5 to 7, because the EDIT stores a carriage return and a line feed
// where MemoText gives one "\n". The Tab rows keep text and caret, so the key moved the focus
// without also being typed.
INSTANTIATE_TEST_SUITE_P(
    Rows, NativeMemoKey,
    ::testing::Values(MemoKeyCase{"TabMovesOn", VK_TAB, false, Focus::After, "Memo1", 5},
                      MemoKeyCase{"ShiftTabMovesBack", VK_TAB, true, Focus::Before, "Memo1", 5},
                      MemoKeyCase{"EscapeDoesNothing", VK_ESCAPE, false, Focus::Memo, "Memo1", 5},
                      MemoKeyCase{"EnterMakesANewLine", VK_RETURN, false, Focus::Memo, "Memo1\n",
                                  7},
                      MemoKeyCase{"LeftMovesTheCaret", VK_LEFT, false, Focus::Memo, "Memo1", 4},
                      MemoKeyCase{"ALetterIsTyped", 'X', false, Focus::Memo, "Memo1x", 6}),
    [](const ::testing::TestParamInfo<MemoKeyCase>& row) { return std::string(row.param.name); });

// On tabbing in, the dialog manager selects the whole text of a control that asks for it, and the
// next key typed would then replace the log. The caret set at 2 must still be there, not a
// selection from 0 to 5.
TEST_F(NativeMemoKeys, TabbingInSelectsNothing) {
    SendMessageW(memo, EM_SETSEL, 2, 2);
    SetFocus(before);
    tk::win32::testing::PressKey(VK_TAB);
    ASSERT_EQ(GetFocus(), memo);
    EXPECT_EQ(Selection(), std::make_pair(DWORD{2}, DWORD{2}));
}

} // namespace
