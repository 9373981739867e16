// The toolkit's own rules that only the Qt build shows: the timer's rhythm as Qt's timer keeps
// it, Qt's command-line options and the faces Qt picks for the layout's fonts. (The error box's
// caption, the clock, the handler boundary, keys in an edit and the canvas's lines are tested on
// both back ends, in tests/app/ToolkitTest.cpp.)

#include "QtFixture.h"

#include "toolkit/Canvas.h"
#include "toolkit/Timer.h"
#include "toolkit/qt/Colors.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <stdexcept>

using testing_support::WaitFor;

namespace {

class QtTimer : public testing_support::WindowsTest {};

TEST_F(QtTimer, EnablingAnEnabledTimerKeepsItsRhythm) {
    // An hour's period: what the test reads is the timer's own remaining time, never a tick.
    tk::TTimer* timer = Main::Form1->Timer1;
    const QTimer* system = tk::qt::TimerOf(*timer);
    constexpr int hour = 3'600'000;
    timer->SetInterval(hour);
    timer->SetEnabled(true);
    ASSERT_TRUE(system->isActive());
    ASSERT_TRUE(WaitFor([&] { return system->remainingTime() < hour - 20; }));
    const int before = system->remainingTime();
    timer->SetEnabled(true); // a second start would put the remaining time back near an hour
    EXPECT_LE(system->remainingTime(), before);
    EXPECT_TRUE(system->isActive());
    timer->SetEnabled(false);
    EXPECT_FALSE(system->isActive());
    EXPECT_FALSE(timer->Enabled());
}

// Run by ctest a second time with Qt's own command-line options after the test's: the program
// reads no argument and the toolkit gives Qt none, so nothing changes.
class CommandLine : public testing_support::WindowsTest {
protected:
    static QStringList ProcessArguments() {
        QFile file(QStringLiteral("/proc/self/cmdline"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList arguments;
        for (const QByteArray& argument : file.readAll().split('\0'))
            arguments << QString::fromLocal8Bit(argument);
        return arguments;
    }
};

TEST_F(CommandLine, QtOptionsChangeNothing) {
    const QStringList given = ProcessArguments();
    if (!given.contains(QStringLiteral("-reverse")))
        GTEST_SKIP() << "run without Qt's options";
    ASSERT_TRUE(given.contains(QStringLiteral("-platform")));
    EXPECT_EQ(QCoreApplication::arguments().size(), 1);
    EXPECT_EQ(QGuiApplication::platformName().toStdString(), "offscreen");
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(QApplication::style()->name().toStdString(), "fusion");
    StartUp();
    EXPECT_EQ(Main::Form1->Caption(), "Kalvorn");
    EXPECT_EQ(testing_support::W(Main::Form1)->windowHandle()->title().toStdString(), "Kalvorn");
    EXPECT_EQ(testing_support::W(Main::Form1)->frameGeometry(), QRect(208, 120, 270, 600));
    EXPECT_EQ(testing_support::W(Main::Form1)->layoutDirection(), Qt::LeftToRight);
}

QImage TextImage(const QFont& font, const QString& text) {
    QImage image(720, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(2, 36), text);
    return image;
}

TEST(Fonts, LayoutFamiliesGetTheFacesQtPicksForTheirNames) {
    // The toolkit may ask for a missing family's substitutes directly; what is drawn must be
    // what asking Qt for the name itself gives.
    for (const char* name :
         {"MS Sans Serif", "Arial", "Courier New", "Liberation Sans", "Nonesuch"}) {
        for (const auto& [height, bold] : {std::pair{11, false}, std::pair{13, true},
                                           std::pair{27, true}, std::pair{32, false}}) {
            const tk::TFont font{name, height, bold, tk::clWindowText};
            QFont byName(QString::fromUtf8(name));
            byName.setPixelSize(font.Height);
            byName.setBold(bold);
            byName.setHintingPreference(QFont::PreferFullHinting);
            const QFont ours = tk::ToQFont(font);
            const QString label = QString::fromUtf8(name) +
                                  QStringLiteral(" %1%2").arg(height).arg(bold ? " bold" : "");
            EXPECT_EQ(QFontInfo(ours).family(), QFontInfo(byName).family()) << label.toStdString();
            EXPECT_EQ(QFontInfo(ours).styleName(), QFontInfo(byName).styleName())
                << label.toStdString();
            // The last characters are not in the Liberation faces: they come from the fallback
            // fonts. The arrows come from another face where the fixed-pitch face's fallback
            // fonts are sorted in a typewriter face's order.
            const QString text = QStringLiteral("Viskozita 0.00 s Dráha Možnosti ✓∮↖↗↘↙↵⇄⇆");
            EXPECT_EQ(QFontMetrics(ours).horizontalAdvance(text),
                      QFontMetrics(byName).horizontalAdvance(text))
                << label.toStdString();
            EXPECT_EQ(QFontMetrics(ours).height(), QFontMetrics(byName).height())
                << label.toStdString();
            EXPECT_EQ(TextImage(ours, text), TextImage(byName, text)) << label.toStdString();
        }
    }
}

} // namespace
