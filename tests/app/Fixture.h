#pragma once
// Shared set-up for the program's window tests on either back end: both windows created as at
// start-up, error reports and beeps recorded instead of shown. The tests act through Driver.h.
//
// A test or a row that must differ on Windows, because Windows itself behaves otherwise, says
// WINDOWS_SPECIFIC at that place and why; one that must differ in the browser, WEB_SPECIFIC.

#include "Data.h"
#include "Driver.h"
#include "Main.h"

#include "toolkit/Application.h"
#include "toolkit/Clock.h"
#include "toolkit/Timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

using drive::WaitFor;

inline bool OnWindows() {
    return std::string(drive::BackEnd()) == "win32";
}

inline bool OnWeb() {
    return std::string(drive::BackEnd()) == "web";
}

class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        tk::SetErrorReport([this](const std::string& caption, const std::string& message) {
            reports.push_back(caption + "|" + message);
        });
        tk::SetBeep([this] { ++beeps; });
        Main::ResetRunState();
        form1 = std::make_unique<Main::TForm1>();
        Main::Form1 = form1.get();
        form2 = std::make_unique<Data::TForm2>();
        Data::Form2 = form2.get();
        Main::Form1->OnActivate = [this](tk::TObject* sender) {
            ++mainActivations;
            Main::Form1->FormActivate(sender);
        };
    }

    void TearDown() override {
        Data::Form2 = nullptr;
        Main::Form1 = nullptr;
        form2.reset();
        form1.reset();
        drive::ProcessEvents(); // what the windows' end left queued
        tk::SetErrorReport({});
        tk::SetBeep({});
    }

    // Shows the bench as start-up does and waits for its first activation.
    void StartUp() {
        Main::Form1->Show();
        ASSERT_TRUE(WaitFor([this] { return mainActivations == 1; }));
    }

    void OpenDialog() {
        Main::Form1->Button2->Click();
        ASSERT_TRUE(WaitFor([] { return drive::IsActive(*Data::Form2); }));
    }

    std::unique_ptr<Main::TForm1> form1;
    std::unique_ptr<Data::TForm2> form2;
    std::vector<std::string> reports;
    int beeps = 0;
    int mainActivations = 0;
};

// The windows with a clock the test sets, so that no test waits on real time.
class FakeClockTest : public WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        tk::SetClockSource([this] { return now; });
    }
    void TearDown() override {
        tk::SetClockSource({});
        WindowsTest::TearDown();
    }

    // A tick at the clock's time, as the timer delivers it: inside the handler boundary.
    void Tick() { tk::Application->CallHandler(Main::Form1->Timer1->OnTimer, Main::Form1->Timer1); }

    int now = 10 * 3'600'000;
};

} // namespace testing_support
