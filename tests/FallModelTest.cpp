// The fall model against the figures of the default fall and its variants, the faults with what
// each leaves stored, and the choices for options without a table value and for huge values.

#include "FallModel.h"
#include "NumberText.h"
#include "SettingsTable.h"
#include "TableRows.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace FallModel;
using table_rows::PrintTo;

// The settings dialog's initial values unless a test says otherwise.
struct Settings {
    // Tests override single members with designated initializers, such as {.option = 3}, which
    // must follow the order of declaration.
    double diameter = 3.46; // mm, the text "3.46"
    std::int32_t tube = SettingsTable::Tube.Initial;
    std::int32_t body = SettingsTable::BallDensity.Initial;
    std::int32_t liquid = SettingsTable::LiquidDensity.Initial;
    std::int32_t option = SettingsTable::Option.Initial;
};

// A whole Start: its model steps, the first placement and the log text, which it returns.
std::string Start(RunState& s, const Settings& settings = {}) {
    // The braces fill the model's input by position, so the order diameter, tube, body, liquid,
    // option matters. The qualified name is needed because this helper shares the name Start. The
    // state is passed through, so successive calls continue its random sequence.
    return FallModel::Start(
        {settings.diameter, settings.tube, settings.body, settings.liquid, settings.option}, s,
        ".");
}

Placement MoveAt(RunState& s, std::int32_t elapsed) {
    return Move(elapsed, s);
}

// A state holding only what a motion reads.
RunState Fall(double radius, double bodyDensity, double liquidDensity, double viscosity) {
    // No Start runs here, so the viscosity is used as given, without a wall correction, and no
    // random number is drawn.
    RunState s;
    s.Radius = radius;
    s.BodyDensity = bodyDensity;
    s.LiquidDensity = liquidDensity;
    s.Viscosity = viscosity;
    return s;
}

// Zeros before the first other digit don't count, later ones do: "0.00138400000016112" has 15
// significant digits and "39.143" has 5. Sign and decimal point are passed over.
int SignificantDigits(std::string_view decimal) {
    int count = 0;
    bool leading = true;
    for (const char c : decimal) {
        // The digits of an exponent give the scale, not the precision.
        if (c == 'e' || c == 'E') {
            break;
        }
        if (c < '0' || c > '9' || (leading && c == '0')) {
            continue;
        }
        leading = false;
        ++count;
    }
    return count;
}

std::string Rounded(long double value, int digits) {
    char buffer[64];
    // The format prints one digit before the point, so digits - 1 after it make the requested
    // total: 39.1434 to five digits becomes 3.9143e+01.
    std::snprintf(buffer, sizeof buffer, "%.*Le", digits - 1, value);
    return buffer;
}

// The value rounded to as many significant digits as the expected figure shows.
testing::AssertionResult MatchesFigure(const char* valueExpr, const char*, long double value,
                                       const std::string& figure) {
    // The written figure itself sets the tolerance: a row with more digits is a stricter test.
    // Value and figure pass through the same formatting, so equal strings mean equal sign, digits
    // and power of ten.
    const int digits = SignificantDigits(figure);
    const std::string got = Rounded(value, digits);
    const std::string want = Rounded(std::strtold(figure.c_str(), nullptr), digits);
    if (got == want) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << valueExpr << " to " << digits << " digits is " << got << ", expected " << want;
}

RunState FirstFall() {
    RunState s;
    Start(s);
    return s;
}

// ---------------------------------------------------------------------------------------------
// Figures of the default fall and its variants.

struct FigureRow {
    // The figure is kept as text because trailing digits, zeros included, decide how closely the
    // value is compared.
    const char* name;
    long double (*compute)();
    std::string figure;
};

class Figures : public testing::TestWithParam<FigureRow> {};

TEST_P(Figures, MatchToTheDigitsGiven) {
    EXPECT_PRED_FORMAT2(MatchesFigure, GetParam().compute(), GetParam().figure);
}

// The rows check one another's steps. The first viscosity is the table's 0.28 times the wall
// factor 1.044288, which gives 0.29240064, and option 3 gives 0.18 times the same factor,
// 0.18797184. Each lambda builds its own state, so the rows don't depend on their order.
const FigureRow figureRows[] = {
    {"FirstRadius", [] { return static_cast<long double>(FirstFall().Radius); },
     "0.00138400000016112"},
    {"FirstWallFactor",
     [] {
         const RunState s = FirstFall();
         return Numerics::ToLongDouble(WallFactor(s.Radius, TubeDiameter(15)));
     },
     "1.04428800000516"},
    {"FirstViscosity", [] { return static_cast<long double>(FirstFall().Viscosity); },
     "0.292400640001444"},
    {"FirstTerminalVelocity",
     [] {
         // Uses what the Start stored, so the velocity rests on the wall-corrected viscosity and
         // not on the table value.
         const RunState s = FirstFall();
         return static_cast<long double>(
             TerminalVelocity(s.Radius, s.BodyDensity, s.LiquidDensity, s.Viscosity));
     },
     "0.0177020562165443"},
    {"FirstExponentAt1ms",
     [] {
         const RunState s = FirstFall();
         return static_cast<long double>(
             Exponent(s.Viscosity, Seconds(1), s.Radius, s.BodyDensity));
     },
     "0.274775902907744"},
    {"FirstTimeConstantInMs",
     [] {
         const RunState s = FirstFall();
         // The exponent grows in proportion to time, so the reciprocal of its value at 1 ms is the
         // time constant in milliseconds: 1 / 0.274775902907744 is 3.6393.
         return 1 / static_cast<long double>(
                        Exponent(s.Viscosity, Seconds(1), s.Radius, s.BodyDensity));
     },
     "3.6393"},
    {"FirstVelocityAt1ms",
     [] {
         RunState s = FirstFall();
         // The velocity is vt x (1 - e^-k): with k = 0.2747759, e^-k is about 0.759742, and
         // 0.0177020562 x 0.240258 gives 0.004253.
         MoveAt(s, 1);
         return static_cast<long double>(s.Velocity);
     },
     "0.00425305424613659"},
    {"FirstBallTopAt1ms",
     [] {
         RunState s = FirstFall();
         // The top edge is 40 plus 600 pixels per metre times velocity times time: 600 x
         // 0.00425305424613659 x 0.001 is 0.0025518325.
         MoveAt(s, 1);
         return static_cast<long double>(s.BallTop);
     },
     "40.0025518325477"},
    {"BallTopAt47075ms",
     [] {
         RunState s = FirstFall();
         // Here the decay is long gone and the velocity is vt: 40 + 600 x 0.0177020562 x 47.075 is
         // about 539.9946. One millisecond later the edge is some 0.0106 pixels lower and has
         // passed 540.
         MoveAt(s, 47075);
         return static_cast<long double>(s.BallTop);
     },
     "539.9945778"},
    {"BallTopAt47076ms",
     [] {
         RunState s = FirstFall();
         MoveAt(s, 47076);
         return static_cast<long double>(s.BallTop);
     },
     "540.0051991"},
    {"SecondDrawFactor",
     [] {
         std::uint32_t seed = 0;
         // The first number is discarded, so the factor comes from the second, 134775814 / 2^32 or
         // about 0.03138: 0.8 + 0.4 x 0.03138 is 0.81255.
         RandomDraw(seed);
         return Numerics::ToLongDouble(RandomFactor(RandomDraw(seed)));
     },
     "0.8125519758"},
    {"SecondRadius",
     [] {
         RunState s;
         Start(s);
         Start(s);
         return static_cast<long double>(s.Radius);
     },
     "0.00140571491814964"},
    {"Option3Viscosity",
     [] {
         RunState s;
         Start(s, {.option = 3});
         return static_cast<long double>(s.Viscosity);
     },
     "0.187971840000928"},
    {"Option3TerminalVelocity",
     [] {
         RunState s;
         Start(s, {.option = 3});
         return static_cast<long double>(
             TerminalVelocity(s.Radius, s.BodyDensity, s.LiquidDensity, s.Viscosity));
     },
     "0.0275365318924023"},
    {"DenserLiquidVelocity",
     [] {
         RunState s;
         // The density difference falls from 2500 - 1260 = 1240 to 2500 - 2600 = -100, so the
         // velocity is -100/1240 of the default one. In the pixel rows that follow, the ball rises
         // about 0.857 pixels each second from 40.
         Start(s, {.liquid = 2600});
         MoveAt(s, 1000);
         return static_cast<long double>(s.Velocity);
     },
     "-0.00142758518"},
    {"DenserLiquidBallTopAt1s",
     [] {
         RunState s;
         Start(s, {.liquid = 2600});
         MoveAt(s, 1000);
         return static_cast<long double>(s.BallTop);
     },
     "39.143"},
    {"DenserLiquidBallTopAt10s",
     [] {
         RunState s;
         Start(s, {.liquid = 2600});
         MoveAt(s, 10000);
         return static_cast<long double>(s.BallTop);
     },
     "31.434"},
    {"DenserLiquidBallTopAt60s",
     [] {
         RunState s;
         Start(s, {.liquid = 2600});
         MoveAt(s, 60000);
         return static_cast<long double>(s.BallTop);
     },
     "-11.393"},
    {"NegativeDiameterRadius",
     [] {
         RunState s;
         // A negative diameter is computed through, not refused. The wall factor becomes 1 -
         // 0.044288 instead of 1 + 0.044288, which lowers the viscosity; the radius enters the
         // terminal velocity squared, so that stays positive and comes out larger.
         Start(s, {.diameter = -3.46});
         return static_cast<long double>(s.Radius);
     },
     "-0.00138400000016112"},
    {"NegativeDiameterWallFactor",
     [] {
         RunState s;
         Start(s, {.diameter = -3.46});
         return Numerics::ToLongDouble(WallFactor(s.Radius, TubeDiameter(15)));
     },
     "0.955711999994844"},
    {"NegativeDiameterTerminalVelocity",
     [] {
         RunState s;
         Start(s, {.diameter = -3.46});
         return static_cast<long double>(
             TerminalVelocity(s.Radius, s.BodyDensity, s.LiquidDensity, s.Viscosity));
     },
     "0.0193426941196236"},
};

INSTANTIATE_TEST_SUITE_P(Model, Figures, testing::ValuesIn(figureRows),
                         [](const auto& row) { return std::string(row.param.name); });

// The build checks that long double has a 64-bit significand, but the x87 unit rounds to the
// precision its control word sets at run time. Windows starts a thread's x87 unit at 53 bits, and
// only the mingw-w64 start-up code sets 64 again, for the main thread; at 53 bits every extended
// step would round like a double.
TEST(ExtendedPrecision, HoldsAtRunTime) {
    // volatile makes the addition happen at run time. Folded by the compiler, it would show the
    // compiler's precision and not that of the running thread.
    volatile long double one = 1.0L;
    volatile long double lastBit = std::ldexp(1.0L, -63);
    const long double sum = one + lastBit;
    EXPECT_NE(sum, 1.0L);
    // Subtracting 1 again must return the added bit intact; a sum rounded to 53 bits would give 0
    // here.
    EXPECT_EQ(sum - 1.0L, std::ldexp(1.0L, -63));
}

TEST(RandomDraw, FollowsTheGeneratorFromSeedZero) {
    std::uint32_t seed = 0;
    // The seed advances first and the draw is the new seed over 2^32: 0 x 134775813 + 1 is 1, so
    // the first draw is 2^-32 and never 0 from this seed.
    EXPECT_EQ(RandomDraw(seed), 0x1p-32L);
    EXPECT_EQ(seed, 1u);
    EXPECT_EQ(RandomDraw(seed), 134775814 * 0x1p-32L);
    EXPECT_EQ(RandomDraw(seed), 3698175007 * 0x1p-32L);
}

TEST(RandomDraw, WrapsAroundAt32Bits) {
    // (2^32 - 1) x 134775813 + 1 is 1 - 134775813 modulo 2^32.
    std::uint32_t seed = 0xFFFF'FFFFu;
    RandomDraw(seed);
    EXPECT_EQ(seed, 4160191484u);
}

TEST(RandomDraw, FirstFactorIsTheFigureCutAtSixteenDigits) {
    // The figure 0.8000000000931322 is the factor cut, not rounded: the exact factor is
    // 0.80000000009313225746..., so it lies between the figure and the next 16-digit number.
    std::uint32_t seed = 0;
    const auto factor = RandomFactor(RandomDraw(seed));
    EXPECT_GE(factor, 0.8000000000931322L);
    EXPECT_LT(factor, 0.8000000000931323L);
}

// ---------------------------------------------------------------------------------------------
// The default fall on screen: placement and the strict stop test.

struct PlacementRow {
    // Times are in milliseconds and top is the rounded pixel, while the stop is decided on the
    // unrounded edge.
    const char* name;
    std::int32_t elapsed;
    std::int32_t top;
    bool stop;
};

class DefaultFall : public testing::TestWithParam<PlacementRow> {};

TEST_P(DefaultFall, PlacesTheBallAndTestsTheStop) {
    RunState s = FirstFall();
    const Placement placement = MoveAt(s, GetParam().elapsed);
    EXPECT_EQ(s.BallLeft, 170);
    EXPECT_EQ(placement.Left, 170);
    EXPECT_EQ(placement.Top, GetParam().top);
    EXPECT_EQ(placement.Stop, GetParam().stop);
}

INSTANTIATE_TEST_SUITE_P(Model, DefaultFall,
                         testing::Values(PlacementRow{"AtStart", 1, 40, false},
                                         PlacementRow{"JustAboveUpperMark", 6543, 109, false},
                                         PlacementRow{"AtUpperMark", 6544, 110, false},
                                         PlacementRow{"JustAboveLowerMark", 29139, 349, false},
                                         PlacementRow{"AtLowerMark", 29140, 350, false},
                                         PlacementRow{"LastBeforeThreshold", 47075, 540, false},
                                         PlacementRow{"PastThreshold", 47076, 540, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Motion, BallTopOfExactly540DoesNotStop) {
    // Ten seconds into a fall with vt near 1/12 m/s the top edge lies near 540; these two
    // viscosities, three units in the last place apart, put it on 540 exactly and one step past.
    RunState s = Fall(0.001384, 2500, 1260, 0x1.fcd4a26fe6e91p-5);
    const Placement on = Move(10000, s);
    // Confirms that the chosen viscosity really hits 540; without that, the stop check after it
    // would prove nothing about the boundary.
    ASSERT_EQ(s.BallTop, 540);
    EXPECT_FALSE(on.Stop);
    s = Fall(0.001384, 2500, 1260, 0x1.fcd4a26fe6e8ep-5);
    const Placement past = Move(10000, s);
    // The very next double after 540 must already stop the fall, which pins the test as strictly
    // greater, with no tolerance.
    ASSERT_EQ(s.BallTop, std::nextafter(540.0, 541.0));
    EXPECT_TRUE(past.Stop);
    EXPECT_EQ(past.Top, 540);
}

TEST(Motion, AtZeroTimeTheBallIsAtRest) {
    RunState s = FirstFall();
    const Placement placement = MoveAt(s, 0);
    EXPECT_EQ(s.Velocity, 0);
    EXPECT_EQ(s.BallTop, 40);
    EXPECT_EQ(placement.Top, 40);
    EXPECT_FALSE(placement.Stop);
}

TEST(Motion, EqualDensitiesNeverMove) {
    RunState s;
    Start(s, {.liquid = 2500});
    // A density difference of 0 makes the terminal velocity exactly 0, so the exact comparisons
    // with 0 and 40 hold however long the time.
    EXPECT_EQ(TerminalVelocity(s.Radius, s.BodyDensity, s.LiquidDensity, s.Viscosity), 0);
    for (const std::int32_t elapsed : {1, 1000, 60000, std::numeric_limits<std::int32_t>::max()}) {
        SCOPED_TRACE(elapsed);
        const Placement placement = MoveAt(s, elapsed);
        EXPECT_EQ(s.Velocity, 0);
        EXPECT_EQ(s.BallTop, 40);
        EXPECT_FALSE(placement.Stop);
    }
}

TEST(Motion, DenserLiquidRisesAndNeverStops) {
    RunState s;
    Start(s, {.liquid = 2600});
    double previousTop = 40;
    for (const std::int32_t elapsed : {1000, 10000, 60000, 600000}) {
        SCOPED_TRACE(elapsed);
        const Placement placement = MoveAt(s, elapsed);
        // The edge moves up the screen, away from the threshold at 540, so it has to shrink from
        // each time to the next.
        EXPECT_LT(s.BallTop, previousTop);
        EXPECT_FALSE(placement.Stop);
        previousTop = s.BallTop;
    }
}

TEST(Motion, LateInTheFallTheDecayUnderflowsWithoutFault) {
    // From about 41.5 s on, e^-k lies below the smallest extended number.
    RunState s = FirstFall();
    const double vt = TerminalVelocity(s.Radius, s.BodyDensity, s.LiquidDensity, s.Viscosity);
    // At 41500 ms the exponent is about 0.2747759 x 41500 = 11403, while the smallest extended
    // number, 2^-16445, is about e^-11399. The decay therefore becomes 0 and must not be reported
    // as a fault.
    for (const std::int32_t elapsed : {41500, 45000, std::numeric_limits<std::int32_t>::max()}) {
        SCOPED_TRACE(elapsed);
        ASSERT_NO_THROW(MoveAt(s, elapsed));
        // With the decay gone, 1 - e^-k is exactly 1, so the velocity equals vt to the last bit.
        EXPECT_EQ(s.Velocity, vt);
    }
}

TEST(Motion, PlaceDependsOnlyOnTheElapsedTime) {
    RunState fresh = FirstFall();
    MoveAt(fresh, 20000);
    RunState busy = FirstFall();
    // Ends on the same 20000 ms after going forwards and back. A motion that added steps to the
    // previous place would end elsewhere.
    for (const std::int32_t elapsed : {1, 100, 5000, 30000, 20000}) {
        MoveAt(busy, elapsed);
    }
    EXPECT_EQ(busy.Velocity, fresh.Velocity);
    EXPECT_EQ(busy.BallTop, fresh.BallTop);
}

// ---------------------------------------------------------------------------------------------
// The diameter log.

TEST(DiameterLog, TenStartsFromProgramStart) {
    const std::vector<std::string> expected{"2.77 mm", "2.81 mm", "3.96 mm", "3.05 mm", "3.15 mm",
                                            "3.7 mm",  "3.21 mm", "2.99 mm", "3.28 mm", "3.36 mm"};
    // One state serves the ten Starts, because the seed it carries is what moves the sequence on.
    // The first two factors, near 0.8 and 0.81255, turn 3.46 mm into 2.77 and 2.81 mm.
    RunState s;
    std::vector<std::string> logged;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        logged.push_back(Start(s));
    }
    EXPECT_EQ(logged, expected);
}

struct LogRow {
    const char* name;
    // In metres: 277 / 200000 is 0.001385 m, a diameter of 2.77 mm.
    double radius;
    const char* separator;
    const char* text;
};

class LogTexts : public testing::TestWithParam<LogRow> {};

TEST_P(LogTexts, WritesHundredthsAsMillimetres) {
    EXPECT_EQ(DiameterLogText(GetParam().radius, GetParam().separator), GetParam().text);
}

// A radius of h / 200000 m is a diameter of h hundredths of a millimetre.
INSTANTIATE_TEST_SUITE_P(
    Model, LogTexts,
    testing::Values(LogRow{"TwoDecimals", 277 / 200000.0, ".", "2.77 mm"},
                    LogRow{"TrailingZeroDropped", 370 / 200000.0, ".", "3.7 mm"},
                    LogRow{"WholeMillimetres", 300 / 200000.0, ".", "3 mm"},
                    LogRow{"BelowOneMillimetre", 5 / 200000.0, ".", "0.05 mm"},
                    LogRow{"Zero", 0.0, ".", "0 mm"},
                    LogRow{"Negative", -277 / 200000.0, ".", "-2.77 mm"},
                    LogRow{"CommaSeparator", 277 / 200000.0, ",", "2,77 mm"},
                    // 2^-7 m and 3 x 2^-7 m make exactly 1562.5 and 4687.5 hundredths.
                    LogRow{"HalfHundredthDownToEven", 0x1p-7, ".", "15.62 mm"},
                    LogRow{"HalfHundredthUpToEven", 0x3p-7, ".", "46.88 mm"},
                    LogRow{"NegativeHalfHundredthToEven", -0x1p-7, ".", "-15.62 mm"},
                    LogRow{"FirstDrawnBall", 0.00138400000016112, ".", "2.77 mm"},
                    // Hundredths beyond 32 bits are logged as they are, not wrapped around.
                    LogRow{"Beyond32Bits", 2147483648 / 200000.0, ".", "21474836.48 mm"},
                    LogRow{"BelowMinus32Bits", -2147483649 / 200000.0, ".", "-21474836.49 mm"},
                    LogRow{"Huge", 4.6e13, ".", "9.2E16 mm"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(StartSteps, PlaceTheBallOnceFor1msAfterTheWallCorrectionAndBeforeTheLog) {
    RunState s;
    std::vector<std::int32_t> placements;
    double viscosityThen = 0;
    const std::string logged =
        FallModel::Start({3.46, 15, 2500, 1260, 1}, s, ".", [&](std::int32_t elapsed) {
            // The callback stands where the first placement happens. It records the time it is
            // given and the viscosity at that moment before it moves the ball, so the checks below
            // can tell in which order the steps ran.
            placements.push_back(elapsed);
            viscosityThen = s.Viscosity;
            Move(elapsed, s);
        });
    EXPECT_EQ(placements, std::vector<std::int32_t>{1});
    EXPECT_EQ(viscosityThen, FirstFall().Viscosity); // corrected before the ball is placed
    EXPECT_EQ(logged, DiameterLogText(s.Radius, "."));

    // A placement that fails ends the Start there: no log text, the model's values stay.
    RunState failing;
    const auto refuse = [](std::int32_t) { throw EOverflow{}; };
    EXPECT_THROW(FallModel::Start({3.46, 15, 2500, 1260, 1}, failing, ".", refuse), EOverflow);
    EXPECT_EQ(failing.Viscosity, FirstFall().Viscosity);
    // The failing callback never called Move, so the top edge still has its initial 0, although
    // the model's steps before it are kept.
    EXPECT_EQ(failing.BallTop, 0);
}

TEST(DiameterLog, HundredthsReaching2To63AreAnInvalidOperation) {
    // 5e13 m makes 5e13 x 200000 = 1e19 hundredths, beyond 2^63, about 9.22e18. The row Huge
    // above, with 9.2e18, lies just inside.
    for (const double radius : {5e13, -5e13, std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(radius);
        EXPECT_THROW(DiameterLogText(radius, "."), EInvalidOp);
    }
}

// ---------------------------------------------------------------------------------------------
// Faults: the message, and which of the caller's variables the computation stored before it.

enum Stored : unsigned {
    // One bit for each thing a run can change, combined with | in the rows. The two densities
    // share a bit, so a row expects both or neither to be stored.
    None = 0,
    SeedAdvanced = 1u << 0,
    RadiusSet = 1u << 1,
    DensitiesSet = 1u << 2,
    TableViscositySet = 1u << 3,
    ViscositySet = 1u << 4,
    VelocitySet = 1u << 5,
    BallLeftSet = 1u << 6,
    BallTopSet = 1u << 7,
};

// A change is found by comparing with this value, so it must be one the computations don't
// produce. It is exact in binary and compares equal as long as nothing is stored.
constexpr double Untouched = -7.25;

RunState UntouchedState() {
    RunState s;
    // Differs from the default seed, so a draw shows as a change against this value.
    s.RandSeed = 99;
    s.Radius = s.BodyDensity = s.LiquidDensity = s.TableViscosity = s.Viscosity = Untouched;
    s.Velocity = s.BallLeft = s.BallTop = Untouched;
    return s;
}

// Negative viscosity: vt and k turn negative and e^-k grows without bound with time.
constexpr std::array<double, 4> Runaway{0.001384, 2500, 1260, -0.2924};

struct FaultRow {
    // The message is checked twice, against the fault's text and against its type, so a right text
    // on a wrong type still fails.
    const char* name;
    void (*run)(RunState&);
    const char* message;
    unsigned stored; // what the run changed in the state it was given
};

// The message that the fault's type stands for, found from its type alone.
const char* KindOf(const EMathError& fault) {
    // The casts also accept derived types, and the first match decides.
    if (dynamic_cast<const EZeroDivide*>(&fault) != nullptr) {
        return "Floating point division by zero";
    }
    if (dynamic_cast<const EInvalidOp*>(&fault) != nullptr) {
        return "Invalid floating point operation";
    }
    if (dynamic_cast<const EOverflow*>(&fault) != nullptr) {
        return "Floating point overflow";
    }
    return "another type";
}

class Faults : public testing::TestWithParam<FaultRow> {};

TEST_P(Faults, ReportAndKeepWhatEarlierStepsStored) {
    RunState s = UntouchedState();
    const RunState given = s;
    try {
        GetParam().run(s);
        // Reached only when the run returns normally, in which case the expected fault did not
        // occur.
        ADD_FAILURE() << "no fault";
    } catch (const EMathError& fault) {
        EXPECT_STREQ(fault.what(), GetParam().message);
        EXPECT_STREQ(KindOf(fault), GetParam().message);
    }
    // Works in both directions: a value that changed without its flag fails, and so does a flag
    // whose value stayed the same.
    const auto expectStored = [&](const char* what, bool changed, unsigned flag) {
        EXPECT_EQ(changed, (GetParam().stored & flag) != 0) << what;
    };
    expectStored("RandSeed", s.RandSeed != given.RandSeed, SeedAdvanced);
    expectStored("Radius", s.Radius != given.Radius, RadiusSet);
    expectStored("BodyDensity", s.BodyDensity != given.BodyDensity, DensitiesSet);
    expectStored("LiquidDensity", s.LiquidDensity != given.LiquidDensity, DensitiesSet);
    expectStored("TableViscosity", s.TableViscosity != given.TableViscosity, TableViscositySet);
    expectStored("Viscosity", s.Viscosity != given.Viscosity, ViscositySet);
    expectStored("Velocity", s.Velocity != given.Velocity, VelocitySet);
    expectStored("BallLeft", s.BallLeft != given.BallLeft, BallLeftSet);
    expectStored("BallTop", s.BallTop != given.BallTop, BallTopSet);
}

// The motion on a copy of s with the given radius, densities and viscosity; what the motion
// stores comes back to s, so that the row compares only those with the state given.
void MoveWith(RunState& s, std::int32_t elapsed, const std::array<double, 4>& fall) {
    // The inputs are set on a copy, since setting them on s would count as stored by the run and
    // fail the check for the radius, densities and viscosity.
    RunState from = s;
    from.Radius = fall[0];
    from.BodyDensity = fall[1];
    from.LiquidDensity = fall[2];
    from.Viscosity = fall[3];
    const auto giveBack = [&] {
        s.Velocity = from.Velocity;
        s.BallLeft = from.BallLeft;
        s.BallTop = from.BallTop;
    };
    try {
        Move(elapsed, from);
    } catch (...) {
        // What was stored before the fault is exactly what the rows check, so it goes back on this
        // path too, before the fault travels on to the test.
        giveBack();
        throw;
    }
    giveBack();
}

constexpr const char* ZeroDivide = "Floating point division by zero";
constexpr const char* Invalid = "Invalid floating point operation";
constexpr const char* Overflow = "Floating point overflow";
// ViscositySet belongs here even when the wall correction fails, because choosing the option
// already stores the uncorrected table value as the viscosity.
constexpr unsigned StartUpToOption =
    SeedAdvanced | RadiusSet | DensitiesSet | TableViscositySet | ViscositySet;

// In the Runaway rows the exponent is about -0.27478 for each millisecond. At 2600 ms the velocity
// itself passes the double range, near e^709.8. At 2580 ms it still fits, but multiplied into
// pixels the edge does not. At 2500 ms the edge fits too and is stored, then fails as a whole
// number. At 60000 ms e^16487 is beyond even the extended range.
const FaultRow faultRows[] = {
    {"DiameterBeyondDoubleRange",
     [](RunState& s) {
         const auto reading = NumberText::ReadDecimal("1e400");
         ASSERT_EQ(reading.kind, NumberText::DecimalReading::Kind::Overflow);
         // An infinite diameter is refused before the draw, so the row expects nothing stored, not
         // even the seed.
         Start(s, {.diameter = reading.value});
     },
     Overflow, None},
    {"NegativeDiameterBeyondDoubleRange",
     [](RunState& s) { Start(s, {.diameter = NumberText::ReadDecimal("-1e400").value}); }, Overflow,
     None},
    {"TubeOfZero", [](RunState& s) { Start(s, {.tube = 0}); }, ZeroDivide, StartUpToOption},
    {"TubeAndDiameterOfZero", [](RunState& s) { Start(s, {.diameter = 0, .tube = 0}); }, Invalid,
     StartUpToOption},
    {"DiameterOfZeroAtFirstPlacement", [](RunState& s) { Start(s, {.diameter = 0}); }, ZeroDivide,
     StartUpToOption},
    {"NoViscosity",
     [](RunState& s) {
         // The terminal velocity divides by the viscosity. A nonzero numerator over 0 is a
         // division by zero; with equal densities or a zero radius, as in the next two rows, it is
         // 0 / 0 and so an invalid operation.
         MoveWith(s, 1, {0.001384, 2500, 1260, 0});
     },
     ZeroDivide, None},
    {"NoViscosityEqualDensities",
     [](RunState& s) {
         MoveWith(s, 1, {0.001384, 2500, 2500, 0});
     },
     Invalid, None},
    {"NoViscosityZeroRadius",
     [](RunState& s) {
         MoveWith(s, 1, {0, 2500, 1260, 0});
     },
     Invalid, None},
    {"ZeroRadius",
     [](RunState& s) {
         // The terminal velocity is simply 0 here. The fault comes from the exponent, which
         // divides by the squared radius and the body's density; a zero density in the next row
         // fails in the same place.
         MoveWith(s, 1, {0, 2500, 1260, 0.29});
     },
     ZeroDivide, None},
    {"ZeroBodyDensity",
     [](RunState& s) {
         MoveWith(s, 1, {0.001384, 0, 1260, 0.29});
     },
     ZeroDivide, None},
    {"ZeroRadiusAtZeroTime",
     [](RunState& s) {
         // At time 0 the exponent's numerator is 0 as well, which turns the division by zero into
         // 0 / 0.
         MoveWith(s, 0, {0, 2500, 1260, 0.29});
     },
     Invalid, None},
    {"TerminalVelocityBeyondRange",
     [](RunState& s) {
         // The radius squared is 1e400. The extended type can hold that, but a double ends near
         // 1.8e308.
         MoveWith(s, 1, {1e200, 2500, 1260, 0.29});
     },
     Overflow, None},
    {"ExponentBeyondRange",
     [](RunState& s) {
         // The opposite end: the exponent divides by 1e-400 and becomes too large for a double,
         // although the velocity is tiny.
         MoveWith(s, 1, {1e-200, 2500, 1260, 0.29});
     },
     Overflow, None},
    {"VelocityBeyondRange", [](RunState& s) { MoveWith(s, 2600, Runaway); }, Overflow, None},
    {"DecayBeyondExtendedRange", [](RunState& s) { MoveWith(s, 60000, Runaway); }, Overflow, None},
    {"BallTopBeyondRange", [](RunState& s) { MoveWith(s, 2580, Runaway); }, Overflow,
     VelocitySet | BallLeftSet},
    {"BallTopBeyondWholeNumbers", [](RunState& s) { MoveWith(s, 2500, Runaway); }, Invalid,
     VelocitySet | BallLeftSet | BallTopSet},
};

INSTANTIATE_TEST_SUITE_P(Model, Faults, testing::ValuesIn(faultRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(FaultDetails, WallCorrectionThatFaultsLeavesTheTableValue) {
    RunState s;
    EXPECT_THROW(Start(s, {.tube = 0}), EZeroDivide);
    // The table value of option 1, stored before the correction divided by the zero tube and left
    // as it was.
    EXPECT_EQ(s.Viscosity, 0.28);
}

TEST(FaultDetails, OverflowingDiameterMakesNoDraw) {
    RunState s;
    Start(s);
    const RunState before = s;
    EXPECT_THROW(Start(s, {.diameter = std::numeric_limits<double>::infinity()}), EOverflow);
    EXPECT_THROW(Start(s, {.diameter = std::numeric_limits<double>::quiet_NaN()}), EInvalidOp);
    EXPECT_EQ(s.RandSeed, before.RandSeed);
    EXPECT_EQ(s.Radius, before.Radius);
    // The two refused Starts used up no number, so the next ball is the second of the sequence,
    // not the fourth.
    EXPECT_EQ(Start(s), "2.81 mm"); // the second ball of the sequence
}

// ---------------------------------------------------------------------------------------------
// Options without a table value.

TEST(OptionViscosity, TableOptionsDependOnlyOnTheirOwnStart) {
    RunState afterOthers;
    Start(afterOthers, {.option = 5});
    Start(afterOthers, {.option = 9});
    Start(afterOthers, {.option = 3});
    RunState fresh;
    // The fresh state also makes three Starts, so both have reached the same draw and their radii
    // can be compared exactly. The options used before then remain as the only difference.
    Start(fresh);
    Start(fresh);
    Start(fresh, {.option = 3});
    EXPECT_EQ(afterOthers.Radius, fresh.Radius);
    EXPECT_EQ(afterOthers.Viscosity, fresh.Viscosity);
}

TEST(OptionViscosity, OtherOptionsKeepTheLatestTableValueCorrectedOnce) {
    // Each Start with option 7 must give what option 4 gives for the same ball and tube.
    RunState untabled;
    RunState tabled;
    Start(untabled, {.option = 4});
    Start(tabled, {.option = 4});
    for (const std::int32_t option : {7, 0, 10, -1, std::numeric_limits<std::int32_t>::min()}) {
        SCOPED_TRACE(option);
        // Both states draw the same ball in each round. If the correction were applied to the
        // viscosity already corrected, the factors would pile up from round to round and the two
        // would drift apart.
        Start(untabled, {.tube = 20, .option = option});
        Start(tabled, {.tube = 20, .option = 4});
        EXPECT_EQ(untabled.Viscosity, tabled.Viscosity);
        // The table value is kept apart from the corrected viscosity and must remain exactly 0.25,
        // since later options without a table value start from it.
        EXPECT_EQ(untabled.TableViscosity, 0.25);
    }
}

TEST(OptionViscosity, BeforeAnyTableOptionTheMotionDividesByZero) {
    RunState s;
    // A new state has a table value of 0, and the wall factor leaves 0 as it is, so the terminal
    // velocity divides by zero.
    EXPECT_THROW(Start(s, {.option = 8}), EZeroDivide); // at the first placement
    EXPECT_EQ(s.Viscosity, 0);
    EXPECT_THROW(MoveAt(s, 1000), EZeroDivide);
}

TEST(OptionViscosity, OptionNNamesTheNthLiquidAndNoOtherOptionNamesOne) {
    // The liquids' digits are checked through the figures above; here, which option picks which
    // liquid of the dialog's list (-1: none, the state's value stays).
    constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    const std::vector<std::pair<std::int32_t, double>> cases = {
        {min, -1}, {-1, -1},  {0, -1}, {1, 0.28}, {2, 0.38}, {3, 0.18}, {4, 0.25},
        {5, 0.33}, {6, 0.45}, {7, -1}, {10, -1},  {11, -1},  {max, -1},
    };
    for (const auto& [option, liquid] : cases) {
        // Starts at -1, which no liquid has, so a value still at -1 afterwards shows that the
        // option stored nothing.
        double tableViscosity = -1;
        double viscosity = 0;
        OptionViscosity(option, tableViscosity, viscosity);
        EXPECT_EQ(tableViscosity, liquid) << option;
        // The viscosity is taken from the table value even when the option names no liquid, which
        // replaces a viscosity corrected by an earlier Start.
        EXPECT_EQ(viscosity, tableViscosity) << option;
    }
}

// ---------------------------------------------------------------------------------------------
// Pixels: nearest whole number, ties to even, clamped to 32 bits below 2^63.

struct PixelRow {
    const char* name;
    double coordinate;
    std::int32_t pixel;
};

class Pixels : public testing::TestWithParam<PixelRow> {};

TEST_P(Pixels, RoundToNearestEvenAndClamp) {
    EXPECT_EQ(Pixel(GetParam().coordinate), GetParam().pixel);
}

constexpr std::int32_t Highest = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Lowest = std::numeric_limits<std::int32_t>::min();

// Rounding comes before the clamp: 2147483647.5 rounds to 2147483648, one past the highest pixel,
// and is then held at it. The last two rows use the largest double below 2^63, which is 2^63 -
// 1024, and its negative, still clamped and not refused.
INSTANTIATE_TEST_SUITE_P(
    Model, Pixels,
    testing::Values(PixelRow{"Whole", 40, 40}, PixelRow{"BelowHalf", 110.4999999, 110},
                    PixelRow{"AboveHalf", 109.5000001, 110}, PixelRow{"HalfToEvenDown", 2.5, 2},
                    PixelRow{"HalfToEvenUp", 3.5, 4}, PixelRow{"NegativeHalf", -0.5, 0},
                    PixelRow{"NegativeHalfToEven", -1.5, -2},
                    PixelRow{"HighestPixel", 2147483647.4, Highest},
                    PixelRow{"RoundsBeyondHighest", 2147483647.5, Highest},
                    PixelRow{"LowestPixel", -2147483648.0, Lowest},
                    PixelRow{"BeyondHighest", 3e9, Highest}, PixelRow{"BeyondLowest", -3e9, Lowest},
                    PixelRow{"JustBelow2To63", 0x1.fffffffffffffp62, Highest},
                    PixelRow{"JustAboveMinus2To63", -0x1.fffffffffffffp62, Lowest}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PixelFaults, MagnitudeReaching2To63IsAnInvalidOperation) {
    // The limit is the same on both sides: -2^63 is refused as well, although a signed 64-bit
    // number could hold it.
    for (const double coordinate : {0x1p63, -0x1p63, 1e300, std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(coordinate);
        EXPECT_THROW(Pixel(coordinate), EInvalidOp);
    }
}

TEST(PixelFaults, BallFarBelowTheWindowIsClamped) {
    // 0.1 s into a runaway fall the top edge is some 10^12 pixels down.
    RunState s = Fall(Runaway[0], Runaway[1], Runaway[2], Runaway[3]);
    const Placement placement = Move(100, s);
    // These two bounds confirm that the edge lies between the pixel range and the limit for a
    // fault, so the clamp is what gets tested.
    ASSERT_GT(s.BallTop, 0x1p31);
    ASSERT_LT(s.BallTop, 0x1p63);
    EXPECT_EQ(placement.Top, Highest);
    EXPECT_TRUE(placement.Stop);
}

} // namespace
