// The answer key on a POSIX system: the spreadsheet's separators are the C library's LC_NUMERIC of
// the environment, read without changing the program's own locale; arguments and file names are
// the bytes the system has.

#include "KeySystem.h"
#include "KeyTable.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>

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
    // One character, not a text: GCC 12 warns spuriously (-Wrestrict) on assigning ";" or ",".
    separators.list.assign(1, separators.decimal == "," ? ';' : ',');
    return separators;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

namespace {

// Over the limit on the size of a process's files, the kernel ends the process with SIGXFSZ in
// the middle of a write, and the new file would be left half-written beside the old one. While
// the signal is ignored the write fails with EFBIG instead, as on a full disk, and the file is
// removed. The caller's handling of the signal comes back afterwards.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        saved_ = sigaction(SIGXFSZ, &ignore, &old_) == 0;
    }
    ~FileSizeSignalIgnored() {
        if (saved_) {
            sigaction(SIGXFSZ, &old_, nullptr);
        }
    }
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

private:
    struct sigaction old_ {};
    bool saved_ = false;
};

} // namespace

std::optional<ReplaceFailure> WriteWholeFile(const std::string& destination,
                                             const std::function<bool(std::FILE*)>& write) {
    using Step = ReplaceFailure::Step;
    const FileSizeSignalIgnored sizeLimitShowsAsAnError;
    // A symbolic link stays a link: the file it names is the one replaced, as a write through the
    // link replaced its contents before. (A link to nothing yet is replaced by the new file.)
    std::string path = destination;
    struct stat link {};
    if (lstat(destination.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* const target = realpath(destination.c_str(), nullptr); target != nullptr) {
            path = target;
            std::free(target);
        }
    }
    struct stat old {};
    const bool exists = stat(path.c_str(), &old) == 0;
    if (exists && (S_ISCHR(old.st_mode) || S_ISFIFO(old.st_mode) || S_ISSOCK(old.st_mode))) {
        std::FILE* const file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            return ReplaceFailure{Step::Create, errno};
        }
        // A device or a pipe has no disk to be put on.
        if (const int error = WriteAndClose(file, write, [] { return 0; }); error != 0) {
            return ReplaceFailure{Step::Write, error};
        }
        return std::nullopt;
    }

    // A name no other file has, from this process's id and a count: O_EXCL makes it or fails.
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string prefix =
        path.substr(0, nameStart) + "." + path.substr(nameStart) + "." + std::to_string(getpid());
    std::string temporary;
    int descriptor = -1;
    for (int attempt = 0; descriptor < 0; ++attempt) {
        temporary = prefix + "-" + std::to_string(attempt) + ".tmp";
        descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && (errno != EEXIST || attempt == 99)) {
            return ReplaceFailure{Step::Create, errno};
        }
    }
    // The replaced file keeps its permissions, as it did when it was overwritten in place. Where
    // they cannot be given (a file of another owner) the new file has the umask's.
    if (exists && S_ISREG(old.st_mode)) {
        static_cast<void>(fchmod(descriptor, old.st_mode & 07777));
    }
    std::FILE* const file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        const int error = errno;
        close(descriptor);
        unlink(temporary.c_str());
        return ReplaceFailure{Step::Create, error};
    }
    if (const int error =
            WriteAndClose(file, write, [file] { return fsync(fileno(file)) != 0 ? errno : 0; });
        error != 0) {
        unlink(temporary.c_str());
        return ReplaceFailure{Step::Write, error};
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        return ReplaceFailure{Step::Replace, error};
    }
    return std::nullopt;
}

} // namespace AnswerKey
