// The answer key on Windows: the spreadsheet's separators are those of the user's regional
// settings, which Excel and LibreOffice take when they open a .csv file by double-click; arguments
// and file names go through the wide-character API, which holds every name.

#include "KeySystem.h"
#include "KeyTable.h"

#include <windows.h>

#include <shellapi.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <string>
#include <utility>

namespace AnswerKey {

namespace {

// The locale's value, empty when Windows has none.
std::string LocaleText(LCTYPE type) {
    // LOCALE_SLIST and LOCALE_SDECIMAL allow up to three characters and the terminating zero.
    std::array<wchar_t, 8> wide{};
    const int length =
        GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, wide.data(), static_cast<int>(wide.size()));
    if (length <= 1) {
        return {};
    }
    std::array<char, 32> narrow{};
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length - 1, narrow.data(),
                                          static_cast<int>(narrow.size()), nullptr, nullptr);
    return bytes > 0 ? std::string(narrow.data(), static_cast<std::size_t>(bytes)) : std::string();
}

std::string Utf8(const wchar_t* wide) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) {
        return {};
    }
    std::string narrow(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, narrow.data(), bytes, nullptr, nullptr);
    narrow.pop_back(); // the terminating zero
    return narrow;
}

std::wstring Wide(const std::string& narrow) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, narrow.c_str(), -1, nullptr, 0);
    if (length <= 1) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, narrow.c_str(), -1, wide.data(), length);
    wide.pop_back();
    return wide;
}

} // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return {argv + (argc > 0 ? 1 : 0), argv + argc}; // what the C runtime made of them
    }
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
        arguments.push_back(Utf8(wide[i]));
    }
    LocalFree(wide);
    return arguments;
}

std::FILE* OpenForWriting(const std::string& path) {
    const std::wstring name = Wide(path);
    if (name.empty() && !path.empty()) {
        errno = EINVAL; // not UTF-8
        return nullptr;
    }
    return _wfopen(name.c_str(), L"wb");
}

Separators UserSeparators() {
    Separators separators;
    if (std::string list = LocaleText(LOCALE_SLIST); !list.empty()) {
        separators.list = std::move(list);
    }
    if (std::string decimal = LocaleText(LOCALE_SDECIMAL); !decimal.empty()) {
        separators.decimal = std::move(decimal);
    }
    return separators;
}

} // namespace AnswerKey
