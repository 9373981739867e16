// The spreadsheet's separators on a POSIX system: the C library's LC_NUMERIC of the environment,
// read without changing the program's own locale.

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

} // namespace AnswerKey
