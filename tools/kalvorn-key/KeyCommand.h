#pragma once
// A run of kalvorn-key: its arguments in, the rows of the answer key out in the form asked for, to
// standard output or a file, and the exit status.
//
// Data flow: arguments read by the table of options (KeyOptions.h), --help and --version answered
// before anything else (KeyHelp.h); settings checked against the settings dialog's ranges; rows
// from AnswerKey; the table from KeyTable, out to the stream or the file (KeyOutput.h). Nothing is
// written when an argument is wrong (status 2) or a Start faults (status 1): the message goes to
// the error stream as one line, and no file is made.

#include "KeyTable.h"

#include <iosfwd>
#include <string_view>
#include <vector>

namespace AnswerKey {

inline constexpr int ExitOk = 0;
inline constexpr int ExitFault = 1; // a fault of the model, as the program would report it, or
                                    // output that could not be written
inline constexpr int ExitUsage = 2; // an unknown option, a malformed number, a value out of range

// What the program takes from the system it runs on.
struct Host {
    Separators separators;           // of the user's regional settings, for --spreadsheet
    std::string_view lineEnd = "\n"; // of a text line on standard output: "\r\n" on Windows
};

// Runs kalvorn-key with its arguments, the program's name left out. Returns the exit status.
int RunCommand(const std::vector<std::string_view>& arguments, std::ostream& out, std::ostream& err,
               const Host& host = {});

} // namespace AnswerKey
