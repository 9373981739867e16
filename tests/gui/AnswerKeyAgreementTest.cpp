// The answer key agrees with the running program: the real windows, driven with a clock the test
// sets, log the key's diameters, store its radius and viscosity, place the ball's top edge on each
// mark's row at the key's millisecond and not one earlier, and end the run at the key's
// millisecond; where the key reports a fault, the program reports the same one at the same Start
// or tick.

#include "QtFixture.h"

#include "AnswerKey.h"
#include "FallModel.h"
#include "KeyCommand.h"
#include "KeyHelp.h"
#include "Marks.h"
#include "NumberText.h"
#include "TableRows.h"
#include "toolkit/Clock.h"
#include "toolkit/Timer.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

static_assert(AnswerKey::LastElapsedMs == tk::MSecsPerDay - 1);

constexpr int TenOClock = 10 * 3'600'000;

struct Case {
    const char* name;
    const char* diameter; // the dialog's text
    AnswerKey::Settings settings;
    std::int32_t starts;
};

using table_rows::PrintTo;

AnswerKey::Settings Read(const char* diameter, std::int32_t distance, std::int32_t tube,
                         std::int32_t ball, std::int32_t liquid, std::int32_t option) {
    return {NumberText::ReadDecimal(diameter).value, distance, tube, ball, liquid, option};
}

class AnswerKeyAgreement : public testing_support::FakeClockTest,
                           public testing::WithParamInterface<Case> {
protected:
    // The dialog's fields as the student would fill them in.
    void Enter(const Case& c) {
        Data::Form2->Edit1->SetText(c.diameter);
        Data::Form2->SpinEdit1->SetText(std::to_string(c.settings.distance));
        Data::Form2->SpinEdit5->SetText(std::to_string(c.settings.tube));
        Data::Form2->SpinEdit2->SetText(std::to_string(c.settings.ballDensity));
        Data::Form2->SpinEdit3->SetText(std::to_string(c.settings.liquidDensity));
        Data::Form2->SpinEdit4->SetText(std::to_string(c.settings.option));
    }

    void StartAt(int clock) {
        now = clock;
        Main::Form1->Button1->Click();
    }
    // A tick elapsed ms after the Start at startClock, as the timer delivers it.
    void TickAfter(int startClock, std::int32_t elapsed) {
        now = static_cast<int>((std::int64_t{startClock} + elapsed) % tk::MSecsPerDay);
        Tick();
    }
    int Top() const { return Main::Form1->Shape3->Top(); }
    bool Running() const { return Main::Form1->Timer1->Enabled(); }
    std::string LastLogLine() const {
        const std::string text = Main::Form1->Memo1->Text();
        return text.substr(text.rfind('\n') + 1);
    }
    // The key's log line with the user's separator, which the program writes.
    static std::string WithUsersSeparator(std::string logged) {
        if (const auto point = logged.find('.'); point != std::string::npos) {
            logged.replace(point, 1, tk::DecimalSeparator());
        }
        return logged;
    }
};

TEST_P(AnswerKeyAgreement, TheProgramShowsWhatTheKeySays) {
    const Case& c = GetParam();
    const std::vector<AnswerKey::Row> rows = AnswerKey::Rows(c.settings, c.starts);
    StartUp();
    Enter(c);
    const int lowerRow = Marks::LowerRow(c.settings.distance);
    int clock = TenOClock;
    for (const AnswerKey::Row& row : rows) {
        SCOPED_TRACE("Start " + std::to_string(row.start));
        StartAt(clock);
        ASSERT_TRUE(reports.empty()) << reports.front();
        EXPECT_EQ(LastLogLine(), WithUsersSeparator(row.logged));
        EXPECT_EQ(Main::Radius, row.radius);
        EXPECT_EQ(Main::Viscosity, row.viscosity);

        if (row.upperMs) {
            TickAfter(clock, *row.upperMs - 1);
            EXPECT_LT(Top(), Marks::UpperRow);
            TickAfter(clock, *row.upperMs);
            EXPECT_GE(Top(), Marks::UpperRow);
        }
        if (row.lowerMs) {
            TickAfter(clock, *row.lowerMs - 1);
            EXPECT_LT(Top(), lowerRow);
            TickAfter(clock, *row.lowerMs);
            EXPECT_GE(Top(), lowerRow);
        }
        if (row.endMs) {
            TickAfter(clock, *row.endMs - 1);
            EXPECT_TRUE(Running());
            TickAfter(clock, *row.endMs);
            EXPECT_FALSE(Running()); // the stop time: the first tick that switches the timer off
            // Long past the exponential approach the stored velocity is the terminal one.
            EXPECT_EQ(Main::Velocity, row.terminalVelocity);
        } else {
            TickAfter(clock, AnswerKey::LastElapsedMs); // the longest elapsed time there is
            EXPECT_TRUE(Running());
        }
        // Where the key says never, the ball is short of the mark at its last place.
        if (!row.upperMs) {
            EXPECT_LT(Top(), Marks::UpperRow);
        }
        if (!row.lowerMs) {
            EXPECT_LT(Top(), lowerRow);
        }
        clock = (clock + 3'600'000) % tk::MSecsPerDay; // the next Start an hour later
    }
    EXPECT_TRUE(reports.empty());
}

INSTANTIATE_TEST_SUITE_P(
    AnswerKey, AnswerKeyAgreement,
    testing::Values(Case{"InitialSettings", "3.46", Read("3.46", 40, 15, 2500, 1260, 1), 10},
                    Case{"Option2", "3.46", Read("3.46", 40, 15, 2500, 1260, 2), 2},
                    Case{"Option3", "3.46", Read("3.46", 40, 15, 2500, 1260, 3), 2},
                    Case{"Option4", "3.46", Read("3.46", 40, 15, 2500, 1260, 4), 2},
                    Case{"Option5", "3.46", Read("3.46", 40, 15, 2500, 1260, 5), 2},
                    Case{"Option6", "3.46", Read("3.46", 40, 15, 2500, 1260, 6), 2},
                    Case{"FastBallNarrowTube", "5", Read("5", 70, 10, 3000, 100, 3), 5},
                    Case{"LowerMarkBelowTheEnd", "3.46", Read("3.46", 80, 15, 2500, 1260, 1), 2},
                    Case{"LongerThanADay", "1", Read("1", 40, 10, 2500, 2490, 6), 2},
                    Case{"LighterThanTheLiquid", "3.46", Read("3.46", 40, 15, 2500, 2600, 1), 2},
                    Case{"DiameterInAnotherForm", "346E-2", Read("346E-2", 25, 30, 2000, 900, 4),
                         4}),
    [](const auto& row) { return std::string(row.param.name); });

// Where the key reports a fault, the program reports the same at the same place.
class AnswerKeyFaultAgreement : public AnswerKeyAgreement {};

TEST_P(AnswerKeyFaultAgreement, TheProgramReportsTheKeysFault) {
    const Case& c = GetParam();
    std::optional<AnswerKey::Fault> fault;
    try {
        AnswerKey::Rows(c.settings, c.starts);
    } catch (const AnswerKey::Fault& caught) {
        fault = caught;
    }
    ASSERT_TRUE(fault);
    StartUp();
    Enter(c);
    for (std::int32_t start = 1; start < fault->start; ++start) {
        StartAt(TenOClock);
    }
    ASSERT_TRUE(reports.empty());
    StartAt(TenOClock);
    if (fault->tickMs) {
        ASSERT_TRUE(reports.empty());
        TickAfter(TenOClock, *fault->tickMs - 1);
        EXPECT_TRUE(reports.empty());
        EXPECT_TRUE(Running());
        TickAfter(TenOClock, *fault->tickMs);
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], tk::Application->Title() + "|" + fault->modelMessage + ".");
    EXPECT_FALSE(Running());
}

INSTANTIATE_TEST_SUITE_P(
    AnswerKey, AnswerKeyFaultAgreement,
    testing::Values(
        Case{"OptionWithoutALiquid", "3.46", Read("3.46", 40, 15, 2500, 1260, 7), 3},
        Case{"DiameterZero", "0", Read("0", 40, 15, 2500, 1260, 1), 3},
        Case{"DiameterBeyondTheDoubleRange", "1e400", Read("1e400", 40, 15, 2500, 1260, 1), 3},
        Case{"ExponentTooLargeAtATick", "1e-151", Read("1e-151", 40, 15, 2500, 1260, 1), 3}),
    [](const auto& row) { return std::string(row.param.name); });

// The key accepts exactly the values the dialog's fields take in, and its defaults are the
// dialog's initial values: checked against the windows themselves, field by field.
TEST_F(AnswerKeyAgreement, TheKeysOptionsHaveTheDialogsRangesAndInitialValues) {
    const auto status = [](const std::vector<std::string>& arguments) {
        const std::vector<std::string_view> views(arguments.begin(), arguments.end());
        std::ostringstream out;
        std::ostringstream err;
        return AnswerKey::RunCommand(views, out, err);
    };
    const auto firstRow = [](std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), {"--starts", "1", "--csv"});
        const std::vector<std::string_view> views(arguments.begin(), arguments.end());
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(AnswerKey::RunCommand(views, out, err), AnswerKey::ExitOk) << err.str();
        return out.str();
    };
    // The help as one line of words: its wrapping is layout, not content.
    std::string help;
    for (const char c : AnswerKey::HelpText()) {
        const bool blank = c == ' ' || c == '\n';
        if (!blank)
            help += c;
        else if (!help.empty() && help.back() != ' ')
            help += ' ';
    }
    const std::vector<std::pair<const char*, tk::TSpinEdit*>> fields = {
        {"--distance", Data::Form2->SpinEdit1},     {"--tube", Data::Form2->SpinEdit5},
        {"--ball-density", Data::Form2->SpinEdit2}, {"--liquid-density", Data::Form2->SpinEdit3},
        {"--option", Data::Form2->SpinEdit4},
    };
    std::vector<std::string> initial;
    for (const auto& [option, field] : fields) {
        SCOPED_TRACE(option);
        const std::int64_t min = field->MinValue();
        const std::int64_t max = field->MaxValue();
        // Accepted, though a Start may fault with it (options without a liquid).
        for (const std::int64_t value : {min, max})
            EXPECT_NE(status({option, std::to_string(value)}), AnswerKey::ExitUsage) << value;
        for (const std::int64_t value : {min - 1, max + 1})
            EXPECT_EQ(status({option, std::to_string(value)}), AnswerKey::ExitUsage) << value;
        EXPECT_NE(help.find(std::to_string(min) + " to " + std::to_string(max) + " (default " +
                            field->Text() + ")"),
                  std::string::npos);
        initial.insert(initial.end(), {option, field->Text()});
    }
    initial.insert(initial.end(), {"--diameter", Data::Form2->Edit1->Text()});
    EXPECT_NE(help.find("(default " + Data::Form2->Edit1->Text() + ")"), std::string::npos);
    EXPECT_EQ(firstRow(initial), firstRow({}));
}

} // namespace
