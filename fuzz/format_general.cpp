// Fuzz target for the general number format of the diameter log, over every long double and three
// decimal separators.
//
// Data flow: ten bytes make an extended value, one byte picks the separator. The text that
// FormatGeneral writes is taken apart by the format's grammar (sign, plain or scientific notation,
// no leading or trailing zeros), its significant digits and decimal exponent are compared with an
// independent rounding of the C library's 18-digit printf output, and the text read back must lie
// within the rounding's reach of the value.

#include "Check.h"

#include "NumberText.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>
#include <string_view>

namespace {

using fuzz::Require;

constexpr std::array<std::string_view, 3> Separators{".", ",", "\u066B"}; // Arabic decimal point

// The value of the x87 80-bit layout: sign and 15-bit exponent, then a 64-bit significand with an
// explicit integer bit. The integer bit is made to agree with the exponent, which leaves out the
// encodings that no arithmetic produces (unnormals, pseudo-denormals, pseudo-NaNs and infinities)
// and keeps every value: normals, denormals, zeros, infinities and NaNs.
long double ExtendedFromBytes(const std::uint8_t* bytes) {
    std::uint64_t significand = 0;
    std::memcpy(&significand, bytes, sizeof significand);
    std::uint16_t signAndExponent = 0;
    std::memcpy(&signAndExponent, bytes + 8, sizeof signAndExponent);
    constexpr std::uint64_t integerBit = std::uint64_t{1} << 63;
    if ((signAndExponent & 0x7FFF) == 0)
        significand &= ~integerBit;
    else
        significand |= integerBit;
    long double value = 0;
    static_assert(sizeof value >= 10);
    std::memcpy(&value, &significand, sizeof significand);
    std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &signAndExponent,
                sizeof signAndExponent);
    return value;
}

// The significant digits without trailing zeros and the decimal exponent of the first.
struct Digits {
    std::string digits;
    int exponent = 0;
};

// printf's 18 significant digits, then half up at the 15th in integer arithmetic.
Digits Expected(long double magnitude) {
    std::array<char, 64> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.17Le", magnitude);
    const std::string_view text(buffer.data());
    std::uint64_t eighteen = 0;
    for (const char c : text.substr(0, text.find('e')))
        if (c != '.')
            eighteen = eighteen * 10 + static_cast<std::uint64_t>(c - '0');
    Digits expected;
    expected.exponent = std::atoi(text.data() + text.find('e') + 1);
    std::uint64_t fifteen = (eighteen + 500) / 1000;
    if (fifteen == 1'000'000'000'000'000) {
        fifteen /= 10;
        ++expected.exponent;
    }
    expected.digits = std::to_string(fifteen);
    expected.digits.erase(expected.digits.find_last_not_of('0') + 1);
    return expected;
}

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

int ExponentValue(std::string_view text) {
    int value = 0;
    for (const char c : text)
        value = value * 10 + (c - '0');
    return value;
}

// "d[<sep>ddd]E[-]x": one digit before the separator, no trailing zero, no "+", no leading zero.
Digits ReadScientific(std::string_view text, std::string_view separator) {
    const auto e = text.find('E');
    std::string_view mantissa = text.substr(0, e);
    std::string_view exponent = text.substr(e + 1);
    Require(!mantissa.empty() && mantissa.front() >= '1' && mantissa.front() <= '9',
            "scientific notation starts with a nonzero digit");
    Digits read;
    read.digits = mantissa.substr(0, 1);
    mantissa.remove_prefix(1);
    if (!mantissa.empty()) {
        Require(mantissa.starts_with(separator), "the separator follows the first digit");
        mantissa.remove_prefix(separator.size());
        Require(AllDigits(mantissa) && mantissa.back() != '0',
                "digits after the separator, the last not 0");
        read.digits += mantissa;
    }
    const bool negative = exponent.starts_with('-');
    if (negative)
        exponent.remove_prefix(1);
    Require(AllDigits(exponent) && exponent.front() != '0' && exponent.size() <= 4,
            "the exponent has digits without a leading zero, and no \"+\"");
    read.exponent = negative ? -ExponentValue(exponent) : ExponentValue(exponent);
    return read;
}

// "w[<sep>fff]": whole part without leading zeros (or "0"), fraction without trailing zeros.
Digits ReadPlain(std::string_view text, std::string_view separator) {
    const auto at = text.find(separator);
    const std::string_view whole = text.substr(0, at);
    Require(AllDigits(whole) && (whole == "0" || whole.front() != '0'),
            "the whole part has no leading zero");
    Digits read;
    std::string_view fraction;
    if (at != std::string_view::npos) {
        fraction = text.substr(at + separator.size());
        Require(AllDigits(fraction) && fraction.back() != '0',
                "digits after the separator, the last not 0");
    }
    if (whole == "0") {
        Require(!fraction.empty(), "a nonzero value is not written as 0");
        const auto zeros = fraction.find_first_not_of('0');
        read.exponent = -static_cast<int>(zeros) - 1;
        read.digits = fraction.substr(zeros);
    } else {
        read.exponent = static_cast<int>(whole.size()) - 1;
        read.digits = std::string(whole) + std::string(fraction);
        read.digits.erase(read.digits.find_last_not_of('0') + 1);
    }
    return read;
}

long double ReadBack(std::string text, std::string_view separator) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    Require(c != locale_t{}, "the C locale is available");
    if (const auto at = text.find(separator); at != std::string::npos)
        text.replace(at, separator.size(), ".");
    return strtold_l(text.c_str(), nullptr, c);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 11)
        return 0;
    const long double value = ExtendedFromBytes(data);
    const std::string_view separator = Separators[data[10] % Separators.size()];
    const std::string text = NumberText::FormatGeneral(value, separator);

    if (std::isnan(value)) {
        Require(text == "NAN", "a NaN is NAN");
        return 0;
    }
    if (std::isinf(value)) {
        Require(text == (value < 0 ? "-INF" : "INF"), "infinities are INF and -INF");
        return 0;
    }
    if (value == 0) {
        Require(text == "0", "zero of either sign is 0");
        return 0;
    }

    std::string_view body = text;
    Require(body.starts_with('-') == (value < 0), "a minus sign exactly for a negative value");
    if (value < 0)
        body.remove_prefix(1);
    const bool scientific = body.find('E') != std::string_view::npos;
    const Digits read = scientific ? ReadScientific(body, separator) : ReadPlain(body, separator);
    const Digits expected = Expected(std::fabs(value));

    Require(read.digits.size() <= 15, "at most 15 significant digits");
    Require(read.digits == expected.digits && read.exponent == expected.exponent,
            "the digits are the 18-digit value rounded half up to 15");
    Require(scientific != (read.exponent >= -4 && read.exponent < 15),
            "plain notation from 0.0001 up to below 10^15, scientific otherwise");

    // Half a unit in the 15th digit, plus the 18-digit step and the reading's own rounding.
    const long double reach =
        6e-15L * std::fabs(value) + std::numeric_limits<long double>::denorm_min();
    Require(std::fabs(ReadBack(text, separator) - value) <= reach,
            "the text reads back close to the value");
    return 0;
}
