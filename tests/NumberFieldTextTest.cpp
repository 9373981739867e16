// The number fields' text rules: how a text reads as a whole number, the range, and what the
// typing filter lets through. Pure rules of the core, run on both builds.

#include "SpinText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// Compares the tk functions behind a number field with literal expected results. Each function has
// its own job: ReadWholeNumber turns a text into a 32-bit value or falls back to the minimum it is
// given, BringIntoRange clamps, WholeNumberText writes a value back as text, and
// NumberFieldAccepts judges typed characters. Reading does not clamp: with a minimum of 10, "+7"
// still reads as 7 and "-5" as -5, so the range is a separate step.
TEST(NumberFieldText, ReadsWholeDecimalNumbersAndEverythingElseAsTheMinimum) {
    constexpr std::int32_t min = 10;
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"40", 40},
        {"040", 40},
        {"   12", 12},
        {"+7", 7},
        {"-5", -5},
        {"150", 150},
        {"2147483647", std::numeric_limits<std::int32_t>::max()},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", min},
        {"-2147483649", min},
        {"99999999999999999999999", min},
        {"", min},
        {"-", min},
        {"+", min},
        {"12,5", min},
        {"12.5", min},
        {"1 2", min},
        {"12 ", min},
        {"12x", min},
        {"+-3", min},
        {"\t12", min},
        {"$10", min},
        {"0x10", min},
        {"X10", min},
        {"\xef\xbc\x91\xef\xbc\x92", min}, // full-width digits
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(tk::ReadWholeNumber(text, min), value) << '"' << text << '"';
}

TEST(NumberFieldText, RangeAndPlainDecimalText) {
    EXPECT_EQ(tk::BringIntoRange(9, 10, 100), 10);
    EXPECT_EQ(tk::BringIntoRange(101, 10, 100), 100);
    EXPECT_EQ(tk::BringIntoRange(55, 10, 100), 55);
    // 2^40 has only zeros in its low 32 bits, so cutting it to 32 bits before comparing would give
    // 0 and clamp to 10 instead of 100.
    EXPECT_EQ(tk::BringIntoRange(std::int64_t{1} << 40, 10, 100), 100);
    EXPECT_EQ(tk::WholeNumberText(-42), "-42");
    EXPECT_EQ(tk::WholeNumberText(7), "7");
    // The lowest value has no positive counterpart in 32 bits, so negating it before writing the
    // digits would overflow.
    EXPECT_EQ(tk::WholeNumberText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

TEST(NumberFieldText, TypingFilterTakesDigitsSignsTheSeparatorAndControlCharacters) {
    struct Case {
        const char* typed;
        const char* separator;
        bool accepted;
    };
    // One refused character refuses the whole typed text, as in "1x". The literal with the Arabic
    // separator is split before "5" because a hex escape swallows every hex digit after it.
    const std::vector<Case> cases = {
        {"0123456789", ".", true},
        {"+-", ".", true},
        {".", ".", true},
        {",", ",", true},
        {",", ".", false},
        {".", ",", false},
        {"\x08", ".", true},             // Backspace
        {"\x03\x16\x18\x1a", ".", true}, // Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z
        {"\r", ".", false},              // Enter
        {"\n", ".", true},
        {" ", ".", false},
        {"x", ".", false},
        {"1x", ".", false},
        {"\xc3\xa9", ".", false},       // é
        {"\xef\xbc\x91", ".", false},   // full-width 1
        {"\xd9\xab", "\xd9\xab", true}, // the Arabic decimal separator
        {"1\xd9\xab"
         "5",
         "\xd9\xab", true},
        {"\xd9", "\xd9\xab", false}, // half of it
        {"", ".", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tk::NumberFieldAccepts(c.typed, c.separator), c.accepted)
            << '"' << c.typed << "\" with \"" << c.separator << '"';
}

} // namespace
