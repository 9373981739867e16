// kalvorn-key: the instructor's answer key for Kalvorn. See KeyCommand.h and --help.

#include "KeyCommand.h"
#include "KeySystem.h"

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> given = AnswerKey::ProgramArguments(argc, argv);
    const std::vector<std::string_view> arguments(given.begin(), given.end());
    AnswerKey::Host host;
    host.separators = AnswerKey::UserSeparators();
#ifdef _WIN32
    // The program writes its line ends itself, so that a table on standard output has the same
    // bytes as one written with --output: CR LF for text, as the C runtime's text mode gave, and
    // the spreadsheet form's own.
    _setmode(_fileno(stdout), _O_BINARY);
    host.lineEnd = "\r\n";
#endif
    return AnswerKey::RunCommand(arguments, std::cout, std::cerr, host);
}
