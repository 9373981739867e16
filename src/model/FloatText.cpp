/*
 * Turns floating-point values into text and back by exact integer arithmetic, and chooses at
 * compile time whether callers get these conversions or the standard library's. A finite value is
 * split into an integer significand and a power of two; CutDigits then produces decimal digits
 * from that pair by long division. Rounding, the search for the shortest text and the choice of
 * plain or scientific notation work on the resulting digit string and decimal exponent. Reading
 * relies on fast_float and then adapts its range results to the library's convention. The
 * functions share no mutable state, so calls may come in any order.
 */
#include "FloatText.h"

#include <fast_float/fast_float.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <vector>

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// The standard ties this feature macro to the floating-point overloads too, so a library with only
// the integer ones takes the other branch. The name is defined either way, because an #if further
// down tests its value.
#define KALVORN_LIBRARY_FLOAT_CHARS 1
#else
#define KALVORN_LIBRARY_FLOAT_CHARS 0
#endif

namespace FloatText {

namespace {

// A non-negative integer of any size, least significant 32 bits first: just what the exact
// conversions need.
class Big {
public:
    // Stops as soon as no set bits remain, so zero gets no limbs at all and the top limb is never
    // zero. 2^32 is stored as 0, 1.
    explicit Big(std::uint64_t value) {
        while (value != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(value));
            value >>= 32;
        }
    }

    // The 64-bit intermediate cannot overflow: (2^32 - 1) * (2^32 - 1) plus a carry of at most
    // 2^32 - 1 stays below 2^64. The factor must not be zero, since that would leave zero limbs at
    // the top.
    void Multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (auto& limb : limbs_) {
            const std::uint64_t t = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        if (carry != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(carry));
        }
    }

    // 10^9 is the largest power of ten that fits in 32 bits, so it saves passes over the limbs:
    // 10^22 takes two steps of 10^9 and four of 10.
    void MultiplyByPowerOfTen(int power) {
        for (; power >= 9; power -= 9) {
            Multiply(1'000'000'000);
        }
        for (; power > 0; --power) {
            Multiply(10);
        }
    }

    void ShiftLeft(int bits) {
        // Zero must stay without limbs; inserting whole zero limbs below would break that form.
        if (limbs_.empty() || bits == 0) {
            return;
        }
        const auto whole = static_cast<std::size_t>(bits / 32);
        const int part = bits % 32;
        // Bits within a limb move first, then whole limbs: a shift by 35 is 3 bits and one zero
        // limb. The test for part is needed because shifting a 32-bit value right by 32 is
        // undefined.
        if (part != 0) {
            std::uint32_t carry = 0;
            for (auto& limb : limbs_) {
                const std::uint32_t next = limb >> (32 - part);
                limb = (limb << part) | carry;
                carry = next;
            }
            if (carry != 0) {
                limbs_.push_back(carry);
            }
        }
        limbs_.insert(limbs_.begin(), whole, 0);
    }

    // this -= other, where other <= this.
    void Subtract(const Big& other) {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            // t lies between -2^32 and 2^32 - 1, so adding 2^32 once brings a negative result back
            // into range: 0 - 1 becomes 0xFFFFFFFF with a borrow of 1. Since other is not larger,
            // it has no limbs beyond those visited here.
            std::int64_t t = std::int64_t{limbs_[i]} - borrow -
                             (i < other.limbs_.size() ? std::int64_t{other.limbs_[i]} : 0);
            borrow = t < 0 ? 1 : 0;
            limbs_[i] = static_cast<std::uint32_t>(t + (borrow << 32));
        }
        Trim();
    }

    // Returns -1, 0 or 1. Comparing the limb counts first is valid only because neither number has
    // a zero limb at its top.
    friend int Compare(const Big& a, const Big& b) {
        if (a.limbs_.size() != b.limbs_.size()) {
            return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        }
        for (std::size_t i = a.limbs_.size(); i-- > 0;) {
            if (a.limbs_[i] != b.limbs_[i]) {
                return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
            }
        }
        return 0;
    }

    bool IsZero() const { return limbs_.empty(); }

private:
    // Subtraction can clear the upper limbs; Compare and IsZero give wrong answers unless those
    // are removed.
    void Trim() {
        while (!limbs_.empty() && limbs_.back() == 0) {
            limbs_.pop_back();
        }
    }

    // The last limb is never zero, and the number zero is an empty vector. Each operation has to
    // leave it so.
    std::vector<std::uint32_t> limbs_;
};

// The leading digits of significand x 2^exponent, cut (not rounded) after `count`, and how the
// rest compares with half a unit of the last digit kept.
struct Cut {
    std::string digits;
    int exponent = 0;
    int rest = 0;     // -1 below half (or none, see zero), 0 exactly half, 1 above
    bool zero = true; // nothing is left after the digits
};

// Long division with whole numbers, so no digit suffers from rounding. The significand must not be
// zero, or the loop that scales the numerator up would never end. For 12.5, given as 25 x 2^-1,
// and a count of 2: 25 / 2 is rescaled to 25 / 20 with exponent 1, the digits are "12", and the
// remainder is exactly half a unit.
Cut CutDigits(std::uint64_t significand, int exponent, int count) {
    // value = numerator / denominator, scaled by a power of ten into [1, 10).
    Big numerator(significand);
    Big denominator(1);
    if (exponent >= 0) {
        numerator.ShiftLeft(exponent);
    } else {
        denominator.ShiftLeft(-exponent);
    }
    const int bits = 64 - std::countl_zero(significand) + exponent; // value < 2^bits
    // The factor is log10(2), and the value is at least 2^(bits - 1), so this estimates the
    // decimal exponent from below. It need not be exact, because the two loops that follow correct
    // it in either direction.
    int decimal = static_cast<int>(std::floor((bits - 1) * 0.30102999566398119521));
    if (decimal >= 0) {
        denominator.MultiplyByPowerOfTen(decimal);
    } else {
        numerator.MultiplyByPowerOfTen(-decimal);
    }
    // Corrects an estimate that is too low: 12.5 has bits = 4 and an estimate of 0, but 25 is not
    // below 2 * 10, so the denominator becomes 20 and the exponent 1.
    for (;;) {
        Big tenfold = denominator;
        tenfold.Multiply(10);
        if (Compare(numerator, tenfold) < 0) {
            break;
        }
        denominator = tenfold;
        ++decimal;
    }
    while (Compare(numerator, denominator) < 0) {
        numerator.Multiply(10);
        --decimal;
    }
    Cut cut;
    cut.exponent = decimal;
    // The quotient is below 10 at the start of each round, so at most nine subtractions are made
    // and the digit stays within '0' to '9'. The first round uses the quotient as scaled; later
    // ones bring down the next digit by multiplying the remainder by ten.
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            numerator.Multiply(10);
        }
        char digit = '0';
        while (Compare(numerator, denominator) >= 0) {
            numerator.Subtract(denominator);
            ++digit;
        }
        cut.digits += digit;
    }
    cut.zero = numerator.IsZero();
    // Doubling the remainder lets it be compared with the whole denominator, so half a unit needs
    // no fraction.
    numerator.Multiply(2);
    cut.rest = Compare(numerator, denominator);
    return cut;
}

// The digit string one unit of its last digit higher; a carry out of the first digit makes it
// "1" followed by zeros and raises the exponent.
void Increment(std::string& digits, int& exponent) {
    auto i = digits.size();
    while (i > 0 && digits[i - 1] == '9') {
        digits[i - 1] = '0';
        --i;
    }
    // Every digit was 9 and is now 0. Dropping one zero keeps the length: "999" with exponent 2
    // becomes "100" with exponent 3.
    if (i == 0) {
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        ++exponent;
    } else {
        ++digits[i - 1];
    }
}

// The magnitude is exactly significand x 2^exponent; the sign is kept apart so that negative zero
// survives.
struct Finite {
    bool negative = false;
    std::uint64_t significand = 0; // 0 for zero
    int exponent = 0;
};

// Scaling the fraction by the type's full precision makes it a whole number without loss. For the
// double 1.0, frexp gives 0.5 and 1, hence 2^52 and -52. The value must be finite.
template <typename Float> Finite Decompose(Float value) {
    int exponent = 0;
    const Float fraction = std::frexp(std::fabs(value), &exponent); // [0.5, 1)
    constexpr int Bits = std::numeric_limits<Float>::digits;
    Finite f;
    f.negative = std::signbit(value);
    f.significand = static_cast<std::uint64_t>(std::ldexp(fraction, Bits));
    f.exponent = exponent - Bits;
    return f;
}

// inf, -inf, nan or -nan, as the library writes them; nothing for a finite value.
template <typename Float> bool NonFinite(Float value, std::string& text) {
    if (std::isinf(value)) {
        text = value < 0 ? "-inf" : "inf";
        return true;
    }
    if (std::isnan(value)) {
        // A NaN compares false with everything, so its sign has to come from the sign bit.
        text = std::signbit(value) ? "-nan" : "nan";
        return true;
    }
    return false;
}

// Pads the exponent to at least two digits, as printf does: 5 gives "e+05" and -300 gives "e-300".
std::string ExponentText(int exponent) {
    std::string text = exponent < 0 ? "e-" : "e+";
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) {
        text += '0';
    }
    text += std::to_string(magnitude);
    return text;
}

std::string ScientificText(const std::string& digits, int exponent) {
    std::string text(1, digits[0]);
    if (digits.size() > 1) {
        text += '.';
        text.append(digits, 1);
    }
    return text + ExponentText(exponent);
}

// Digits with the decimal point placed: zeros before them for a negative exponent, the digits of
// the whole part as given.
std::string FixedText(const std::string& digits, int exponent) {
    if (exponent < 0) {
        return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    // Number of digits before the point. "125" with exponent 1 becomes "12.5", and "12" with
    // exponent 3 is padded to "1200".
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
        return digits + std::string(whole - digits.size(), '0');
    }
    return digits.substr(0, whole) + "." + digits.substr(whole);
}

// Parses in the value's own type, so a float is not held to the digits a double would need. A
// candidate rounded up past the largest finite value fails here, since infinity or an error never
// matches a finite value.
template <typename Float> bool ReadsBackAs(const std::string& text, Float value) {
    Float back = 0;
    const auto result = fast_float::from_chars(text.data(), text.data() + text.size(), back);
    return result.ec == std::errc{} && back == value;
}

// Tries one digit, then two, and so on; this ends because 17 digits identify any double and 9 any
// float. The double nearest 0.3 lies just below it, so one digit cuts to "2", the raised "3" reads
// back, and "0.3" is the result.
template <typename Float> std::string ShortestText(Float value) {
    std::string text;
    if (NonFinite(value, text)) {
        return text;
    }
    const Finite f = Decompose(value);
    const std::string sign = f.negative ? "-" : "";
    // Zero has to leave here, because CutDigits requires a nonzero significand.
    if (f.significand == 0) {
        return sign + "0";
    }
    const Float magnitude = std::fabs(value);
    // The fewest digits that read back; of the two numbers with that many digits around the value,
    // the nearer (ties to even) if both read back.
    std::string digits;
    int exponent = 0;
    for (int count = 1;; ++count) {
        const Cut cut = CutDigits(f.significand, f.exponent, count);
        // The digits are the value itself, so there is no second candidate to weigh.
        if (cut.zero) {
            digits = cut.digits;
            exponent = cut.exponent;
            break;
        }
        std::string up = cut.digits;
        int upExponent = cut.exponent;
        Increment(up, upExponent);
        const bool downReads = ReadsBackAs(ScientificText(cut.digits, cut.exponent), magnitude);
        const bool upReads = ReadsBackAs(ScientificText(up, upExponent), magnitude);
        if (!downReads && !upReads) {
            continue;
        }
        const bool preferUp = cut.rest > 0 || (cut.rest == 0 && (cut.digits.back() - '0') % 2 != 0);
        if (upReads && (preferUp || !downReads)) {
            digits = up;
            exponent = upExponent;
        } else {
            digits = cut.digits;
            exponent = cut.exponent;
        }
        break;
    }
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    const std::string scientific = ScientificText(digits, exponent);
    std::string fixed;
    // Padding the shortest digits with zeros would give a different integer. 2^60 has the shortest
    // digits 1152921504606847, but its plain text must be 1152921504606846976.
    if (exponent >= static_cast<int>(digits.size()) - 1 && exponent >= 0) {
        // A whole number: its exact digits, as the library prints it.
        const Cut whole = CutDigits(f.significand, f.exponent, exponent + 1);
        fixed = whole.digits;
    } else {
        fixed = FixedText(digits, exponent);
    }
    // Equal lengths go to plain notation: 10000 stays "10000" against "1e+04", while 100000
    // becomes "1e+05".
    return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

} // namespace

namespace Exact {

Digits Rounded(std::uint64_t significand, int exponent, int count) {
    const Cut cut = CutDigits(significand, exponent, count);
    Digits result{cut.digits, cut.exponent};
    // An exact half moves only an odd last digit: to two digits, 12.5 stays "12" and 13.5 becomes
    // "14".
    if (!cut.zero && (cut.rest > 0 || (cut.rest == 0 && (cut.digits.back() - '0') % 2 != 0))) {
        Increment(result.digits, result.exponent);
    }
    return result;
}

std::string Shortest(double value) {
    return ShortestText(value);
}

std::string Shortest(float value) {
    return ShortestText(value);
}

std::string General(double value, int precision) {
    std::string text;
    if (NonFinite(value, text)) {
        return text;
    }
    const Finite f = Decompose(value);
    const std::string sign = f.negative ? "-" : "";
    // As in printf, a precision of zero counts as one digit.
    const int p = precision == 0 ? 1 : precision;
    if (f.significand == 0) {
        return sign + "0";
    }
    const Digits d = Rounded(f.significand, f.exponent, p);
    std::string digits = d.digits;
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    // The exponent after rounding decides the notation: 9.5 to one digit becomes 1 with exponent
    // 1, which is not below the precision, so the text is "1e+01".
    if (d.exponent < p && d.exponent >= -4) {
        return sign + FixedText(digits, d.exponent);
    }
    return sign + ScientificText(digits, d.exponent);
}

std::from_chars_result ReadDouble(const char* first, const char* last, double& value) {
    double read = 0;
    const auto result = fast_float::from_chars(first, last, read);
    if (result.ec != std::errc{}) {
        return {result.ptr, result.ec};
    }
    // The library reports a number beyond the range, or one that rounds to zero, as out of range
    // and leaves the value as it was; fast_float gives infinity or zero.
    const char* p = first;
    if (p != last && *p == '-') {
        ++p;
    }
    // A spelled-out infinity or NaN is a legitimate result, not a number out of range.
    const bool named = p != last && (*p == 'i' || *p == 'I' || *p == 'n' || *p == 'N');
    if (!named && std::isinf(read)) {
        return {result.ptr, std::errc::result_out_of_range};
    }
    if (!named && read == 0) {
        // A nonzero digit before the exponent means that the number was too small, as in "1e-400".
        // The scan stops at the exponent because its digits say nothing about that: "0e5" is a
        // true zero.
        for (; p != result.ptr && *p != 'e' && *p != 'E'; ++p) {
            if (*p >= '1' && *p <= '9') {
                return {result.ptr, std::errc::result_out_of_range};
            }
        }
    }
    value = read;
    return {result.ptr, std::errc{}};
}

} // namespace Exact

#if KALVORN_LIBRARY_FLOAT_CHARS

namespace {

// The arguments after the buffer select the to_chars overload: a value alone gives the shortest
// form. No terminating null is written, so result.ptr marks the end of the text.
template <typename... Arguments> std::string LibraryText(Arguments... arguments) {
    std::array<char, 512> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), arguments...);
    return {buffer.data(), result.ptr};
}

} // namespace

std::string Shortest(double value) {
    return LibraryText(value);
}

std::string Shortest(float value) {
    return LibraryText(value);
}

std::string General(double value, int precision) {
    return LibraryText(value, std::chars_format::general, precision);
}

std::from_chars_result ReadDouble(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}

#else

std::string Shortest(double value) {
    return Exact::Shortest(value);
}

std::string Shortest(float value) {
    return Exact::Shortest(value);
}

std::string General(double value, int precision) {
    return Exact::General(value, precision);
}

std::from_chars_result ReadDouble(const char* first, const char* last, double& value) {
    return Exact::ReadDouble(first, last, value);
}

#endif

} // namespace FloatText
