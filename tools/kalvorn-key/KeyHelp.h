#pragma once
// What kalvorn-key tells of itself: --help, --version and the manual page. The options, their
// ranges and defaults come from the table of options (KeyOptions.h), and the facts the texts state
// (the marks' rows, the stop threshold, the liquids, the digits of the columns) from the code that
// holds them, so that no text has a number of its own.
//
// Data flow: the table's options, each its label and its meaning with its range and default; --help
// lays them out in columns wrapped at 80, the manual page writes them as roff in place of its
// template's placeholders.

#include <string>
#include <string_view>

namespace AnswerKey {

// The text of --help and of --version.
std::string HelpText();
std::string VersionText();

// One option of --help: its label, then its text from the 30th column on, wrapped at 80 columns;
// a label too long for that starts a line of its own.
std::string HelpEntry(std::string_view label, std::string_view text);

// The manual page from its template: @VERSION@, and the lines @SYNOPSIS@ and @OPTIONS@, and the
// facts @NO_LIQUID_OPTIONS@, @UNREACHED_DISTANCE@ and @STORED_DIGITS@ filled in from the table.
std::string ManualPage(std::string_view pageTemplate);

} // namespace AnswerKey
