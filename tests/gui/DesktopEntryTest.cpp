// The windows' tie to the menu entry: the desktop file name, and the window icon of that name
// from the icon theme, drawn from the project's SVG as an installed copy is.

#include "toolkit/Application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The hicolor icon theme in a folder of its own, holding only the project's icon where the
// package installs it, described as the system's hicolor theme describes that folder. The
// offscreen platform names no icon theme; a desktop's lookups end in hicolor. The application's
// icon settings come back afterwards.
class DesktopEntry : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(themes_.isValid());
        const QString hicolor = themes_.path() + "/hicolor";
        const QString apps = hicolor + "/scalable/apps";
        ASSERT_TRUE(QDir().mkpath(apps));
        QFile index(hicolor + "/index.theme");
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=Hicolor\nDirectories=scalable/apps\n\n"
                    "[scalable/apps]\nMinSize=1\nSize=128\nMaxSize=256\n"
                    "Context=Applications\nType=Scalable\n");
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
    const QImage icon = QApplication::windowIcon().pixmap(64, 64).toImage();
    ASSERT_EQ(icon.size(), QSize(64, 64));
    EXPECT_EQ(icon.pixel(32, 32) & 0xFFFFFFu, 0x111111u);
}

TEST_F(DesktopEntry, AnEntryWithoutAnIconLeavesTheWindowsWithoutOne) {
    tk::Application->SetDesktopEntry("org.kalvorn.Missing");
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("org.kalvorn.Missing"));
    EXPECT_TRUE(QApplication::windowIcon().isNull());
}

} // namespace
