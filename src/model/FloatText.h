#pragma once
// Floating-point numbers as text and back, exactly as the C++ library's std::to_chars and
// std::from_chars give them on the desktop. Where the library has them (libstdc++) these call
// them; where it has not (libc++ 13, the WebAssembly build) the Exact functions below, which do
// the same with integer arithmetic only, stand in. The tests compare both on the desktop.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace FloatText {

// std::to_chars(value): the shortest text that reads back as the same value, plain or scientific
// whichever is shorter.
std::string Shortest(double value);
std::string Shortest(float value);

// std::to_chars(value, std::chars_format::general, precision): printf's %.{precision}g.
std::string General(double value, int precision);

// std::from_chars(first, last, value) for a double in the general format: out of range (value
// unchanged) for a number beyond the double range or one that rounds to zero.
std::from_chars_result ReadDouble(const char* first, const char* last, double& value);

// Correctly rounded significant digits (ties to even) of a positive value, and the decimal
// exponent of the first one.
struct Digits {
    std::string digits;
    int exponent = 0;
};

namespace Exact {

// The first `count` significant digits of significand x 2^exponent (significand > 0), rounded to
// nearest, ties to even.
Digits Rounded(std::uint64_t significand, int exponent, int count);

std::string Shortest(double value);
std::string Shortest(float value);
std::string General(double value, int precision);
std::from_chars_result ReadDouble(const char* first, const char* last, double& value);

} // namespace Exact

} // namespace FloatText
