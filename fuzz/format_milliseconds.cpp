// Fuzz target for the stopwatch display: every 32-bit count of milliseconds.
//
// Data flow: four bytes make the count. The text must be seconds with exactly two decimals, "-"
// for a negative count, and its hundredths must be the count's magnitude rounded to the nearest
// hundredth with a half going away from zero: 10 x hundredths - magnitude lies in (-5, 5].

#include "Check.h"

#include "NumberText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using fuzz::Require;

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::int64_t Value(std::string_view digits) {
    std::int64_t value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::int32_t milliseconds = 0;
    std::memcpy(&milliseconds, data, std::min(size, sizeof milliseconds));
    const std::string text = NumberText::FormatMilliseconds(milliseconds);

    std::string_view body = text;
    Require(body.starts_with('-') == (milliseconds < 0),
            "a minus sign exactly for a negative count");
    if (milliseconds < 0)
        body.remove_prefix(1);
    const auto point = body.find('.');
    Require(point != std::string_view::npos, "a decimal point");
    const std::string_view seconds = body.substr(0, point);
    const std::string_view hundredths = body.substr(point + 1);
    Require(AllDigits(seconds) && (seconds == "0" || seconds.front() != '0'),
            "whole seconds without a leading zero");
    Require(AllDigits(hundredths) && hundredths.size() == 2, "exactly two decimals");

    const std::int64_t magnitude = milliseconds < 0 ? -std::int64_t{milliseconds} : milliseconds;
    const std::int64_t off = (Value(seconds) * 100 + Value(hundredths)) * 10 - magnitude;
    Require(-5 < off && off <= 5, "the nearest hundredth, a half away from zero");
    return 0;
}
