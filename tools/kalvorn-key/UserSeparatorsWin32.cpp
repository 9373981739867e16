// The spreadsheet's separators on Windows: those of the user's regional settings, which Excel and
// LibreOffice take when they open a .csv file by double-click.

#include "KeyTable.h"

#include <windows.h>

#include <array>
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

} // namespace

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
