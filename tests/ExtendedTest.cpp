// The emulated extended arithmetic against the x87 unit, bit for bit: every operation over random
// bit patterns and edge cases (ties, denormals, huge and tiny exponents, zeros of both signs,
// infinities, NaNs), where the platform has the x87 long double; and exp against reference values
// everywhere.
//
// The random operands come from a fixed seed; KALVORN_RANDOM_SEED and KALVORN_RANDOM_COUNT set
// another seed and count for a longer run.

#include "Extended.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

using Numerics::SoftExtended;

// Comparing this text rather than the values keeps cases apart that == would not: a NaN never
// equals itself, and +0 equals -0. One prints as 3FFF:8000000000000000, and minus zero as
// 8000:0000000000000000.
std::string Bits(const SoftExtended& x) {
    // Four digits, the colon, sixteen digits and the terminating zero take 22 characters, so
    // snprintf never cuts the text.
    char text[32];
    std::snprintf(text, sizeof text, "%04X:%016" PRIX64, x.SignExponent(), x.Significand());
    return text;
}

// ---------------------------------------------------------------------------------------------
// exp against Python's decimal exp (tests/data/ExpReference.py).

struct ExpRow {
    // The sign is the top bit and the biased exponent the 15 bits below it. The included rows fill
    // these members by position, so their order must stay that of the table.
    std::uint16_t argumentSignExponent;
    std::uint64_t argument;
    std::uint16_t resultSignExponent;
    std::uint64_t result;
};

// The size comes from the included rows. An empty or shortened table would still leave a loop that
// passes, which is why the test below also counts.
constexpr ExpRow expRows[] = {
#include "data/ExpReference.inc"
};

TEST(SoftExtendedExp, MatchesTheCorrectlyRoundedReference) {
    int checked = 0;
    for (const ExpRow& row : expRows) {
        const auto x = SoftExtended::FromBits(row.argumentSignExponent, row.argument);
        const auto want = SoftExtended::FromBits(row.resultSignExponent, row.result);
        EXPECT_EQ(Bits(exp(x)), Bits(want)) << "exp of " << Bits(x);
        ++checked;
    }
    // Demands at least 201 compared rows, so a table that lost most of its lines fails instead of
    // passing with little checked.
    EXPECT_GT(checked, 200);
}

// The expected result is a bit pattern too, so a row can tell +0 from -0 and one NaN from another.
struct SpecialExpRow {
    const char* name;
    SoftExtended argument;
    SoftExtended result;
};

class SpecialExp : public testing::TestWithParam<SpecialExpRow> {};

TEST_P(SpecialExp, GivesTheLimit) {
    EXPECT_EQ(Bits(exp(GetParam().argument)), Bits(GetParam().result));
}

// The exponent bias is 0x3FFF, so this field means 2^0, and a significand holding just the integer
// bit means 1.0.
constexpr SoftExtended One = SoftExtended::FromBits(0x3FFF, SoftExtended::IntegerBit);
// An exponent field of all ones with nothing but the integer bit set is an infinity; any further
// significand bit makes it a NaN.
constexpr SoftExtended PlusInfinity = SoftExtended::FromBits(0x7FFF, SoftExtended::IntegerBit);
constexpr SoftExtended MinusInfinity = SoftExtended::FromBits(0xFFFF, SoftExtended::IntegerBit);
constexpr SoftExtended QuietNan = SoftExtended::FromBits(0x7FFF, 0xC000'0000'0000'0001);
// Bit 62 is the quiet bit. Setting it turns this significand into that of QuietNan, which is what
// the row SignallingNanComesOutQuiet expects from exp.
constexpr SoftExtended SignallingNan = SoftExtended::FromBits(0x7FFF, 0x8000'0000'0000'0001);

// The tiny rows use plus and minus 2^-120. The neighbours of 1 lie about 2^-63 away, so e^x rounds
// to exactly 1. The huge rows use 2^16383 with either sign, far beyond the range of the result,
// and give plus infinity and a zero whose sign bit must be clear.
INSTANTIATE_TEST_SUITE_P(
    Extended, SpecialExp,
    testing::Values(
        SpecialExpRow{"Zero", SoftExtended::FromBits(0, 0), One},
        SpecialExpRow{"NegativeZero", SoftExtended::FromBits(0x8000, 0), One},
        SpecialExpRow{"Tiny", SoftExtended::FromBits(0x3FFF - 120, SoftExtended::IntegerBit), One},
        SpecialExpRow{"NegativeTiny",
                      SoftExtended::FromBits(0xBFFF - 120, SoftExtended::IntegerBit), One},
        SpecialExpRow{"Denormal", SoftExtended::FromBits(0, 1), One},
        SpecialExpRow{"PlusInfinity", PlusInfinity, PlusInfinity},
        SpecialExpRow{"MinusInfinity", MinusInfinity, SoftExtended::FromBits(0, 0)},
        SpecialExpRow{"Huge", SoftExtended::FromBits(0x7FFE, SoftExtended::IntegerBit),
                      PlusInfinity},
        SpecialExpRow{"NegativeHuge", SoftExtended::FromBits(0xFFFE, SoftExtended::IntegerBit),
                      SoftExtended::FromBits(0, 0)},
        SpecialExpRow{"QuietNan", QuietNan, QuietNan},
        SpecialExpRow{"SignallingNanComesOutQuiet", SignallingNan, QuietNan}),
    [](const auto& row) { return std::string(row.param.name); });

#if LDBL_MANT_DIG == 64

// ---------------------------------------------------------------------------------------------
// Against the x87 unit.

std::uint64_t EnvironmentNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    // An unset and an empty variable both give the fallback. Base 0 lets the text be decimal,
    // hexadecimal with 0x, or octal with a leading 0.
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 0) : fallback;
}

long double Hardware(const SoftExtended& x) {
    return static_cast<long double>(x); // the same ten bytes
}

// Brings a result of the x87 unit back into the emulated type, so that both sides of a comparison
// go through the same Bits.
SoftExtended FromHardware(long double x) {
    return SoftExtended(x);
}

// Operands: random canonical patterns over the whole range, and the cases that random patterns
// almost never hit.
class Operands {
public:
    explicit Operands(std::uint64_t seed) : random_(seed) {}

    // One draw picks the kind of operand; the values 6 and 7 share the default, a wholly random
    // sign, exponent and significand. The other operand matters to Near alone. The number of
    // further draws depends on the kind, so an operand can be repeated only by replaying the
    // stream from its start.
    SoftExtended Next(const SoftExtended& other) {
        switch (random_() % 8) {
        case 0:
            return Edge();
        case 1: // near the other operand: cancellation, and a tie once shifted
            return Near(other);
        case 2: // few significant bits: exact products and quotients, ties
            // The exponents run from 2^-40 to 2^39. The mask clears between 0 and 63 low bits of
            // the significand; with 60 cleared, four leading bits remain. The shift stays below
            // 64, where it is defined, and the integer bit survives even the widest mask.
            return Pattern(RandomSign() | static_cast<std::uint16_t>(0x3FFF - 40 + random_() % 80),
                           (random_() | SoftExtended::IntegerBit) &
                               ~((std::uint64_t{1} << (random_() % 64)) - 1));
        case 3: // a double, subnormal ones too
            return SoftExtended(std::bit_cast<double>(random_()));
        case 4: // exponents near both ends of the range
            // Fields 0 to 69. Field 0 makes a denormal, because Pattern then clears the integer
            // bit, and quotients or products of such operands reach underflow.
            return Pattern(RandomSign() | static_cast<std::uint16_t>(random_() % 70),
                           random_() | SoftExtended::IntegerBit);
        case 5:
            // Fields from 0x7FFE down to 0x7FFE - 69: large finite numbers whose sums and products
            // can overflow, but never an infinity or a NaN as the operand itself.
            return Pattern(RandomSign() | static_cast<std::uint16_t>(0x7FFE - random_() % 70),
                           random_() | SoftExtended::IntegerBit);
        default:
            return Pattern(static_cast<std::uint16_t>(random_()), random_());
        }
    }

private:
    std::uint16_t RandomSign() { return (random_() & 1) != 0 ? SoftExtended::SignBit : 0; }

    // A canonical encoding: integer bit set exactly when the exponent field is not zero.
    static SoftExtended Pattern(std::uint16_t signExponent, std::uint64_t significand) {
        const int field = signExponent & SoftExtended::ExponentMask;
        if (field == 0) {
            significand &= ~SoftExtended::IntegerBit;
        } else {
            // A nonzero exponent field without the integer bit is an encoding the x87 unit refuses
            // as an invalid operand, so such a pattern would compare the refusal and not the
            // arithmetic.
            significand |= SoftExtended::IntegerBit;
        }
        return SoftExtended::FromBits(signExponent, significand);
    }

    SoftExtended Near(const SoftExtended& other) {
        const int field = other.SignExponent() & SoftExtended::ExponentMask;
        // An infinity or a NaN has no neighbouring exponent to move to.
        if (field == SoftExtended::ExponentMask) {
            return Edge();
        }
        // The shift runs from -5 to 134, so the new operand lies between 2^5 times larger and
        // 2^134 times smaller. Shifts past 64 move it wholly below the other's last bit, where it
        // can affect nothing but the rounding.
        const int shift = static_cast<int>(random_() % 140) - 5;
        // The upper clamp keeps the result finite; at the lower one the field becomes 0 and
        // Pattern makes it a denormal or a zero.
        const int newField = std::max(0, std::min(0x7FFE, field - shift));
        std::uint64_t significand = other.Significand();
        switch (random_() % 3) {
        case 0:
            significand = SoftExtended::IntegerBit; // a power of two: ties
            break;
        case 1:
            // Differs from the other operand in the low eight bits at most. With a shift of 0 and
            // a suitable sign, nearly all leading bits cancel.
            significand ^= random_() & 0xFF;
            break;
        default:
            // The lowest bit is forced on, so a nonzero tail remains when the significand is
            // shifted right for an addition. That puts sums just beside a tie, not on it.
            significand = (significand ^ (random_() & 0xFFFF'FFFF)) | 1;
            break;
        }
        return Pattern(static_cast<std::uint16_t>(RandomSign() | newField), significand);
    }

    SoftExtended Edge() {
        // Built once, at the first call, and shared by later ones. The size must grow with the
        // list: a larger size than the list would add default elements, a smaller one would not
        // compile.
        static const std::array<SoftExtended, 22> edges{
            SoftExtended::FromBits(0, 0),
            SoftExtended::FromBits(0x8000, 0),
            One,
            SoftExtended::FromBits(0xBFFF, SoftExtended::IntegerBit),
            SoftExtended::FromBits(0x3FFF, SoftExtended::IntegerBit | 1),
            SoftExtended::FromBits(0x3FFE, ~std::uint64_t{0}),
            PlusInfinity,
            MinusInfinity,
            QuietNan,
            SignallingNan,
            SoftExtended::FromBits(0xFFFF, 0xC000'0000'0000'0000),
            SoftExtended::FromBits(0x7FFF, 0xFFFF'FFFF'FFFF'FFFF),
            SoftExtended::FromBits(0, 1),                          // smallest denormal
            SoftExtended::FromBits(0x8000, 0x7FFF'FFFF'FFFF'FFFF), // largest denormal
            SoftExtended::FromBits(1, SoftExtended::IntegerBit),   // smallest normal
            SoftExtended::FromBits(0x7FFE, ~std::uint64_t{0}),     // largest finite
            SoftExtended::FromBits(0xFFFE, ~std::uint64_t{0}),
            SoftExtended(std::numeric_limits<double>::denorm_min()),
            SoftExtended(std::numeric_limits<double>::max()),
            SoftExtended(0x1.fffffffffffff8p+1023L), // where rounding to double overflows
            SoftExtended(0x1.0000000000000cp-1022L),
            SoftExtended(0.5),
        };
        return edges[random_() % edges.size()];
    }

    std::mt19937_64 random_;
};

std::uint64_t Seed() {
    return EnvironmentNumber("KALVORN_RANDOM_SEED", 20261217);
}

std::uint64_t Count() {
    return EnvironmentNumber("KALVORN_RANDOM_COUNT", 1'000'000);
}

// Each case runs its own stream, so that one can be rerun alone.
template <typename Check> void ForRandomPairs(std::uint64_t stream, Check check) {
    // With the default seed 20261217 and stream 1, the generator starts from 20261217 x 16 + 1 =
    // 324179473. Distinct streams under one seed start from distinct values.
    Operands operands(Seed() * 16 + stream);
    int failures = 0;
    // Ten failing pairs end the loop, so a broken operation does not print a message for each of a
    // million pairs.
    for (std::uint64_t i = 0; i < Count() && failures < 10; ++i) {
        // The first operand can land near 1 and the second near the first, which is what produces
        // cancellation and ties between the two.
        const SoftExtended a = operands.Next(One);
        const SoftExtended b = operands.Next(a);
        if (!check(a, b)) {
            ++failures;
        }
    }
    EXPECT_EQ(failures, 0) << "seed " << Seed();
}

using Operation = SoftExtended (*)(const SoftExtended&, const SoftExtended&);
using HardwareOperation = long double (*)(long double, long double);

// The name serves three ends: the test's name, the operator in the failure text and, through its
// first letter, the random stream. Two rows that start with the same letter would run over the
// same operands.
struct OperationRow {
    const char* name;
    Operation soft;
    HardwareOperation hardware;
};

class ArithmeticOperation : public testing::TestWithParam<OperationRow> {};

TEST_P(ArithmeticOperation, GivesTheX87UnitsBits) {
    const OperationRow& row = GetParam();
    ForRandomPairs(
        static_cast<std::uint64_t>(row.name[0]), [&](const SoftExtended& a, const SoftExtended& b) {
            const SoftExtended got = row.soft(a, b);
            const SoftExtended want = FromHardware(row.hardware(Hardware(a), Hardware(b)));
            // The comparison is on bits, so the sign of a zero and the payload of a NaN count as
            // part of the result.
            const bool same = Bits(got) == Bits(want);
            EXPECT_TRUE(same) << Bits(a) << " " << row.name << " " << Bits(b) << ": " << Bits(got)
                              << ", the x87 unit gives " << Bits(want);
            return same;
        });
}

// volatile keeps the compiler from folding or reordering the one x87 operation.
long double HardwareSum(long double a, long double b) {
    volatile long double x = a;
    volatile long double y = b;
    return x + y;
}
long double HardwareDifference(long double a, long double b) {
    volatile long double x = a;
    volatile long double y = b;
    return x - y;
}
long double HardwareProduct(long double a, long double b) {
    volatile long double x = a;
    volatile long double y = b;
    return x * y;
}
long double HardwareQuotient(long double a, long double b) {
    volatile long double x = a;
    volatile long double y = b;
    return x / y;
}

// The lambdas capture nothing and so convert to the plain function pointers that OperationRow
// holds; an overloaded operator can't be named that way without a cast.
INSTANTIATE_TEST_SUITE_P(
    Extended, ArithmeticOperation,
    testing::Values(
        OperationRow{"Sum", [](const SoftExtended& a, const SoftExtended& b) { return a + b; },
                     HardwareSum},
        OperationRow{"Difference",
                     [](const SoftExtended& a, const SoftExtended& b) { return a - b; },
                     HardwareDifference},
        OperationRow{"Product", [](const SoftExtended& a, const SoftExtended& b) { return a * b; },
                     HardwareProduct},
        OperationRow{"Quotient", [](const SoftExtended& a, const SoftExtended& b) { return a / b; },
                     HardwareQuotient}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SoftExtended, ComparesAsTheX87Unit) {
    ForRandomPairs(1, [](const SoftExtended& a, const SoftExtended& b) {
        volatile long double x = Hardware(a);
        volatile long double y = Hardware(b);
        // With a NaN on either side the first five are false and the last is true. Comparing the
        // six together also shows answers that contradict each other.
        const std::array<bool, 6> got{a == b, a<b, a <= b, a> b, a >= b, !(a == b)};
        const std::array<bool, 6> want{x == y, x<y, x <= y, x> y, x >= y, x != y};
        EXPECT_EQ(got, want) << Bits(a) << " and " << Bits(b);
        return got == want;
    });
}

TEST(SoftExtended, OneArgumentFunctionsGiveTheX87UnitsBits) {
    ForRandomPairs(2, [](const SoftExtended& a, const SoftExtended& b) {
        // b, near a or not, has the wider spread of magnitudes around whole numbers.
        bool same = true;
        // Halving b and adding 0.5 to it can put values exactly halfway between whole numbers,
        // where nearbyint must go to the even one. Both steps are emulated, but x87 receives the
        // same x, so they shape the input and not the verdict.
        for (const SoftExtended& x : {a, b, b * SoftExtended(0.5), b + SoftExtended(0.5)}) {
            volatile long double h = Hardware(x);
            const std::array<std::string, 3> got{Bits(nearbyint(x)), Bits(fabs(x)), Bits(-x)};
            const std::array<std::string, 3> want{Bits(FromHardware(std::nearbyint(h))),
                                                  Bits(FromHardware(std::fabs(h))),
                                                  Bits(FromHardware(-h))};
            EXPECT_EQ(got, want) << "nearbyint, fabs and minus of " << Bits(x);
            EXPECT_EQ(isnan(x), std::isnan(h)) << Bits(x);
            EXPECT_EQ(isinf(x), std::isinf(h)) << Bits(x);
            // The two classifications stand outside the string arrays and have to be joined in
            // here, or a wrong isnan or isinf would not count towards the failure limit.
            same = same && got == want && isnan(x) == std::isnan(h) && isinf(x) == std::isinf(h);
        }
        return same;
    });
}

TEST(SoftExtended, RoundsToDoubleAsTheX87Unit) {
    ForRandomPairs(3, [](const SoftExtended& a, const SoftExtended& b) {
        volatile long double x = Hardware(a);
        volatile long double y = Hardware(b);
        // Folds both conversions into one number. Multiplying by 3, an odd number, is reversible
        // modulo 2^64, so one wrong result always changes the outcome, and the same wrong bits in
        // both do not simply cancel as under a plain exclusive or.
        const auto got = std::bit_cast<std::uint64_t>(static_cast<double>(a)) ^
                         std::bit_cast<std::uint64_t>(static_cast<double>(b)) * 3;
        const auto want = std::bit_cast<std::uint64_t>(static_cast<double>(x)) ^
                          std::bit_cast<std::uint64_t>(static_cast<double>(y)) * 3;
        EXPECT_EQ(got, want) << Bits(a) << " and " << Bits(b);
        return got == want;
    });
}

TEST(SoftExtended, ConvertsNumbersExactlyAsTheX87Unit) {
    std::mt19937_64 random(Seed());
    for (std::uint64_t i = 0; i < Count(); ++i) {
        const std::uint64_t bits = random();
        const int width = static_cast<int>(random() % 64) + 1;
        // The width is 1 to 64, so the shift is 0 to 63 and stays defined. Small numbers occur as
        // often as those of 2^63 and more, whose top bit a signed conversion would take for a
        // sign.
        const std::uint64_t whole = bits >> (64 - width);
        const auto d = std::bit_cast<double>(bits);
        const auto i32 = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
        const auto u32 = static_cast<std::uint32_t>(bits >> 32);
        ASSERT_EQ(Bits(SoftExtended(d)), Bits(FromHardware(static_cast<long double>(d)))) << d;
        ASSERT_EQ(Bits(SoftExtended(whole)), Bits(FromHardware(static_cast<long double>(whole))));
        ASSERT_EQ(Bits(SoftExtended(i32)), Bits(FromHardware(static_cast<long double>(i32))));
        ASSERT_EQ(Bits(SoftExtended(u32)), Bits(FromHardware(static_cast<long double>(u32))));
        // Dividing by 8 leaves numbers between -2^28 and 2^28 for the way back; the ends of the
        // 32-bit range are converted back after the loop.
        const std::int32_t back = i32 / 8;
        ASSERT_EQ(static_cast<std::int32_t>(SoftExtended(back)), back);
    }
    for (const double d :
         {0.0, -0.0, std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::quiet_NaN(),
          std::numeric_limits<double>::signaling_NaN()}) {
        EXPECT_EQ(Bits(SoftExtended(d)), Bits(FromHardware(static_cast<long double>(d)))) << d;
    }
    // The smallest number has no positive counterpart in 32 bits, so a conversion that negates
    // first to find the magnitude would overflow on it.
    for (const std::int32_t n : {0, -1, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()}) {
        EXPECT_EQ(Bits(SoftExtended(n)), Bits(FromHardware(static_cast<long double>(n)))) << n;
        EXPECT_EQ(static_cast<std::int32_t>(SoftExtended(n)), n);
    }
    // 2^64 - 1 fills the 64-bit significand completely, so it must convert without rounding.
    EXPECT_EQ(Bits(SoftExtended(~std::uint64_t{0})),
              Bits(FromHardware(static_cast<long double>(~std::uint64_t{0}))));
}

// The literals the model uses, as the emulation writes them, against the compiler's.
TEST(SoftExtended, ModelLiteralsHaveTheCompilersBits) {
    struct Literal {
        long double compiler;
        SoftExtended pattern;
    };
    // The digits of 0.8 and 0.4 repeat C without end, and the part cut off is more than half a
    // unit, so the last digit goes up from C to D; for 4.8 it goes from 9 to A. For 2^32 the field
    // is 0x3FFF + 32 = 0x401F. The last literal has 54 leading ones, one more than a double holds.
    const Literal literals[] = {
        {0.8L, SoftExtended::FromBits(0x3FFE, 0xCCCC'CCCC'CCCC'CCCD)},
        {0.4L, SoftExtended::FromBits(0x3FFD, 0xCCCC'CCCC'CCCC'CCCD)},
        {4.8L, SoftExtended::FromBits(0x4001, 0x9999'9999'9999'999A)},
        {0x1p32L, SoftExtended::FromBits(0x401F, 0x8000'0000'0000'0000)},
        {0x1p63L, SoftExtended::FromBits(0x403E, 0x8000'0000'0000'0000)},
        {0x1.fffffffffffff8p+1023L, SoftExtended::FromBits(0x43FE, 0xFFFF'FFFF'FFFF'FC00)},
    };
    for (const Literal& literal : literals) {
        EXPECT_EQ(Bits(literal.pattern), Bits(FromHardware(literal.compiler)));
    }
}

#else

// Reports the comparison as skipped on such a platform, so it stays visible in the results instead
// of silently missing.
TEST(SoftExtended, ComparedWithTheX87Unit) {
    GTEST_SKIP() << "this platform has no x87 long double; the native test build compares the "
                    "emulation with it";
}

#endif

} // namespace
