/*
 * Converts text between UTF-8 and UTF-16 with the Windows API, in two calls each way: the first,
 * given no buffer, returns the size, and the second fills a string of exactly that size.
 */
#include "WideText.h"

#include <windows.h>

#include <limits>
#include <stdexcept>

namespace tk::win32 {

namespace {

int Length(std::size_t size) {
    // The API takes lengths as int, so a longer text throws here instead of being narrowed to a
    // wrong or negative length.
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::length_error("Text too long");
    return static_cast<int>(size);
}

} // namespace

std::wstring Wide(std::string_view text) {
    if (text.empty())
        return {};
    const int length = Length(text.size());
    // Ill-formed UTF-8 becomes U+FFFD rather than vanishing text.
    const int wide = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, result.data(), wide);
    return result;
}

std::string Narrow(std::wstring_view text) {
    if (text.empty())
        return {};
    const int length = Length(text.size());
    const int narrow =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(narrow), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, result.data(), narrow, nullptr, nullptr);
    return result;
}

} // namespace tk::win32
