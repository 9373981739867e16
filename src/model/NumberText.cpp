/*
 * Formats extended values and stopwatch times as text, and parses decimal numbers typed as text,
 * without consulting a locale. Formatting first obtains 18 significant digits and a decimal
 * exponent, rounds that digit string to 15, and only then picks plain or scientific notation.
 * Parsing checks the whole syntax itself before it passes the unsigned part to
 * FloatText::ReadDouble, and afterwards sorts out-of-range results into overflow and zero. A
 * separate helper shortens UTF-8 text by characters instead of bytes.
 */
#include "NumberText.h"

#include "FloatText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace NumberText {

namespace {

constexpr int GeneralDigits = 15;
// Must stay larger than GeneralDigits, because RoundHalfUp inspects the digit just after those it
// keeps.
constexpr int ExactDigits = 18;
constexpr int LowestPlainExponent = -4;     // 0.0001
// This bound is exclusive, while the lowest plain exponent is inclusive.
constexpr int FirstScientificExponent = 15; // 10^15

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The significant digits of a positive finite value, and the decimal exponent of the first one.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// The magnitude must be finite and not negative, since the digits are taken from fixed positions
// and a leading minus would shift them. 1.5 is written as "1.50000000000000000e+00", which gives 1
// followed by 5 and sixteen zeros, with exponent 0.
[[maybe_unused]] Decimal EighteenDigits(long double magnitude) {
    // "d.ddddddddddddddddde+x": one digit, the point, 17 more, then the exponent.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                      std::chars_format::scientific, ExactDigits - 1);
    const std::string_view text(buffer.data(),
                                static_cast<std::size_t>(result.ptr - buffer.data()));
    Decimal decimal;
    decimal.digits.reserve(ExactDigits);
    decimal.digits += text[0];
    decimal.digits.append(text.substr(2, ExactDigits - 1));
    const auto exponentText = text.substr(text.find('e') + 1);
    const bool negative = exponentText.front() == '-';
    // to_chars always writes a sign before the exponent digits, so the first character can be
    // skipped.
    for (const char c : exponentText.substr(1)) {
        decimal.exponent = decimal.exponent * 10 + (c - '0');
    }
    if (negative) {
        decimal.exponent = -decimal.exponent;
    }
    return decimal;
}
#endif

// The emulated type's digits, from its significand and exponent (unused where Extended is the
// hardware's long double).
[[maybe_unused]] Decimal EighteenDigits(const Numerics::SoftExtended& magnitude) {
    const int field = magnitude.SignExponent() & Numerics::SoftExtended::ExponentMask;
    // The significand is used as a whole number, hence the 63 taken off: a field equal to Bias
    // with significand 2^63 stands for 1. A field of zero shares the scale of field 1, as
    // subnormal numbers do.
    const int exponent = (field == 0 ? 1 : field) - Numerics::SoftExtended::Bias - 63;
    const FloatText::Digits digits =
        FloatText::Exact::Rounded(magnitude.Significand(), exponent, ExactDigits);
    return {digits.digits, digits.exponent};
}

// Half up on the digit string, so that a value printed as ...5 at the 16th digit goes up even when
// its binary value lies just below that half.
void RoundHalfUp(Decimal& decimal, int significant) {
    const auto keep = static_cast<std::size_t>(significant);
    // The first dropped digit alone decides; those after it have no influence.
    const bool up = decimal.digits[keep] >= '5';
    decimal.digits.resize(keep);
    if (up) {
        auto i = keep;
        while (i > 0 && decimal.digits[i - 1] == '9') {
            decimal.digits[i - 1] = '0';
            --i;
        }
        if (i == 0) {
            decimal.digits.insert(decimal.digits.begin(), '1');
            decimal.digits.pop_back();
            ++decimal.exponent;
        } else {
            ++decimal.digits[i - 1];
        }
    }
    // Plain puts back any zeros that a whole number needs, so 200 can be held as "2" with exponent
    // 2.
    const auto last = decimal.digits.find_last_not_of('0');
    decimal.digits.resize(last + 1); // the first digit is never 0
}

std::string Plain(const Decimal& decimal, std::string_view separator) {
    const auto& digits = decimal.digits;
    std::string text;
    // The exponent counts the place of the first digit, so one zero fewer follows the separator:
    // "125" with exponent -2 becomes "0.0125".
    if (decimal.exponent < 0) {
        const auto zeros = static_cast<std::size_t>(-decimal.exponent - 1);
        text.reserve(1 + separator.size() + zeros + digits.size());
        text.push_back('0');
        text.append(separator.data(), separator.size());
        text.append(zeros, '0');
        text.append(digits);
        return text;
    }
    const auto whole = static_cast<std::size_t>(decimal.exponent) + 1;
    // All digits belong to the whole part, so no separator is written: "12" with exponent 3
    // becomes "1200".
    if (digits.size() <= whole) {
        text = digits;
        text.append(whole - digits.size(), '0');
        return text;
    }
    text = digits.substr(0, whole);
    text += separator;
    text += digits.substr(whole);
    return text;
}

// Unlike the form in FloatText, the exponent has neither a plus sign nor padding.
std::string Scientific(const Decimal& decimal, std::string_view separator) {
    std::string text(1, decimal.digits.front());
    if (decimal.digits.size() > 1) {
        text += separator;
        text += decimal.digits.substr(1);
    }
    text += 'E';
    if (decimal.exponent < 0) {
        text += '-';
    }
    text += std::to_string(std::abs(decimal.exponent));
    return text;
}

} // namespace

std::string FormatGeneral(Numerics::Extended value, std::string_view separator) {
    if (Numerics::IsNan(value)) {
        return "NAN";
    }
    if (Numerics::IsInf(value)) {
        return value < 0 ? "-INF" : "INF";
    }
    // Zero has no nonzero leading digit, which the digit extraction and the trimming depend on.
    // Negative zero also compares equal to 0 and so loses its sign.
    if (value == 0) {
        return "0";
    }
    Decimal decimal = EighteenDigits(Numerics::Fabs(value));
    RoundHalfUp(decimal, GeneralDigits);
    // Must follow the rounding, which can raise the exponent: 999999999999999.9 rounds up to 10^15
    // and is therefore written "1E15".
    const bool plain =
        decimal.exponent >= LowestPlainExponent && decimal.exponent < FirstScientificExponent;
    std::string text = value < 0 ? "-" : "";
    text += plain ? Plain(decimal, separator) : Scientific(decimal, separator);
    return text;
}

std::string FormatMilliseconds(std::int32_t milliseconds) {
    // 64 bits, so that the magnitude of the most negative count is representable.
    const std::int64_t magnitude = milliseconds < 0 ? -std::int64_t{milliseconds} : milliseconds;
    // Rounding the magnitude makes both signs behave alike: 1235 gives 124 and "1.24", -1235 gives
    // "-1.24". A count of -4 rounds to 0 but keeps its sign.
    const std::int64_t hundredths = (magnitude + 5) / 10;
    const std::int64_t fraction = hundredths % 100;
    std::string text = milliseconds < 0 ? "-" : "";
    text += std::to_string(hundredths / 100);
    text += '.';
    // Writing the two digits separately keeps a leading zero: 1050 ms is 105 hundredths, hence
    // "1.05".
    text += static_cast<char>('0' + fraction / 10);
    text += static_cast<char>('0' + fraction % 10);
    return text;
}

namespace {

// from_chars says "out of range" both for a number too large and for one too small; the decimal
// exponent of the leading significant digit tells them apart (the double range spans 10^-324 to
// 10^308, so its sign is enough).
bool IsHuge(std::string_view whole, std::string_view fraction, std::string_view exponent) {
    // The exponent stops growing once it reaches this limit, so a very long exponent text cannot
    // overflow 64 bits, while its sign still decides the result.
    constexpr std::int64_t Saturation = std::int64_t{1} << 40;
    std::int64_t scale = 0;
    if (const auto first = whole.find_first_not_of('0'); first != std::string_view::npos) {
        // Leading zeros do not count: "00123" has scale 2.
        scale = static_cast<std::int64_t>(whole.size() - first) - 1;
    } else {
        // Reached when the whole part has no nonzero digit, so the fraction must have one: "00012"
        // after the point gives -4.
        scale = -static_cast<std::int64_t>(fraction.find_first_not_of('0')) - 1;
    }
    const bool negative = !exponent.empty() && exponent.front() == '-';
    std::int64_t power = 0;
    for (const char c : exponent) {
        if (IsDigit(c) && power < Saturation) {
            power = power * 10 + (c - '0');
        }
    }
    // "1e400" gives 400 and is huge; "1000e-400" gives 3 - 400 and is too small.
    return scale + (negative ? -power : power) > 0;
}

} // namespace

// One index moves through the text from left to right, and each part is kept as a view of it.
// Checking the form here matters because from_chars would accept a valid beginning and leave the
// rest unread, and would also take words such as "inf".
DecimalReading ReadDecimal(std::string_view text) {
    const DecimalReading malformed{};
    std::size_t i = 0;
    const auto end = text.size();
    const auto digitsFrom = [&](std::size_t from) {
        std::size_t to = from;
        while (to < end && IsDigit(text[to])) {
            ++to;
        }
        return to;
    };

    while (i < end && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    // The sign is taken off here because from_chars does not accept a leading plus; it is applied
    // again at the end.
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const auto numberStart = i;
    i = digitsFrom(i);
    const auto whole = text.substr(numberStart, i - numberStart);
    std::string_view fraction;
    if (i < end && text[i] == '.') {
        const auto fractionStart = i + 1;
        i = digitsFrom(fractionStart);
        fraction = text.substr(fractionStart, i - fractionStart);
    }
    // A lone point is refused, while "5." and ".5" both pass.
    if (whole.empty() && fraction.empty()) {
        return malformed;
    }
    std::string_view exponent;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        const auto exponentStart = i + 1;
        auto digitsStart = exponentStart;
        if (digitsStart < end && (text[digitsStart] == '+' || text[digitsStart] == '-')) {
            ++digitsStart;
        }
        i = digitsFrom(digitsStart);
        // An exponent mark without digits, as in "1e" or "1e+", makes the whole text malformed
        // instead of reading as 1.
        if (i == digitsStart) {
            return malformed;
        }
        exponent = text.substr(exponentStart, i - exponentStart);
    }
    // Trailing blanks are refused as well; only leading ones are skipped.
    if (i != end) {
        return malformed;
    }

    // The text is now known to be of the form above, which from_chars reads in full.
    const auto number = text.substr(numberStart);
    double magnitude = 0;
    const auto result =
        FloatText::ReadDouble(number.data(), number.data() + number.size(), magnitude);
    DecimalReading reading{DecimalReading::Kind::Number, 0};
    if (result.ec == std::errc::result_out_of_range) {
        if (IsHuge(whole, fraction, exponent)) {
            reading.kind = DecimalReading::Kind::Overflow;
            magnitude = std::numeric_limits<double>::infinity();
        } else {
            // Too small for a double still counts as a number, with the value zero.
            magnitude = 0;
        }
    } else if (result.ec != std::errc{} || result.ptr != number.data() + number.size()) {
        return malformed;
    }
    // Negating the finished magnitude also gives overflow its sign, and makes "-0" a negative
    // zero.
    reading.value = negative ? -magnitude : magnitude;
    return reading;
}

std::string Abbreviated(std::string_view text, std::size_t maxCharacters) {
    // A character begins at every byte that is not a UTF-8 continuation byte (10xxxxxx).
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The count rises only at the start of a character, so the cut falls exactly where the
        // first surplus one begins. With a limit of 2, a one-byte and a two-byte character
        // followed by more text are cut at byte 3. Text of exactly the limit never gets here with
        // a match, and a limit of 0 turns any nonempty ASCII text into "...".
        if ((byte & 0xC0u) != 0x80u && characters++ == maxCharacters) {
            return std::string(text.substr(0, i)) + "...";
        }
    }
    return std::string(text);
}

} // namespace NumberText
