#include "IconTheme.h"

#include "IconCache.h"

#include <QFileInfo>
#include <QIcon>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tk {

namespace {

constexpr const char* Suffixes[] = {".png", ".svg", ".svgz", ".xpm"};

std::vector<std::string> IconFileNames(const std::vector<std::string>& baseNames) {
    std::vector<std::string> names;
    for (const std::string& base : baseNames)
        for (const char* suffix : Suffixes)
            names.push_back(base + suffix);
    return names;
}

// Whether one of the names is an entry of the folder, or `below` finds one under another of its
// entries that is not a plain file, given the entry's path. Read with the entry types the folder
// lists, without a look at each file: themes hold thousands.
template <typename Below>
bool FolderHolds(const std::string& folder, const std::vector<std::string>& names, Below below) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (dir == nullptr)
        return false;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (std::find(names.begin(), names.end(), name) != names.end())
            return true; // a file; a folder of that name only costs the theme lookup
        if (entry->d_type != DT_REG && below(folder + '/' + entry->d_name, *entry))
            return true;
    }
    return false;
}

// Whether one of the names is a file in the folder or, levels deep, in the folders below it.
bool HoldsFile(const std::string& folder, const std::vector<std::string>& names, int levels) {
    return FolderHolds(
        folder, names, [&names, levels](const std::string& path, const dirent& entry) {
            if (levels == 0)
                return false;
            bool isFolder = entry.d_type == DT_DIR;
            if (entry.d_type == DT_LNK || entry.d_type == DT_UNKNOWN) {
                struct stat status {};
                isFolder = stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
            }
            return isFolder && HoldsFile(path, names, levels - 1);
        });
}

bool Newer(const struct stat& a, const struct stat& b) {
    return a.st_mtim.tv_sec != b.st_mtim.tv_sec ? a.st_mtim.tv_sec > b.st_mtim.tv_sec
                                                : a.st_mtim.tv_nsec > b.st_mtim.tv_nsec;
}

// The whole file and when it was last changed; nothing if it cannot be read.
std::optional<std::pair<std::vector<unsigned char>, struct stat>>
ReadFile(const std::string& path) {
    struct Descriptor {
        int number;
        ~Descriptor() {
            if (number >= 0)
                close(number);
        }
    } const descriptor{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    const int file = descriptor.number;
    if (file < 0)
        return std::nullopt;
    struct stat status {};
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = read(file, bytes.data() + done, bytes.size() - done);
        if (got <= 0)
            return std::nullopt;
        done += static_cast<std::size_t>(got);
    }
    return std::pair{std::move(bytes), status};
}

// What a theme's icon cache says of the names: whether it lists any of them, when it was made,
// and whether it is current, as Qt judges it: made after the theme's folder and every folder it
// lists last changed.
// Nothing where the theme has no cache or one that cannot be read.
struct CacheWord {
    bool lists = false;
    bool current = true;
    struct stat made {};
};

std::optional<CacheWord> ReadIconCache(const std::string& themeFolder,
                                       const std::vector<std::string>& baseNames) {
    auto file = ReadFile(themeFolder + "/icon-theme.cache");
    if (!file)
        return std::nullopt;
    const IconCache cache(std::move(file->first));
    const auto folders = cache.Readable() ? cache.Folders() : std::nullopt;
    if (!folders)
        return std::nullopt;
    CacheWord word;
    word.made = file->second;
    for (const std::string& name : baseNames) {
        const std::optional<bool> lists = cache.Lists(name);
        if (!lists)
            return std::nullopt;
        word.lists = word.lists || *lists;
    }
    // GTK's tool leaves the theme's folder as old as the cache it writes there.
    const auto unchanged = [&word](const std::string& path) {
        struct stat status {};
        return stat(path.c_str(), &status) == 0 && !Newer(status, word.made);
    };
    word.current = unchanged(themeFolder);
    for (const std::string& folder : *folders)
        word.current = word.current && unchanged(themeFolder + '/' + folder);
    return word;
}

// Whether one of the names is a file in the folder or, levels deep, below it, in a folder that
// changed after the theme's cache was made or lies below one that did; the cache has the word
// for the others. A folder moved or unpacked into the theme keeps its own time, but the folder
// it went into changes. Only such folders are read through; the rest cost a look at when they
// changed.
bool ChangedFoldersHold(const std::string& folder, const std::vector<std::string>& names,
                        const struct stat& made, int levels) {
    return FolderHolds(folder, names, [&](const std::string& path, const dirent&) {
        struct stat status {};
        if (levels == 0 || stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
            return false;
        return Newer(status, made)
                   ? HoldsFile(path, names, levels - 1)
                   : levels > 1 && ChangedFoldersHold(path, names, made, levels - 1);
    });
}

// What a theme whose cache is out of date may hold besides what the cache lists: everything, where
// its own folder changed since (a size folder may have come in); else what the changed folders
// below it hold.
bool ThemeChangesHold(const std::string& theme, const std::vector<std::string>& names,
                      const CacheWord& word) {
    struct stat status {};
    if (stat(theme.c_str(), &status) != 0 || Newer(status, word.made))
        return HoldsFile(theme, names, 2);
    return ChangedFoldersHold(theme, names, word.made, 2);
}

// Whether a theme lookup of the icon may find a file. Qt looks in each theme of the search
// paths, in the folders its index names (a size and a context: two levels down, in every theme
// there is), and then straight in the fallback paths. Where a theme's icon cache is newer than
// the theme's folder and the folders it lists, Qt takes the cache's word for which of them hold
// the icon, and so is it taken here; where a folder changed after it, that folder is looked
// through, as are the folders of a theme with no cache. To learn which folders a theme has, Qt
// reads the theme's index and that of every theme it inherits, which costs the first paint more
// than a look at the cache or the folders' file names. A resource path that is there is taken as
// holding it.
bool SearchPathHolds(const std::string& path, const std::vector<std::string>& baseNames,
                     const std::vector<std::string>& fileNames) {
    return FolderHolds(path, fileNames, [&](const std::string& theme, const dirent&) {
        const std::optional<CacheWord> word = ReadIconCache(theme, baseNames);
        return word ? word->lists || (!word->current && ThemeChangesHold(theme, fileNames, *word))
                    : HoldsFile(theme, fileNames, 2);
    });
}

} // namespace

std::vector<std::string> IconBaseNames(std::string name) {
    std::vector<std::string> names;
    for (;;) {
        names.push_back(name);
        names.push_back(name + "-symbolic");
        const std::size_t dash = name.rfind('-');
        if (dash == std::string::npos)
            return names;
        name.resize(dash);
    }
}

std::optional<bool> IconCacheLists(const std::string& themeFolder,
                                   const std::vector<std::string>& baseNames) {
    const std::optional<CacheWord> word = ReadIconCache(themeFolder, baseNames);
    if (!word || !word->current)
        return std::nullopt;
    return word->lists;
}

bool ThemeMayHoldIcon(const QString& name) {
    const std::vector<std::string> baseNames = IconBaseNames(name.toStdString());
    const std::vector<std::string> fileNames = IconFileNames(baseNames);
    const QStringList themes = QIcon::themeSearchPaths();
    const QStringList fallbacks = QIcon::fallbackSearchPaths();
    return std::any_of(themes.begin(), themes.end(),
                       [&](const QString& path) {
                           if (path.startsWith(u':'))
                               return QFileInfo::exists(path);
                           return SearchPathHolds(path.toStdString(), baseNames, fileNames);
                       }) ||
           std::any_of(fallbacks.begin(), fallbacks.end(), [&](const QString& path) {
               if (path.startsWith(u':'))
                   return QFileInfo::exists(path);
               return HoldsFile(path.toStdString(), fileNames, 0);
           });
}

} // namespace tk
