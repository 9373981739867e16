// Numbers as text: the general format of the log, the stopwatch's seconds and the reading of the
// ball-diameter text.

#include "NumberText.h"
#include "TableRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

namespace {

using namespace NumberText;
using table_rows::PrintTo;

// ---------------------------------------------------------------------------------------------
// General format.

struct GeneralRow {
    // Becomes the last part of the test's name through the lambda that closes the table, so it
    // must be unique within the table and hold only letters, digits and underscores, or gtest
    // rejects it.
    const char* name;
    // A long double because rows such as 1e4000 and 2.5e-4000 lie far outside the range of a
    // double.
    long double value;
    // A text rather than a single character: the separator "::" turns 2.5 into "2::5".
    const char* separator;
    const char* text;
};

// Holds no state and only ties the row type to the suite. Each row runs as a test of its own, so
// one failing row does not hide the others.
class General : public testing::TestWithParam<GeneralRow> {};

TEST_P(General, Formats) {
    EXPECT_EQ(FormatGeneral(GetParam().value, GetParam().separator), GetParam().text);
}

constexpr long double Infinity = std::numeric_limits<long double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    NumberText, General,
    testing::Values(
        GeneralRow{"Zero", 0.0L, ".", "0"}, GeneralRow{"NegativeZero", -0.0L, ".", "0"},
        GeneralRow{"Whole", 100.0L, ".", "100"}, GeneralRow{"Fraction", 2.77L, ".", "2.77"},
        GeneralRow{"BelowOne", 0.05L, ".", "0.05"}, GeneralRow{"Negative", -2.77L, ".", "-2.77"},
        GeneralRow{"CommaSeparator", 2.77L, ",", "2,77"},
        GeneralRow{"LongSeparator", 2.5L, "::", "2::5"},
        GeneralRow{"LowestPlain", 0.0001L, ".", "0.0001"},
        GeneralRow{"PlainWithLeadingZeros", 0.000123L, ".", "0.000123"},
        GeneralRow{"BelowLowestPlain", 0.0000999L, ".", "9.99E-5"},
        GeneralRow{"RoundsUpToLowestPlain", 0.0000999999999999999999L, ".", "0.0001"},
        GeneralRow{"TinyScientific", 0.00001L, ".", "1E-5"},
        GeneralRow{"ScientificWithFraction", 1.5e-5L, ".", "1.5E-5"},
        GeneralRow{"ScientificComma", 1.5e-5L, ",", "1,5E-5"},
        GeneralRow{"LargestPlain", 999999999999999.0L, ".", "999999999999999"},
        GeneralRow{"RoundsUpToScientific", 999999999999999.5L, ".", "1E15"},
        GeneralRow{"FirstScientific", 1e15L, ".", "1E15"},
        GeneralRow{"LargeNegative", -2.5e20L, ".", "-2.5E20"},
        GeneralRow{"FifteenDigitsKept", 123456789012345.0L, ".", "123456789012345"},
        GeneralRow{"SixteenthDigitRoundsUp", 1234567890123456.0L, ".", "1.23456789012346E15"},
        GeneralRow{"HalfGoesUp", 0.1234567890123445L, ".", "0.123456789012345"},
        GeneralRow{"HalfGoesUpAwayFromZero", -0.1234567890123445L, ".", "-0.123456789012345"},
        // ...49999 is 18 digits ...500, which then rounds up at the 15th.
        GeneralRow{"EighteenDigitsFirst", 1.00000000000000'49999L, ".", "1.00000000000001"},
        GeneralRow{"BelowHalfGoesDown", 1.00000000000000'4994L, ".", "1"},
        GeneralRow{"CarryThroughNines", 9.999999999999999L, ".", "10"},
        GeneralRow{"ExtendedLarge", 1e4000L, ".", "1E4000"},
        GeneralRow{"ExtendedTiny", 2.5e-4000L, ".", "2.5E-4000"},
        GeneralRow{"Infinity", Infinity, ".", "INF"},
        GeneralRow{"NegativeInfinity", -Infinity, ".", "-INF"},
        GeneralRow{"NaN", std::numeric_limits<long double>::quiet_NaN(), ".", "NAN"}),
    [](const auto& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------------------------
// Stopwatch seconds.

struct SecondsRow {
    const char* name;
    std::int32_t milliseconds;
    // Always written with a point, as FormatMilliseconds is given no separator.
    const char* text;
};

class Seconds : public testing::TestWithParam<SecondsRow> {};

TEST_P(Seconds, ShowTwoDecimals) {
    EXPECT_EQ(FormatMilliseconds(GetParam().milliseconds), GetParam().text);
}

// Rounds to hundredths with halves away from zero: 1005 ms is 100.5 hundredths, which becomes 101
// and "1.01", and 59995 ms carries all the way to "60.00". The sign follows the input, not the
// rounded result, so -4 gives "-0.00". The two extremes guard the arithmetic: adding 5 to the
// highest value or negating the lowest would overflow 32 bits.
INSTANTIATE_TEST_SUITE_P(
    NumberText, Seconds,
    testing::Values(SecondsRow{"Zero", 0, "0.00"}, SecondsRow{"RoundsDown", 4, "0.00"},
                    SecondsRow{"HalfRoundsUp", 5, "0.01"}, SecondsRow{"OneHundredth", 10, "0.01"},
                    SecondsRow{"Plain", 1234, "1.23"}, SecondsRow{"HalfAfterOdd", 1235, "1.24"},
                    SecondsRow{"ZeroHundredths", 1005, "1.01"},
                    SecondsRow{"CarryIntoSeconds", 59995, "60.00"},
                    SecondsRow{"NegativeRoundedToZero", -4, "-0.00"},
                    SecondsRow{"NegativeHalfAwayFromZero", -5, "-0.01"},
                    SecondsRow{"AcrossMidnight", -86398000, "-86398.00"},
                    SecondsRow{"Highest", std::numeric_limits<std::int32_t>::max(), "2147483.65"},
                    SecondsRow{"Lowest", std::numeric_limits<std::int32_t>::min(), "-2147483.65"}),
    [](const auto& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------------------------
// Reading the diameter.

using Kind = DecimalReading::Kind;

// Kind and value are both fixed for failed readings too: a malformed text gives 0.0, and an
// overflow gives infinity with the sign of the text.
struct ReadingRow {
    const char* name;
    const char* text;
    Kind kind;
    double value;
};

class Reading : public testing::TestWithParam<ReadingRow> {};

TEST_P(Reading, ReadsTheAcceptedFormOnly) {
    const DecimalReading reading = ReadDecimal(GetParam().text);
    EXPECT_EQ(reading.kind, GetParam().kind);
    // An exact comparison, not a near one: the reading must be the very double the compiler makes
    // of the literal, so an error in the last bit fails.
    EXPECT_EQ(reading.value, GetParam().value);
    // Zero and minus zero compare equal, so the line above cannot tell them apart. This one makes
    // "-1e-400" keep its minus sign and a malformed text give plain zero.
    EXPECT_EQ(std::signbit(reading.value), std::signbit(GetParam().value));
}

constexpr double DoubleInfinity = std::numeric_limits<double>::infinity();

// Too small is still a number, namely zero, while too large is a kind of its own. The largest
// double is about 1.79769313486231571e308, so 1.797693134862316e308 lies more than half a step
// above it and overflows. Exponents of twenty digits fit no 64-bit integer and must still give
// zero or overflow by their sign, except that zero digits stay zero under any exponent. Forms that
// strtod would take, such as "inf", "nan", "0x10" or a leading tab, are malformed here.
INSTANTIATE_TEST_SUITE_P(
    NumberText, Reading,
    testing::Values(
        ReadingRow{"Plain", "3.46", Kind::Number, 3.46},
        ReadingRow{"LeadingBlank", " 3.46", Kind::Number, 3.46},
        ReadingRow{"LeadingBlanks", "   3.46", Kind::Number, 3.46},
        ReadingRow{"PlusSign", "+3.46", Kind::Number, 3.46},
        ReadingRow{"MinusSign", "-3.46", Kind::Number, -3.46},
        ReadingRow{"ZeroExponent", "3.46e0", Kind::Number, 3.46},
        ReadingRow{"CapitalExponent", "346E-2", Kind::Number, 3.46},
        ReadingRow{"SignedExponent", " -0.5e+1", Kind::Number, -5.0},
        ReadingRow{"TrailingPoint", "3.", Kind::Number, 3.0},
        ReadingRow{"LeadingPoint", ".5", Kind::Number, 0.5},
        ReadingRow{"Zero", "0", Kind::Number, 0.0},
        ReadingRow{"ManyDigits", "3.4600000000000000000000000001", Kind::Number, 3.46},
        ReadingRow{"LargestDouble", "1.7976931348623157e308", Kind::Number,
                   std::numeric_limits<double>::max()},
        ReadingRow{"SmallestDenormal", "5e-324", Kind::Number,
                   std::numeric_limits<double>::denorm_min()},
        ReadingRow{"TinyReadsAsZero", "1e-400", Kind::Number, 0.0},
        ReadingRow{"NegativeTinyReadsAsZero", "-1e-400", Kind::Number, -0.0},
        ReadingRow{"TinyWithLongFraction", "0.00000000000000000000001e-390", Kind::Number, 0.0},
        ReadingRow{"HugeExponentOfZero", "0.000e99999999999999999999", Kind::Number, 0.0},
        ReadingRow{"HugeNegativeExponent", "1e-99999999999999999999", Kind::Number, 0.0},
        ReadingRow{"Overflow", "1e400", Kind::Overflow, DoubleInfinity},
        ReadingRow{"NegativeOverflow", "-1e400", Kind::Overflow, -DoubleInfinity},
        ReadingRow{"RoundsBeyondLargest", "1.797693134862316e308", Kind::Overflow, DoubleInfinity},
        ReadingRow{"HugeExponent", "1e99999999999999999999", Kind::Overflow, DoubleInfinity},
        ReadingRow{"TwoExponents", "1e-1e0", Kind::Malformed, 0.0},
        ReadingRow{"Empty", "", Kind::Malformed, 0.0},
        ReadingRow{"BlanksOnly", "   ", Kind::Malformed, 0.0},
        ReadingRow{"Comma", "3,46", Kind::Malformed, 0.0},
        ReadingRow{"TrailingBlank", "3.46 ", Kind::Malformed, 0.0},
        ReadingRow{"BlankInside", "3 .46", Kind::Malformed, 0.0},
        ReadingRow{"Tab", "\t3.46", Kind::Malformed, 0.0},
        ReadingRow{"Letters", "abc", Kind::Malformed, 0.0},
        ReadingRow{"TrailingLetter", "3.46x", Kind::Malformed, 0.0},
        ReadingRow{"Infinity", "inf", Kind::Malformed, 0.0},
        ReadingRow{"NotANumber", "nan", Kind::Malformed, 0.0},
        ReadingRow{"Hexadecimal", "0x10", Kind::Malformed, 0.0},
        ReadingRow{"LoneSign", "-", Kind::Malformed, 0.0},
        ReadingRow{"LonePoint", ".", Kind::Malformed, 0.0},
        ReadingRow{"SignedPoint", "+.", Kind::Malformed, 0.0},
        ReadingRow{"TwoSigns", "+-3", Kind::Malformed, 0.0},
        ReadingRow{"TwoPoints", "1.2.3", Kind::Malformed, 0.0},
        ReadingRow{"ExponentOnly", "e5", Kind::Malformed, 0.0},
        ReadingRow{"ExponentWithoutDigits", "3e", Kind::Malformed, 0.0},
        ReadingRow{"ExponentSignWithoutDigits", "3e+", Kind::Malformed, 0.0},
        ReadingRow{"FractionalExponent", "3e1.5", Kind::Malformed, 0.0}),
    [](const auto& row) { return std::string(row.param.name); });

// Neither the length of the digits nor the sign of the exponent settles the outcome alone; only
// the two together give the magnitude.
TEST(ReadingLongText, TellsOverflowFromUnderflowByMagnitude) {
    // 400 digits before the point and 400 zeros after it: beyond both ends of the double range.
    const std::string huge = "1" + std::string(400, '0');
    EXPECT_EQ(ReadDecimal(huge).kind, Kind::Overflow);
    // 1e400 with e-50 is 1e350, still above the largest double of about 1.8e308, so a negative
    // exponent must not be taken for underflow.
    EXPECT_EQ(ReadDecimal(huge + "e-50").kind, Kind::Overflow);
    const std::string tiny = "0." + std::string(400, '0') + "1";
    EXPECT_EQ(ReadDecimal(tiny).kind, Kind::Number);
    EXPECT_EQ(ReadDecimal(tiny).value, 0);
    // The 1 stands at the 401st decimal place, so the text is 1e-401 and reads as zero, but e100
    // lifts it to 1e-301, which a double holds. Dropping the digits as too small before applying
    // the exponent would lose it.
    EXPECT_EQ(ReadDecimal(tiny + "e100").value, 1e-301);
}

// ---------------------------------------------------------------------------------------------
// Quoting a text in a message: cut by characters, never inside one.

std::string Repeated(const std::string& piece, int times) {
    std::string text;
    // Appends whole pieces because std::string(count, char) can repeat only a single byte, and the
    // characters needed here take two or four. A count of zero or less gives an empty text.
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

struct AbbreviatedRow {
    const char* name;
    // An owned string, unlike the pointers in the other rows: these texts are built at run time,
    // and a pointer into such a temporary would dangle by the time the test runs.
    std::string text;
    std::string shown;
};

class Abbreviating : public testing::TestWithParam<AbbreviatedRow> {};

TEST_P(Abbreviating, CutsAfterFortyCharacters) {
    // The 40 limits the characters kept and leaves out the dots: 41 letters come back as 40
    // letters plus "...", 43 characters in all, while exactly 40 come back unchanged.
    EXPECT_EQ(Abbreviated(GetParam().text, 40), GetParam().shown);
}

// In the mixed row the three-byte "漢" is the 40th character and stays whole although it ends at
// byte 42; "ľ" is the 41st and gives way to the dots.
INSTANTIATE_TEST_SUITE_P(
    NumberText, Abbreviating,
    testing::Values(
        AbbreviatedRow{"Empty", "", ""},
        AbbreviatedRow{"FortyLetters", std::string(40, 'a'), std::string(40, 'a')},
        AbbreviatedRow{"FortyOneLetters", std::string(41, 'a'), std::string(40, 'a') + "..."},
        // 61 bytes but 31 characters: shown whole (a cut at 40 bytes split the 20th "ľ").
        AbbreviatedRow{"TwoByteCharacters", "a" + Repeated("ľ", 30), "a" + Repeated("ľ", 30)},
        AbbreviatedRow{"FortyFiveTwoByteCharacters", Repeated("ľ", 45), Repeated("ľ", 40) + "..."},
        AbbreviatedRow{"FourByteCharacters", Repeated("\U0001F600", 41),
                       Repeated("\U0001F600", 40) + "..."},
        AbbreviatedRow{"MixedAtTheEdge", std::string(39, 'a') + "漢ľ",
                       std::string(39, 'a') + "漢..."}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
