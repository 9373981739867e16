// The answer key's rows against the model's known figures and against a scan of every millisecond,
// which also checks that the ball's place never goes back up (the searches rely on it); its faults;
// and its command line: the columns, the formats, the strict arguments and the exit statuses.

#include "AnswerKey.h"
#include "FallModel.h"
#include "KeyCommand.h"
#include "Marks.h"
#include "TableRows.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using AnswerKey::LastElapsedMs;
using AnswerKey::Row;
using AnswerKey::Settings;

using table_rows::PrintTo;

Settings With(double diameter, std::int32_t distance, std::int32_t tube, std::int32_t ball,
              std::int32_t liquid, std::int32_t option) {
    return {diameter, distance, tube, ball, liquid, option};
}

// ---------------------------------------------------------------------------------------------
// The rows hold what the model computes: the figures themselves are the model's tests' business.

// The model's own Starts from the program's start, with the same settings every time.
std::vector<FallModel::RunState> ModelStarts(const Settings& settings, int starts) {
    std::vector<FallModel::RunState> states;
    FallModel::RunState run;
    for (int i = 0; i < starts; ++i) {
        FallModel::Start({settings.diameter, settings.tube, settings.ballDensity,
                          settings.liquidDensity, settings.option},
                         run, ".");
        states.push_back(run);
    }
    return states;
}

TEST(AnswerKeyRows, EachRowHoldsWhatThatStartOfTheModelStored) {
    for (const std::int32_t option : {1, 3, 6}) {
        Settings settings;
        settings.option = option;
        const std::vector<Row> rows = AnswerKey::Rows(settings, 10);
        const std::vector<FallModel::RunState> model = ModelStarts(settings, 10);
        ASSERT_EQ(rows.size(), model.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE("option " + std::to_string(option) + ", Start " + std::to_string(i + 1));
            const FallModel::RunState& run = model[i];
            EXPECT_EQ(rows[i].start, static_cast<std::int32_t>(i + 1));
            EXPECT_EQ(rows[i].logged, FallModel::DiameterLogText(run.Radius, "."));
            EXPECT_EQ(rows[i].radius, run.Radius);
            EXPECT_EQ(rows[i].viscosity, run.Viscosity);
            EXPECT_EQ(rows[i].tableViscosity, run.TableViscosity);
            EXPECT_EQ(rows[i].terminalVelocity,
                      FallModel::TerminalVelocity(run.Radius, run.BodyDensity, run.LiquidDensity,
                                                  run.Viscosity));
        }
    }
}

TEST(AnswerKeyRows, ReynoldsNumberIsPositiveWhicheverWayTheBallMoves) {
    // Rising through a denser liquid, or drawn from a negative diameter, the ball's speed and
    // size count by their magnitude.
    for (const Settings& settings :
         {With(3.46, 40, 15, 2500, 2600, 1), With(-3.46, 40, 15, 2500, 1260, 1)}) {
        const Row row = AnswerKey::Session(settings).Next();
        EXPECT_GT(row.reynolds, 0) << row.logged;
    }
}

// ---------------------------------------------------------------------------------------------
// Every millisecond: the key's searches against a plain scan, and the place never going back up.

struct Truth {
    std::optional<std::int32_t> upper;
    std::optional<std::int32_t> lower;
    std::optional<std::int32_t> end;
    std::int32_t backwards = 0; // milliseconds at which BallTop or the rounded top went back up
};

// What a tick reads of the run state after the row's Start.
FallModel::RunState InputsOf(const Row& row, const Settings& settings) {
    FallModel::RunState run;
    run.Radius = row.radius;
    run.BodyDensity = settings.ballDensity;
    run.LiquidDensity = settings.liquidDensity;
    run.Viscosity = row.viscosity;
    return run;
}

struct Sample {
    double top = 0;
    FallModel::Placement placement;
};

Sample At(FallModel::RunState fall, std::int32_t ms) {
    Sample sample;
    sample.placement = FallModel::Move(ms, fall);
    sample.top = fall.BallTop;
    return sample;
}

// Each millisecond from `from` to `to`: the first at which the ball reaches each mark, rounded
// as placed, and is beyond the stop threshold. Marks count only up to the end of the run.
Truth Scan(const FallModel::RunState& fall, int lowerRow, std::int32_t from, std::int32_t to) {
    Truth truth;
    Sample previous = At(fall, from);
    for (std::int32_t ms = from; ms <= to; ++ms) {
        const Sample now = At(fall, ms);
        if (now.top < previous.top || now.placement.Top < previous.placement.Top) {
            ++truth.backwards;
        }
        previous = now;
        if (truth.end) {
            continue;
        }
        if (!truth.upper && now.placement.Top >= Marks::UpperRow) {
            truth.upper = ms;
        }
        if (!truth.lower && now.placement.Top >= lowerRow) {
            truth.lower = ms;
        }
        if (now.placement.Stop) {
            truth.end = ms;
        }
    }
    return truth;
}

struct ScanCase {
    const char* name;
    Settings settings;
    std::int32_t starts;
};

class EveryMillisecond : public testing::TestWithParam<ScanCase> {};

TEST_P(EveryMillisecond, SearchesFindWhatAScanFindsAndThePlaceNeverGoesBack) {
    const ScanCase& c = GetParam();
    const int lowerRow = Marks::LowerRow(c.settings.distance);
    for (const Row& row : AnswerKey::Rows(c.settings, c.starts)) {
        SCOPED_TRACE("Start " + std::to_string(row.start));
        ASSERT_TRUE(row.endMs) << "the scan below needs a run that ends";
        // Past the end by as long again, so that the place is seen to keep going down.
        const std::int32_t to = *row.endMs * 2 + 1'000;
        const Truth truth = Scan(InputsOf(row, c.settings), lowerRow, 0, to);
        EXPECT_EQ(truth.backwards, 0);
        EXPECT_EQ(row.upperMs, truth.upper);
        EXPECT_EQ(row.lowerMs, truth.lower);
        EXPECT_EQ(row.endMs, truth.end);
    }
}

INSTANTIATE_TEST_SUITE_P(
    AnswerKeyRows, EveryMillisecond,
    testing::Values(ScanCase{"InitialSettings", Settings{}, 10},
                    ScanCase{"Option2", With(3.46, 40, 15, 2500, 1260, 2), 3},
                    ScanCase{"Option3", With(3.46, 40, 15, 2500, 1260, 3), 3},
                    ScanCase{"Option4", With(3.46, 40, 15, 2500, 1260, 4), 3},
                    ScanCase{"Option5", With(3.46, 40, 15, 2500, 1260, 5), 3},
                    ScanCase{"Option6", With(3.46, 40, 15, 2500, 1260, 6), 3},
                    ScanCase{"FastBallNarrowTube", With(5, 70, 10, 3000, 100, 3), 5},
                    ScanCase{"WideTubeShortDistance", With(3.46, 10, 100, 2500, 1260, 1), 3},
                    // Lower mark on row 590, below where the run ends.
                    ScanCase{"LowerMarkBelowTheEnd", With(3.46, 80, 15, 2500, 1260, 1), 3},
                    // 4 pixels a millisecond and still speeding up at the marks (tau 1.5 s).
                    ScanCase{"HugeBallJumpsRows", With(100, 70, 10, 2500, 1260, 1), 3},
                    ScanCase{"NegativeDiameter", With(-3.46, 40, 15, 2500, 1260, 1), 2},
                    // A negative viscosity: e^-k grows, and the motion faults later on.
                    ScanCase{"NegativeViscosity", With(-60, 40, 10, 2500, 1260, 1), 2},
                    // Nearly as dense as the liquid: about 25 minutes to the end.
                    ScanCase{"SlowBall", With(3.46, 40, 15, 1300, 1260, 1), 1}),
    [](const auto& row) { return std::string(row.param.name); });

// A fall longer than a day: scanned around each answer and sampled over the whole day.
TEST(AnswerKeyRows, AFallLongerThanADayNeverEndsAndReachesItsMarksWhereTheScanSays) {
    const Settings settings = With(1, 40, 10, 2500, 2490, 6);
    const Row row = AnswerKey::Session(settings).Next();
    const FallModel::RunState fall = InputsOf(row, settings);
    ASSERT_FALSE(row.endMs);
    ASSERT_TRUE(row.upperMs && row.lowerMs);
    EXPECT_FALSE(At(fall, LastElapsedMs).placement.Stop);
    for (const std::int32_t answer : {*row.upperMs, *row.lowerMs}) {
        const Truth truth = Scan(fall, Marks::LowerRow(40), answer - 5'000, answer + 5'000);
        EXPECT_EQ(truth.backwards, 0);
        EXPECT_EQ(answer == *row.upperMs ? truth.upper : truth.lower, answer);
    }
    EXPECT_LT(At(fall, *row.upperMs - 1).placement.Top, Marks::UpperRow);
    double previous = At(fall, 0).top;
    for (std::int32_t ms = 0; ms <= LastElapsedMs - 997; ms += 997) {
        const double top = At(fall, ms).top;
        EXPECT_GE(top, previous) << ms;
        previous = top;
    }
}

TEST(AnswerKeyRows, ABallNoDenserThanTheLiquidNeverReachesAMark) {
    for (const std::int32_t liquid : {2500, 2600, 10000}) {
        const Settings settings = With(3.46, 40, 15, 2500, liquid, 1);
        const Row row = AnswerKey::Session(settings).Next();
        EXPECT_FALSE(row.upperMs) << liquid;
        EXPECT_FALSE(row.lowerMs) << liquid;
        EXPECT_FALSE(row.endMs) << liquid;
        EXPECT_FALSE(row.intervalMs) << liquid;
        EXPECT_FALSE(row.studentViscosity) << liquid;
        const FallModel::RunState fall = InputsOf(row, settings);
        for (std::int32_t ms = 0; ms <= LastElapsedMs - 9'973; ms += 9'973) {
            EXPECT_LE(At(fall, ms).top, FallModel::StartTop) << liquid << " at " << ms;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Faults, with the program's messages.

struct FaultCase {
    const char* name;
    Settings settings;
    std::int32_t start;
    std::optional<std::int32_t> tickMs;
    const char* message;
};

class Faults : public testing::TestWithParam<FaultCase> {};

TEST_P(Faults, AreReportedWithTheProgramsMessage) {
    const FaultCase& c = GetParam();
    try {
        AnswerKey::Rows(c.settings, 10);
        FAIL() << "no fault";
    } catch (const AnswerKey::Fault& fault) {
        EXPECT_EQ(fault.start, c.start);
        EXPECT_EQ(fault.tickMs, c.tickMs);
        EXPECT_EQ(fault.modelMessage, c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    AnswerKeyRows, Faults,
    testing::Values(FaultCase{"OptionWithoutALiquid", With(3.46, 40, 15, 2500, 1260, 7), 1,
                              std::nullopt, "Floating point division by zero"},
                    FaultCase{"DiameterZero", With(0, 40, 15, 2500, 1260, 1), 1, std::nullopt,
                              "Floating point division by zero"},
                    FaultCase{"DiameterBeyondTheDoubleRange",
                              With(std::numeric_limits<double>::infinity(), 40, 15, 2500, 1260, 1),
                              1, std::nullopt, "Floating point overflow"},
                    FaultCase{"HundredthsBeyond2To63", With(1e18, 40, 15, 2500, 1260, 1), 1,
                              std::nullopt, "Invalid floating point operation"},
                    FaultCase{"ExponentTooLargeAtStart", With(1e-300, 40, 15, 2500, 1260, 1), 1,
                              std::nullopt, "Floating point overflow"},
                    // Starts well, but the exponent k grows with time beyond the double range.
                    FaultCase{"ExponentTooLargeAtATick", With(1e-151, 40, 15, 2500, 1260, 1), 1,
                              570'697, "Floating point overflow"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(AnswerKeyRows, TheTickThatFaultsIsTheFirstAndEveryLaterOneFaultsToo) {
    const Settings settings = With(1e-151, 40, 15, 2500, 1260, 1);
    const FallModel::RunState fall = ModelStarts(settings, 1).front();
    EXPECT_NO_THROW(At(fall, 570'696));
    EXPECT_THROW(At(fall, 570'697), FallModel::EOverflow);
    for (std::int32_t ms = 570'697; ms <= LastElapsedMs - 99'991; ms += 99'991) {
        EXPECT_THROW(At(fall, ms), FallModel::EOverflow) << ms;
    }
    for (std::int32_t ms = 0; ms < 570'697; ms += 997) {
        EXPECT_NO_THROW(At(fall, ms)) << ms;
    }
}

TEST(AnswerKeyRows, AFaultOnlyAfterTheRunHasEndedIsNoFault) {
    // A negative diameter this large makes the wall factor, and so the viscosity, negative: e^-k
    // then grows without bound and overflows late in the day, long after the run has ended.
    const Settings settings = With(-60, 40, 10, 2500, 1260, 1);
    const Row row = AnswerKey::Session(settings).Next();
    EXPECT_LT(row.viscosity, 0);
    EXPECT_THROW(At(InputsOf(row, settings), LastElapsedMs), FallModel::EOverflow);
    EXPECT_EQ(row.upperMs, 154);
    EXPECT_EQ(row.lowerMs, 323);
    EXPECT_EQ(row.endMs, 409);
}

// ---------------------------------------------------------------------------------------------
// The command line.

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

Result RunKey(const std::vector<std::string_view>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    Result result;
    result.status = AnswerKey::RunCommand(arguments, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream stream(line);
    while (std::getline(stream, cell, separator)) {
        cells.push_back(cell);
    }
    return cells;
}

double Parsed(const std::string& text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(result.ec, std::errc{}) << text;
    EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
    return value;
}

TEST(AnswerKeyCommand, DefaultsPrintTenAlignedRowsUnderAHeader) {
    const Result result = RunKey({});
    EXPECT_EQ(result.status, AnswerKey::ExitOk);
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0],
              "start   logged               radius_m       viscosity_pa_s  "
              "terminal_velocity_m_s  upper_ms  lower_ms  interval_s  student_viscosity_pa_s  "
              "reynolds  end_ms");
    EXPECT_EQ(lines[1],
              "    1  2.77 mm  0.0013840000001611188  0.29240064000144367   "
              "0.017702056216544349      6544     29140      22.596                0.280393  "
              "0.220497   47076");
    for (const std::string& line : lines) {
        EXPECT_EQ(line.size(), lines[0].size()) << line;
    }
}

TEST(AnswerKeyCommand, CsvHasTheSameColumnsAndStoredValuesExactly) {
    const Result result = RunKey({"--csv", "--starts", "25"});
    ASSERT_EQ(result.status, AnswerKey::ExitOk) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines[0], "start,logged,radius_m,viscosity_pa_s,terminal_velocity_m_s,upper_ms,"
                        "lower_ms,interval_s,student_viscosity_pa_s,reynolds,end_ms");
    const std::vector<Row> rows = AnswerKey::Rows(Settings{}, 25);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::vector<std::string> cells = Split(lines[i + 1], ',');
        ASSERT_EQ(cells.size(), 11u) << lines[i + 1];
        EXPECT_EQ(cells[0], std::to_string(i + 1));
        EXPECT_EQ(cells[1], rows[i].logged);
        // 17 significant digits read back as the very doubles the program stores.
        EXPECT_EQ(Parsed(cells[2]), rows[i].radius);
        EXPECT_EQ(Parsed(cells[3]), rows[i].viscosity);
        EXPECT_EQ(Parsed(cells[4]), rows[i].terminalVelocity);
        EXPECT_EQ(cells[5], std::to_string(*rows[i].upperMs));
        EXPECT_EQ(cells[6], std::to_string(*rows[i].lowerMs));
        std::string milliseconds = cells[7]; // seconds with exactly three decimals
        ASSERT_EQ(milliseconds.size() - milliseconds.find('.'), 4u) << milliseconds;
        milliseconds.erase(milliseconds.find('.'), 1);
        EXPECT_EQ(std::stoi(milliseconds), *rows[i].intervalMs);
        EXPECT_EQ(cells[8], AnswerKey::Significant(*rows[i].studentViscosity, 6));
        EXPECT_EQ(cells[9], AnswerKey::Significant(rows[i].reynolds, 6));
        EXPECT_EQ(cells[10], std::to_string(*rows[i].endMs));
    }
}

TEST(AnswerKeyCommand, WhatNeverHappensIsNeverAndWhatFollowsFromItADash) {
    const Result result = RunKey({"--csv", "--starts=1", "--liquid-density", "2600"});
    ASSERT_EQ(result.status, AnswerKey::ExitOk) << result.err;
    const std::vector<std::string> cells = Split(Lines(result.out).at(1), ',');
    ASSERT_EQ(cells.size(), 11u);
    EXPECT_EQ(cells[5], "never");
    EXPECT_EQ(cells[6], "never");
    EXPECT_EQ(cells[7], "-");
    EXPECT_EQ(cells[8], "-");
    EXPECT_EQ(cells[10], "never");
}

TEST(AnswerKeyCommand, EveryOptionTakesItsValueAfterABlankOrAnEqualsSign) {
    const std::vector<std::string_view> separate{
        "--starts",       "3",    "--diameter",       "4.1",  "--distance", "55", "--tube", "20",
        "--ball-density", "2800", "--liquid-density", "1100", "--option",   "5",  "--csv"};
    const std::vector<std::string_view> joined{
        "--starts=3",          "--diameter=4.1",        "--distance=55", "--tube=20",
        "--ball-density=2800", "--liquid-density=1100", "--option=5",    "--csv"};
    const Result a = RunKey(separate);
    const Result b = RunKey(joined);
    ASSERT_EQ(a.status, AnswerKey::ExitOk) << a.err;
    EXPECT_EQ(a.out, b.out);
    Settings settings = With(4.1, 55, 20, 2800, 1100, 5);
    const Row row = AnswerKey::Session(settings).Next();
    EXPECT_EQ(Split(Lines(a.out).at(1), ',').at(6), std::to_string(*row.lowerMs));
    EXPECT_EQ(Lines(a.out).size(), 4u);
}

TEST(AnswerKeyCommand, TheDiameterIsReadAsTheProgramReadsItsText) {
    const std::string first = Lines(RunKey({"--starts", "1"}).out).at(1);
    for (const std::string_view text : {" 3.46", "+3.46", "3.46e0", "346E-2"}) {
        const Result result = RunKey({"--starts", "1", "--diameter", text});
        ASSERT_EQ(result.status, AnswerKey::ExitOk) << text << result.err;
        EXPECT_EQ(Lines(result.out).at(1), first) << text;
    }
}

struct UsageCase {
    const char* name;
    std::vector<std::string_view> arguments;
    const char* message;
};

class UsageErrors : public testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, GiveOneClearLineAndStatusTwo) {
    const UsageCase& c = GetParam();
    const Result result = RunKey(c.arguments);
    EXPECT_EQ(result.status, AnswerKey::ExitUsage);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string("kalvorn-key: ") + c.message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    AnswerKeyCommand, UsageErrors,
    testing::Values(
        UsageCase{"UnknownOption", {"--speed", "3"}, "unknown option \"--speed\" (see --help)"},
        UsageCase{
            "UnknownOptionWithValue", {"--speed=3"}, "unknown option \"--speed\" (see --help)"},
        UsageCase{"NotAnOption",
                  {"40"},
                  "unexpected argument \"40\" (options begin with --; see --help)"},
        UsageCase{"SingleDash",
                  {"-starts", "3"},
                  "unexpected argument \"-starts\" (options begin with --; see --help)"},
        UsageCase{"MissingValue", {"--option"}, "--option needs a value"},
        UsageCase{"GivenTwice", {"--option", "2", "--option=3"}, "--option is given twice"},
        UsageCase{"CsvWithValue", {"--csv=yes"}, "--csv takes no value"},
        UsageCase{"DecimalFraction",
                  {"--distance", "40.5"},
                  "--distance: \"40.5\" is not a whole number (plain decimal digits, for "
                  "example 10)"},
        UsageCase{"Exponent",
                  {"--distance", "4e1"},
                  "--distance: \"4e1\" is not a whole number (plain decimal digits, for "
                  "example 10)"},
        UsageCase{"Empty",
                  {"--tube="},
                  "--tube: \"\" is not a whole number (plain decimal digits, for example 10)"},
        UsageCase{"LoneSign",
                  {"--option", "+"},
                  "--option: \"+\" is not a whole number (plain decimal digits, for example 1)"},
        UsageCase{"TrailingJunk",
                  {"--ball-density", "2500kg"},
                  "--ball-density: \"2500kg\" is not a whole number (plain decimal digits, for "
                  "example 100)"},
        UsageCase{"LeadingBlank",
                  {"--starts", " 5"},
                  "--starts: \" 5\" is not a whole number (plain decimal digits, for example 1)"},
        UsageCase{"Hexadecimal",
                  {"--liquid-density", "0x4ec"},
                  "--liquid-density: \"0x4ec\" is not a whole number (plain decimal digits, for "
                  "example 100)"},
        UsageCase{"DistanceBelowRange", {"--distance", "5"}, "--distance: 5 is outside 10 to 100"},
        UsageCase{"TubeAboveRange", {"--tube", "105"}, "--tube: 105 is outside 10 to 100"},
        UsageCase{"BallDensityAboveRange",
                  {"--ball-density", "3050"},
                  "--ball-density: 3050 is outside 100 to 3000"},
        UsageCase{"LiquidDensityBelowRange",
                  {"--liquid-density=50"},
                  "--liquid-density: 50 is outside 100 to 10000"},
        UsageCase{"OptionZero", {"--option", "0"}, "--option: 0 is outside 1 to 10"},
        UsageCase{"OptionEleven", {"--option", "11"}, "--option: 11 is outside 1 to 10"},
        UsageCase{"NegativeOption", {"--option", "-1"}, "--option: -1 is outside 1 to 10"},
        UsageCase{"BeyondSixtyFourBits",
                  {"--option", "123456789012345678901234567890"},
                  "--option: 123456789012345678901234567890 is outside 1 to 10"},
        UsageCase{"NoStarts", {"--starts", "0"}, "--starts: 0 is outside 1 to 1000000"},
        UsageCase{
            "TooManyStarts", {"--starts", "1000001"}, "--starts: 1000001 is outside 1 to 1000000"},
        UsageCase{"DiameterWithComma",
                  {"--diameter", "3,46"},
                  "--diameter: \"3,46\" is not a decimal number (digits with a decimal point "
                  "and an optional exponent, for example 3.46)"},
        UsageCase{"DiameterWithTrailingBlank",
                  {"--diameter=3.46 "},
                  "--diameter: \"3.46 \" is not a decimal number (digits with a decimal point "
                  "and an optional exponent, for example 3.46)"},
        UsageCase{"DiameterInfinity",
                  {"--diameter", "inf"},
                  "--diameter: \"inf\" is not a decimal number (digits with a decimal point "
                  "and an optional exponent, for example 3.46)"},
        UsageCase{"DiameterEmpty",
                  {"--diameter", ""},
                  "--diameter: \"\" is not a decimal number (digits with a decimal point and "
                  "an optional exponent, for example 3.46)"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(AnswerKeyCommand, AFaultOfTheModelGivesItsMessageAndStatusOne) {
    struct Case {
        std::vector<std::string_view> arguments;
        const char* message;
    };
    for (const Case& c :
         {Case{{"--option", "7"}, "kalvorn-key: Start 1: Floating point division by zero.\n"},
          Case{{"--diameter", "0"}, "kalvorn-key: Start 1: Floating point division by zero.\n"},
          Case{{"--diameter", "1e400"}, "kalvorn-key: Start 1: Floating point overflow.\n"},
          Case{{"--diameter", "1e-151"},
               "kalvorn-key: Start 1, tick at 570697 ms after Start: Floating point "
               "overflow.\n"}}) {
        const Result result = RunKey(c.arguments);
        EXPECT_EQ(result.status, AnswerKey::ExitFault);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.message);
    }
}

TEST(AnswerKeyCommand, OutputThatCannotBeWrittenGivesStatusOne) {
    std::ostream nowhere(nullptr);
    std::ostringstream err;
    EXPECT_EQ(AnswerKey::RunCommand({"--starts", "2"}, nowhere, err), AnswerKey::ExitFault);
    EXPECT_EQ(err.str(), "kalvorn-key: the output could not be written\n");
}

TEST(AnswerKeyCommand, HelpExplainsEveryOptionAndColumn) {
    for (const std::vector<std::string_view>& arguments :
         std::vector<std::vector<std::string_view>>{
             {"--help"}, {"-h"}, {"--option", "x", "--help"}}) {
        const Result result = RunKey(arguments);
        EXPECT_EQ(result.status, AnswerKey::ExitOk);
        EXPECT_EQ(result.out, AnswerKey::HelpText());
        EXPECT_EQ(result.err, "");
    }
    const std::string help = AnswerKey::HelpText();
    for (const char* word : {"--starts",
                             "--diameter",
                             "--distance",
                             "--tube",
                             "--ball-density",
                             "--liquid-density",
                             "--option",
                             "--csv",
                             "--help",
                             "start",
                             "logged",
                             "radius_m",
                             "viscosity_pa_s",
                             "terminal_velocity_m_s",
                             "upper_ms",
                             "lower_ms",
                             "interval_s",
                             "student_viscosity_pa_s",
                             "reynolds",
                             "end_ms",
                             "never",
                             "17 significant digits",
                             "6 significant digits",
                             "Exit status"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
    for (const std::string& line : Lines(help)) {
        EXPECT_LE(line.size(), 80u) << line;
    }
}

} // namespace
