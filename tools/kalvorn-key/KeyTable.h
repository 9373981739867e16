#pragma once
// The answer key's table in its three forms: aligned columns to read, comma-separated values for
// scripts, and the table for a spreadsheet of the user's own regional settings.
//
// Data flow: rows from AnswerKey; each row's cells formatted once, in the C locale ("." in
// numbers, "never" and "-" where nothing happens); the spreadsheet form then puts the user's
// decimal separator into the numbers and the log line, joins the cells with the user's list
// separator, quotes the cells that need it, and begins with a byte-order mark. The text goes out
// in chunks, so that a million rows need no more memory than their rows.

#include "AnswerKey.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace AnswerKey {

enum class Form {
    Aligned,     // right-aligned columns two blanks apart, to read
    Csv,         // "," between cells and "." in numbers, whatever the regional settings
    Spreadsheet, // the user's list and decimal separators, UTF-8 with a byte-order mark
};

// What a spreadsheet of the user's regional settings takes between cells and in numbers.
struct Separators {
    std::string list = ",";
    std::string decimal = ".";
};

// The separators of the user's regional settings: on Windows the locale's list and decimal
// separators; elsewhere LC_NUMERIC's decimal separator, with ";" between cells where that is
// "," and "," otherwise.
Separators UserSeparators();

// Whether a spreadsheet reads cells joined with these separators back as they were: not where the
// list separator holds a quote, a digit or a line end (CR or LF), or is the decimal separator. The
// spreadsheet form then takes the usual pair, Separators{}.
bool ReadsBack(const Separators& separators);

// Significant digits of the stored values (a double exactly) and of the derived ones.
inline constexpr int StoredDigits = 17;
inline constexpr int DerivedDigits = 6;

// The byte-order mark that tells a spreadsheet the file is UTF-8.
inline constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
// Records of the spreadsheet form end as RFC 4180 has them, on every system.
inline constexpr std::string_view SpreadsheetLineEnd = "\r\n";

// The table's columns, as its header names them.
const std::vector<std::string_view>& Columns();

// A double with the given number of significant digits, as printf's %.*g in the C locale.
std::string Significant(double value, int digits);

// A cell of the spreadsheet form as written between separators: in double quotes, with each quote
// doubled, where it holds the list separator, a quote or a line break; as it is otherwise.
std::string SpreadsheetField(std::string_view cell, const Separators& separators);

// Writes the header and the rows in the given form, handing the text to write() in pieces; the
// lines of the aligned and CSV forms end with lineEnd. Returns false as soon as write() does.
bool WriteTable(const std::vector<Row>& rows, Form form, const Separators& separators,
                std::string_view lineEnd, const std::function<bool(std::string_view)>& write);

} // namespace AnswerKey
