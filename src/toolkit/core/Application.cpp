#include "toolkit/Application.h"

#include "Backend.h"
#include "ErrorBox.h"
#include "toolkit/Form.h"

#include <optional>
#include <string_view>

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

// Empty until the first use asks the system.
std::string& SeparatorSlot() {
    static std::string separator;
    return separator;
}

} // namespace

bool DisplayAvailable() {
    return backend::DisplayAvailable();
}

void TApplication::NativeDeleter::operator()(Native* native) const {
    backend::Destroy(native);
}

TApplication::TApplication(int& argc, char** argv) {
    native_.reset(backend::CreateApplication(argc, argv));
    Application = this;
    // The separator is asked of the system when it is first used, not here: a browser's number
    // formats cost its first paint tens of milliseconds, and no number is shown before a Start
    // or a key in a number field.
    SeparatorSlot().clear();
}

TApplication::~TApplication() {
    // Forms hold the window system's windows: they go before its application state does.
    ownedForms_.clear();
    native_.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::SetDesktopEntry(const std::string& name) {
    backend::SetDesktopEntry(*native_, name);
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

void TApplication::Initialize() {}

int TApplication::Run() {
    if (mainForm_ == nullptr)
        return 0;
    mainForm_->Show();
    const std::optional<int> exitCode = backend::RunEventLoop();
    if (!exitCode)
        return 0; // the host runs the loop from here on; everything lives on
    // The loop is over: the windows and the window system's state go now, while the system is
    // whole, and not when the program's static objects go.
    ownedForms_.clear();
    native_.reset();
    return *exitCode;
}

void TApplication::Terminate() {
    backend::EndEventLoop(0);
}

std::string TApplication::Title() const {
    return ProgramTitle(backend::ProgramFile());
}

std::string ProgramTitle(const std::string& programFile) {
    const TTitleParts parts = SplitProgramTitle(programFile, PlatformFolderSeparators);
    return std::string(parts.First) + backend::LowerCase(parts.Rest);
}

void TApplication::ShowException(const std::string& message) {
    const std::string text = ErrorBoxText(message);
    if (ErrorReportSlot())
        ErrorReportSlot()(Title(), text);
    else
        backend::ShowErrorBox(Title(), text);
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

void SetErrorReport(TErrorReport report) {
    ErrorReportSlot() = std::move(report);
}

void Beep() {
    if (BeepSlot())
        BeepSlot()();
    else
        backend::SystemBeep();
}

void SetBeep(std::function<void()> beep) {
    BeepSlot() = std::move(beep);
}

std::string DecimalSeparator() {
    if (SeparatorSlot().empty())
        RefreshDecimalSeparator();
    return SeparatorSlot();
}

void RefreshDecimalSeparator() {
    std::string point = backend::SystemDecimalSeparator();
    SeparatorSlot() = point.empty() ? std::string(".") : std::move(point);
}

} // namespace tk
