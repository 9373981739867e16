// Fuzz target for the reading of an icon theme's cache (icon-theme.cache), a file any theme folder
// may hold, made by whatever wrote it: any bytes in. The reader reads nothing outside them
// (AddressSanitizer watches), ends on chains that go round in circles, and a name it says the
// cache lists stands in the file, with its ending zero.
//
// Data flow: the input is the whole file. The names asked for are a few fixed ones and every
// zero-ended string of the file itself, so that chains of the input's own names are walked.

#include "Check.h"

#include "toolkit/qt/IconCache.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using fuzz::Require;

bool StandsInTheFile(const std::vector<unsigned char>& bytes, const std::string& name) {
    const std::string_view file(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return file.find(std::string_view(name.data(), name.size() + 1)) != std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> bytes(data, data + size);
    const tk::IconCache cache(bytes);
    static_cast<void>(cache.Readable());
    if (const auto folders = cache.Folders())
        for (const std::string& folder : *folders)
            Require(StandsInTheFile(bytes, folder), "a folder the cache names stands in the file");

    std::vector<std::string> names{"", "org.kalvorn.Kalvorn", "org.kalvorn.Kalvorn-symbolic"};
    std::string current;
    for (const unsigned char byte : bytes) {
        if (byte != 0) {
            current.push_back(static_cast<char>(byte));
        } else if (names.size() < 64) {
            names.push_back(current);
            current.clear();
        }
    }
    for (const std::string& name : names) {
        const auto lists = cache.Lists(name);
        if (lists && *lists)
            Require(StandsInTheFile(bytes, name), "a name the cache lists stands in the file");
    }
    return 0;
}
