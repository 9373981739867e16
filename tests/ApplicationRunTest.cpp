// The application's own event loop, as the program runs it: Run shows the main form, goes on
// until the main form closes, returns the exit code, and by then has released the forms and the
// window system's state, so that nothing of the window system is left for the program's static
// objects to end after main.

#include "toolkit/Application.h"
#include "toolkit/Form.h"

#include <gtest/gtest.h>

namespace {

TEST(ApplicationRun, EndsWhenTheMainFormClosesWithItsFormsReleased) {
    int argc = 1;
    char name[] = "application_run_tests";
    char* argv[] = {name, nullptr};
    tk::TApplication application(argc, argv);
    tk::TForm* bench = nullptr;
    tk::TForm* dialog = nullptr;
    application.CreateForm(bench);
    application.CreateForm(dialog);
    ASSERT_EQ(application.MainForm(), bench);
    bench->SetClientSize(200, 100);
    int activations = 0;
    // The first activation comes once the loop runs and the window is shown; closing the main
    // form there ends the loop, as its close box does.
    bench->OnActivate = [&](tk::TObject*) {
        ++activations;
        dialog->Show();
        bench->CloseRequested();
    };
    EXPECT_EQ(application.Run(), 0);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(application.MainForm(), nullptr);
    EXPECT_EQ(application.Handle(), nullptr);
}

} // namespace
