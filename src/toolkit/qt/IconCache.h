#pragma once
// GTK's icon cache (icon-theme.cache), as Qt reads it too: which icon names a theme holds, and the
// folders the cache was made from; toolkit-internal. Plain C++, fed the file's bytes, so that any
// bytes can be tried on it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tk {

// Big-endian 32-bit offsets into the file. The header gives the offsets of a hash table of the
// icons' names and of the list of folders the cache was made from. Whatever the bytes, nothing is
// read outside them: what cannot be read is nothing.
class IconCache {
public:
    explicit IconCache(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}

    // A cache of the one major version there is, with both offsets in the file.
    bool Readable() const;
    // The folders the cache was made from, relative to the theme's; nothing if it cannot be read.
    std::optional<std::vector<std::string>> Folders() const;
    // Whether the cache lists an icon of this name; nothing if it cannot be read.
    std::optional<bool> Lists(const std::string& name) const;

private:
    std::optional<std::uint32_t> Number16(std::size_t at) const;
    std::optional<std::uint32_t> Number32(std::size_t at) const;
    std::optional<std::string_view> Text(std::size_t at) const;

    std::vector<unsigned char> bytes_;
};

} // namespace tk
