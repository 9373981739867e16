#include "toolkit/Application.h"

#include <emscripten.h>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // --error-box-returns-at-once, which the desktop's suite takes, is how the page's error box
    // always is: nothing in a page may wait for the user.
    tk::TApplication application(argc, argv);
    const int result = RUN_ALL_TESTS();
    // main's own return is lost once it has waited for the browser (Asyncify unwound it): the
    // exit status goes to the runner by an explicit exit.
    emscripten_force_exit(result);
    return result;
}
