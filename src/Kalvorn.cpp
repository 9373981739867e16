// Start-up: the windows tied to the program's menu entry, the bench window first, so that it
// becomes the main window, then the settings dialog, hidden, then the event loop until the bench
// closes.

#include "Data.h"
#include "Main.h"

#include "toolkit/Application.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (!tk::DisplayAvailable()) {
        std::fputs(
            "Kalvorn needs a graphical desktop: neither DISPLAY nor WAYLAND_DISPLAY is set.\n",
            stderr);
        return 1;
    }
    // Where the host runs the event loop (a browser), Run returns at once and the windows live
    // on after main: the application is the program's, not this call's.
    static tk::TApplication application(argc, argv);
    tk::Application->Initialize();
    tk::Application->SetDesktopEntry("org.kalvorn.Kalvorn");
    tk::Application->CreateForm(Main::Form1);
    tk::Application->CreateForm(Data::Form2);
    return tk::Application->Run();
}
