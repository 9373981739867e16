#include "IconCache.h"

#include <cstring>

namespace tk {

namespace {

constexpr std::uint32_t None = 0xFFFFFFFFu;

// The hash GTK fills the table with, over the name's bytes as signed chars.
std::uint32_t Hash(const std::string& name) {
    std::uint32_t hash = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<std::uint32_t>(static_cast<signed char>(name[i]));
        hash = i == 0 ? byte : (hash << 5) - hash + byte;
    }
    return hash;
}

} // namespace

bool IconCache::Readable() const {
    const auto major = Number16(0);
    return major && *major == 1 && Number32(4) && Number32(8);
}

std::optional<std::vector<std::string>> IconCache::Folders() const {
    const auto list = Number32(8);
    const auto count = list ? Number32(*list) : std::nullopt;
    if (!count || *count > bytes_.size() / 4)
        return std::nullopt;
    std::vector<std::string> folders;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto at = Number32(*list + 4 + 4 * std::size_t{i});
        const auto name = at ? Text(*at) : std::nullopt;
        if (!name)
            return std::nullopt;
        folders.emplace_back(*name);
    }
    return folders;
}

std::optional<bool> IconCache::Lists(const std::string& name) const {
    const auto table = Number32(4);
    const auto buckets = table ? Number32(*table) : std::nullopt;
    if (!buckets || *buckets == 0)
        return std::nullopt; // a table without buckets Qt does not read either
    auto icon = Number32(*table + 4 + 4 * std::size_t{Hash(name) % *buckets});
    // Each step of a chain takes an icon's three numbers: a longer chain goes round in a circle.
    for (std::size_t steps = 0; icon && *icon != None; ++steps) {
        if (steps > bytes_.size() / 12)
            return std::nullopt;
        const auto at = Number32(std::size_t{*icon} + 4);
        const auto iconName = at ? Text(*at) : std::nullopt;
        if (!iconName)
            return std::nullopt;
        if (*iconName == name)
            return true;
        icon = Number32(*icon);
    }
    if (!icon)
        return std::nullopt;
    return false;
}

// As Qt reads the file, a number lies at a multiple of its size: one elsewhere cannot be read.
std::optional<std::uint32_t> IconCache::Number16(std::size_t at) const {
    if (at % 2 != 0 || at + 2 > bytes_.size())
        return std::nullopt;
    return std::uint32_t{bytes_[at]} << 8 | bytes_[at + 1];
}

std::optional<std::uint32_t> IconCache::Number32(std::size_t at) const {
    if (at % 4 != 0 || at + 4 > bytes_.size())
        return std::nullopt;
    return std::uint32_t{bytes_[at]} << 24 | std::uint32_t{bytes_[at + 1]} << 16 |
           std::uint32_t{bytes_[at + 2]} << 8 | bytes_[at + 3];
}

std::optional<std::string_view> IconCache::Text(std::size_t at) const {
    if (at >= bytes_.size())
        return std::nullopt;
    const auto* begin = reinterpret_cast<const char*>(bytes_.data()) + at;
    const auto* end = static_cast<const char*>(std::memchr(begin, '\0', bytes_.size() - at));
    if (end == nullptr)
        return std::nullopt;
    return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

} // namespace tk
