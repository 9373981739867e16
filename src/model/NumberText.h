#pragma once
// The program's rules for numbers as text, free of any locale: the general number format of the
// diameter log, the stopwatch's two-decimal seconds, and the reading of the ball-diameter text.
//
// Data flow: values in, text out, and text in, a tagged reading out. The decimal separator of the
// general format is a parameter, since the window layer takes it from the user's regional settings
// and may change it while the program runs; the stopwatch and the diameter reading always use ".".

#include "Extended.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace NumberText {

// The general number format, taking an extended value: its magnitude to 18 significant digits,
// then rounded half up to at most 15, trailing zeros dropped. Plain notation from 0.0001 up to
// below 10^15 (judged after rounding), scientific otherwise: "1.5E-5", "1E15". Zero of either sign
// is "0"; infinities are "INF" and "-INF", and a NaN is "NAN".
std::string FormatGeneral(Numerics::Extended value, std::string_view separator);

// Seconds with two decimals for a signed count of milliseconds: the magnitude rounded to whole
// hundredths, a half rounding away from zero, and "-" for every negative count ("-0.00" too).
std::string FormatMilliseconds(std::int32_t milliseconds);

struct DecimalReading {
    enum class Kind {
        Number,    // value holds the nearest double; a number too small for a double reads as 0
        Malformed, // not of the accepted form; value is 0
        Overflow,  // beyond the double range; value is infinity with the number's sign
    };
    Kind kind = Kind::Malformed;
    double value = 0;
};

// Reads a decimal number with "." as the decimal point: leading blanks, an optional sign, digits
// with an optional "." (at least one digit in all), an optional exponent ("e" or "E", an optional
// sign, one or more digits), and nothing after.
DecimalReading ReadDecimal(std::string_view text);

// UTF-8 text cut after its first maxCharacters characters, never inside one, with "..." after it
// when anything was cut; shorter text as it is.
std::string Abbreviated(std::string_view text, std::size_t maxCharacters);

} // namespace NumberText
