#pragma once
// What the answer key asks of the system it runs on (SystemPosix.cpp, SystemWin32.cpp): the
// regional settings' separators are declared with the table (KeyTable.h); the program's arguments
// and the files it writes are here, so that a file name in any script works on every system.

#include <cstdio>
#include <string>
#include <vector>

namespace AnswerKey {

// The program's arguments after its name, UTF-8. Windows hands a program's main() its arguments
// in the ANSI code page, which cannot hold every name: there they are read as the system has them.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Opens a file named in UTF-8 for writing bytes, replacing it; nullptr with errno set on failure.
std::FILE* OpenForWriting(const std::string& path);

} // namespace AnswerKey
