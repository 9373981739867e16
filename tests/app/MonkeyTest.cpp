// A long seeded run of random user actions on both windows: clicks on every button, typing and
// pasting random text into every settings field, step buttons, the dialog shown and hidden, and
// timer ticks with a clock that jumps forward, backwards and across midnight. After every action
// the run checks what must always hold: a failure is reported exactly once and ends the run, a
// ball past the bottom ends it too, each Start that completes adds one log line, and the lines
// already logged never change.
//
// The test suite runs a few fixed seeds, so that every run checks the same actions and a failure
// comes back. scripts/monkey.sh runs new seeds for as long as it is asked to; KALVORN_MONKEY_SEED
// replays one of them (Monkey.SeedFromTheEnvironment), and KALVORN_MONKEY_ACTIONS sets a run's
// length (7,000 actions by default).

#include "Fixture.h"

#include "toolkit/Clock.h"
#include "toolkit/Timer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <random>
#include <sstream>

namespace {

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

void AppendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

class Monkey : public testing_support::FakeClockTest {
protected:
    void SetUp() override {
        FakeClockTest::SetUp();
        now = 12 * 3'600'000;
        // Ticks come from the run itself, at the clock it sets, so that a seed replays exactly.
        Main::Form1->Timer1->SetInterval(std::numeric_limits<int>::max());
    }

    std::uint64_t Pick(std::uint64_t n) {
        return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(random);
    }
    // An index into a container: the same draws as Pick where size_t has 64 bits, and no
    // narrowing where it has 32 (WebAssembly).
    std::size_t PickIndex(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    }
    bool Chance(int percent) { return Pick(100) < static_cast<std::uint64_t>(percent); }

    // UTF-8 text of random length; one in twenty is thousands of characters long.
    std::string RandomText(bool single = false) {
        static const std::u32string alphabet =
            U"0123456789+-.,eE $x ábžŽľ漢\U0001F600\t\r\n\x01\x7f";
        const std::uint64_t length = single ? 1 : Chance(5) ? 2'000 + Pick(20'000) : Pick(12);
        std::string text;
        for (std::uint64_t i = 0; i < length; ++i) {
            if (Chance(3))
                AppendUtf8(text, static_cast<char32_t>(Pick(0xD7FF) + 1));
            else
                AppendUtf8(text, alphabet.at(PickIndex(alphabet.size())));
        }
        return text;
    }

    tk::TWinControl* RandomField() {
        std::vector<tk::TWinControl*> fields = {Data::Form2->Edit1,     Data::Form2->SpinEdit1,
                                                Data::Form2->SpinEdit2, Data::Form2->SpinEdit3,
                                                Data::Form2->SpinEdit4, Data::Form2->SpinEdit5};
        return fields[PickIndex(fields.size())];
    }

    static bool FocusInDialog() {
        for (const tk::TWinControl* control : std::vector<tk::TWinControl*>{
                 Data::Form2->Edit1, Data::Form2->SpinEdit1, Data::Form2->SpinEdit2,
                 Data::Form2->SpinEdit3, Data::Form2->SpinEdit4, Data::Form2->SpinEdit5,
                 Data::Form2->Button1})
            if (control->Focused())
                return true;
        return false;
    }

    void Type(tk::TWinControl* field) {
        static const std::vector<drive::Key> keys = {
            drive::Key::Backspace, drive::Key::Delete, drive::Key::Left,  drive::Key::Right,
            drive::Key::Home,      drive::Key::End,    drive::Key::Up,    drive::Key::Down,
            drive::Key::Return,    drive::Key::Tab,    drive::Key::Escape};
        ShowDialog();
        field->SetFocus();
        const std::uint64_t count = 1 + Pick(8);
        for (std::uint64_t i = 0; i < count; ++i) {
            // Keys go where the focus went, as long as it stayed in the dialog: the log is the
            // student's own to edit and is not what this run watches over.
            const bool toFocus = FocusInDialog();
            if (Chance(25)) {
                const drive::Key key = keys[PickIndex(keys.size())];
                const unsigned modifiers = Chance(10) ? drive::Shift : drive::NoModifier;
                if (toFocus)
                    drive::PressFocused(key, modifiers);
                else
                    drive::Press(*field, key, modifiers);
            } else {
                const std::string text = RandomText(true);
                if (toFocus)
                    drive::TypeFocused(text);
                else
                    drive::Type(*field, text);
            }
        }
    }

    void ShowDialog() {
        if (!Data::Form2->Visible()) {
            drive::Click(*Main::Form1->Button2);
            drive::ProcessEvents();
        }
    }

    // A value a student would type, so that falls keep happening among the garbage.
    void TypeSensible() {
        ShowDialog();
        std::vector<std::pair<tk::TWinControl*, std::string>> choices = {
            {Data::Form2->Edit1, std::to_string(1 + Pick(5)) + "." + std::to_string(Pick(100))},
            {Data::Form2->SpinEdit1, std::to_string(10 + Pick(91))},
            {Data::Form2->SpinEdit2, std::to_string(100 + Pick(2901))},
            {Data::Form2->SpinEdit3, std::to_string(100 + Pick(2000))},
            {Data::Form2->SpinEdit4, std::to_string(1 + Pick(10))},
            {Data::Form2->SpinEdit5, std::to_string(10 + Pick(91))},
        };
        const auto& [control, text] = choices[PickIndex(choices.size())];
        control->SetFocus();
        drive::Press(*control, drive::Char('A'), drive::Ctrl);
        drive::Press(*control, drive::Key::Backspace);
        drive::Type(*control, text);
    }

    void Paste(tk::TWinControl* field) {
        ShowDialog();
        drive::SetClipboardText(RandomText());
        field->SetFocus();
        if (Chance(50))
            drive::Press(*field, drive::Char('A'), drive::Ctrl);
        drive::Press(*field, drive::Char('V'), drive::Ctrl);
    }

    void StepButton() {
        ShowDialog();
        std::vector<tk::TSpinEdit*> spins = {Data::Form2->SpinEdit1, Data::Form2->SpinEdit2,
                                             Data::Form2->SpinEdit3, Data::Form2->SpinEdit4,
                                             Data::Form2->SpinEdit5};
        tk::TSpinEdit* spin = spins[PickIndex(spins.size())];
        const int direction = Pick(2) == 0 ? +1 : -1;
        drive::PressStep(*spin, direction);
        drive::ReleaseStep(*spin, direction);
    }

    void MoveClock() {
        switch (Pick(6)) {
        case 0:
            now += static_cast<int>(Pick(300));
            break; // an ordinary beat
        case 1:
            now += static_cast<int>(Pick(60'000));
            break; // late or merged
        case 2:
            now -= static_cast<int>(Pick(5'000));
            break; // set back
        case 3:
            now = tk::MSecsPerDay - 1 - static_cast<int>(Pick(3'000));
            break; // before midnight
        case 4:
            now += static_cast<int>(Pick(tk::MSecsPerDay));
            break; // hours later
        default:
            now = static_cast<int>(Pick(tk::MSecsPerDay));
            break;
        }
        now = ((now % tk::MSecsPerDay) + tk::MSecsPerDay) % tk::MSecsPerDay;
    }

    enum class Act { Start, Tick, Other };

    Act Step() {
        switch (Pick(16)) {
        case 0:
        case 1:
            MoveClock();
            drive::Click(*Main::Form1->Button1);
            return Act::Start;
        case 2:
        case 3:
        case 4:
            MoveClock();
            if (!Main::Form1->Timer1->Enabled())
                return Act::Other;
            Tick();
            return Act::Tick;
        case 5:
            MoveClock();
            drive::Click(*Main::Form1->Button3);
            return Act::Other;
        case 6:
            drive::Click(*Main::Form1->Button2);
            return Act::Other;
        case 7:
            if (Chance(50))
                drive::Click(*Data::Form2->Button1);
            else
                drive::CloseBox(*Data::Form2);
            return Act::Other;
        case 8: {
            // Anywhere on the bench, the buttons included.
            const int x = static_cast<int>(Pick(260));
            const int y = static_cast<int>(Pick(560));
            const bool onStart = drive::Reaches(*Main::Form1, x, y, *Main::Form1->Button1);
            MoveClock();
            drive::ClickAt(*Main::Form1, x, y);
            return onStart ? Act::Start : Act::Other;
        }
        case 9:
        case 10:
            Type(RandomField());
            return Act::Other;
        case 11:
            Paste(RandomField());
            return Act::Other;
        case 12:
            StepButton();
            return Act::Other;
        case 13:
        case 14:
            TypeSensible();
            return Act::Other;
        default:
            Data::Form2->Activate();
            return Act::Other;
        }
    }

    std::mt19937_64 random;

    // The whole run for one seed; fails the test at the first broken rule.
    void Run(std::uint64_t seed) {
        const auto actions = EnvNumber("KALVORN_MONKEY_ACTIONS", 7'000);
        std::cout << "monkey seed " << seed << " (replay with KALVORN_MONKEY_SEED=" << seed << "), "
                  << actions << " actions" << std::endl;
        random.seed(seed);
        RunActions(seed, actions);
    }

    void RunActions(std::uint64_t seed, std::uint64_t actions);
};

class MonkeySeed : public Monkey, public testing::WithParamInterface<std::uint64_t> {};

TEST_P(MonkeySeed, RandomUseNeverLosesTheLogNorLeavesAFailedRunTicking) {
    Run(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Monkey, MonkeySeed,
                         testing::Values(std::uint64_t{1}, std::uint64_t{20'240'601},
                                         std::uint64_t{987'654'321}));

TEST_F(Monkey, SeedFromTheEnvironment) {
    if (std::getenv("KALVORN_MONKEY_SEED") == nullptr)
        GTEST_SKIP() << "KALVORN_MONKEY_SEED is not set; scripts/monkey.sh sets it";
    Run(EnvNumber("KALVORN_MONKEY_SEED", 0));
}

void Monkey::RunActions(std::uint64_t seed, std::uint64_t actions) {
    StartUp();

    std::vector<std::string> log = Lines(Main::Form1->Memo1->Text());
    std::size_t completedStarts = 0;
    for (std::uint64_t i = 0; i < actions; ++i) {
        const std::size_t reportsBefore = reports.size();
        const Act act = Step();
        drive::ProcessEvents();
        const std::size_t newReports = reports.size() - reportsBefore;
        const std::string where = "action " + std::to_string(i) + ", seed " + std::to_string(seed);

        if (act == Act::Other) {
            ASSERT_EQ(newReports, 0u) << where << ": " << reports.back();
        } else {
            ASSERT_LE(newReports, 1u) << where;
        }
        if (newReports == 1) {
            ASSERT_FALSE(Main::Form1->Timer1->Enabled()) << where << ": failed run still ticking";
        }
        if (act == Act::Tick && newReports == 0 && Main::BallTop > 540) {
            ASSERT_FALSE(Main::Form1->Timer1->Enabled())
                << where << ": ball past the bottom still ticking";
        }

        const std::vector<std::string> lines = Lines(Main::Form1->Memo1->Text());
        const std::size_t added = act == Act::Start && newReports == 0 ? 1 : 0;
        completedStarts += added;
        ASSERT_EQ(lines.size(), log.size() + added) << where;
        ASSERT_TRUE(std::equal(log.begin(), log.end(), lines.begin()))
            << where << ": logged lines changed, now\n"
            << Main::Form1->Memo1->Text();
        if (added == 1) {
            ASSERT_NE(lines.back().find(" mm"), std::string::npos) << where << ": " << lines.back();
        }
        log = lines;
    }
    std::cout << "monkey: " << completedStarts << " completed Starts, " << reports.size()
              << " reported failures" << std::endl;
    EXPECT_GT(completedStarts, 0u);
}

} // namespace
