// Fuzz target for the number field's rules on its text: reading a whole number, bringing a value
// into the field's range and writing a value back as text.
//
// Data flow: the input gives a field's minimum and maximum, a 64-bit value, an increment and, in
// the remaining bytes, the field's text. The reading is compared with a reference built on
// std::from_chars; every value written as text must read back as itself; and a step as the field
// makes it (read, add, bring into range, write) must leave text that reads as the stepped value.

#include "Check.h"

#include "SpinText.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

namespace {

using fuzz::Require;

// Blanks, one optional sign, digits and nothing else; from_chars reads the digits, however many
// leading zeros they have, and says when they do not fit 64 bits.
std::int32_t ReferenceReading(std::string_view text, std::int32_t minValue) {
    std::string_view rest = text.substr(std::min(text.find_first_not_of(' '), text.size()));
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty() || rest.find_first_not_of("0123456789") != std::string_view::npos)
        return minValue;
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), magnitude);
    if (error != std::errc{} || end != rest.data() + rest.size())
        return minValue;
    constexpr std::uint64_t highest = std::numeric_limits<std::int32_t>::max();
    if (magnitude > highest + (negative ? 1 : 0))
        return minValue;
    const auto value = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}

// "-" only before a negative number, no "+", no leading zeros.
bool IsPlainDecimal(std::string_view text) {
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos &&
           (text == "0" || text.front() != '0');
}

void CheckWritten(std::int32_t value, std::int32_t minValue) {
    const std::string text = tk::WholeNumberText(value);
    Require(IsPlainDecimal(text), "a value is written in plain decimal");
    Require((text.front() == '-') == (value < 0), "a minus sign exactly for a negative value");
    Require(tk::ReadWholeNumber(text, minValue) == value, "a written value reads back as itself");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const auto a = input.ConsumeIntegral<std::int32_t>();
    const auto b = input.ConsumeIntegral<std::int32_t>();
    const auto value = input.ConsumeIntegral<std::int64_t>();
    const auto increment = input.ConsumeIntegral<std::int32_t>();
    const std::string text = input.ConsumeRemainingBytesAsString();
    const std::int32_t minValue = std::min(a, b);
    const std::int32_t maxValue = std::max(a, b);

    const std::int32_t read = tk::ReadWholeNumber(text, minValue);
    Require(read == ReferenceReading(text, minValue),
            "a whole number of the accepted form reads as itself, any other text as the minimum");

    const std::int32_t inRange = tk::BringIntoRange(value, minValue, maxValue);
    Require(minValue <= inRange && inRange <= maxValue, "a value brought into range is in it");
    Require(inRange == std::clamp<std::int64_t>(value, minValue, maxValue),
            "a value in range is kept, one outside becomes the nearer limit");

    CheckWritten(read, minValue);
    CheckWritten(inRange, minValue);
    CheckWritten(static_cast<std::int32_t>(value), a);

    // A step as the field makes it.
    const std::int32_t stepped =
        tk::BringIntoRange(std::int64_t{read} + increment, minValue, maxValue);
    Require(tk::ReadWholeNumber(tk::WholeNumberText(stepped), minValue) == stepped,
            "the text after a step reads as the stepped value");
    return 0;
}
