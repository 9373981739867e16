// The toolkit core's rules that both back ends carry out, checked without a window system: what a
// key press types, a step button held down, what counts as leaving a number field, which period a
// timer's interval gives, the etched frame's and the ellipse's lines, and the error box's caption
// and text.

#include "ErrorBox.h"
#include "Painting.h"
#include "SpinText.h"
#include "StepRepeat.h"
#include "TimerPeriod.h"
#include "Typing.h"
#include "toolkit/Application.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tk {
// Failures show a row as "y: pen brush pen", each run as left+width.
void PrintTo(const TEllipseRow& row, std::ostream* out) {
    *out << row.Y << ":";
    for (const TPixelRun& run : {row.LeftPen, row.Brush, row.RightPen})
        *out << " " << run.Left << "+" << run.Width;
}
} // namespace tk

namespace {

using tk::TTyping;
using Key = tk::TKeyName;

// ---- Typing
// ---------------------------------------------------------------------------------------

struct KeyCase {
    const char* name;
    tk::TKeyStroke key;
    const char* separator;
    TTyping edit;   // into a single-line edit or a memo
    TTyping number; // into a number field
};

std::ostream& operator<<(std::ostream& out, const KeyCase& c) {
    return out << c.name;
}

class KeyPress : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyPress, TypesWhatTheRulesSay) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(tk::EditTyping(c.key), c.edit);
    EXPECT_EQ(tk::NumberFieldTyping(c.key, c.separator), c.number);
}

// Text as the window system reports it: a key press's characters, Alt (not AltGr) as an
// accelerator, Control without Alt as a shortcut.
INSTANTIATE_TEST_SUITE_P(
    Typing, KeyPress,
    ::testing::Values(
        KeyCase{"Digit", {"7", false, false}, ".", TTyping::Pass, TTyping::Pass},
        KeyCase{"Minus", {"-", false, false}, ".", TTyping::Pass, TTyping::Pass},
        KeyCase{"Plus", {"+", false, false}, ".", TTyping::Pass, TTyping::Pass},
        KeyCase{"Letter", {"a", false, false}, ".", TTyping::Pass, TTyping::Refuse},
        KeyCase{"Blank", {" ", false, false}, ".", TTyping::Pass, TTyping::Refuse},
        KeyCase{"PointWherePointIsTheSeparator",
                {".", false, false},
                ".",
                TTyping::Pass,
                TTyping::Pass},
        KeyCase{"CommaWherePointIsTheSeparator",
                {",", false, false},
                ".",
                TTyping::Pass,
                TTyping::Refuse},
        KeyCase{"CommaWhereCommaIsTheSeparator",
                {",", false, false},
                ",",
                TTyping::Pass,
                TTyping::Pass},
        KeyCase{"PointWhereCommaIsTheSeparator",
                {".", false, false},
                ",",
                TTyping::Pass,
                TTyping::Refuse},
        KeyCase{"NonAsciiLetter", {"ľ", false, false}, ".", TTyping::Pass, TTyping::Refuse},
        KeyCase{"ArrowOrHome", {"", false, false}, ".", TTyping::Pass, TTyping::Pass},
        KeyCase{"Backspace", {"\b", false, false}, ".", TTyping::Pass, TTyping::Pass},
        KeyCase{"Tab", {"\t", false, false}, ".", TTyping::Pass, TTyping::Pass},
        KeyCase{"Escape", {"\x1b", false, false}, ".", TTyping::Pass, TTyping::Pass},
        KeyCase{"Delete", {"\x7f", false, false}, ".", TTyping::Pass, TTyping::Pass},
        KeyCase{"Enter", {"\r", false, false}, ".", TTyping::Pass, TTyping::Refuse},
        KeyCase{"CtrlM", {"\r", false, true}, ".", TTyping::Pass, TTyping::Refuse},
        KeyCase{"CtrlV", {"\x16", false, true}, ".", TTyping::Pass, TTyping::Pass},
        KeyCase{
            "CtrlLetterWithItsLetter", {"v", false, true}, ".", TTyping::Pass, TTyping::Shortcut},
        KeyCase{"CtrlDigit", {"7", false, true}, ".", TTyping::Pass, TTyping::Shortcut},
        KeyCase{"AltLetter", {"s", true, false}, ".", TTyping::Drop, TTyping::Refuse},
        KeyCase{"AltDigit", {"7", true, false}, ".", TTyping::Drop, TTyping::Refuse},
        KeyCase{"AltArrow", {"", true, false}, ".", TTyping::Pass, TTyping::Pass},
        KeyCase{"AltBackspace", {"\b", true, false}, ".", TTyping::Pass, TTyping::Pass},
        KeyCase{"AltEnter", {"\r", true, false}, ".", TTyping::Drop, TTyping::Refuse},
        // AltGr is reported without Alt: it is how many layouts type "@" or "{".
        KeyCase{"AltGrCharacter", {"@", false, false}, ".", TTyping::Pass, TTyping::Refuse},
        // The keys a number field takes by the key, before any text: Up and Down step, but with
        // Alt they are system keys and do nothing; Enter is refused from either key, with its
        // text or without.
        KeyCase{"Up", {"", false, false, Key::Up}, ".", TTyping::Pass, TTyping::StepUp},
        KeyCase{"Down", {"", false, false, Key::Down}, ".", TTyping::Pass, TTyping::StepDown},
        KeyCase{"CtrlDown", {"", false, true, Key::Down}, ".", TTyping::Pass, TTyping::StepDown},
        KeyCase{"AltUp", {"", true, false, Key::Up}, ".", TTyping::Pass, TTyping::Drop},
        KeyCase{"AltDown", {"", true, false, Key::Down}, ".", TTyping::Pass, TTyping::Drop},
        KeyCase{"EnterKey", {"\r", false, false, Key::Enter}, ".", TTyping::Pass, TTyping::Refuse},
        KeyCase{"EnterKeyWithoutText",
                {"", false, false, Key::Enter},
                ".",
                TTyping::Pass,
                TTyping::Refuse}),
    [](const ::testing::TestParamInfo<KeyCase>& row) { return std::string(row.param.name); });

// ---- Enter on a focused button ------------------------------------------------------------------

struct ButtonKeyCase {
    const char* name;
    tk::TKeyStroke key;
    bool presses;
};

std::ostream& operator<<(std::ostream& out, const ButtonKeyCase& c) {
    return out << c.name;
}

class ButtonKey : public ::testing::TestWithParam<ButtonKeyCase> {};

TEST_P(ButtonKey, PressesAsTheDialogManagerDoes) {
    EXPECT_EQ(tk::PressesButton(GetParam().key), GetParam().presses);
}

// Either Enter key alone or with Control presses the button (the keypad's is the same key to the
// rule, and Shift is not the rule's to see); with Alt it is a system key. Other keys are the
// button's own.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ButtonKey,
    ::testing::Values(ButtonKeyCase{"Enter", {"\r", false, false, Key::Enter}, true},
                      ButtonKeyCase{"CtrlEnter", {"\n", false, true, Key::Enter}, true},
                      ButtonKeyCase{"EnterWithoutText", {"", false, false, Key::Enter}, true},
                      ButtonKeyCase{"AltEnter", {"\r", true, false, Key::Enter}, false},
                      ButtonKeyCase{"CtrlM", {"\r", false, true, Key::Other}, false},
                      ButtonKeyCase{"Space", {" ", false, false, Key::Other}, false},
                      ButtonKeyCase{"Up", {"", false, false, Key::Up}, false}),
    [](const ::testing::TestParamInfo<ButtonKeyCase>& row) { return std::string(row.param.name); });

// ---- A step button held down ------------------------------------------------------------------

using Action = tk::TStepRepeat::Action;
using Timer = tk::TStepRepeat::TimerChange;

enum class Event { Press, ElapsedOver, ElapsedOff, Release };

struct RepeatCase {
    const char* name;
    std::vector<Event> events;
    std::vector<Action> actions;
};

std::ostream& operator<<(std::ostream& out, const RepeatCase& c) {
    return out << c.name;
}

class StepRepeat : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(StepRepeat, StepsAndTimesAsTheRuleSays) {
    const RepeatCase& c = GetParam();
    tk::TStepRepeat rule;
    ASSERT_EQ(c.events.size(), c.actions.size());
    for (std::size_t i = 0; i < c.events.size(); ++i) {
        Action action;
        switch (c.events[i]) {
        case Event::Press:
            action = rule.Pressed();
            break;
        case Event::ElapsedOver:
            action = rule.TimerElapsed(true);
            break;
        case Event::ElapsedOff:
            action = rule.TimerElapsed(false);
            break;
        case Event::Release:
            action = rule.Released();
            break;
        }
        EXPECT_EQ(action.Step, c.actions[i].Step) << "event " << i;
        EXPECT_EQ(action.Timer, c.actions[i].Timer) << "event " << i;
        EXPECT_EQ(action.DelayMs, c.actions[i].DelayMs) << "event " << i;
    }
}

const Action StepAndWait400{true, Timer::Start, 400};
const Action StepAndWait100{true, Timer::Start, 100};
const Action WaitAgain100{false, Timer::Start, 100};
const Action StopTimer{false, Timer::Stop, 0};
const Action Nothing{false, Timer::Keep, 0};

INSTANTIATE_TEST_SUITE_P(
    Toolkit, StepRepeat,
    ::testing::Values(
        RepeatCase{"AClickStepsOnce", {Event::Press, Event::Release}, {StepAndWait400, StopTimer}},
        RepeatCase{"HeldStepsAfterTheDelayThenEachInterval",
                   {Event::Press, Event::ElapsedOver, Event::ElapsedOver, Event::Release},
                   {StepAndWait400, StepAndWait100, StepAndWait100, StopTimer}},
        RepeatCase{"HeldOffTheButtonWaitsAndStepsAgainWhenBack",
                   {Event::Press, Event::ElapsedOff, Event::ElapsedOff, Event::ElapsedOver},
                   {StepAndWait400, WaitAgain100, WaitAgain100, StepAndWait100}},
        RepeatCase{"ATickPendingAtTheReleaseStepsNothing",
                   {Event::Press, Event::Release, Event::ElapsedOver},
                   {StepAndWait400, StopTimer, StopTimer}},
        RepeatCase{"AReleaseWithoutAPressDoesNothing", {Event::Release}, {Nothing}},
        RepeatCase{"ASecondReleaseDoesNothing",
                   {Event::Press, Event::Release, Event::Release},
                   {StepAndWait400, StopTimer, Nothing}}),
    [](const ::testing::TestParamInfo<RepeatCase>& row) { return std::string(row.param.name); });

// ---- Leaving a number field -------------------------------------------------------------------

TEST(NumberField, OnlyAnotherControlOfItsWindowLeavesIt) {
    const std::vector<std::pair<tk::TFocusTarget, bool>> cases = {
        {tk::TFocusTarget::AnotherControl, true},
        {tk::TFocusTarget::Nowhere, false},
        {tk::TFocusTarget::TheWindowItself, false},
        {tk::TFocusTarget::AnotherWindow, false},
    };
    for (const auto& [target, leaves] : cases)
        EXPECT_EQ(tk::LeavesTheField(target), leaves) << static_cast<int>(target);
}

// ---- The timer's period -----------------------------------------------------------------------

TEST(TimerPeriod, NothingBelowOneTicksAndNothingTicksFasterThanTenMilliseconds) {
    const std::vector<std::pair<int, std::optional<int>>> cases = {
        {INT_MIN, std::nullopt},
        {-1, std::nullopt},
        {0, std::nullopt},
        {1, 10},
        {9, 10},
        {10, 10},
        {11, 11},
        {100, 100},
        {INT_MAX, INT_MAX},
    };
    for (const auto& [interval, period] : cases)
        EXPECT_EQ(tk::SystemTimerPeriod(interval), period) << interval;
}

// ---- Painting ---------------------------------------------------------------------------------

TEST(Painting, EtchedFrameIsTheHighlightThenTheShadowOnePixelUpAndLeft) {
    const auto outlines = tk::EtchedOutlines(tk::TRect{16, 104, 137, 442});
    EXPECT_EQ(outlines[0], (tk::TOutline{{17, 105, 136, 441}, tk::clBtnHighlight}));
    EXPECT_EQ(outlines[1], (tk::TOutline{{16, 104, 136, 441}, tk::clBtnShadow}));
}

TEST(Painting, EllipseOutlineLiesInsideItsBounds) {
    EXPECT_EQ(tk::InclusiveOutline(tk::TRect{170, 40, 17, 17}), (tk::TRect{170, 40, 16, 16}));
    EXPECT_EQ(tk::InclusiveOutline(tk::TRect{-5, 0, 1, 1}), (tk::TRect{-5, 0, 0, 0}));
}

TEST(Painting, BallRowsArePenBrushPenAsQtPaintsThem) {
    // The ball at its start: rows 0 and 9 six pixels of pen, the middle four rows ten wide.
    using Row = tk::TEllipseRow;
    const std::vector<Row> expected = {
        {44, {172, 6}, {}, {}},
        {45, {171, 1}, {172, 6}, {178, 1}},
        {46, {171, 1}, {172, 6}, {178, 1}},
        {47, {170, 1}, {171, 8}, {179, 1}},
        {48, {170, 1}, {171, 8}, {179, 1}},
        {49, {170, 1}, {171, 8}, {179, 1}},
        {50, {170, 1}, {171, 8}, {179, 1}},
        {51, {171, 1}, {172, 6}, {178, 1}},
        {52, {171, 1}, {172, 6}, {178, 1}},
        {53, {172, 6}, {}, {}},
    };
    EXPECT_EQ(tk::EllipseRows(tk::TRect{170, 44, 10, 10}), expected);
}

TEST(Painting, EllipseRowsOfLinesDotsAndNothing) {
    using Row = tk::TEllipseRow;
    const std::vector<std::pair<tk::TRect, std::vector<Row>>> cases = {
        {{5, 7, 1, 1}, {}},
        {{5, 7, 1, 3}, {{7, {5, 1}, {}, {}}, {8, {5, 1}, {}, {}}, {9, {5, 1}, {}, {}}}},
        {{5, 7, 2, 1}, {{7, {5, 2}, {}, {}}}},
        {{5, 7, 6, 1}, {{7, {5, 5}, {}, {}}}},
        // Flat ellipses whose trace runs on past both sides, as Qt's does.
        {{5, 7, 6, 3}, {{7, {5, 6}, {}, {}}, {8, {4, 1}, {5, 6}, {11, 1}}, {9, {5, 6}, {}, {}}}},
        {{5, 7, 12, 4},
         {{7, {6, 10}, {}, {}},
          {8, {4, 2}, {6, 10}, {16, 2}},
          {9, {4, 2}, {6, 10}, {16, 2}},
          {10, {6, 10}, {}, {}}}},
        {{5, 7, 0, 10}, {}},
        {{5, 7, 10, -1}, {}},
        {{5, 7, tk::MaxEllipseSide + 1, 10}, {}},
        {{INT_MAX - 9, 7, 10, 10}, {}},
        // Rows that would leave the int range.
        {{INT_MIN, 7, 12, 4}, {}},
    };
    for (const auto& [bounds, rows] : cases)
        EXPECT_EQ(tk::EllipseRows(bounds), rows)
            << bounds.Left << "," << bounds.Top << " " << bounds.Width << "x" << bounds.Height;
}

TEST(Painting, LargestEllipseKeepsItsSymmetry) {
    // The exact arithmetic holds at the largest side: the rows come out mirrored, top to
    // bottom and left to right, and the middle row spans the bounds.
    const tk::TRect bounds{-3, 2, tk::MaxEllipseSide, tk::MaxEllipseSide - 1};
    const std::vector<tk::TEllipseRow> rows = tk::EllipseRows(bounds);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(bounds.Height));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const tk::TEllipseRow& row = rows[i];
        const tk::TEllipseRow& mirror = rows[rows.size() - 1 - i];
        EXPECT_EQ(row.Y, bounds.Top + static_cast<int>(i));
        EXPECT_EQ(row.LeftPen, mirror.LeftPen) << i;
        EXPECT_EQ(row.Brush, mirror.Brush) << i;
        EXPECT_EQ(row.RightPen, mirror.RightPen) << i;
        const tk::TPixelRun& last = row.RightPen.Width > 0 ? row.RightPen : row.LeftPen;
        EXPECT_EQ(row.LeftPen.Left - bounds.Left,
                  bounds.Left + bounds.Width - (last.Left + last.Width))
            << i;
    }
    const tk::TEllipseRow& middle = rows[static_cast<std::size_t>(bounds.Height / 2)];
    EXPECT_EQ(middle.LeftPen, (tk::TPixelRun{bounds.Left, 1}));
    EXPECT_EQ(middle.RightPen, (tk::TPixelRun{bounds.Left + bounds.Width - 1, 1}));
}

// ---- The error box ----------------------------------------------------------------------------

struct TitleCase {
    const char* path;
    const char* separators;
    const char* first;
    const char* rest;
};

TEST(ErrorBox, CaptionIsTheProgramFilesNameSplitAfterItsFirstCharacter) {
    const std::vector<TitleCase> cases = {
        {"/usr/bin/Kalvorn", "/", "K", "alvorn"},
        {"/opt/KALVORN.EXE", "/", "K", "ALVORN"},
        {"kalvorn.exe", "/", "k", "alvorn"},
        // Only the last extension goes, and dots in folders are not extensions.
        {"/x/Dva.Body.bin", "/", "D", "va.Body"},
        {"/a.b/Kalvorn", "/", "K", "alvorn"},
        // Windows paths, with either separator.
        {R"(C:\Program Files\Kalvorn\Kalvorn.exe)", "/\\", "K", "alvorn"},
        {R"(C:/Users/ľuboš\Kalvorn.exe)", "/\\", "K", "alvorn"},
        {R"(\\server\share\KALVORN.EXE)", "/\\", "K", "ALVORN"},
        // A backslash is part of a POSIX file name.
        {R"(/tmp/C:\Kalvorn.exe)", "/", "C", R"(:\Kalvorn)"},
        // The first character is kept whole, however many bytes it takes.
        {"/usr/bin/Ľahký", "/", "Ľ", "ahký"},
        {"/usr/bin/Ω.exe", "/", "Ω", ""},
        {"/usr/bin/.exe", "/", "", ""},
        {"", "/", "", ""},
    };
    for (const TitleCase& c : cases) {
        const tk::TTitleParts parts = tk::SplitProgramTitle(c.path, c.separators);
        EXPECT_EQ(parts.First, c.first) << c.path;
        EXPECT_EQ(parts.Rest, c.rest) << c.path;
    }
}

TEST(ErrorBox, FullStopIsAddedAfterACharacterThatSortsAfterTheFullStop) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Floating point division by zero", "Floating point division by zero."},
        {"Not enough timers available", "Not enough timers available."},
        {"value 42", "value 42."},
        {"Already ends.", "Already ends."},
        // Anything that sorts after "." gets one, not only letters and digits.
        {"Question?", "Question?."},
        {"(paren)", "(paren)"},
        {"a/b", "a/b."},
        {"minus -", "minus -"},
        {"trailing blank ", "trailing blank "},
        {"Priemer 3,46 nie je číslo", "Priemer 3,46 nie je číslo."},
        {"", ""},
    };
    for (const auto& [message, text] : cases)
        EXPECT_EQ(tk::ErrorBoxText(message), text) << message;
}

} // namespace
