// Fuzz target for the reading of the ball-diameter text: any bytes in, and the reading must agree
// with the C library's strtod under the "C" locale, an independent reader of the same grammar.
//
// Data flow: the input is the text. strtod tells whether the text (after the leading blanks that
// both accept) is a decimal number in full; restricted to digits, signs, "." and "e"/"E", that is
// exactly the accepted form, since those characters leave out strtod's hexadecimal, infinity and
// NaN forms. Its value, overflow included, is then the one ReadDecimal must give.

#include "Check.h"

#include "NumberText.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <string_view>

namespace {

using fuzz::Require;
using Kind = NumberText::DecimalReading::Kind;

bool OnlyNumberCharacters(std::string_view text) {
    return text.find_first_not_of("0123456789+-.eE") == std::string_view::npos;
}

struct Reference {
    bool accepted = false;
    double value = 0;
    bool overflow = false;
};

Reference ReadWithStrtod(std::string_view text) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    Require(c != locale_t{}, "the C locale is available");
    const std::string_view number = text.substr(std::min(text.find_first_not_of(' '), text.size()));
    Reference reference;
    if (number.empty() || !OnlyNumberCharacters(number))
        return reference;
    const std::string copy(number); // strtod reads up to a terminating zero
    char* end = nullptr;
    errno = 0;
    const double value = strtod_l(copy.c_str(), &end, c);
    if (end != copy.c_str() + copy.size())
        return reference;
    reference.accepted = true;
    reference.value = value;
    reference.overflow = errno == ERANGE && std::isinf(value);
    return reference;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const NumberText::DecimalReading reading = NumberText::ReadDecimal(text);
    const Reference reference = ReadWithStrtod(text);

    if (!reference.accepted) {
        Require(reading.kind == Kind::Malformed, "text outside the form reads as Malformed");
        Require(std::bit_cast<std::uint64_t>(reading.value) == 0, "Malformed carries +0");
        return 0;
    }
    if (reference.overflow) {
        Require(reading.kind == Kind::Overflow, "a number beyond the double range is Overflow");
        Require(reading.value == reference.value, "Overflow carries infinity with the sign");
        return 0;
    }
    Require(reading.kind == Kind::Number, "a number within the double range reads as Number");
    // Bit for bit: the sign of a zero counts too.
    Require(std::bit_cast<std::uint64_t>(reading.value) ==
                std::bit_cast<std::uint64_t>(reference.value),
            "Number is the double nearest the text");
    return 0;
}
