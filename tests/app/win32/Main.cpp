/*
 * Runs all tests inside one application object, built after GoogleTest has removed its own flags.
 */
#include "toolkit/Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    tk::TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
