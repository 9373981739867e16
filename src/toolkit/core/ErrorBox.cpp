#include "ErrorBox.h"

#include "toolkit/Application.h"

#include <algorithm>
#include <cstddef>

namespace tk {

namespace {

// The length of the UTF-8 sequence that starts with this byte; a stray byte counts as one.
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

TTitleParts SplitProgramTitle(std::string_view programFile, std::string_view folderSeparators) {
    std::string_view name = programFile;
    if (const std::size_t folder = name.find_last_of(folderSeparators);
        folder != std::string_view::npos)
        name.remove_prefix(folder + 1);
    // Only the last extension goes: "Dva.Body.bin" is "Dva.Body".
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos)
        name = name.substr(0, dot);
    const std::size_t first =
        name.empty()
            ? 0
            : std::min(name.size(), SequenceLength(static_cast<unsigned char>(name.front())));
    return {name.substr(0, first), name.substr(first)};
}

std::string ErrorBoxText(const std::string& message) {
    // Compared as unsigned bytes: a message ending in any non-ASCII letter gets its stop too.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

} // namespace tk
