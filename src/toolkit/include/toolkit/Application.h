#pragma once
// The application object: owns the window system's side of the program, creates the forms, runs
// the loop, and is the boundary where an exception from any event handler is caught and reported
// in the error box.

#include "toolkit/Types.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tk {

class TForm;

// False when no window system can be reached, so the program can say so in one clear line
// instead of failing deep inside the window system.
bool DisplayAvailable();

class TApplication : public TObject {
public:
    // The window system's application state.
    struct Native;
    struct NativeDeleter {
        void operator()(Native* native) const;
    };

    // Only the program's name is taken from argv; no argument is read, and the window system gets
    // none, so its own options (Qt's -style, -geometry, -title, -reverse, ...) have no effect.
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    void Initialize();
    // Ties the program's windows to its desktop entry, given by the entry's file name without
    // ".desktop": Wayland compositors learn the entry from the windows, and the windows take the
    // icon of that name from the icon theme, as the menu entry does. (X11 docks match windows by
    // their class, the program file's name, which the entry gives as StartupWMClass.) Call it
    // before the forms are created. Nothing to do where the system has no such entry.
    void SetDesktopEntry(const std::string& name);
    // The first form created becomes the main form.
    template <class F> void CreateForm(F*& reference) {
        auto form = std::make_unique<F>();
        reference = form.get();
        AdoptForm(std::move(form));
    }
    // Shows the main form and processes events until it closes; then releases the forms and
    // the window system and returns the exit code. Where the host owns the event loop (a
    // browser), it returns 0 at once, and the application and its forms live on: the program's
    // application object must outlive main then (a static object, as Kalvorn's is).
    int Run();
    void Terminate();

    TForm* MainForm() const { return mainForm_; }

    // The error box's caption, from the program file's name (see ProgramTitle).
    std::string Title() const;
    void ShowException(const std::string& message);

    // Runs one event handler; nothing it throws gets past this point.
    void CallHandler(const TNotifyEvent& handler, TObject* sender);
    template <class Fn> void Guard(Fn&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            ShowException(e.what());
        } catch (...) {
            ShowException("Unknown exception");
        }
    }

    // Toolkit-internal: forms report activation and hiding here. True when the program's
    // active form changed, which is when the form's OnActivate runs.
    bool FormActivated(TForm* form);
    void FormHidden(TForm* form);
    void RegisterForm(TForm* form);
    void UnregisterForm(TForm* form);
    Native* Handle() const { return native_.get(); }

private:
    void AdoptForm(std::unique_ptr<TForm> form);

    std::unique_ptr<Native, NativeDeleter> native_;
    std::vector<std::unique_ptr<TForm>> ownedForms_;
    TForm* mainForm_ = nullptr;
    TForm* activeForm_ = nullptr;
};

extern TApplication* Application;

// The error box: caption, stop icon, OK and the message. Replaceable so tests can record
// reports instead of blocking in a modal box.
using TErrorReport = std::function<void(const std::string& caption, const std::string& message)>;
void SetErrorReport(TErrorReport report);
// The program file's name without folder and extension (the part from its last "."), its first
// character kept and the rest in lower case.
std::string ProgramTitle(const std::string& programFile);
// Adds a full stop when the message's last byte sorts after "." (letters, digits, "?", "/", any
// byte of a non-ASCII character), as the error box of the toolkit the program follows does.
std::string ErrorBoxText(const std::string& message);

// The system's default beep, replaceable for tests.
void Beep();
void SetBeep(std::function<void()> beep);

// The decimal separator of the user's regional settings, read at its first use and again
// whenever the system announces a change of its regional settings.
std::string DecimalSeparator();
void RefreshDecimalSeparator();

} // namespace tk
