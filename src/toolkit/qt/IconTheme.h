#pragma once
// Whether the window icon is worth a theme lookup; toolkit-internal.

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace tk {

// The names a theme lookup of the icon tries, without a suffix: the name, then the name without
// its last dash-separated part while one is left, as GTK does, each with its symbolic variant.
std::vector<std::string> IconBaseNames(std::string name);

// What the theme's icon cache (icon-theme.cache, GTK's format, which Qt reads too) says of the
// names: whether it lists any of them. Nothing where the folder has no cache Qt would trust: none,
// one it cannot read, or one older than the folder or a folder it lists.
std::optional<bool> IconCacheLists(const std::string& themeFolder,
                                   const std::vector<std::string>& baseNames);

// Whether a theme lookup of the icon may find a file; false only where it certainly finds none.
bool ThemeMayHoldIcon(const QString& name);

} // namespace tk
