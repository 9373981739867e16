#include "Accessibility.h"
#include "Colors.h"
#include "IconTheme.h"
#include "Native.h"

#include "Backend.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include <fontconfig/fontconfig.h>
#include <malloc.h>

namespace tk {

namespace {

// Catches the system's announcement that its regional settings changed.
class LocaleWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && event->type() == QEvent::LocaleChange)
            RefreshDecimalSeparator();
        return false;
    }
};

// How the error box is shown: waiting in its own loop until OK, as a desktop program's box does,
// or open while the caller goes on, as where nothing may wait for the user. Tests run the program
// both ways.
bool& ErrorBoxReturnsAtOnce() {
    static bool atOnce = false;
    return atOnce;
}

// Boxes that returned at once and are still open; they go before Qt does.
QList<QPointer<QMessageBox>>& OpenBoxes() {
    static QList<QPointer<QMessageBox>> boxes;
    return boxes;
}

// fontconfig reads its configuration and its font caches at the first font Qt uses, the larger
// part of the start-up's text. It needs nothing of Qt, so it runs on a thread of its own from
// the application's start, while Qt connects to the display and the program goes on up to its
// first font; WaitForFontconfig is called before anything that may use one, since a second
// caller meanwhile would read it all over again.
std::jthread& FontconfigSetUp() {
    static std::jthread thread;
    return thread;
}

// The window icon's lookup reads the icon themes' files and, where the icon is installed, draws
// it with Qt's SVG icon engine, a plugin: work that the first paint need not wait for (2 to 5 ms
// of the start-up where it came before it). The windows get the icon once a form has painted, or
// a moment after the entry was named where none paints (a window that starts minimized).
struct WindowIcon {
    static constexpr int LatestMs = 500;
    std::optional<QString> entry; // named and not looked up yet
    bool formPainted = false;
};

WindowIcon& TheWindowIcon() {
    static WindowIcon icon;
    return icon;
}

void LookUpWindowIcon() {
    const std::optional<QString> entry = std::exchange(TheWindowIcon().entry, std::nullopt);
    if (!entry)
        return;
    // The installed icon is an SVG in the hicolor theme: Qt reads the theme's index and draws the
    // icon with its SVG icon engine. Where the theme holds no such icon, as for a program run
    // from its build folder, Qt's default icon stays; that is known without the theme's index.
    QApplication::setWindowIcon(ThemeMayHoldIcon(*entry) ? QIcon::fromTheme(*entry) : QIcon());
}

} // namespace

void FormPainted() {
    WindowIcon& icon = TheWindowIcon();
    if (icon.formPainted)
        return;
    icon.formPainted = true;
    // After the paint has gone out to the display, not within it.
    if (icon.entry)
        QTimer::singleShot(0, qApp, [] { Guarded(LookUpWindowIcon); });
}

void WaitForFontconfig() {
    std::jthread& thread = FontconfigSetUp();
    if (thread.joinable())
        thread.join();
}

namespace qt {

void SetErrorBoxReturnsAtOnce(bool atOnce) {
    ErrorBoxReturnsAtOnce() = atOnce;
}

void LookUpWindowIconNow() {
    LookUpWindowIcon();
}

void WindowIconAsAtStart() {
    TheWindowIcon() = WindowIcon{};
}

} // namespace qt

namespace backend {

TApplication::Native* CreateApplication(int& argc, char** argv) {
    auto native = std::make_unique<TApplication::Native>();
    // Qt needs one string at least, even when the program was started with an empty argv.
    static char noName[] = "";
    native->argv[0] = argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : noName;
#ifdef M_ARENA_MAX
    // One heap for every thread: on a heap of its own, the set-up's thread would leave what
    // fontconfig keeps for the whole run on pages of their own, about 130 KiB more at the peak.
    mallopt(M_ARENA_MAX, 1);
#endif
    try {
        FontconfigSetUp() = std::jthread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to be had (a limit on processes): Qt sets fontconfig up itself, at its first
        // font, as without this thread.
    }
    native->app = std::make_unique<QApplication>(native->argc, native->argv);
    InstallFontSubstitutes();
    InstallAccessibility();
    native->app->installEventFilter(new LocaleWatcher(native->app.get()));
    // Closing the main form ends the program; hiding the last visible form must not.
    QApplication::setQuitOnLastWindowClosed(false);
    return native.release();
}

void Destroy(TApplication::Native* application) {
    // Qt's font database, going with the application, asks fontconfig for its configuration even
    // where no font was ever used: that would set it up a second time, beside the thread.
    WaitForFontconfig();
    for (const QPointer<QMessageBox>& box : std::exchange(OpenBoxes(), {}))
        delete box.data();
    std::default_delete<TApplication::Native>()(application);
}

void SetDesktopEntry(TApplication::Native&, const std::string& name) {
    const QString entry = QString::fromStdString(name);
    QGuiApplication::setDesktopFileName(entry);
    WindowIcon& icon = TheWindowIcon();
    icon.entry = entry;
    if (icon.formPainted) {
        LookUpWindowIcon();
        return;
    }
    QTimer::singleShot(WindowIcon::LatestMs, qApp, [] { Guarded(LookUpWindowIcon); });
}

bool DisplayAvailable() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

std::optional<int> RunEventLoop() {
    return QApplication::exec();
}

void EndEventLoop(int exitCode) {
    QApplication::exit(exitCode);
}

int SystemTimeOfDayMs() {
    return QTime::currentTime().msecsSinceStartOfDay();
}

void SystemBeep() {
    QApplication::beep();
}

void ShowErrorBox(const std::string& caption, const std::string& message) {
    WaitForFontconfig();
    // Over the program's active window, which it belongs to, as on Windows.
    QWidget* over = QApplication::activeWindow();
    if (!ErrorBoxReturnsAtOnce()) {
        QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption),
                        QString::fromStdString(message), QMessageBox::Ok, over);
        box.exec();
        return;
    }
    // Modal to the whole program as the waiting box is, and gone once OK closes it.
    auto* box = new QMessageBox(QMessageBox::Critical, QString::fromStdString(caption),
                                QString::fromStdString(message), QMessageBox::Ok, over);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    OpenBoxes().removeAll(nullptr);
    OpenBoxes().append(box);
    box->show();
}

std::string SystemDecimalSeparator() {
    return QLocale::system().decimalPoint().toStdString();
}

std::string ProgramFile() {
    return QCoreApplication::applicationFilePath().toStdString();
}

std::string LowerCase(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .toLower()
        .toStdString();
}

TSize TextExtent(TForm::Native&, const TFont& font, const std::string& text) {
    // Qt scales the layout's pixels itself: text is measured in them.
    const QFontMetrics metrics(ToQFont(font));
    return {metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
}

} // namespace backend
} // namespace tk
