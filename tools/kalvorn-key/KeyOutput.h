#pragma once
// Where kalvorn-key's output goes: --help and --version to standard output with the host's line
// ends; the table to standard output, or to a file that is replaced whole or not at all; and the
// separators the spreadsheet form takes where the region's would not read back.
//
// Data flow: the rows and the form from the command, the separators from the host (set aside for
// "," and "." where a spreadsheet could not read its fields back, with a warning); the table from
// KeyTable in pieces, to the stream or through WriteWholeFile (KeySystem.h) to the file; a failure
// comes back as the one-line message the program prints.

#include "AnswerKey.h"
#include "KeyTable.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace AnswerKey {

// Text written with "\n" line ends, with the host's. False where the stream fails.
bool WriteText(std::ostream& out, const std::string& text, std::string_view lineEnd);

// The separators the table is written with in the given form, and why the region's were set aside.
struct TableSeparators {
    Separators separators;
    std::string warning; // empty where the region's are kept
};

// The region's separators; for the spreadsheet form "," and "." instead where the region's list
// separator would make fields that a spreadsheet cannot read back (see ReadsBack).
TableSeparators SeparatorsFor(Form form, const Separators& region);

// Writes the table to the stream and flushes it. False where the stream fails.
bool PrintTable(std::ostream& out, const std::vector<Row>& rows, Form form,
                const Separators& separators, std::string_view lineEnd);

// Writes the table to the file, replacing it whole or not at all; the message of a failure, empty
// on success.
std::string WriteFile(const std::string& path, const std::vector<Row>& rows, Form form,
                      const Separators& separators, std::string_view lineEnd);

} // namespace AnswerKey
