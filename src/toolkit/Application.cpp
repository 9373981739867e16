#include "Application.h"

#include "Accessibility.h"
#include "Colors.h"
#include "Form.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QMessageBox>

#include <algorithm>

namespace tk {

TApplication* Application = nullptr;

namespace {

TErrorReport& ErrorReportSlot() {
    static TErrorReport report;
    return report;
}

std::function<void()>& BeepSlot() {
    static std::function<void()> beep;
    return beep;
}

std::string& SeparatorSlot() {
    static std::string separator = ".";
    return separator;
}

void ShowErrorBox(const std::string& caption, const std::string& message) {
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption),
                    QString::fromStdString(message), QMessageBox::Ok);
    box.exec();
}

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

} // namespace

TApplication::TApplication(int& argc, char** argv) {
    // Qt needs one string at least, even when the program was started with an empty argv.
    static char noName[] = "";
    qtArgv_[0] = argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : noName;
    qtApp_ = std::make_unique<QApplication>(qtArgc_, qtArgv_);
    Application = this;
    InstallFontSubstitutes();
    InstallAccessibility();
    RefreshDecimalSeparator();
    qtApp_->installEventFilter(new LocaleWatcher(qtApp_.get()));
    // Closing the main form ends the program; hiding the last visible form must not.
    QApplication::setQuitOnLastWindowClosed(false);
}

TApplication::~TApplication() {
    // Forms hold Qt widgets: they go before Qt's application object does.
    ownedForms_.clear();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize() {}

void TApplication::SetDesktopEntry(const std::string& name) {
    const QString entry = QString::fromStdString(name);
    QGuiApplication::setDesktopFileName(entry);
    // The installed icon is an SVG in the hicolor theme: Qt reads the theme's index and draws the
    // icon with its SVG icon engine, a plugin. Where the theme holds no such icon, as for a
    // program run from its build folder, Qt's default icon stays.
    QApplication::setWindowIcon(QIcon::fromTheme(entry));
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
    ownedForms_.push_back(std::move(form));
}

void TApplication::RegisterForm(TForm* form) {
    if (mainForm_ == nullptr)
        mainForm_ = form;
}

void TApplication::UnregisterForm(TForm* form) {
    if (mainForm_ == form)
        mainForm_ = nullptr;
    if (activeForm_ == form)
        activeForm_ = nullptr;
}

int TApplication::Run() {
    if (mainForm_ == nullptr)
        return 0;
    mainForm_->Show();
    return QApplication::exec();
}

void TApplication::Terminate() {
    QApplication::exit(0);
}

std::string TApplication::Title() const {
    return ProgramTitle(QCoreApplication::applicationFilePath().toStdString());
}

std::string ProgramTitle(const std::string& programFile) {
    const QString name = QFileInfo(QString::fromStdString(programFile)).completeBaseName();
    if (name.isEmpty())
        return {};
    return (name.left(1) + name.mid(1).toLower()).toStdString();
}

std::string ErrorBoxText(const std::string& message) {
    // Compared as unsigned bytes: a message ending in any non-ASCII letter gets its stop too.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

void TApplication::ShowException(const std::string& message) {
    const std::string text = ErrorBoxText(message);
    if (ErrorReportSlot())
        ErrorReportSlot()(Title(), text);
    else
        ShowErrorBox(Title(), text);
}

void TApplication::CallHandler(const TNotifyEvent& handler, TObject* sender) {
    if (handler)
        Guard([&] { handler(sender); });
}

bool TApplication::FormActivated(TForm* form) {
    if (activeForm_ == form)
        return false; // back from another program: the program's active form did not change
    activeForm_ = form;
    return true;
}

void TApplication::FormHidden(TForm* form) {
    // The window manager may hand the focus to another program; the program's own main form
    // is where the user expects to be.
    if (activeForm_ == form && mainForm_ != nullptr && mainForm_ != form && mainForm_->Visible())
        mainForm_->Activate();
}

bool DisplayAvailable() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

void SetErrorReport(TErrorReport report) {
    ErrorReportSlot() = std::move(report);
}

void Beep() {
    if (BeepSlot())
        BeepSlot()();
    else
        QApplication::beep();
}

void SetBeep(std::function<void()> beep) {
    BeepSlot() = std::move(beep);
}

std::string DecimalSeparator() {
    return SeparatorSlot();
}

void RefreshDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    SeparatorSlot() = point.isEmpty() ? std::string(".") : point.toStdString();
}

} // namespace tk
