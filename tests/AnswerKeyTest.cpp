// The answer key's rows against the model's known figures and against a scan of every millisecond,
// which also checks that the ball's place never goes back up (the searches rely on it); its faults;
// and its command line: the columns, the formats, the strict arguments and the exit statuses.

#include "AnswerKey.h"
#include "FallModel.h"
#include "FloatText.h"
#include "KeyCommand.h"
#include "KeyHelp.h"
#include "KeyOptions.h"
#include "KeySystem.h"
#include "Marks.h"
#include "TableRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// The arguments stand in the order the braces hand them to Settings: diameter, distance, tube,
// ball density, liquid density, option. The last five share one type, so two of them swapped would
// still compile and merely test another case.
Settings With(double diameter, std::int32_t distance, std::int32_t tube, std::int32_t ball,
              std::int32_t liquid, std::int32_t option) {
    return {diameter, distance, tube, ball, liquid, option};
}

// ---------------------------------------------------------------------------------------------
// The rows hold what the model computes: the figures themselves are the model's tests' business.

// The model's own Starts from the program's start, with the same settings every time.
std::vector<FallModel::RunState> ModelStarts(const Settings& settings, int starts) {
    std::vector<FallModel::RunState> states;
    // One run state serves all the Starts, declared outside the loop so that each Start receives
    // what the one before left in it. What is pushed is a copy, a picture of the state just after
    // that Start, which later Starts do not touch.
    FallModel::RunState run;
    for (int i = 0; i < starts; ++i) {
        FallModel::Start({settings.diameter, settings.tube, settings.ballDensity,
                          settings.liquidDensity, settings.option},
                         run, ".");
        states.push_back(run);
    }
    return states;
}

// The ten Starts of the initial settings, as the README shows them and the program's own runs
// confirm (tests/gui/AnswerKeyAgreementTest.cpp): each Start goes on from the one before.
TEST(AnswerKeyRows, TheInitialSettingsGiveTheKnownTenRows) {
    // The whole text of each row is compared, so a change in any digit or format shows. The
    // columns hang together: in the first row the radius 0.001384 m doubles to 2.768 mm, logged as
    // 2.77 mm, and 29140 - 6544 = 22596 ms between the marks is written as 22.596 s. No number of
    // starts is given, so this also holds the default of ten.
    const std::vector<std::string> expected{
        "1,2.77 mm,0.0013840000001611188,0.29240064000144367,0.017702056216544349,6544,29140,"
        "22.596,0.280393,0.220497,47076",
        "2,2.81 mm,0.0014057149181496353,0.29259520566662078,0.018249759939632942,6348,28266,"
        "21.918,0.27972,0.230886,45663",
        "3,3.96 mm,0.0019798455393193288,0.2977394160323012,0.035575920075475047,3256,14500,"
        "11.244,0.280053,0.633913,23425",
        "4,3.05 mm,0.0015241860278658568,0.29365670680967809,0.021377941402045599,5419,24130,"
        "18.711,0.280294,0.293256,38981",
        "5,3.15 mm,0.0015728615169012918,0.29409283919143558,0.022731410113778001,5096,22693,"
        "17.597,0.280747,0.32178,36660",
        "6,3.7 mm,0.001848784857654944,0.29656511232458832,0.031144584787080723,3720,16563,"
        "12.843,0.280351,0.518217,26757",
        "7,3.21 mm,0.00160453435961809,0.29437662786217811,0.02363331105940809,4902,21827,16.925,"
        "0.280154,0.341284,35261",
        "8,2.99 mm,0.0014959624619707466,0.29340382365925793,0.020611304375482829,5620,25027,"
        "19.407,0.279651,0.277504,40431",
        "9,3.28 mm,0.0016415889442311599,0.29470863694031124,0.0247096063938919,4688,20876,"
        "16.188,0.279471,0.365067,33726",
        "10,3.36 mm,0.001678566247081384,0.29503995357384921,0.025806315057651321,4489,19989,"
        "15.500,0.280465,0.389858,32292"};
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(AnswerKey::RunCommand({"--csv"}, out, err), AnswerKey::ExitOk) << err.str();
    std::istringstream lines(out.str());
    std::string line;
    std::getline(lines, line); // the header
    for (const std::string& row : expected) {
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(line, row);
    }
    // An eleventh row would be read here and printed by the failure; without this check, extra
    // output after the ten known rows would pass.
    EXPECT_FALSE(std::getline(lines, line)) << line;
}

// The first case has a liquid of 2600 against a ball of 2500, so the ball's velocity is negative;
// the second has a negative size. A Reynolds number computed from the signed values would come out
// below zero in either.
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
    // An empty value means that the scanned range held no such millisecond. Optionals compare
    // equal when both are empty, so a mark the key calls unreached must be unreached in the scan
    // as well.
    std::optional<std::int32_t> upper;
    std::optional<std::int32_t> lower;
    std::optional<std::int32_t> end;
    std::int32_t backwards = 0; // milliseconds at which BallTop or the rounded top went back up
};

// What a tick reads of the run state after the row's Start.
FallModel::RunState InputsOf(const Row& row, const Settings& settings) {
    // The radius and the viscosity come from the row, since they differ from Start to Start; the
    // densities are the same for all of them and come from the settings. The other members keep
    // their initial values.
    FallModel::RunState run;
    run.Radius = row.radius;
    run.BodyDensity = settings.ballDensity;
    run.LiquidDensity = settings.liquidDensity;
    run.Viscosity = row.viscosity;
    return run;
}

// The ball's place in both forms: top is the model's unrounded value, and placement holds the
// rounded row on which the ball is drawn together with the sign to stop. Scan watches both for a
// step back up, but looks for the marks with the rounded one.
struct Sample {
    double top = 0;
    FallModel::Placement placement;
};

// The run state is taken by value on purpose: Move writes BallTop into this copy, so no sample
// depends on an earlier one and they may be taken in any order. A fault in Move passes through to
// the caller, which the fault tests below rely on.
Sample At(FallModel::RunState fall, std::int32_t ms) {
    Sample sample;
    sample.placement = FallModel::Move(ms, fall);
    // BallTop holds the place for ms only once Move has run, so this has to follow the call above.
    sample.top = fall.BallTop;
    return sample;
}

// Each millisecond from `from` to `to`: the first at which the ball reaches each mark, rounded
// as placed, and is beyond the stop threshold. Marks count only up to the end of the run.
Truth Scan(const FallModel::RunState& fall, int lowerRow, std::int32_t from, std::int32_t to) {
    Truth truth;
    // Starting from the sample at `from` itself, the first turn of the loop compares a place with
    // its equal and counts nothing, so no special case is needed for the first millisecond.
    Sample previous = At(fall, from);
    for (std::int32_t ms = from; ms <= to; ++ms) {
        const Sample now = At(fall, ms);
        // Rows are counted downwards, so a smaller top is a higher place. Equal values are no step
        // back: the rounded row stays the same for many milliseconds when the ball is slow.
        if (now.top < previous.top || now.placement.Top < previous.placement.Top) {
            ++truth.backwards;
        }
        previous = now;
        // After the end the loop goes on for the sake of the check above alone. Marks are no
        // longer looked for, so a mark that the formula would pass later stays empty, as in a run
        // that has stopped.
        if (truth.end) {
            continue;
        }
        if (!truth.upper && now.placement.Top >= Marks::UpperRow) {
            truth.upper = ms;
        }
        if (!truth.lower && now.placement.Top >= lowerRow) {
            truth.lower = ms;
        }
        // The end is looked at after the marks, so a mark reached in the very millisecond in which
        // the run ends still counts. With the order reversed that mark would still be found in
        // this turn, but the rule would rest on the check at the top of the next.
        if (now.placement.Stop) {
            truth.end = ms;
        }
    }
    return truth;
}

// One set of settings to scan and the number of successive Starts to take with it. Each Start
// costs a scan of more than twice its run, so the slower the ball, the fewer Starts are worth
// asking for.
struct ScanCase {
    const char* name;
    Settings settings;
    std::int32_t starts;
};

class EveryMillisecond : public testing::TestWithParam<ScanCase> {};

// Every row the key gives is checked against a scan that tries each millisecond in turn. The key's
// searches rest on the place never going back up, so that is checked first: if it failed, a search
// could land on a later crossing than the first one.
TEST_P(EveryMillisecond, SearchesFindWhatAScanFindsAndThePlaceNeverGoesBack) {
    const ScanCase& c = GetParam();
    const int lowerRow = Marks::LowerRow(c.settings.distance);
    for (const Row& row : AnswerKey::Rows(c.settings, c.starts)) {
        SCOPED_TRACE("Start " + std::to_string(row.start));
        // An assertion that leaves the test, as the next statement reads the optional's value. For
        // the first row of the initial settings the end is at 47076 ms, so the scan runs to 47076
        // * 2 + 1000 = 95152 ms.
        ASSERT_TRUE(row.endMs) << "the scan below needs a run that ends";
        // Past the end by as long again, so that the place is seen to keep going down.
        const std::int32_t to = *row.endMs * 2 + 1'000;
        const Truth truth = Scan(InputsOf(row, c.settings), lowerRow, 0, to);
        EXPECT_EQ(truth.backwards, 0);
        // Both sides are optionals. In the case whose lower mark lies below the end of the run,
        // the lower answer is expected to be empty on both sides, not some large number.
        EXPECT_EQ(row.upperMs, truth.upper);
        EXPECT_EQ(row.lowerMs, truth.lower);
        EXPECT_EQ(row.endMs, truth.end);
    }
}

// The names become part of the tests' names, for which GoogleTest takes letters, digits and
// underscores, with no two alike in a suite. The slow ball gets a single Start because 25 minutes
// are 1,500,000 ms, and its scan goes on to about 3,001,000.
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
    // Both marks have to be there before their values are read below. The run still has no end:
    // the ball passes the marks within the day but does not reach the stop threshold.
    ASSERT_TRUE(row.upperMs && row.lowerMs);
    EXPECT_FALSE(At(fall, LastElapsedMs).placement.Stop);
    // Scanning the whole day would take too long, so a window of 5 seconds on either side of each
    // answer is searched. If the mark had been reached before the window, Scan would report the
    // window's first millisecond, which differs from the answer, and the test would fail.
    for (const std::int32_t answer : {*row.upperMs, *row.lowerMs}) {
        const Truth truth = Scan(fall, Marks::LowerRow(40), answer - 5'000, answer + 5'000);
        EXPECT_EQ(truth.backwards, 0);
        // Each window is made for one mark, and the other may lie outside it, so only the one that
        // belongs to the answer is compared.
        EXPECT_EQ(answer == *row.upperMs ? truth.upper : truth.lower, answer);
    }
    // The upper mark must not be reached one millisecond earlier, which makes the answer the first
    // and not just one of those at which the ball is past it.
    EXPECT_LT(At(fall, *row.upperMs - 1).placement.Top, Marks::UpperRow);
    double previous = At(fall, 0).top;
    // The bound is one step short of the last millisecond, so no sample lies past it. As 997 does
    // not divide a second evenly, successive samples fall on different milliseconds of the second.
    for (std::int32_t ms = 0; ms <= LastElapsedMs - 997; ms += 997) {
        const double top = At(fall, ms).top;
        EXPECT_GE(top, previous) << ms;
        previous = top;
    }
}

// Three liquids for a ball of 2500: one of equal density, one a little denser and one much denser.
// With no marks and no end, the values that are derived from the marks, the interval and the
// student's viscosity, must be empty too.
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
            // Not going below the starting place is the condition: equal is allowed, because a
            // ball as dense as the liquid has nothing to move it, while in the denser liquids it
            // rises and its top gets smaller.
            EXPECT_LE(At(fall, ms).top, FallModel::StartTop) << liquid << " at " << ms;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Faults, with the program's messages.

TEST(AnswerKeyRows, TheTickThatFaultsIsTheFirstAndEveryLaterOneFaultsToo) {
    // The state comes straight from the model's Start, as the key itself gives no row for these
    // settings: it reports a fault at this same tick, 570697 ms, which the command line's fault
    // cases below expect in the message.
    const Settings settings = With(1e-151, 40, 15, 2500, 1260, 1);
    const FallModel::RunState fall = ModelStarts(settings, 1).front();
    // Two neighbouring milliseconds fix the border exactly. The loops below then sample both sides
    // of it, in coarse steps after it and finer ones before, to show that it is crossed once and
    // not again.
    EXPECT_NO_THROW(At(fall, 570'696));
    EXPECT_THROW(At(fall, 570'697), FallModel::EOverflow);
    for (std::int32_t ms = 570'697; ms <= LastElapsedMs - 99'991; ms += 99'991) {
        EXPECT_THROW(At(fall, ms), FallModel::EOverflow) << ms;
    }
    for (std::int32_t ms = 0; ms < 570'697; ms += 997) {
        EXPECT_NO_THROW(At(fall, ms)) << ms;
    }
}

// The row's own figures show why no fault is reported: the end, at 409 ms, comes long before the
// overflow. A key that tried the last tick of the day before looking for the end would refuse
// these settings.
TEST(AnswerKeyRows, AFaultOnlyAfterTheRunHasEndedIsNoFault) {
    // A negative diameter this large makes the wall factor, and so the viscosity, negative: e^-k
    // then grows without bound and overflows late in the day, long after the run has ended.
    const Settings settings = With(-60, 40, 10, 2500, 1260, 1);
    const Row row = AnswerKey::Session(settings).Next();
    EXPECT_LT(row.viscosity, 0);
    // This proves that the case is a real one: the motion does fault within the day, and the row
    // above was still produced. Without it the test would also pass for settings that never fault.
    EXPECT_THROW(At(InputsOf(row, settings), LastElapsedMs), FallModel::EOverflow);
    EXPECT_EQ(row.upperMs, 154);
    EXPECT_EQ(row.lowerMs, 323);
    EXPECT_EQ(row.endMs, 409);
}

// ---------------------------------------------------------------------------------------------
// The command line.

struct Result {
    // A status that none of the expected exits uses here, so a result that was never filled in
    // cannot be taken for success.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the command in this process, with two string streams in place of standard output and
// standard error. The arguments do not include the program's name. They are views, so the texts
// behind them must live until the call returns; literals do, and so does a temporary made within
// the same full expression.
Result RunKey(const std::vector<std::string_view>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    Result result;
    result.status = AnswerKey::RunCommand(arguments, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

// A line feed at the end of the text adds no empty line, so ten rows under a header count as 11.
// Only the line feed is taken off: a carriage return before it would stay in the line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Quotes mean nothing to it, so it suits the plain CSV form, whose cells hold no comma. An empty
// last cell is dropped, as getline finds nothing after the final separator; a count of 11 cells
// therefore also says that the last one is not empty.
std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream stream(line);
    while (std::getline(stream, cell, separator)) {
        cells.push_back(cell);
    }
    return cells;
}

// Reads through the project's own reader and expects it to use up the whole text, so a number
// followed by anything else fails. The checks are EXPECT_ and not ASSERT_, since the latter return
// without a value and cannot stand in a function that gives a double.
double Parsed(const std::string& text) {
    double value = 0;
    const auto result = FloatText::ReadDouble(text.data(), text.data() + text.size(), value);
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
    // Equal lengths for the header and the rows mean that every cell was padded to its column's
    // width, whatever the number of digits; the two lines compared above show where the blanks go.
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
    // The rows are computed a second time, without the command, and serve as the truth for its
    // text. Their optionals are read below without a check, so the settings and the number of
    // Starts must be such that every run reaches both marks and ends.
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
        // From the point to the end there must be four characters, the point and three digits: in
        // "22.596" the size is 6 and the point is at 2. Taking the point out then leaves "22596",
        // the interval in whole milliseconds, and so avoids comparing rounded doubles.
        ASSERT_EQ(milliseconds.size() - milliseconds.find('.'), 4u) << milliseconds;
        milliseconds.erase(milliseconds.find('.'), 1);
        EXPECT_EQ(std::stoi(milliseconds), *rows[i].intervalMs);
        // Six significant digits: within half a unit of the sixth.
        EXPECT_NEAR(Parsed(cells[8]), *rows[i].studentViscosity, *rows[i].studentViscosity * 5e-6);
        // Half a unit of the sixth digit weighs most for a number that begins with 1: for 1.00000
        // it is 0.000005, or 5e-6 of the value. For larger leading digits the share is smaller, so
        // this relative bound covers every value rounded to six digits.
        EXPECT_NEAR(Parsed(cells[9]), rows[i].reynolds, rows[i].reynolds * 5e-6);
        EXPECT_EQ(cells[10], std::to_string(*rows[i].endMs));
    }
}

TEST(AnswerKeyCommand, WhatNeverHappensIsNeverAndWhatFollowsFromItADash) {
    const Result result = RunKey({"--csv", "--starts=1", "--liquid-density", "2600"});
    ASSERT_EQ(result.status, AnswerKey::ExitOk) << result.err;
    const std::vector<std::string> cells = Split(Lines(result.out).at(1), ',');
    ASSERT_EQ(cells.size(), 11u);
    // The three searched times read "never", and the two values derived from them, the interval
    // and the student's viscosity, a dash. Column 9, the Reynolds number, is passed over, because
    // it does not depend on the marks and stays a number.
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
    // Equal outputs alone would also come about if both spellings lost the same value. Comparing a
    // cell with a row computed directly from these settings shows that the values reach the model;
    // none of them is the initial one.
    Settings settings = With(4.1, 55, 20, 2800, 1100, 5);
    const Row row = AnswerKey::Session(settings).Next();
    EXPECT_EQ(Split(Lines(a.out).at(1), ',').at(6), std::to_string(*row.lowerMs));
    // The header and the three Starts asked for, so that option's value was taken as well.
    EXPECT_EQ(Lines(a.out).size(), 4u);
}

TEST(AnswerKeyCommand, TheDiameterIsReadAsTheProgramReadsItsText) {
    const std::string first = Lines(RunKey({"--starts", "1"}).out).at(1);
    // All four spell the initial diameter, 346E-2 being 3.46, so the row must equal the one
    // printed without the option. A blank in front is accepted here, while one behind is among the
    // usage errors below.
    for (const std::string_view text : {" 3.46", "+3.46", "3.46e0", "346E-2"}) {
        const Result result = RunKey({"--starts", "1", "--diameter", text});
        ASSERT_EQ(result.status, AnswerKey::ExitOk) << text << result.err;
        EXPECT_EQ(Lines(result.out).at(1), first) << text;
    }
}

// A wrong command line and the complaint it must bring. The message is given without the program's
// name in front and the line feed behind, which the test adds.
struct UsageCase {
    const char* name;
    std::vector<std::string_view> arguments;
    const char* message;
};

class UsageErrors : public testing::TestWithParam<UsageCase> {};

// The error text is compared whole, so a second complaint or a stray line fails too. Standard
// output must stay empty: whoever sends it to another program gets either a full table or nothing.
TEST_P(UsageErrors, GiveOneClearLineAndStatusTwo) {
    const UsageCase& c = GetParam();
    const Result result = RunKey(c.arguments);
    EXPECT_EQ(result.status, AnswerKey::ExitUsage);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string("kalvorn-key: ") + c.message + "\n");
}

// Whole-number options fail in two ways: a text that is not plain digits, and a number outside the
// range. The example in the first message is the lower limit of that option's range, 10 for the
// tube and 100 for the densities. A number too long for 64 bits belongs to the second kind and is
// repeated as it was typed. A missing value is reported under the spelling used, -o, but a
// repeated one under --output.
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
        UsageCase{"SpreadsheetWithValue", {"--spreadsheet=1"}, "--spreadsheet takes no value"},
        UsageCase{
            "BothForms", {"--csv", "--spreadsheet"}, "--csv and --spreadsheet exclude each other"},
        UsageCase{"OutputWithoutAFile", {"-o"}, "-o needs a value"},
        UsageCase{"OutputEmpty", {"--output="}, "--output: the file name is empty"},
        UsageCase{"OutputTwice", {"-o", "a.csv", "--output", "b.csv"}, "--output is given twice"},
        UsageCase{"VersionWithValue", {"--version=2"}, "--version takes no value"},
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

// The model's faults, each with the Start or the tick where the program reports it and its
// message, and no rows.
struct FaultCase {
    // The arguments of these cases pass the command line's own checks and fail in the model, which
    // sets them apart from the usage errors above by status as well as by message.
    const char* name;
    std::vector<std::string_view> arguments;
    const char* message;
};

class Faults : public testing::TestWithParam<FaultCase> {};

// No part of a table may appear before the fault is known, so the rows have to be computed before
// anything is written.
TEST_P(Faults, GiveTheProgramsMessageAndStatusOne) {
    const FaultCase& c = GetParam();
    const Result result = RunKey(c.arguments);
    EXPECT_EQ(result.status, AnswerKey::ExitFault);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string("kalvorn-key: ") + c.message + "\n");
}

// A fault in the Start itself is reported as "Start 1", and one met during the run also names its
// tick. Option 7 lies in the accepted range of 1 to 10, so it is the model that refuses it. A
// diameter of 1e18 is a valid double, but its hundredths are 1e20, beyond 2^63, which is about
// 9.2e18.
INSTANTIATE_TEST_SUITE_P(
    AnswerKeyCommand, Faults,
    testing::Values(
        FaultCase{
            "OptionWithoutALiquid", {"--option", "7"}, "Start 1: Floating point division by zero."},
        FaultCase{"DiameterZero", {"--diameter", "0"}, "Start 1: Floating point division by zero."},
        FaultCase{"DiameterBeyondTheDoubleRange",
                  {"--diameter", "1e400"},
                  "Start 1: Floating point overflow."},
        FaultCase{"HundredthsBeyond2To63",
                  {"--diameter", "1e18"},
                  "Start 1: Invalid floating point operation."},
        FaultCase{"ExponentTooLargeAtStart",
                  {"--diameter", "1e-300"},
                  "Start 1: Floating point overflow."},
        // Starts well, but the exponent k grows with time beyond the double range.
        FaultCase{"ExponentTooLargeAtATick",
                  {"--diameter", "1e-151"},
                  "Start 1, tick at 570697 ms after Start: Floating point overflow."}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(AnswerKeyCommand, OutputThatCannotBeWrittenGivesStatusOne) {
    // A stream without a buffer is in the bad state from the start, so every write to it fails
    // without any need for a full disk or a closed pipe.
    std::ostream nowhere(nullptr);
    std::ostringstream err;
    EXPECT_EQ(AnswerKey::RunCommand({"--starts", "2"}, nowhere, err), AnswerKey::ExitFault);
    EXPECT_EQ(err.str(), "kalvorn-key: the output could not be written\n");
}

TEST(AnswerKeyCommand, HelpAndVersionAnswerWhereverTheyStandBeforeTheEndOfOptions) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::string out;
    };
    // The version is joined by the compiler from neighbouring literals, so KALVORN_VERSION has to
    // be defined as a quoted string.
    const std::string version = "kalvorn-key (Kalvorn) " KALVORN_VERSION "\n";
    // Help and version win over faulty arguments before them, such as a value of x for --option or
    // a number of starts of 0. Where both are given, the first one answers: the last case prints
    // the version and no help.
    for (const Case& c :
         {Case{{"--help"}, AnswerKey::HelpText()}, Case{{"-h"}, AnswerKey::HelpText()},
          Case{{"--option", "x", "--help"}, AnswerKey::HelpText()}, Case{{"--version"}, version},
          Case{{"--starts", "0", "--version", "--help"}, version}}) {
        const Result result = RunKey(c.arguments);
        EXPECT_EQ(result.status, AnswerKey::ExitOk);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
    }
    // A value that looks like an option is the value (no file is made, as the distance is
    // wrong); after "--" nothing is an option.
    for (const std::vector<std::string_view>& arguments :
         std::vector<std::vector<std::string_view>>{{"--output", "--help", "--distance", "5"},
                                                    {"--", "--help"}}) {
        // Comparing with the help text is enough for both: in the first case --help is used up as
        // the file name, and in the second it comes after the end of options.
        EXPECT_NE(RunKey(arguments).out, AnswerKey::HelpText());
    }
}

TEST(AnswerKeyCommand, TheEndOfOptionsEndsThemAndAnythingAfterItIsRefused) {
    const Result plain = RunKey({"--starts", "2", "--csv"});
    const Result ended = RunKey({"--starts", "2", "--csv", "--"});
    EXPECT_EQ(ended.status, AnswerKey::ExitOk);
    EXPECT_EQ(ended.out, plain.out);
    // The same options that worked before the two dashes are refused after them. The message names
    // the first argument that follows, and nothing is run.
    const Result after = RunKey({"--", "--starts", "2"});
    EXPECT_EQ(after.status, AnswerKey::ExitUsage);
    EXPECT_EQ(after.out, "");
    EXPECT_EQ(after.err,
              "kalvorn-key: unexpected argument \"--starts\" after \"--\" (kalvorn-key takes "
              "options only)\n");
}

TEST(AnswerKeyCommand, HelpNamesEveryOptionAndColumnWithinEightyColumns) {
    const std::string help = AnswerKey::HelpText();
    const std::vector<std::string> lines = Lines(help);
    // An option counts as explained when a line that begins an entry, with two blanks and a dash,
    // holds its name as a whole word: followed by a blank, a comma or the end of the line. A
    // mention in running text does not count, nor does a longer name that merely begins with this
    // one.
    for (const std::string_view option : AnswerKey::OptionNames()) {
        bool entry = false;
        for (const std::string& line : lines) {
            const std::size_t at = line.find(option);
            entry = entry || (line.rfind("  -", 0) == 0 && at != std::string::npos &&
                              (at + option.size() == line.size() ||
                               line[at + option.size()] == ' ' || line[at + option.size()] == ','));
        }
        EXPECT_TRUE(entry) << option;
    }
    for (const std::string_view column : AnswerKey::Columns()) {
        // A column's entry begins its line after two blanks and is followed by a blank, so a name
        // that is the beginning of a longer one is not found by mistake.
        EXPECT_NE(help.find("\n  " + std::string(column) + " "), std::string::npos) << column;
    }
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 80u) << line;
    }
}

// The help states the first distance whose lower mark an ordinary ball never reaches: it is.
TEST(AnswerKeyCommand, TheHelpsUnreachedDistanceIsTheFirstWhoseLowerMarkIsNeverReached) {
    const std::string help = AnswerKey::HelpText();
    const std::string phrase = "a distance of ";
    const std::size_t at = help.find(phrase);
    ASSERT_NE(at, std::string::npos);
    // The number is read from the help itself, stoi stopping at the first character after the
    // digits. If the text and the model drift apart, the test fails without holding a figure of
    // its own.
    const std::int32_t distance = std::stoi(help.substr(at + phrase.size()));
    // The two distances on either side of the border: at one less than the stated distance all ten
    // Starts must reach the lower mark, and at the stated one none may. The other settings stay as
    // they are initially.
    for (const std::int32_t d : {distance - 1, distance}) {
        Settings settings;
        settings.distance = d;
        for (const Row& row : AnswerKey::Rows(settings, 10)) {
            EXPECT_EQ(row.lowerMs.has_value(), d < distance) << d << " cm, Start " << row.start;
        }
    }
}

// A label that leaves room for two blanks before the text's column shares its line; a longer
// one, however long, takes a line of its own, and the text starts in the column below it.
TEST(AnswerKeyCommand, AHelpEntryWithALongLabelStartsItsTextOnTheNextLine) {
    // The text's column is 30: two blanks, a label of at most 26 characters and two blanks more. A
    // label of 27 would leave a single blank, so it is the first to take its own line; the lengths
    // try both sides of that border and two far beyond it.
    const std::string indent(30, ' ');
    for (const std::size_t length : {26u, 27u, 28u, 29u, 40u, 90u}) {
        const std::string label(length, 'x');
        const std::vector<std::string> lines = Lines(AnswerKey::HelpEntry(label, "some text"));
        if (length <= 26) {
            ASSERT_EQ(lines.size(), 1u) << length;
            // For 26 characters this gives 28 - 26 = 2 blanks. The length is unsigned, so the
            // subtraction belongs in this branch: above 28 it would wrap round to a huge count.
            EXPECT_EQ(lines[0], "  " + label + std::string(28 - length, ' ') + "some text");
        } else {
            ASSERT_EQ(lines.size(), 2u) << length;
            EXPECT_EQ(lines[0], "  " + label);
            EXPECT_EQ(lines[1], indent + "some text");
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The spreadsheet form and the output file.

const AnswerKey::Host Slovak{{";", ","}, "\n"};
// A host is made of the list separator, the decimal separator and the end of a line. This one and
// the Slovak one differ in the first two only, so a difference between their outputs comes from
// the region alone.
const AnswerKey::Host English{{",", "."}, "\n"};

// With the host given, the result does not depend on the regional settings or the line ends of the
// machine that runs the tests.
Result RunKey(const std::vector<std::string_view>& arguments, const AnswerKey::Host& host) {
    std::ostringstream out;
    std::ostringstream err;
    Result result;
    result.status = AnswerKey::RunCommand(arguments, out, err, host);
    result.out = out.str();
    result.err = err.str();
    return result;
}

// A region, the arguments without --spreadsheet, which the test adds, and the lines to expect,
// header included.
struct SpreadsheetCase {
    const char* name;
    AnswerKey::Host host;
    std::vector<std::string_view> arguments;
    std::vector<std::string> lines; // after the byte-order mark, without their CR LF
};

class Spreadsheet : public testing::TestWithParam<SpreadsheetCase> {};

TEST_P(Spreadsheet, TakesTheRegionsSeparatorsWithAByteOrderMarkAndCrLf) {
    const SpreadsheetCase& c = GetParam();
    std::vector<std::string_view> arguments = c.arguments;
    arguments.push_back("--spreadsheet");
    const Result result = RunKey(arguments, c.host);
    ASSERT_EQ(result.status, AnswerKey::ExitOk) << result.err;
    EXPECT_EQ(result.err, "");
    std::string expected(AnswerKey::ByteOrderMark);
    for (const std::string& line : c.lines) {
        // Both named hosts end their lines with a line feed alone, so the CR LF expected here must
        // come from the spreadsheet form and not from the host.
        expected += line + "\r\n";
    }
    EXPECT_EQ(result.out, expected);
}

// With a semicolon between cells a decimal comma needs no quotes, so "2,77 mm" stands as it is. In
// the logged diameter the point gives way to the region's separator just as it does in the plain
// numbers.
INSTANTIATE_TEST_SUITE_P(
    AnswerKeyCommand, Spreadsheet,
    testing::Values(
        SpreadsheetCase{
            "Slovak",
            Slovak,
            {"--starts", "2"},
            {"start;logged;radius_m;viscosity_pa_s;terminal_velocity_m_s;upper_ms;lower_ms;"
             "interval_s;student_viscosity_pa_s;reynolds;end_ms",
             "1;2,77 mm;0,0013840000001611188;0,29240064000144367;0,017702056216544349;6544;"
             "29140;22,596;0,280393;0,220497;47076",
             "2;2,81 mm;0,0014057149181496353;0,29259520566662078;0,018249759939632942;6348;"
             "28266;21,918;0,27972;0,230886;45663"}},
        SpreadsheetCase{
            "English",
            English,
            {"--starts", "1"},
            {"start,logged,radius_m,viscosity_pa_s,terminal_velocity_m_s,upper_ms,lower_ms,"
             "interval_s,student_viscosity_pa_s,reynolds,end_ms",
             "1,2.77 mm,0.0013840000001611188,0.29240064000144367,0.017702056216544349,6544,"
             "29140,22.596,0.280393,0.220497,47076"}},
        // What never happens stays a word; the negative diameter keeps its sign.
        SpreadsheetCase{
            "SlovakNeverAndDash",
            Slovak,
            {"--starts", "1", "--liquid-density", "2600"},
            {"start;logged;radius_m;viscosity_pa_s;terminal_velocity_m_s;upper_ms;lower_ms;"
             "interval_s;student_viscosity_pa_s;reynolds;end_ms",
             "1;2,77 mm;0,0013840000001611188;0,29240064000144367;-0,0014275851787535765;never;"
             "never;-;-;0,036693;never"}},
        // A list separator of several characters is quoted where a cell holds it.
        SpreadsheetCase{
            "ListSeparatorOfTwoCharacters",
            AnswerKey::Host{{" m", ","}, "\n"},
            {"--starts", "1"},
            {"start mlogged mradius_m mviscosity_pa_s mterminal_velocity_m_s mupper_ms "
             "mlower_ms minterval_s mstudent_viscosity_pa_s mreynolds mend_ms",
             "1 m\"2,77 mm\" m0,0013840000001611188 m0,29240064000144367 m0,017702056216544349 "
             "m6544 m29140 m22,596 m0,280393 m0,220497 m47076"}}),
    [](const auto& row) { return std::string(row.param.name); });

// A list separator that a spreadsheet cannot read back gives way to the usual pair, with one line
// on standard error that says so, to standard output and to a file alike.
struct FallbackCase {
    // Used in the names of both the test and its scratch file, so it must be fit for either and
    // differ from the others.
    const char* name;
    AnswerKey::Separators region;
    std::string_view shown; // the list separator as the message shows it
};

class ListSeparatorFallback : public testing::TestWithParam<FallbackCase> {};

TEST_P(ListSeparatorFallback, TakesACommaAndAPointAndSaysSo) {
    const FallbackCase& c = GetParam();
    const AnswerKey::Host region{c.region, "\n"};
    const std::string message = "kalvorn-key: the region's list separator " + std::string(c.shown) +
                                " would make fields a spreadsheet cannot read back; writing \",\" "
                                "between fields and \".\" in numbers instead\n";
    EXPECT_FALSE(AnswerKey::ReadsBack(c.region));
    const std::string usual = RunKey({"--spreadsheet", "--starts", "2"}, English).out;
    // Makes sure that the output taken as the usual one really has commas: 3 bytes of the
    // byte-order mark and the 14 characters of "start,logged,r". Otherwise two outputs that were
    // wrong in the same way would agree.
    ASSERT_EQ(usual.substr(0, 3 + 14), std::string(AnswerKey::ByteOrderMark) + "start,logged,r");

    const Result shown = RunKey({"--spreadsheet", "--starts", "2"}, region);
    EXPECT_EQ(shown.status, AnswerKey::ExitOk);
    EXPECT_EQ(shown.out, usual);
    EXPECT_EQ(shown.err, message);

    // The case's name keeps the files apart when several cases run at the same time.
    const std::string path = testing::TempDir() + "kalvorn-key-fallback-" + c.name + ".csv";
    const Result written = RunKey({"--spreadsheet", "--starts", "2", "-o", path}, region);
    EXPECT_EQ(written.status, AnswerKey::ExitOk);
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(written.err, message);
    std::ostringstream file;
    // Read as binary, so the CR LF line ends are compared as they were written. The stream is a
    // temporary that closes at the end of this statement, before the file is removed; Windows
    // would not delete it while it is open.
    file << std::ifstream(path, std::ios::binary).rdbuf();
    std::remove(path.c_str());
    EXPECT_EQ(file.str(), usual);
}

// A digit or the decimal separator also occurs inside the numbers, a quote is what fields are
// quoted with, a line end would break the row, and an empty separator parts nothing. The message
// shows quotes and control characters escaped, a carriage return as \r, so that it stays on one
// line.
INSTANTIATE_TEST_SUITE_P(AnswerKeyCommand, ListSeparatorFallback,
                         testing::Values(FallbackCase{"Quote", {"\"", ","}, "\"\\\"\""},
                                         FallbackCase{
                                             "QuoteAmongOthers", {";\"", ","}, "\";\\\"\""},
                                         FallbackCase{"Digit", {"0", ","}, "\"0\""},
                                         FallbackCase{"DigitNine", {"9", "."}, "\"9\""},
                                         FallbackCase{"TheDecimalComma", {",", ","}, "\",\""},
                                         FallbackCase{"TheDecimalPoint", {".", "."}, "\".\""},
                                         FallbackCase{"CarriageReturn", {"\r", ","}, "\"\\r\""},
                                         FallbackCase{"LineFeed", {"\n", ","}, "\"\\n\""},
                                         FallbackCase{"CrLf", {"\r\n", "."}, "\"\\r\\n\""},
                                         FallbackCase{"Nothing", {"", ","}, "\"\""}),
                         [](const auto& row) { return std::string(row.param.name); });

// Separators that a spreadsheet reads back are kept, even where they resemble the ones above.
TEST(AnswerKeyCommand, ListSeparatorsThatReadBackAreKept) {
    // What matters is the pair and not the character: a point is kept as list separator beside a
    // decimal comma, but was refused above beside a decimal point. An empty standard error shows
    // that the command did not fall back.
    for (const AnswerKey::Separators& separators :
         {AnswerKey::Separators{";", ","}, AnswerKey::Separators{",", "."},
          AnswerKey::Separators{"\t", ","}, AnswerKey::Separators{".", ","},
          AnswerKey::Separators{"'", "."}, AnswerKey::Separators{"|", "."}}) {
        EXPECT_TRUE(AnswerKey::ReadsBack(separators)) << separators.list;
        EXPECT_EQ(RunKey({"--spreadsheet", "--starts", "1"}, {separators, "\n"}).err, "")
            << separators.list;
    }
}

TEST(AnswerKeyCommand, SpreadsheetFieldsAreQuotedWhereTheyNeedIt) {
    struct Case {
        std::string_view cell;
        std::string_view list;
        std::string_view field;
    };
    // A cell is quoted when it holds the list separator, a quote, a line feed or a carriage
    // return, and a quote inside it is doubled. Thus "2,77 mm" is left alone between semicolons
    // but quoted between commas.
    for (const Case& c :
         {Case{"2,77 mm", ";", "2,77 mm"}, Case{"2,77 mm", ",", "\"2,77 mm\""},
          Case{"a;b", ";", "\"a;b\""}, Case{"say \"hi\"", ";", "\"say \"\"hi\"\"\""},
          Case{"two\nlines", ";", "\"two\nlines\""}, Case{"cr\rhere", ",", "\"cr\rhere\""},
          Case{"a\tb", "\t", "\"a\tb\""}, Case{"never", ";", "never"}, Case{"-", ",", "-"}}) {
        EXPECT_EQ(AnswerKey::SpreadsheetField(c.cell, {std::string(c.list), ","}), c.field)
            << c.cell;
    }
}

// The CSV form is the same whatever the region, and every form's lines end as the host's text.
TEST(AnswerKeyCommand, CsvAndTheAlignedTableIgnoreTheRegion) {
    // The aligned table has no option of its own, so --starts stands for it here and gets its
    // value below.
    for (const std::string_view form : {"--csv", "--starts"}) {
        std::vector<std::string_view> arguments{form};
        if (form == "--starts") {
            arguments.push_back("3");
        }
        const std::string english = RunKey(arguments, English).out;
        EXPECT_EQ(RunKey(arguments, Slovak).out, english);
        std::string crlf;
        // The expected text is the English one with each line feed turned into CR LF. It is
        // compared with a Slovak region, so one comparison shows both that the line ends follow
        // the host and that the separators do not.
        for (const char c : english) {
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        }
        EXPECT_EQ(RunKey(arguments, AnswerKey::Host{{";", ","}, "\r\n"}).out, crlf);
    }
}

// A scratch file's path, removed when the test ends.
class OutputFile : public testing::Test {
protected:
    // GoogleTest calls this after a failed assertion too, so the scratch file goes whatever the
    // outcome. For a test that made no file the call just fails, and its result is not looked at.
    void TearDown() override { std::remove(path.c_str()); }

    // Binary mode keeps carriage returns on every platform. A file that does not exist reads as
    // empty text, so a test that cares about the difference asks Exists.
    std::string Contents() const {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    bool Exists() const { return std::ifstream(path).good(); }

    // The test's name is part of the path, so tests running side by side do not share a file.
    // GoogleTest knows the current test while it constructs the fixture, which is when this
    // initializer runs.
    std::string path = testing::TempDir() + "kalvorn-key-output-" +
                       testing::UnitTest::GetInstance()->current_test_info()->name() + ".csv";
};

TEST_F(OutputFile, HoldsTheBytesOfStandardOutputInEveryForm) {
    const AnswerKey::Host windows{{";", ","}, "\r\n"};
    for (const AnswerKey::Host& host : {Slovak, English, windows}) {
        for (const std::string_view form : {"--spreadsheet", "--csv", "--starts=2"}) {
            const Result shown = RunKey({form}, host);
            for (const std::string_view output : {"--output", "-o"}) {
                // Put there anew before each run, so that the command always meets an existing
                // file: appending to it, or leaving part of it, would show in the comparison. The
                // stream is a temporary and is closed before the command starts.
                std::ofstream(path) << "an older file, longer than nothing\n";
                const Result written = RunKey({form, output, path}, host);
                EXPECT_EQ(written.status, AnswerKey::ExitOk) << written.err;
                EXPECT_EQ(written.out, "");
                EXPECT_EQ(written.err, "");
                // The Windows host ends its lines with CR LF, and a file opened in text mode there
                // would turn each line feed into another CR LF. Equal bytes rule that out.
                EXPECT_EQ(Contents(), shown.out) << form << " " << output;
            }
        }
    }
    // The joined argument is a temporary string seen through a view; it lives until the whole call
    // has returned.
    const Result joined = RunKey({"--csv", "--output=" + path}, English);
    EXPECT_EQ(joined.status, AnswerKey::ExitOk) << joined.err;
    EXPECT_EQ(Contents(), RunKey({"--csv"}, English).out);
}

TEST_F(OutputFile, IsNotMadeWhenAnArgumentIsWrongOrAStartFaults) {
    // One case is refused while the arguments are read, the other, option 7, faults in the model's
    // first Start. In both the file name itself is good, so only the order of the steps keeps the
    // file from being made.
    for (const std::vector<std::string_view>& arguments :
         std::vector<std::vector<std::string_view>>{{"--distance", "5"}, {"--option", "7"}}) {
        std::vector<std::string_view> withFile = arguments;
        withFile.push_back("-o");
        withFile.push_back(path);
        EXPECT_NE(RunKey(withFile).status, AnswerKey::ExitOk);
        EXPECT_FALSE(Exists());
    }
}

TEST_F(OutputFile, ThatCannotBeMadeGivesStatusOneAndSaysWhy) {
    const std::string missing = testing::TempDir() + "no-such-folder-of-kalvorn-key/key.csv";
    const Result result = RunKey({"--spreadsheet", "-o", missing});
    EXPECT_EQ(result.status, AnswerKey::ExitFault);
    EXPECT_EQ(result.out, "");
    // Searching backwards from position 0 asks whether the text begins this way. The system's
    // reason, which follows the colon, is left open because its wording differs between platforms.
    EXPECT_EQ(result.err.rfind("kalvorn-key: cannot write \"" + missing + "\": ", 0), 0u)
        << result.err;
}

// What is left in the scratch file's folder of the new file that was to replace it: its name begins
// with a dot and the scratch file's name.
std::vector<std::string> LeftBeside(const std::string& path) {
    const std::filesystem::path file = std::filesystem::path(path);
    // The leading dot keeps the scratch file itself out of the list, so a result that is not empty
    // means a leftover.
    const std::string begins = "." + file.filename().string();
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(begins, 0) == 0) {
            left.push_back(name);
        }
    }
    return left;
}

// A write that fails half-way, as on a full disk: the old file stays whole, byte for byte, and the
// new one is gone.
TEST_F(OutputFile, AWriteThatFailsHalfWayLeavesTheOldFileWhole) {
    const std::string old = "an older key\r\nwith two lines\n";
    std::ofstream(path, std::ios::binary) << old;
    int writes = 0;
    const std::optional<AnswerKey::ReplaceFailure> failure =
        AnswerKey::WriteWholeFile(path, [&writes](std::FILE* file) {
            // Part of the contents is written and flushed, so that bytes really lie in the new
            // file when the failure is reported. errno is set last, since either call before it
            // may change it, and returning false is what tells WriteWholeFile that the write
            // failed.
            ++writes;
            std::fputs("start,logged,radius_m\n1,2.77 mm,", file);
            std::fflush(file);
            errno = ENOSPC;
            return false;
        });
    // One call and no second attempt; the failure then names the step and carries the errno that
    // the writer left.
    EXPECT_EQ(writes, 1);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->step, AnswerKey::ReplaceFailure::Step::Write);
    EXPECT_EQ(failure->error, ENOSPC);
    EXPECT_EQ(Contents(), old);
    EXPECT_EQ(LeftBeside(path), std::vector<std::string>{});

    // And one that succeeds replaces it, leaving nothing beside it either.
    EXPECT_FALSE(AnswerKey::WriteWholeFile(path, [](std::FILE* file) {
                     return std::fputs("new", file) >= 0;
                 }).has_value());
    // An exact match: the new text is shorter than the old one, so any rest of the old file would
    // show after it.
    EXPECT_EQ(Contents(), "new");
    EXPECT_EQ(LeftBeside(path), std::vector<std::string>{});
}

// A folder where the file should go: the new file cannot take its place, and the folder, with
// what it holds, stays as it was.
TEST_F(OutputFile, ThatIsAFolderIsNotReplacedAndNothingIsLeftBeside) {
    // A folder takes the scratch file's name, with a file inside it, so that it is not empty and
    // losing its contents would be noticed.
    std::filesystem::create_directory(std::filesystem::path(path));
    const std::string inside = path + "/kept.txt";
    std::ofstream(inside, std::ios::binary) << "kept\n";
    const Result result = RunKey({"--csv", "-o", path});
    EXPECT_EQ(result.status, AnswerKey::ExitFault);
    EXPECT_EQ(result.out, "");
    // The message says "cannot replace" and not "cannot write", so the new file could be made and
    // written; the failure comes when it is to take its place. It must then be removed, which the
    // check on what is left beside it confirms.
    EXPECT_EQ(result.err.rfind("kalvorn-key: cannot replace \"" + path + "\": ", 0), 0u)
        << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    std::ostringstream kept;
    kept << std::ifstream(inside, std::ios::binary).rdbuf();
    EXPECT_EQ(kept.str(), "kept\n");
    EXPECT_EQ(LeftBeside(path), std::vector<std::string>{});
    // TearDown's remove cannot delete a folder that holds something, so this test clears up after
    // itself. The checks above do not leave the test when they fail, so this line is still
    // reached.
    std::filesystem::remove_all(std::filesystem::path(path));
}

#ifndef _WIN32
// The replaced file keeps its permissions, as it did when it was overwritten in place.
TEST_F(OutputFile, KeepsThePermissionsOfTheFileItReplaces) {
    std::ofstream(path) << "old\n";
    const auto permissions = std::filesystem::perms::owner_read |
                             std::filesystem::perms::owner_write |
                             std::filesystem::perms::group_read;
    // These are 0640. A new file commonly gets 0644, and a private temporary one 0600, so neither
    // default would pass for the old permissions.
    std::filesystem::permissions(path, permissions);
    const Result result = RunKey({"--csv", "-o", path});
    EXPECT_EQ(result.status, AnswerKey::ExitOk) << result.err;
    EXPECT_EQ(std::filesystem::status(path).permissions(), permissions);
    EXPECT_EQ(Contents(), RunKey({"--csv"}).out);
}

// A symbolic link stays a link: the file it names gets the new contents.
TEST_F(OutputFile, WritesThroughASymbolicLinkAndKeepsTheLink) {
    std::ofstream(path) << "old\n";
    const std::string link = path + ".link";
    // A link left by an interrupted run would make create_symlink throw. Removing one that is not
    // there is no error.
    std::filesystem::remove(link);
    std::filesystem::create_symlink(path, link);
    const Result result = RunKey({"--csv", "-o", link});
    EXPECT_EQ(result.status, AnswerKey::ExitOk) << result.err;
    // is_symlink looks at the link itself and does not follow it. Had the new file replaced the
    // link, this would be false, and the file behind it would still hold the old text.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Contents(), RunKey({"--csv"}).out);
    // TearDown removes only the scratch file, so the link has to go here.
    std::filesystem::remove(link);
}
#endif

#ifndef _WIN32
// A full disk shows only when the data are flushed: still a failure, never a success.
TEST(AnswerKeyCommand, AFileThatCannotBeWrittenCompletelyGivesStatusOne) {
#ifdef __EMSCRIPTEN__
    // GTEST_SKIP returns from the test, so nothing below it runs on that platform.
    GTEST_SKIP() << "Emscripten's file system in memory has no /dev/full, nor any full disk";
#endif
    // /dev/full can be opened like any file but answers every write with "no space left on
    // device", which gives a full disk without filling one.
    const Result result = RunKey({"--starts", "2", "-o", "/dev/full"});
    EXPECT_EQ(result.status, AnswerKey::ExitFault);
    EXPECT_EQ(result.err,
              "kalvorn-key: \"/dev/full\" could not be written completely: No space left on "
              "device\n");
}

// Elsewhere than on Windows, LC_NUMERIC's decimal separator decides; the C locale has ".".
TEST(AnswerKeyCommand, TheCLocalesSeparatorsAreACommaAndAPoint) {
    const char* const saved = std::getenv("LC_ALL");
    // The value is copied before setenv, which may make the pointer from getenv invalid.
    // Afterwards the pointer is only compared with null, to tell a variable that was not set from
    // one that was empty, as the two are restored differently.
    const std::string kept = saved != nullptr ? saved : "";
    // LC_ALL overrides LC_NUMERIC, so the result does not depend on what else the environment
    // sets. The variable belongs to the whole process, so it is put back before anything is
    // checked.
    setenv("LC_ALL", "C", 1);
    const AnswerKey::Separators separators = AnswerKey::UserSeparators();
    if (saved != nullptr) {
        setenv("LC_ALL", kept.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
    EXPECT_EQ(separators.list, ",");
    EXPECT_EQ(separators.decimal, ".");
}
#endif

} // namespace
