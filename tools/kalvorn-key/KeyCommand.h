#pragma once
// The command line of kalvorn-key: strict reading of the arguments, the rows of the answer key
// as aligned text or CSV, and the exit status.
//
// Data flow: arguments in; settings checked against the settings dialog's ranges; rows from
// AnswerKey; text out. Nothing is written to the output when an argument is wrong (status 2) or
// a Start faults (status 1): the message goes to the error stream as one line.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace AnswerKey {

inline constexpr int ExitOk = 0;
inline constexpr int ExitFault = 1; // a fault of the model, as the program would report it, or
                                    // output that could not be written
inline constexpr int ExitUsage = 2; // an unknown option, a malformed number, a value out of range

// Runs kalvorn-key with its arguments, the program's name left out. Returns the exit status.
int RunCommand(const std::vector<std::string_view>& arguments, std::ostream& out,
               std::ostream& err);

// The text of --help.
std::string HelpText();

// A double with the given number of significant digits, as printf's %.*g in the C locale.
std::string Significant(double value, int digits);

} // namespace AnswerKey
