#include "Extended.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

// Every operation first produces its exact result as an integer times a power of two (with a
// sticky flag for the nonzero part an exact division or alignment leaves below the integer), then
// rounds that once to the format, the way the x87 unit rounds: 64 bits, ties to even, denormal
// below 2^-16382 with the rounding at 2^-16445, infinity above the largest value. The one rounding
// to double goes through the same step with 53 bits.

namespace Numerics {

namespace {

// Exact products and quotients need 128 bits; GCC and Clang have them on every target we build for.
__extension__ typedef unsigned __int128 Wide;

constexpr int ExtendedPrecision = 64;
constexpr int ExtendedLowestUnit = -16445; // the smallest denormal, 2^-16445
constexpr int ExtendedHighestExponent = 16383;
constexpr int DoublePrecision = 53;
constexpr int DoubleLowestUnit = -1074;
constexpr int DoubleHighestExponent = 1023;

constexpr std::uint64_t QuietBit = SoftExtended::IntegerBit >> 1;
// What the x87 unit gives for an invalid operation (inf - inf, 0 x inf, 0 / 0, inf / inf).
constexpr SoftExtended Indefinite = SoftExtended::FromBits(0xFFFF, 0xC000'0000'0000'0000);

int HighestBit(Wide value) {
    const auto high = static_cast<std::uint64_t>(value >> 64);
    if (high != 0) {
        return 127 - std::countl_zero(high);
    }
    return 63 - std::countl_zero(static_cast<std::uint64_t>(value));
}

// A value rounded to a binary format: magnitude q x 2^unit, q below 2^precision; or infinite.
struct Rounded {
    std::uint64_t q = 0;
    int unit = 0;
    bool infinite = false;
};

// Rounds (sig + sticky part) x 2^exponent, where the sticky part lies strictly between 0 and 1
// when sticky is set. A caller that sets sticky gives sig at least 66 significant bits, so that
// the rounding position lies above its last bit.
Rounded Round(Wide sig, int exponent, bool sticky, int precision, int lowestUnit,
              int highestExponent) {
    Rounded r;
    if (sig == 0) {
        return r;
    }
    const int top = HighestBit(sig);
    const int cut = std::max(top - (precision - 1), lowestUnit - exponent);
    if (cut <= 0) {
        r.q = static_cast<std::uint64_t>(sig);
        r.unit = exponent;
    } else {
        Wide q = 0;
        Wide rest = sig;
        bool up = false;
        if (cut < 128) {
            q = sig >> cut;
            rest = sig & ((Wide{1} << cut) - 1);
            const Wide half = Wide{1} << (cut - 1);
            up = rest > half || (rest == half && (sticky || (q & 1) != 0));
        } else if (cut == 128) {
            const Wide half = Wide{1} << 127;
            up = rest > half || (rest == half && sticky);
        }
        q += up ? 1 : 0;
        r.unit = exponent + cut;
        if (q >> precision != 0) {
            q >>= 1;
            ++r.unit;
        }
        r.q = static_cast<std::uint64_t>(q);
    }
    if (r.q != 0 && HighestBit(r.q) + r.unit > highestExponent) {
        r.infinite = true;
    }
    return r;
}

SoftExtended Pack(bool negative, const Rounded& r) {
    const std::uint16_t sign = negative ? SoftExtended::SignBit : std::uint16_t{0};
    if (r.infinite) {
        return SoftExtended::FromBits(static_cast<std::uint16_t>(sign | SoftExtended::ExponentMask),
                                      SoftExtended::IntegerBit);
    }
    if (r.q == 0) {
        return SoftExtended::FromBits(sign, 0);
    }
    const int top = HighestBit(r.q);
    const int exponent = top + r.unit;
    if (exponent >= 1 - SoftExtended::Bias) {
        return SoftExtended::FromBits(
            static_cast<std::uint16_t>(sign | (exponent + SoftExtended::Bias)), r.q << (63 - top));
    }
    return SoftExtended::FromBits(sign, r.q << (r.unit - ExtendedLowestUnit));
}

SoftExtended RoundToExtended(bool negative, Wide sig, int exponent, bool sticky) {
    return Pack(negative, Round(sig, exponent, sticky, ExtendedPrecision, ExtendedLowestUnit,
                                ExtendedHighestExponent));
}

// A finite value taken apart: significand x 2^exponent, the significand normalised (top bit set)
// unless it is zero.
struct Parts {
    bool negative = false;
    bool zero = false;
    bool infinite = false;
    bool nan = false;
    std::uint64_t significand = 0;
    int exponent = 0;
};

Parts Split(const SoftExtended& x) {
    Parts p;
    p.negative = (x.SignExponent() & SoftExtended::SignBit) != 0;
    const int field = x.SignExponent() & SoftExtended::ExponentMask;
    const std::uint64_t m = x.Significand();
    if (field == SoftExtended::ExponentMask) {
        p.infinite = m == SoftExtended::IntegerBit;
        p.nan = !p.infinite;
        return p;
    }
    if (m == 0) {
        p.zero = true;
        return p;
    }
    // A denormal (field 0) has the same scale as the smallest normal exponent.
    const int exponent = (field == 0 ? 1 : field) - SoftExtended::Bias - 63;
    const int shift = std::countl_zero(m);
    p.significand = m << shift;
    p.exponent = exponent - shift;
    return p;
}

SoftExtended Quiet(const SoftExtended& x) {
    return SoftExtended::FromBits(x.SignExponent(), x.Significand() | QuietBit);
}

// The x87 rule for an operation on a NaN: the quiet form of the NaN, or of the one with the
// larger significand when both are.
SoftExtended NanResult(const SoftExtended& a, const SoftExtended& b) {
    const bool aNan = isnan(a);
    const bool bNan = isnan(b);
    if (aNan && bNan) {
        // A quiet NaN wins over a signalling one.
        const bool aQuiet = (a.Significand() & QuietBit) != 0;
        if (aQuiet != ((b.Significand() & QuietBit) != 0)) {
            return Quiet(aQuiet ? a : b);
        }
        const std::uint64_t am = a.Significand() | QuietBit;
        const std::uint64_t bm = b.Significand() | QuietBit;
        if (am != bm) {
            return Quiet(am > bm ? a : b);
        }
        return Quiet(signbit(a) ? b : a);
    }
    return Quiet(aNan ? a : b);
}

SoftExtended Infinity(bool negative) {
    return SoftExtended::FromBits(
        static_cast<std::uint16_t>((negative ? SoftExtended::SignBit : 0) |
                                   SoftExtended::ExponentMask),
        SoftExtended::IntegerBit);
}

SoftExtended Zero(bool negative) {
    return SoftExtended::FromBits(negative ? SoftExtended::SignBit : 0, 0);
}

SoftExtended Add(const SoftExtended& a, const SoftExtended& b, bool negateB) {
    if (isnan(a) || isnan(b)) {
        return NanResult(a, b);
    }
    Parts x = Split(a);
    Parts y = Split(b);
    y.negative = y.negative != negateB;
    if (x.infinite || y.infinite) {
        if (x.infinite && y.infinite && x.negative != y.negative) {
            return Indefinite;
        }
        return Infinity(x.infinite ? x.negative : y.negative);
    }
    if (x.zero && y.zero) {
        return Zero(x.negative && y.negative);
    }
    if (y.zero) {
        return a;
    }
    if (x.zero) {
        return negateB ? -b : b;
    }
    // x becomes the larger magnitude.
    if (y.exponent > x.exponent || (y.exponent == x.exponent && y.significand > x.significand)) {
        std::swap(x, y);
    }
    // Two bits of headroom above the sum; the shifted operand's lost bits become sticky.
    const Wide big = Wide{x.significand} << 62;
    const Wide small = Wide{y.significand} << 62;
    const int distance = x.exponent - y.exponent;
    Wide aligned = 0;
    bool sticky = false;
    if (distance < 128) {
        aligned = small >> distance;
        sticky = distance > 0 && (small & ((Wide{1} << distance) - 1)) != 0;
    } else {
        sticky = true;
    }
    Wide sum = 0;
    if (x.negative == y.negative) {
        sum = big + aligned;
    } else {
        // big - (aligned + s) = (big - aligned - 1) + (1 - s), with 1 - s again strictly in (0, 1).
        sum = big - aligned - (sticky ? 1 : 0);
        if (sum == 0) {
            return Zero(false); // exact cancellation: +0 when rounding to nearest
        }
    }
    return RoundToExtended(x.negative, sum, x.exponent - 62, sticky);
}

} // namespace

SoftExtended operator+(const SoftExtended& a, const SoftExtended& b) {
    return Add(a, b, false);
}

SoftExtended operator-(const SoftExtended& a, const SoftExtended& b) {
    return Add(a, b, true);
}

SoftExtended operator*(const SoftExtended& a, const SoftExtended& b) {
    if (isnan(a) || isnan(b)) {
        return NanResult(a, b);
    }
    const Parts x = Split(a);
    const Parts y = Split(b);
    const bool negative = x.negative != y.negative;
    if (x.infinite || y.infinite) {
        if (x.zero || y.zero) {
            return Indefinite;
        }
        return Infinity(negative);
    }
    if (x.zero || y.zero) {
        return Zero(negative);
    }
    return RoundToExtended(negative, Wide{x.significand} * y.significand, x.exponent + y.exponent,
                           false);
}

SoftExtended operator/(const SoftExtended& a, const SoftExtended& b) {
    if (isnan(a) || isnan(b)) {
        return NanResult(a, b);
    }
    const Parts x = Split(a);
    const Parts y = Split(b);
    const bool negative = x.negative != y.negative;
    if (x.infinite) {
        return y.infinite ? Indefinite : Infinity(negative);
    }
    if (y.infinite) {
        return Zero(negative);
    }
    if (y.zero) {
        return x.zero ? Indefinite : Infinity(negative);
    }
    if (x.zero) {
        return Zero(negative);
    }
    // Both significands lie in [2^63, 2^64): the quotient of x x 2^64 has 64 or 65 bits; two more
    // bits from the remainder give the 66 that the rounding needs, and the rest is sticky.
    const Wide dividend = Wide{x.significand} << 64;
    Wide q = dividend / y.significand;
    Wide rest = dividend % y.significand;
    for (int i = 0; i < 2; ++i) {
        rest <<= 1;
        q <<= 1;
        if (rest >= y.significand) {
            rest -= y.significand;
            q |= 1;
        }
    }
    return RoundToExtended(negative, q, x.exponent - y.exponent - 66, rest != 0);
}

namespace {

// Orders finite values and infinities; NaNs are handled by the callers.
int Compare(const SoftExtended& a, const SoftExtended& b) {
    const Parts x = Split(a);
    const Parts y = Split(b);
    const auto key = [](const SoftExtended& v) {
        // Exponent field and significand order magnitudes of canonical encodings.
        return (Wide{static_cast<std::uint64_t>(v.SignExponent() & SoftExtended::ExponentMask)}
                << 64) |
               v.Significand();
    };
    if (x.zero && y.zero) {
        return 0;
    }
    if (x.negative != y.negative) {
        return x.negative ? -1 : 1;
    }
    const Wide ka = key(a);
    const Wide kb = key(b);
    const int magnitude = ka < kb ? -1 : (ka > kb ? 1 : 0);
    return x.negative ? -magnitude : magnitude;
}

} // namespace

bool operator==(const SoftExtended& a, const SoftExtended& b) {
    return !isnan(a) && !isnan(b) && Compare(a, b) == 0;
}

bool operator<(const SoftExtended& a, const SoftExtended& b) {
    return !isnan(a) && !isnan(b) && Compare(a, b) < 0;
}

bool operator<=(const SoftExtended& a, const SoftExtended& b) {
    return !isnan(a) && !isnan(b) && Compare(a, b) <= 0;
}

SoftExtended nearbyint(const SoftExtended& x) {
    if (isnan(x)) {
        return Quiet(x);
    }
    const Parts p = Split(x);
    if (p.infinite || p.zero || p.exponent >= 0) {
        return x;
    }
    // Rounding at the units place: precision 64 keeps every whole number this value can round to.
    const Rounded r = Round(p.significand, p.exponent, false, 64, 0, ExtendedHighestExponent);
    return RoundToExtended(p.negative, Wide{r.q} << std::max(r.unit, 0), 0, false);
}

SoftExtended::operator double() const {
    if (isnan(*this)) {
        const std::uint64_t sign = (signExponent_ & SignBit) != 0 ? std::uint64_t{1} << 63 : 0;
        const std::uint64_t fraction =
            (significand_ | QuietBit) >> 11 & ((std::uint64_t{1} << 52) - 1);
        return BitCast<double>(sign | std::uint64_t{0x7FF} << 52 | fraction);
    }
    const Parts p = Split(*this);
    if (p.infinite) {
        return p.negative ? -std::numeric_limits<double>::infinity()
                          : std::numeric_limits<double>::infinity();
    }
    const std::uint64_t sign = p.negative ? std::uint64_t{1} << 63 : 0;
    if (p.zero) {
        return BitCast<double>(sign);
    }
    const Rounded r = Round(p.significand, p.exponent, false, DoublePrecision, DoubleLowestUnit,
                            DoubleHighestExponent);
    if (r.infinite) {
        return BitCast<double>(sign | std::uint64_t{0x7FF} << 52);
    }
    if (r.q == 0) {
        return BitCast<double>(sign);
    }
    const int top = HighestBit(r.q);
    const int exponent = top + r.unit;
    if (exponent >= -1022) {
        const std::uint64_t fraction = (r.q << (52 - top)) & ((std::uint64_t{1} << 52) - 1);
        return BitCast<double>(sign | static_cast<std::uint64_t>(exponent + 1023) << 52 | fraction);
    }
    return BitCast<double>(sign | r.q << (r.unit - DoubleLowestUnit));
}

SoftExtended::operator long double() const {
#if LDBL_MANT_DIG == 64
    long double value = 0;
    std::memcpy(&value, &significand_, sizeof significand_);
    std::memcpy(reinterpret_cast<unsigned char*>(&value) + sizeof significand_, &signExponent_,
                sizeof signExponent_);
    return value;
#else
    if (isnan(*this)) {
        return signbit(*this) ? -std::numeric_limits<long double>::quiet_NaN()
                              : std::numeric_limits<long double>::quiet_NaN();
    }
    const Parts p = Split(*this);
    long double magnitude = 0;
    if (p.infinite) {
        magnitude = std::numeric_limits<long double>::infinity();
    } else if (!p.zero) {
        // Both halves are exact, and so is their sum: it has 64 significant bits.
        magnitude = std::ldexp(static_cast<long double>(p.significand >> 32), p.exponent + 32) +
                    std::ldexp(static_cast<long double>(p.significand & 0xFFFF'FFFFu), p.exponent);
    }
    return p.negative ? -magnitude : magnitude;
#endif
}

SoftExtended::SoftExtended(long double value) {
#if LDBL_MANT_DIG == 64
    std::memcpy(&significand_, &value, sizeof significand_);
    std::memcpy(&signExponent_,
                reinterpret_cast<const unsigned char*>(&value) + sizeof significand_,
                sizeof signExponent_);
#else
    const bool negative = std::signbit(value);
    if (std::isnan(value)) {
        *this = FromBits(negative ? 0xFFFF : 0x7FFF, 0xC000'0000'0000'0000);
        return;
    }
    if (std::isinf(value)) {
        *this = Infinity(negative);
        return;
    }
    if (value == 0) {
        *this = Zero(negative);
        return;
    }
    // The significand in two exact pieces of 64 and up to 64 bits; the second only decides the
    // rounding.
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(value), &exponent); // in [0.5, 1)
    const long double scaled = std::ldexp(fraction, 64);
    const auto high = static_cast<std::uint64_t>(scaled);
    const long double rest = std::ldexp(scaled - static_cast<long double>(high), 64);
    const auto low = static_cast<std::uint64_t>(rest);
    const bool sticky = rest != static_cast<long double>(low);
    *this = RoundToExtended(negative, (Wide{high} << 64) | low, exponent - 128, sticky);
#endif
}

SoftExtended::operator std::int32_t() const {
    const Parts p = Split(*this);
    if (p.zero) {
        return 0;
    }
    if (p.nan || p.infinite || p.exponent >= -32) {
        return std::numeric_limits<std::int32_t>::min(); // the x86 "integer indefinite"
    }
    if (p.exponent <= -64) {
        return 0;
    }
    const std::uint64_t magnitude = p.significand >> -p.exponent;
    if (magnitude > (p.negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1)) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return p.negative ? static_cast<std::int32_t>(0 - magnitude)
                      : static_cast<std::int32_t>(magnitude);
}

// ---------------------------------------------------------------------------------------------
// exp. e^x = 2^n e^r with r = x - n ln 2 in [0, ln 2): r and e^r are computed in fixed point with
// 64 whole bits and P = 64 (N - 1) fraction bits, e^r by its Taylor series. Every step truncates,
// and the bound below covers the sum of their errors; if the interval it gives around e^r holds a
// point where the rounding to 64 bits changes, the computation is repeated with more limbs
// (Ziv's method), so that the result is always the correctly rounded one.

namespace {

// ln 2 to 1024 fraction bits, truncated.
constexpr std::array<std::uint64_t, 16> Ln2Fraction{
    0xB17217F7D1CF79AB, 0xC9E3B39803F2F6AF, 0x40F343267298B62D, 0x8A0D175B8BAAFA2B,
    0xE7B876206DEBAC98, 0x559552FB4AFA1B10, 0xED2EAE35C1382144, 0x27573B291169B825,
    0x3E96CA16224AE8C5, 0x1ACBDA11317C387E, 0xB9EA9BC3B136603B, 0x256FA0EC7657F74B,
    0x72CE87B19D6548CA, 0xF5DFA6BD38303248, 0x655FA1872F20E3A2, 0xDA2D97C50F3FD5C6};

// A two's complement fixed-point number: limb N - 1 is the whole part, limbs 0 to N - 2 the
// fraction, least significant first.
template <std::size_t N> struct Fixed {
    std::array<std::uint64_t, N> limb{};

    bool Negative() const { return (limb[N - 1] >> 63) != 0; }
    bool IsZero() const {
        return std::all_of(limb.begin(), limb.end(), [](std::uint64_t l) { return l == 0; });
    }
};

template <std::size_t N> Fixed<N> Plus(const Fixed<N>& a, const Fixed<N>& b) {
    Fixed<N> s;
    unsigned carry = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const Wide t = Wide{a.limb[i]} + b.limb[i] + carry;
        s.limb[i] = static_cast<std::uint64_t>(t);
        carry = static_cast<unsigned>(t >> 64);
    }
    return s;
}

template <std::size_t N> Fixed<N> Minus(const Fixed<N>& a, const Fixed<N>& b) {
    Fixed<N> nb;
    for (std::size_t i = 0; i < N; ++i) {
        nb.limb[i] = ~b.limb[i];
    }
    Fixed<N> one;
    one.limb[0] = 1;
    return Plus(a, Plus(nb, one));
}

// The product of two non-negative values, truncated.
template <std::size_t N> Fixed<N> Times(const Fixed<N>& a, const Fixed<N>& b) {
    std::array<std::uint64_t, 2 * N> product{};
    for (std::size_t i = 0; i < N; ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < N; ++j) {
            const Wide t = Wide{a.limb[i]} * b.limb[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint64_t>(t);
            carry = static_cast<std::uint64_t>(t >> 64);
        }
        product[i + N] = carry;
    }
    Fixed<N> r;
    std::copy_n(product.begin() + (N - 1), N, r.limb.begin());
    return r;
}

// A non-negative value times a small whole number.
template <std::size_t N> Fixed<N> TimesWhole(const Fixed<N>& a, std::uint64_t factor) {
    Fixed<N> r;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const Wide t = Wide{a.limb[i]} * factor + carry;
        r.limb[i] = static_cast<std::uint64_t>(t);
        carry = static_cast<std::uint64_t>(t >> 64);
    }
    return r;
}

// A non-negative value divided by a small whole number, truncated.
template <std::size_t N> Fixed<N> DividedBy(const Fixed<N>& a, std::uint64_t divisor) {
    Fixed<N> r;
    Wide rest = 0;
    for (std::size_t i = N; i-- > 0;) {
        const Wide t = (rest << 64) | a.limb[i];
        r.limb[i] = static_cast<std::uint64_t>(t / divisor);
        rest = t % divisor;
    }
    return r;
}

template <std::size_t N> Fixed<N> Ln2() {
    Fixed<N> r;
    for (std::size_t i = 0; i + 1 < N; ++i) {
        r.limb[N - 2 - i] = Ln2Fraction[i];
    }
    return r;
}

// The magnitude significand x 2^exponent, which must fit: exponent + P >= 0, below 2^63.
template <std::size_t N> Fixed<N> FromParts(std::uint64_t significand, int exponent) {
    Fixed<N> r;
    const int position = exponent + 64 * static_cast<int>(N - 1);
    const auto index = static_cast<std::size_t>(position / 64);
    const int offset = position % 64;
    r.limb[index] = significand << offset;
    if (offset != 0 && index + 1 < N) {
        r.limb[index + 1] = significand >> (64 - offset);
    }
    return r;
}

// The correctly rounded e^x for |x| in [2^-100, 11500], or nothing (false) if this precision
// cannot decide it.
template <std::size_t N> bool ExpAt(const Parts& x, SoftExtended& result, bool last = false) {
    Fixed<N> argument = FromParts<N>(x.significand, x.exponent);
    if (x.negative) {
        argument = Minus(Fixed<N>{}, argument);
    }
    const Fixed<N> ln2 = Ln2<N>();
    // n = floor(x / ln 2), from a double estimate, corrected on the exact remainder.
    const double estimate = std::ldexp(static_cast<double>(x.significand), x.exponent);
    auto n = static_cast<std::int64_t>(
        std::floor((x.negative ? -estimate : estimate) / 0.69314718055994530942));
    const auto remainder = [&](std::int64_t k) {
        const Fixed<N> multiple = TimesWhole(ln2, static_cast<std::uint64_t>(k < 0 ? -k : k));
        return k < 0 ? Plus(argument, multiple) : Minus(argument, multiple);
    };
    Fixed<N> r = remainder(n);
    while (r.Negative()) {
        --n;
        r = remainder(n);
    }
    while (!Minus(r, ln2).Negative()) {
        ++n;
        r = remainder(n);
    }
    // e^r = sum of r^j / j!. Each term is at most 4 units of the last place off, and the series
    // has fewer than 200 terms at the largest precision; r is off by at most |n| < 2^15 units.
    Fixed<N> sum;
    sum.limb[N - 1] = 1;
    Fixed<N> term = sum;
    for (std::uint64_t j = 1; !term.IsZero(); ++j) {
        term = DividedBy(Times(term, r), j);
        sum = Plus(sum, term);
    }
    // An error bound of 2^20 units of the last place, generously above those sums.
    Fixed<N> bound;
    bound.limb[0] = std::uint64_t{1} << 20;
    const auto rounded = [&](const Fixed<N>& y) {
        // The top 128 bits of y (whole part below 4) from three limbs, the rest sticky.
        const Wide sig =
            (Wide{y.limb[N - 1]} << 120) | (Wide{y.limb[N - 2]} << 56) | (y.limb[N - 3] >> 8);
        bool sticky = (y.limb[N - 3] & 0xFF) != 0;
        for (std::size_t i = 0; i + 3 < N; ++i) {
            sticky = sticky || y.limb[i] != 0;
        }
        return RoundToExtended(false, sig, static_cast<int>(n) - 120, sticky);
    };
    const SoftExtended low = rounded(Minus(sum, bound));
    const SoftExtended high = rounded(Plus(sum, bound));
    if (!last &&
        (low.SignExponent() != high.SignExponent() || low.Significand() != high.Significand())) {
        return false;
    }
    result = low;
    return true;
}

} // namespace

SoftExtended exp(const SoftExtended& x) {
    if (isnan(x)) {
        return Quiet(x);
    }
    const Parts p = Split(x);
    if (p.infinite) {
        return p.negative ? Zero(false) : x;
    }
    // Below 2^-100 in magnitude e^x lies within 2^-100 of 1, nearer to 1 than to the midpoints
    // 1 + 2^-64 and 1 - 2^-65 around it.
    if (p.zero || p.exponent + 63 < -100) {
        return SoftExtended(std::uint32_t{1});
    }
    // e^11357 is beyond the largest value (e^11356.52...), e^-11500 far below half the smallest
    // denormal (e^-11398.8...).
    if (p.exponent + 63 >= 14) {
        return p.negative ? Zero(false) : Infinity(false);
    }
    const double estimate = std::ldexp(static_cast<double>(p.significand), p.exponent);
    if (estimate >= (p.negative ? 11500 : 11357)) {
        return p.negative ? Zero(false) : Infinity(false);
    }
    SoftExtended result;
    if (ExpAt<4>(p, result) || ExpAt<8>(p, result)) {
        return result;
    }
    // 1024 bits: no argument is known to need more than about 160 to decide.
    ExpAt<17>(p, result, true);
    return result;
}

} // namespace Numerics
