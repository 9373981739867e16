#pragma once
// The command line of kalvorn-key: one table of its options, from which the arguments are read,
// --help is written and the manual page's synopsis and options are made; the rows of the answer
// key in the form asked for, to standard output or a file; and the exit status.
//
// Data flow: arguments in; settings checked against the settings dialog's ranges; rows from
// AnswerKey; the table from KeyTable, out. Nothing is written when an argument is wrong (status 2)
// or a Start faults (status 1): the message goes to the error stream as one line, and no file is
// made.

#include "KeyTable.h"

#include <iosfwd>
#include <string>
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

// The text of --help and of --version.
std::string HelpText();
std::string VersionText();

// One option of --help: its label, then its text from the 30th column on, wrapped at 80 columns;
// a label too long for that starts a line of its own.
std::string HelpEntry(std::string_view label, std::string_view text);

// The long names of the options, "--starts" to "--", as the table holds them.
std::vector<std::string_view> OptionNames();

// The manual page from its template: @VERSION@, and the lines @SYNOPSIS@ and @OPTIONS@, and the
// facts @NO_LIQUID_OPTIONS@, @UNREACHED_DISTANCE@ and @STORED_DIGITS@ filled in from the table.
std::string ManualPage(std::string_view pageTemplate);

} // namespace AnswerKey
