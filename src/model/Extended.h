#pragma once
// The model's extended precision: the x87 80-bit format (64-bit significand, 15-bit exponent,
// round to nearest even on every operation). Where long double is that format (x86 with GCC,
// Clang or mingw-w64) Extended is long double; elsewhere (WebAssembly, whose long double is
// binary128) it is SoftExtended, an exact emulation that gives bit for bit what the x87 unit gives
// with its precision set to 64 bits: +, -, *, /, comparisons, the exact conversions in, the one
// rounding to double, nearbyint and a correctly rounded exp. Defining KALVORN_SOFT_EXTENDED forces
// the emulation on x86 too, so that the model's tests run against it natively.
//
// A SoftExtended holds the 80-bit pattern itself: the sign and the biased exponent in 16 bits and
// the significand with its explicit integer bit in 64. Zeros, denormals, infinities and NaNs are
// encoded as the x87 unit encodes them.

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Numerics {

// std::bit_cast, which libc++ 13 lacks.
template <typename To, typename From> constexpr To BitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    return __builtin_bit_cast(To, from);
}

class SoftExtended {
public:
    constexpr SoftExtended() = default;
    constexpr SoftExtended(std::int32_t value) { SetWhole(value < 0, Magnitude(value)); }
    constexpr SoftExtended(std::uint32_t value) { SetWhole(false, value); }
    constexpr SoftExtended(std::uint64_t value) { SetWhole(false, value); }
    constexpr SoftExtended(double value) { SetDouble(value); }
    constexpr SoftExtended(float value) { SetDouble(static_cast<double>(value)); }
    // Exact where long double is the 80-bit format; otherwise rounded once, to nearest even.
    SoftExtended(long double value);

    static constexpr SoftExtended FromBits(std::uint16_t signExponent, std::uint64_t significand) {
        SoftExtended x;
        x.signExponent_ = signExponent;
        x.significand_ = significand;
        return x;
    }
    constexpr std::uint16_t SignExponent() const { return signExponent_; }
    constexpr std::uint64_t Significand() const { return significand_; }

    // Rounded once to nearest even, to a double subnormal or to infinity where it must.
    explicit operator double() const;
    // Exact: binary128 and the 80-bit format both hold every value.
    explicit operator long double() const;
    // Toward zero, for a value known to be whole and within the type's range.
    explicit operator std::int32_t() const;

    friend SoftExtended operator+(const SoftExtended& a, const SoftExtended& b);
    friend SoftExtended operator-(const SoftExtended& a, const SoftExtended& b);
    friend SoftExtended operator*(const SoftExtended& a, const SoftExtended& b);
    friend SoftExtended operator/(const SoftExtended& a, const SoftExtended& b);
    friend constexpr SoftExtended operator-(const SoftExtended& a) {
        return FromBits(static_cast<std::uint16_t>(a.signExponent_ ^ SignBit), a.significand_);
    }

    friend bool operator==(const SoftExtended& a, const SoftExtended& b);
    friend bool operator<(const SoftExtended& a, const SoftExtended& b);
    friend bool operator>(const SoftExtended& a, const SoftExtended& b) { return b < a; }
    friend bool operator<=(const SoftExtended& a, const SoftExtended& b);
    friend bool operator>=(const SoftExtended& a, const SoftExtended& b) { return b <= a; }

    friend SoftExtended fabs(const SoftExtended& x) {
        return FromBits(static_cast<std::uint16_t>(x.signExponent_ & ~SignBit), x.significand_);
    }
    friend bool isnan(const SoftExtended& x) {
        return (x.signExponent_ & ExponentMask) == ExponentMask && x.significand_ != IntegerBit;
    }
    friend bool isinf(const SoftExtended& x) {
        return (x.signExponent_ & ExponentMask) == ExponentMask && x.significand_ == IntegerBit;
    }
    friend bool signbit(const SoftExtended& x) { return (x.signExponent_ & SignBit) != 0; }
    // The nearest whole number, ties to even; the sign of a zero is kept.
    friend SoftExtended nearbyint(const SoftExtended& x);
    // e^x correctly rounded (to nearest even), infinities, zeros and denormals included.
    friend SoftExtended exp(const SoftExtended& x);

    static constexpr std::uint16_t SignBit = 0x8000;
    static constexpr std::uint16_t ExponentMask = 0x7FFF;
    static constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;
    static constexpr int Bias = 16383;

private:
    static constexpr std::uint64_t Magnitude(std::int32_t value) {
        return value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                         : static_cast<std::uint64_t>(value);
    }
    constexpr void SetWhole(bool negative, std::uint64_t magnitude) {
        const std::uint16_t sign = negative ? SignBit : std::uint16_t{0};
        if (magnitude == 0) {
            signExponent_ = sign;
            significand_ = 0;
            return;
        }
        const int shift = std::countl_zero(magnitude);
        signExponent_ = static_cast<std::uint16_t>(sign | (Bias + 63 - shift));
        significand_ = magnitude << shift;
    }
    constexpr void SetDouble(double value) {
        const auto bits = BitCast<std::uint64_t>(value);
        const std::uint16_t sign = (bits >> 63) != 0 ? SignBit : std::uint16_t{0};
        const auto exponent = static_cast<int>((bits >> 52) & 0x7FF);
        const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
        if (exponent == 0x7FF) {
            signExponent_ = static_cast<std::uint16_t>(sign | ExponentMask);
            // The x87 unit loads a signalling NaN as the quiet one with its payload.
            significand_ =
                fraction == 0 ? IntegerBit : IntegerBit | (IntegerBit >> 1) | fraction << 11;
            return;
        }
        if (exponent == 0) {
            if (fraction == 0) {
                signExponent_ = sign;
                significand_ = 0;
                return;
            }
            const int shift = std::countl_zero(fraction);
            signExponent_ = static_cast<std::uint16_t>(sign | (Bias - 1022 - (shift - 11)));
            significand_ = fraction << shift;
            return;
        }
        signExponent_ = static_cast<std::uint16_t>(sign | (exponent - 1023 + Bias));
        significand_ = IntegerBit | fraction << 11;
    }

    std::uint16_t signExponent_ = 0;
    std::uint64_t significand_ = 0;
};

#if defined(KALVORN_SOFT_EXTENDED) || LDBL_MANT_DIG != 64
using Extended = SoftExtended;
inline constexpr bool ExtendedIsEmulated = true;
#else
using Extended = long double;
inline constexpr bool ExtendedIsEmulated = false;
#endif

// The 80-bit pattern of a literal, for the emulation; the desktop compiler's own literal (the
// tests check that both are the same value).
#if defined(KALVORN_SOFT_EXTENDED) || LDBL_MANT_DIG != 64
#define KALVORN_EXTENDED_LITERAL(literal, signExponent, significand)                               \
    ::Numerics::SoftExtended::FromBits(signExponent, significand)
#else
#define KALVORN_EXTENDED_LITERAL(literal, signExponent, significand) literal
#endif

// The value as long double, for tests and tools that print it: exact on both kinds of long double.
#if defined(KALVORN_SOFT_EXTENDED) || LDBL_MANT_DIG != 64
inline long double ToLongDouble(const SoftExtended& x) {
    return static_cast<long double>(x);
}
#else
inline long double ToLongDouble(long double x) {
    return x;
}
#endif

// The functions the model calls, for either type, by the same names.
inline bool IsNan(Extended x) {
    using std::isnan;
    return isnan(x);
}
inline bool IsInf(Extended x) {
    using std::isinf;
    return isinf(x);
}
inline Extended Fabs(Extended x) {
    using std::fabs;
    return fabs(x);
}
inline Extended NearbyInt(Extended x) {
    using std::nearbyint;
    return nearbyint(x);
}
inline Extended Exp(Extended x) {
    using std::exp;
    return exp(x);
}

} // namespace Numerics
