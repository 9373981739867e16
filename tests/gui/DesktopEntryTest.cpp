// The windows' tie to the menu entry: the desktop file name, and the window icon of that name
// from the icon theme, drawn from the project's SVG as an installed copy is.

#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/qt/IconCache.h"
#include "toolkit/qt/IconTheme.h"
#include "toolkit/qt/QtAccess.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Makes the theme's icon cache with GTK's own tool, as a desktop's package triggers do.
void MakeIconCache(const QString& theme) {
    QProcess tool;
    tool.start(QStringLiteral("gtk-update-icon-cache"),
               {QStringLiteral("--force"), QStringLiteral("--quiet"), theme});
    ASSERT_TRUE(tool.waitForFinished())
        << "gtk-update-icon-cache did not run: " << tool.errorString().toStdString();
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    ASSERT_TRUE(QFile::exists(theme + "/icon-theme.cache"));
}

// Sets when the file or folder was last changed, seconds from now.
void SetChanged(const QString& path, int secondsFromNow) {
    struct stat status {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    timespec times[2] = {status.st_atim, {}};
    ASSERT_EQ(clock_gettime(CLOCK_REALTIME, &times[1]), 0);
    times[1].tv_sec += secondsFromNow;
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// The hicolor icon theme in a folder of its own, holding only the project's icon where the
// package installs it, described as the system's hicolor theme describes that folder. The
// offscreen platform names no icon theme; a desktop's lookups end in hicolor. The application's
// icon settings come back afterwards.
class DesktopEntry : public testing::Test {
protected:
    void SetUp() override {
        // Forms painted by the tests before this one, in the same process, count for nothing.
        tk::qt::WindowIconAsAtStart();
        ASSERT_TRUE(themes_.isValid());
        const QString hicolor = themes_.path() + "/hicolor";
        const QString apps = hicolor + "/scalable/apps";
        ASSERT_TRUE(QDir().mkpath(apps));
        QFile index(hicolor + "/index.theme");
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=Hicolor\nDirectories=scalable/apps,48x48/apps\n\n"
                    "[scalable/apps]\nMinSize=1\nSize=128\nMaxSize=256\n"
                    "Context=Applications\nType=Scalable\n\n"
                    "[48x48/apps]\nSize=48\nContext=Applications\nType=Fixed\n");
        index.close();
        ASSERT_TRUE(QFile::copy(QStringLiteral(KALVORN_DATA_DIR "/org.kalvorn.Kalvorn.svg"),
                                apps + "/org.kalvorn.Kalvorn.svg"));
        savedPaths_ = QIcon::themeSearchPaths();
        savedFallbacks_ = QIcon::fallbackSearchPaths();
        savedTheme_ = QIcon::themeName();
        QIcon::setThemeSearchPaths({themes_.path()});
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    void TearDown() override {
        QIcon::setThemeSearchPaths(savedPaths_);
        QIcon::setFallbackSearchPaths(savedFallbacks_);
        QIcon::setThemeName(savedTheme_);
        tk::qt::WindowIconAsAtStart();
        QApplication::setWindowIcon(QIcon());
        QGuiApplication::setDesktopFileName(QString());
    }

    QTemporaryDir themes_;
    QStringList savedPaths_;
    QStringList savedFallbacks_;
    QString savedTheme_;
};

TEST_F(DesktopEntry, NamesTheWindowsAndGivesThemTheIconOfThatName) {
    tk::Application->SetDesktopEntry("org.kalvorn.Kalvorn");
    tk::qt::LookUpWindowIconNow();
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("org.kalvorn.Kalvorn"));

    // Drawn from the SVG at any size; where the ball covers the middle pixel whole, it shows
    // the ball's colour, #111111.
    for (const int size : {16, 64, 128}) {
        const QImage icon = QApplication::windowIcon().pixmap(size, size).toImage();
        ASSERT_EQ(icon.size(), QSize(size, size)) << size;
        if (size >= 64) {
            EXPECT_EQ(icon.pixel(size / 2, size / 2) & 0xFFFFFFu, 0x111111u) << size;
        }
    }
}

// Where else a theme lookup finds the icon: a name with a dash-separated part more falls back to
// the name without it, and a file straight in a fallback folder serves when no theme has one.
TEST_F(DesktopEntry, TheIconIsFoundWhereverTheThemeLookupFindsIt) {
    tk::Application->SetDesktopEntry("org.kalvorn.Kalvorn-classroom");
    tk::qt::LookUpWindowIconNow();
    EXPECT_FALSE(QApplication::windowIcon().isNull());

    QTemporaryDir noThemes;
    QTemporaryDir pixmaps;
    ASSERT_TRUE(noThemes.isValid() && pixmaps.isValid());
    ASSERT_TRUE(QFile::copy(QStringLiteral(KALVORN_DATA_DIR "/org.kalvorn.Kalvorn.svg"),
                            pixmaps.path() + "/org.kalvorn.Kalvorn.svg"));
    QIcon::setThemeSearchPaths({noThemes.path()});
    QIcon::setFallbackSearchPaths({pixmaps.path()});
    QApplication::setWindowIcon(QIcon());
    tk::Application->SetDesktopEntry("org.kalvorn.Kalvorn");
    tk::qt::LookUpWindowIconNow();
    const QImage icon = QApplication::windowIcon().pixmap(64, 64).toImage();
    ASSERT_EQ(icon.size(), QSize(64, 64));
    EXPECT_EQ(icon.pixel(32, 32) & 0xFFFFFFu, 0x111111u);
}

// A theme's icon cache is taken at its word where Qt takes it: where it is newer than every
// folder it lists. Where it cannot be read, or a folder changed after it, the folders are looked
// at: an icon put there since is found.
TEST_F(DesktopEntry, TheIconThemesCacheIsTakenAtItsWordOnlyWhereQtTakesIt) {
    const QString hicolor = themes_.path() + "/hicolor";
    const QString apps = hicolor + "/scalable/apps";
    const QString icon = apps + "/org.kalvorn.Kalvorn.svg";
    // GTK's tool makes no cache for a theme without icons.
    ASSERT_TRUE(QFile::copy(icon, apps + "/org.kalvorn.Other.svg"));
    enum class Cache {
        Current,
        MadeBeforeTheIcon,
        MadeBeforeTheIconInAnOtherwiseUnchangedTheme,
        MadeBeforeAFolderOfIt,
        MadeBeforeAFolderMovedIn,
        Unreadable,
        CurrentWithoutTheIcon
    };
    const struct {
        const char* what;
        Cache cache;
        bool shown;
    } cases[] = {
        {"a current cache that lists the icon", Cache::Current, true},
        {"a cache older than the icon's folder", Cache::MadeBeforeTheIcon, true},
        // As on a system where a package put its icon in after the cache was made: only the
        // icon's folder changed, the theme's did not.
        {"a cache older than the icon's folder alone",
         Cache::MadeBeforeTheIconInAnOtherwiseUnchangedTheme, true},
        {"a cache older than the theme's folder, made before a folder of icons was added",
         Cache::MadeBeforeAFolderOfIt, true},
        {"a cache older than the theme's folder, made before folders of icons older than it were "
         "moved in, as an unpacked archive's are",
         Cache::MadeBeforeAFolderMovedIn, true},
        {"a cache that cannot be read", Cache::Unreadable, true},
        // Not a state a desktop leaves, but the one that tells that the cache is read at all:
        // Qt trusts it and finds no icon.
        {"a current cache that does not list the icon", Cache::CurrentWithoutTheIcon, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        QFile::remove(hicolor + "/icon-theme.cache");
        if (QFile::exists(hicolor + "/48x48")) {
            ASSERT_TRUE(QFile::rename(hicolor + "/48x48/apps/org.kalvorn.Kalvorn.svg", icon));
            ASSERT_TRUE(QDir(hicolor + "/48x48").removeRecursively());
        }
        switch (each.cache) {
        case Cache::Current:
            ASSERT_NO_FATAL_FAILURE(MakeIconCache(hicolor));
            break;
        case Cache::MadeBeforeTheIcon:
        case Cache::MadeBeforeTheIconInAnOtherwiseUnchangedTheme:
        case Cache::CurrentWithoutTheIcon:
            ASSERT_TRUE(QFile::rename(icon, themes_.path() + "/aside.svg"));
            ASSERT_NO_FATAL_FAILURE(MakeIconCache(hicolor));
            ASSERT_NO_FATAL_FAILURE(SetChanged(hicolor + "/icon-theme.cache", -100));
            ASSERT_TRUE(QFile::rename(themes_.path() + "/aside.svg", icon));
            if (each.cache == Cache::CurrentWithoutTheIcon) {
                ASSERT_NO_FATAL_FAILURE(SetChanged(apps, -200));
            }
            if (each.cache != Cache::MadeBeforeTheIcon) {
                ASSERT_NO_FATAL_FAILURE(SetChanged(hicolor, -200));
            }
            break;
        case Cache::MadeBeforeAFolderOfIt:
            ASSERT_TRUE(QFile::rename(icon, themes_.path() + "/aside.svg"));
            ASSERT_NO_FATAL_FAILURE(MakeIconCache(hicolor));
            ASSERT_NO_FATAL_FAILURE(SetChanged(hicolor + "/icon-theme.cache", -100));
            ASSERT_NO_FATAL_FAILURE(SetChanged(apps, -200));
            ASSERT_TRUE(QDir().mkpath(hicolor + "/48x48/apps"));
            ASSERT_TRUE(QFile::rename(themes_.path() + "/aside.svg",
                                      hicolor + "/48x48/apps/org.kalvorn.Kalvorn.svg"));
            break;
        case Cache::MadeBeforeAFolderMovedIn: {
            ASSERT_TRUE(QFile::rename(icon, themes_.path() + "/aside.svg"));
            ASSERT_NO_FATAL_FAILURE(MakeIconCache(hicolor));
            ASSERT_NO_FATAL_FAILURE(SetChanged(hicolor + "/icon-theme.cache", -100));
            ASSERT_NO_FATAL_FAILURE(SetChanged(apps, -200));
            const QString unpacked = themes_.path() + "/unpacked";
            ASSERT_TRUE(QDir().mkpath(unpacked + "/48x48/apps"));
            ASSERT_TRUE(QFile::rename(themes_.path() + "/aside.svg",
                                      unpacked + "/48x48/apps/org.kalvorn.Kalvorn.svg"));
            for (const QString& folder : {unpacked + "/48x48/apps", unpacked + "/48x48"}) {
                ASSERT_NO_FATAL_FAILURE(SetChanged(folder, -300));
            }
            ASSERT_TRUE(QFile::rename(unpacked + "/48x48", hicolor + "/48x48"));
            break;
        }
        case Cache::Unreadable: {
            QFile cache(hicolor + "/icon-theme.cache");
            ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
            // The start of a header, cut short.
            cache.write(QByteArray("\x00\x01\x00\x00\x00\x00\x00\xff", 8));
            break;
        }
        }
        // Qt reads the themes afresh.
        QIcon::setThemeSearchPaths({themes_.path()});
        QApplication::setWindowIcon(QIcon());
        tk::Application->SetDesktopEntry("org.kalvorn.Kalvorn");
        tk::qt::LookUpWindowIconNow();
        EXPECT_EQ(!QApplication::windowIcon().isNull(), each.shown);
        // What Qt's own lookup finds, for the same files.
        EXPECT_EQ(
            !QIcon::fromTheme(QStringLiteral("org.kalvorn.Kalvorn")).availableSizes().isEmpty(),
            each.shown);
    }
}

// The cache's table of names, read as GTK's tool writes it: every icon of a theme of many, at
// every place in its buckets' chains, and none that is not there.
TEST(IconThemeCache, ListsEveryIconItHoldsAndNoOther) {
    QTemporaryDir theme;
    ASSERT_TRUE(theme.isValid());
    ASSERT_TRUE(QDir(theme.path()).mkpath(QStringLiteral("48x48/apps")));
    QFile index(theme.path() + "/index.theme");
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Many\nDirectories=48x48/apps\n\n"
                "[48x48/apps]\nSize=48\nType=Fixed\n");
    index.close();
    std::vector<std::string> names;
    for (int i = 0; i < 500; ++i)
        names.push_back("icon-" + std::string(static_cast<std::size_t>(i % 7), 'x') + "-" +
                        std::to_string(i * 7919));
    for (const std::string& name : names) {
        QFile file(theme.path() + "/48x48/apps/" + QString::fromStdString(name) + ".png");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_NO_FATAL_FAILURE(MakeIconCache(theme.path()));
    const std::string folder = QFile::encodeName(theme.path()).toStdString();
    for (const std::string& name : names)
        EXPECT_EQ(tk::IconCacheLists(folder, {name}), std::optional<bool>(true)) << name;
    for (const char* absent : {"icon", "icon-x-0", "icon--7919", "org.kalvorn.Kalvorn", ""})
        EXPECT_EQ(tk::IconCacheLists(folder, {absent}), std::optional<bool>(false)) << absent;
    EXPECT_EQ(tk::IconCacheLists(folder, {"icon-x", "icon--0"}), std::optional<bool>(true));

    // Older than a folder it lists, it has no word even for a name it lists.
    ASSERT_NO_FATAL_FAILURE(SetChanged(theme.path() + "/icon-theme.cache", -100));
    EXPECT_EQ(tk::IconCacheLists(folder, {names.front()}), std::nullopt);

    // What Qt does not read either: a table without buckets, numbers off their alignment.
    QFile file(theme.path() + "/icon-theme.cache");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const std::vector<unsigned char> cache(bytes.begin(), bytes.end());
    ASSERT_EQ(tk::IconCache(cache).Lists(names.front()), std::optional<bool>(true));
    const auto number = [&cache](std::size_t at) {
        return std::uint32_t{cache[at]} << 24 | std::uint32_t{cache[at + 1]} << 16 |
               std::uint32_t{cache[at + 2]} << 8 | cache[at + 3];
    };
    std::vector<unsigned char> noBuckets = cache;
    std::fill_n(noBuckets.begin() + number(4), 4, 0);
    EXPECT_EQ(tk::IconCache(noBuckets).Lists(names.front()), std::nullopt);
    // A cache of one icon, "a", made by hand with its table of names at `table`.
    const auto oneIcon = [](unsigned char table) {
        std::vector<unsigned char> made(52, 0);
        const auto put = [&made](std::size_t at, std::uint32_t value) {
            for (int shift = 24, i = 0; shift >= 0; shift -= 8, ++i)
                made[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> shift);
        };
        made[1] = 1;          // version 1.0
        put(4, table);        // the table of names
        put(8, 40);           // the list of folders: none
        put(table, 1);        // one bucket
        put(table + 4u, 24);  // holding the icon at 24
        put(24, 0xFFFFFFFFu); // the end of its chain
        put(28, 48);          // its name
        put(32, 0xFFFFFFFFu); // no images listed
        made[48] = 'a';
        return made;
    };
    EXPECT_EQ(tk::IconCache(oneIcon(12)).Lists("a"), std::optional<bool>(true));
    EXPECT_EQ(tk::IconCache(oneIcon(13)).Lists("a"), std::nullopt);
}

// The lookup waits for the first paint, which goes out without it, and follows it at once.
TEST_F(DesktopEntry, TheIconFollowsTheFirstPaint) {
    QElapsedTimer sinceNamed;
    sinceNamed.start();
    tk::Application->SetDesktopEntry("org.kalvorn.Kalvorn");
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("org.kalvorn.Kalvorn"));
    EXPECT_TRUE(QApplication::windowIcon().isNull());

    tk::TForm form;
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tk::qt::WidgetOf(form)));
    QCoreApplication::processEvents();
    if (sinceNamed.elapsed() >= 400)
        GTEST_SKIP() << "too slow here to tell the first paint from the latest moment";
    EXPECT_FALSE(QApplication::windowIcon().isNull());
}

// Where no form paints (a window that starts minimized), the windows still get the icon.
TEST_F(DesktopEntry, WithoutAPaintTheIconComesAMomentLater) {
    tk::Application->SetDesktopEntry("org.kalvorn.Kalvorn");
    EXPECT_TRUE(QApplication::windowIcon().isNull());
    QElapsedTimer waited;
    waited.start();
    while (QApplication::windowIcon().isNull() && waited.elapsed() < 3000)
        QTest::qWait(10);
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_GE(waited.elapsed(), 300);
}

TEST_F(DesktopEntry, AnEntryWithoutAnIconLeavesTheWindowsWithoutOne) {
    tk::Application->SetDesktopEntry("org.kalvorn.Missing");
    tk::qt::LookUpWindowIconNow();
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("org.kalvorn.Missing"));
    EXPECT_TRUE(QApplication::windowIcon().isNull());
}

} // namespace
