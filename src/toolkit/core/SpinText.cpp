/*
 * Converts between text and 32-bit numbers, clamps values and filters typed characters. The
 * functions share no state, and text that fails to parse gives the caller's minValue rather than
 * an error.
 */
#include "SpinText.h"

#include <charconv>
#include <limits>

namespace tk {

std::int32_t ReadWholeNumber(std::string_view text, std::int32_t minValue) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t firstDigit = i;
    // 64 bits hold every 10-digit magnitude, and one more digit is refused before overflow.
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return minValue;
        magnitude = magnitude * 10 + (c - '0');
        // The limit is 2147483648, one above the 32-bit maximum, because "-2147483648" needs that
        // magnitude. Checking after each digit keeps the next multiplication far within 64 bits.
        if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            return minValue;
    }
    if (i == firstDigit)
        return minValue;
    const std::int64_t value = negative ? -magnitude : magnitude;
    // Only 2147483648 without a minus sign is caught here.
    if (value > std::numeric_limits<std::int32_t>::max())
        return minValue;
    return static_cast<std::int32_t>(value);
}

std::int32_t BringIntoRange(std::int64_t value, std::int32_t minValue, std::int32_t maxValue) {
    if (value < minValue)
        return minValue;
    if (value > maxValue)
        return maxValue;
    return static_cast<std::int32_t>(value);
}

std::string WholeNumberText(std::int32_t value) {
    // The longest result, "-2147483648", takes 11 characters, so the conversion cannot run out of
    // room. It writes no terminator; result.ptr marks the end.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool NumberFieldAccepts(std::string_view typed, std::string_view decimalSeparator) {
    std::size_t i = 0;
    while (i < typed.size()) {
        const char c = typed[i];
        const bool control = IsControlCharacter(c) && c != '\r';
        if (control || (c >= '0' && c <= '9') || c == '+' || c == '-') {
            // An empty separator would match at every position and advance i by 0, looping
            // forever, hence the test before it.
            ++i;
        } else if (!decimalSeparator.empty() && typed.substr(i).starts_with(decimalSeparator)) {
            // The separator may be more than one byte long, as in locales outside Latin script.
            i += decimalSeparator.size();
        } else {
            return false;
        }
    }
    return true;
}

} // namespace tk
