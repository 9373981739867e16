// Floating-point text without the library: the exact conversions give the digits the desktop's
// library gives. Fixed cases with the desktop's strings run everywhere (under node too); where the
// library has floating to_chars and from_chars (the desktop), random values compare with it
// directly.

#include "FloatText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <system_error>

namespace {

using namespace FloatText;

// Copies the representation, so a comparison tells 0.0 from -0.0, which == treats as equal.
std::uint64_t Bits(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

struct ShortestRow {
    double value;
    const char* text;
};

// The desktop's std::to_chars(value).
const ShortestRow shortestRows[] = {
    {0.0, "0"},
    {-0.0, "-0"},
    {1.0, "1"},
    {540.0, "540"},
    {0.1, "0.1"},
    {1e-7, "1e-07"},
    {0.0001, "1e-04"},
    {0.001, "0.001"},
    {123.456, "123.456"},
    {1e20, "1e+20"},
    {1e21, "1e+21"},
    {1e22, "1e+22"},
    {123456789012345678.0, "123456789012345680"},
    {0x1p60, "1152921504606846976"},
    {0x1p70, "1180591620717411303424"},
    {5e-324, "5e-324"},
    {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
    {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
    {9.806650161743164, "9.806650161743164"},
    {0.30000000000000004, "0.30000000000000004"},
    {-2.5, "-2.5"},
    {std::numeric_limits<double>::infinity(), "inf"},
    {-std::numeric_limits<double>::infinity(), "-inf"},
};

// Each row goes through both Exact::Shortest and the plain Shortest, which must give the same text
// whichever way they get it.
TEST(FloatText, ShortestGivesTheDesktopsText) {
    for (const ShortestRow& row : shortestRows) {
        EXPECT_EQ(Exact::Shortest(row.value), row.text);
        EXPECT_EQ(Shortest(row.value), row.text);
    }
    // The f suffix matters: these are the shortest digits that lead back to the same float. The
    // same value widened to double needs 9.806650161743164, as in the table above. The other two
    // are the smallest denormal and the greatest float.
    EXPECT_EQ(Exact::Shortest(9.80665f), "9.80665");
    EXPECT_EQ(Exact::Shortest(1e-45f), "1e-45");
    EXPECT_EQ(Exact::Shortest(3.4028235e38f), "3.4028235e+38");
}

// The precision counts significant digits, not decimals, and 0 acts as 1, so 0.1 at 0 is still
// "0.1". Ties go to the even digit: 123456.5 at 6 gives 123456, but 123457.5 gives 123458.
// Rounding comes before the choice of form: 999999.5 becomes 1000000, whose exponent 6 no longer
// fits in 6 digits, hence "1e+06".
struct GeneralRow {
    double value;
    int precision;
    const char* text;
};

// The desktop's std::to_chars(value, std::chars_format::general, precision).
const GeneralRow generalRows[] = {
    {0.0, 17, "0"},
    {-0.0, 17, "-0"},
    {0.00173, 17, "0.00173"},
    {0.1, 17, "0.10000000000000001"},
    {0.0001, 17, "0.0001"},
    {0.00001, 17, "1.0000000000000001e-05"},
    {1e16, 17, "10000000000000000"},
    {1e17, 17, "1e+17"},
    {123456.5, 6, "123456"},
    {123457.5, 6, "123458"},
    {999999.5, 6, "1e+06"},
    {2.5, 1, "2"},
    {0.15, 1, "0.1"},
    {5e-324, 17, "4.9406564584124654e-324"},
    {1.7976931348623157e308, 17, "1.7976931348623157e+308"},
    {0.1, 0, "0.1"},
    {100, 2, "1e+02"},
    {-3.4600000000000004, 15, "-3.46"},
};

TEST(FloatText, GeneralGivesTheDesktopsText) {
    for (const GeneralRow& row : generalRows) {
        EXPECT_EQ(Exact::General(row.value, row.precision), row.text)
            << row.value << " at " << row.precision;
        EXPECT_EQ(General(row.value, row.precision), row.text);
    }
}

// The length is the number of characters read, so "-2.5x" stops after 4. The two rows near
// 2.47e-324 lie on either side of half the smallest denormal: the upper one rounds to that
// denormal, the lower one would become zero and is reported out of range. A written zero such as
// "0e-400" is no error.
struct ReadRow {
    const char* text;
    std::errc error;
    std::uint64_t bits; // of the value read, or of the value left as it was
    std::size_t length;
};

// The desktop's std::from_chars; a value out of range stays as it was (-1 here).
const ReadRow readRows[] = {
    {"3.46", std::errc{}, 0x400BAE147AE147AE, 4},
    {"1e-310", std::errc{}, 0x000012688B70E62B, 6},
    {"2.4703282292062328e-324", std::errc{}, 0x0000000000000001, 23},
    {"2.4703282292062327e-324", std::errc::result_out_of_range, 0xBFF0000000000000, 23},
    {"1e-400", std::errc::result_out_of_range, 0xBFF0000000000000, 6},
    {"0e-400", std::errc{}, 0, 6},
    {"0.000", std::errc{}, 0, 5},
    {"1e400", std::errc::result_out_of_range, 0xBFF0000000000000, 5},
    {"1.7976931348623158e308", std::errc{}, 0x7FEFFFFFFFFFFFFF, 22},
    {"1.7976931348623159e308", std::errc::result_out_of_range, 0xBFF0000000000000, 22},
    {"-2.5x", std::errc{}, 0xC004000000000000, 4},
    {"x", std::errc::invalid_argument, 0xBFF0000000000000, 0},
    {"0.1000000000000000055511151231257827021181583404541015625", std::errc{}, 0x3FB999999999999A,
     57},
    {"0.10000000000000000555111512312578270211815834045410156250000000001", std::errc{},
     0x3FB999999999999A, 67},
};

TEST(FloatText, ReadsAsTheDesktop) {
    for (const ReadRow& row : readRows) {
        for (const bool exact : {true, false}) {
            const std::string text = row.text;
            // Set again for each reading, since the rows with an error expect the bits of -1,
            // which is 0xBFF0000000000000, to be still there.
            double value = -1;
            const auto result =
                exact ? Exact::ReadDouble(text.data(), text.data() + text.size(), value)
                      : ReadDouble(text.data(), text.data() + text.size(), value);
            EXPECT_EQ(result.ec, row.error) << text;
            EXPECT_EQ(Bits(value), row.bits) << text;
            // A value out of range was still read to its end, so its length is compared as well;
            // only text that is no number is left out.
            if (result.ec != std::errc::invalid_argument) {
                EXPECT_EQ(static_cast<std::size_t>(result.ptr - text.data()), row.length) << text;
            }
        }
    }
}

TEST(FloatText, RoundedDigitsAreCorrectlyRoundedTiesToEven) {
    // 0.8 in the extended format, to 18 digits; 2^-16445 (the smallest extended denormal).
    const Digits spread = Exact::Rounded(0xCCCC'CCCC'CCCC'CCCD, -64, 18);
    // The first argument is the significand and the second its power of two. The value lies a
    // little above 0.8, too little to show in 18 digits, and the trailing zeros are kept.
    EXPECT_EQ(spread.digits, "800000000000000000");
    // The decimal exponent belongs to the first digit: 0.8 is 8 times 10^-1.
    EXPECT_EQ(spread.exponent, -1);
    const Digits tiny = Exact::Rounded(1, -16445, 18);
    EXPECT_EQ(tiny.digits, "364519953188247460");
    EXPECT_EQ(tiny.exponent, -4951);
    // 1.25 and 1.35 (not a tie in binary) to two digits; 0.125 to two, a tie, to even.
    EXPECT_EQ(Exact::Rounded(5, -2, 2).digits, "12");
    // The low 52 bits of the double 1.35. The next line puts back the leading one, which the
    // format does not store, to get the full significand.
    constexpr std::uint64_t fraction = 0x3FF5'9999'9999'999A & ((std::uint64_t{1} << 52) - 1);
    EXPECT_EQ(Exact::Rounded(fraction | (std::uint64_t{1} << 52), -52, 2).digits, "14");
    EXPECT_EQ(Exact::Rounded(1, -3, 2).digits, "12");
    // 0.375 is a tie as well, but here the even digit lies above: 38, not 37.
    EXPECT_EQ(Exact::Rounded(3, -3, 2).digits, "38");
    // The carry runs through all the digits: 999999 to three digits would be 1000, so the digits
    // become 100 and the exponent goes from 5 to 6.
    const Digits carry = Exact::Rounded(999'999, 0, 3);
    EXPECT_EQ(carry.digits, "100");
    EXPECT_EQ(carry.exponent, 6);
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

// Unset and empty both give the fallback. Base 0 lets the number be written in hexadecimal with 0x
// too.
std::uint64_t EnvironmentNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 0) : fallback;
}

// std::to_chars writes no terminating zero, so the string is built from the buffer's start and the
// returned end.
std::string Library(double value) {
    char buffer[64];
    return {buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr};
}
// A float needs its own overload: widened to double it would get the longer digits of the double.
std::string Library(float value) {
    char buffer[64];
    return {buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr};
}
std::string Library(double value, int precision) {
    char buffer[64];
    return {buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general,
                                  precision)
                        .ptr};
}
// In scientific form the precision counts the digits after the point, so 17 gives 18 significant
// digits, as many as the test asks of Exact::Rounded.
std::string Library(long double value) {
    char buffer[64];
    return {buffer,
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 17)
                .ptr};
}

// Random bit patterns, and doubles with few significant digits (ties, whole numbers).
double RandomDouble(std::mt19937_64& random) {
    if (random() % 2 == 0) {
        return std::bit_cast<double>(random());
    }
    // Whole numbers up to 99999 times a power of ten from -30 to 29.
    const auto digits = static_cast<double>(random() % 100000);
    return digits * std::pow(10.0, static_cast<double>(random() % 60) - 30.0);
}

TEST(FloatText, ExactConversionsMatchTheLibrary) {
    const std::uint64_t seed = EnvironmentNumber("KALVORN_RANDOM_SEED", 20261217);
    const std::uint64_t count = EnvironmentNumber("KALVORN_RANDOM_COUNT", 1'000'000) / 10;
    std::mt19937_64 random(seed);
    int failures = 0;
    // Stops after ten failing rounds, so that a broken conversion does not flood the output.
    for (std::uint64_t i = 0; i < count && failures < 10; ++i) {
        const double value = RandomDouble(random);
        const auto single = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        const int precision = static_cast<int>(random() % 18);
        const std::string shortest = Exact::Shortest(value);
        const std::string general = Exact::General(value, precision);
        const std::string singleShortest = Exact::Shortest(single);
        bool same = shortest == Library(value) && general == Library(value, precision) &&
                    (std::isnan(single) || singleShortest == Library(single));
        EXPECT_EQ(shortest, Library(value));
        EXPECT_EQ(general, Library(value, precision)) << "at " << precision;
        if (!std::isnan(single)) {
            EXPECT_EQ(singleShortest, Library(single));
        }
        // Reading back: the library's 17 digits and cut forms of them, and near-ties.
        for (std::string text : {Library(value, 17), Library(value, 1 + precision)}) {
            // Only "inf" and "nan" contain these letters; the reading back is for finite numbers.
            if (text.find_first_of("in") != std::string::npos) {
                continue;
            }
            // About one text in three gets another last digit. With an exponent that is the
            // exponent's last digit, so "1e+20" may become "1e+27".
            if (random() % 3 == 0 && text.size() > 3) {
                text.back() = static_cast<char>('0' + random() % 10);
            }
            // Both start from the same value, so they also agree when a number out of range leaves
            // them untouched.
            double exact = -1;
            double library = -1;
            const auto a = Exact::ReadDouble(text.data(), text.data() + text.size(), exact);
            const auto b = std::from_chars(text.data(), text.data() + text.size(), library);
            const bool agree =
                a.ec == b.ec && a.ptr == b.ptr &&
                std::bit_cast<std::uint64_t>(exact) == std::bit_cast<std::uint64_t>(library);
            EXPECT_TRUE(agree) << text;
            same = same && agree;
        }
        // Counts a round once, however many of its comparisons failed.
        failures += same ? 0 : 1;
    }
    EXPECT_EQ(failures, 0) << "seed " << seed;
}

#if LDBL_MANT_DIG == 64
TEST(FloatText, ExtendedDigitsMatchTheLibrary) {
    std::mt19937_64 random(EnvironmentNumber("KALVORN_RANDOM_SEED", 20261217));
    int failures = 0;
    for (int i = 0; i < 30000 && failures < 10; ++i) {
        // Exponents across the whole range, and near the values the log writes.
        const int exponent = i % 2 == 0 ? static_cast<int>(random() % 32000) - 16000 - 63
                                        : static_cast<int>(random() % 80) - 100;
        // Setting the top bit makes the significand a full 64 bits, as a normal extended number
        // has it. The conversion to long double is then exact, and with these exponents the value
        // stays within 2^-16000 and 2^16000, so ldexp neither rounds nor overflows.
        const std::uint64_t significand = random() | (std::uint64_t{1} << 63);
        const long double value = std::ldexp(static_cast<long double>(significand), exponent);
        const std::string library = Library(value);
        const Digits digits = Exact::Rounded(significand, exponent, 18);
        // Puts the bare digits into the library's scientific form: a point after the first digit,
        // a sign and at least two digits in the exponent, so -1 becomes "e-01".
        const std::string exact = digits.digits.substr(0, 1) + "." + digits.digits.substr(1) +
                                  (digits.exponent < 0 ? "e-" : "e+") +
                                  (std::abs(digits.exponent) < 10 ? "0" : "") +
                                  std::to_string(std::abs(digits.exponent));
        EXPECT_EQ(exact, library);
        failures += exact == library ? 0 : 1;
    }
}
#endif

#else

// Has the name of the comparing test, so that the test is listed as skipped here instead of being
// absent.
TEST(FloatText, ExactConversionsMatchTheLibrary) {
    GTEST_SKIP() << "this library has no floating to_chars to compare with; the desktop build "
                    "compares them";
}

#endif

} // namespace
