#pragma once
// What the answer key asks of the system it runs on (SystemPosix.cpp, SystemWin32.cpp): the
// regional settings' separators are declared with the table (KeyTable.h); the program's arguments
// and the files it writes are here, so that a file name in any script works on every system.

#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace AnswerKey {

// The program's arguments after its name, UTF-8. Windows hands a program's main() its arguments
// in the ANSI code page, which cannot hold every name: there they are read as the system has them.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Why a file could not be replaced: the step that failed, and the errno it left.
struct ReplaceFailure {
    enum class Step {
        Create,  // the new file beside the old one could not be made
        Write,   // writing, flushing or closing it failed
        Replace, // it could not take the old file's place
    };
    Step step;
    int error;
};

// Replaces the file named in UTF-8 with what write() puts into the stream it is given, whole or
// not at all. write() returns false, with errno set, as soon as it fails. The text goes to a new
// file of its own name in the same folder, made so that it overwrites nothing, and on disk before
// it is renamed over the old file; on any failure it is removed and the old file stays as it was.
// A destination that is a device or a pipe (/dev/stdout) is written directly, as it cannot be
// replaced.
std::optional<ReplaceFailure> WriteWholeFile(const std::string& path,
                                             const std::function<bool(std::FILE*)>& write);

// The part of WriteWholeFile that is the same on every system: hands the stream to write(),
// flushes it, has syncToDisk put it on the disk itself (it returns an errno, 0 when it went
// well), and closes it. The errno of the first failure, 0 when all went well. A full disk shows
// only as the buffer is flushed, or as the file is closed.
inline int WriteAndClose(std::FILE* file, const std::function<bool(std::FILE*)>& write,
                         const std::function<int()>& syncToDisk) {
    errno = 0;
    int error = 0;
    if (!write(file)) {
        error = errno != 0 ? errno : EIO;
    } else if (std::fflush(file) != 0) {
        error = errno;
    } else {
        error = syncToDisk();
    }
    if (std::fclose(file) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

} // namespace AnswerKey
