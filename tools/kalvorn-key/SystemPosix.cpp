// The answer key on a POSIX system: the spreadsheet's separators are the C library's LC_NUMERIC of
// the environment, read without changing the program's own locale; arguments and file names are
// the bytes the system has.

#include "KeySystem.h"
#include "KeyTable.h"

#include <langinfo.h>
#include <locale.h>

namespace AnswerKey {

Separators UserSeparators() {
    Separators separators;
    // An unknown or uninstalled locale leaves the C locale's separators.
    const locale_t numeric = newlocale(LC_NUMERIC_MASK, "", locale_t{});
    if (numeric == locale_t{}) {
        return separators;
    }
    const char* const decimal = nl_langinfo_l(RADIXCHAR, numeric);
    if (decimal != nullptr && *decimal != '\0') {
        separators.decimal = decimal;
    }
    freelocale(numeric);
    // Spreadsheets of such locales read "," as the decimal separator and ";" between cells.
    separators.list = separators.decimal == "," ? ";" : ",";
    return separators;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

std::FILE* OpenForWriting(const std::string& path) {
    return std::fopen(path.c_str(), "wb");
}

} // namespace AnswerKey
