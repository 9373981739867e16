#pragma once
// The error box's caption and text, the parts that need no system (ErrorBoxText is declared with
// the application, Application.h). The caption is the program file's name without folder and
// last extension, split here after its first character, whose case is kept; the rest goes to
// lower case by the system's rules (backend::LowerCase).

#include <string_view>

namespace tk {

struct TTitleParts {
    std::string_view First; // the first character, a whole UTF-8 sequence
    std::string_view Rest;
    friend bool operator==(const TTitleParts&, const TTitleParts&) = default;
};

// folderSeparators: "/" for a POSIX path, "/\\" for a Windows one.
TTitleParts SplitProgramTitle(std::string_view programFile, std::string_view folderSeparators);

// The folder separators of the platform the program runs on.
#ifdef _WIN32
inline constexpr std::string_view PlatformFolderSeparators = "/\\";
#else
inline constexpr std::string_view PlatformFolderSeparators = "/";
#endif

} // namespace tk
