#pragma once
// Shared set-up for the window tests: both windows created as at start-up, error reports and
// beeps recorded instead of shown, and helpers to read pixels and wait for the event loop.

#include "Data.h"
#include "Main.h"

#include "toolkit/Application.h"
#include "toolkit/Clock.h"
#include "toolkit/Timer.h"
#include "toolkit/qt/QtAccess.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// Waits for the event loop to make pred true; fails the test after the timeout.
inline bool WaitFor(const std::function<bool()>& pred, int timeoutMs = 2000) {
    return QTest::qWaitFor(pred, timeoutMs);
}

inline QWidget* W(tk::TForm* form) {
    return tk::qt::WidgetOf(*form);
}

// A click as the window system delivers it: to the window first, then to the widget under it.
inline void ClickInto(tk::TForm* form, QPoint point) {
    QTest::mouseClick(W(form)->windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
}

// The window as it is shown, in logical pixels (one sample per logical pixel).
inline QImage Snapshot(tk::TForm* form) {
    QImage image = W(form)->grab().toImage();
    return image;
}

// The colour of logical pixel (x, y), as RGB without alpha.
inline QRgb PixelAt(const QImage& image, int x, int y) {
    const qreal ratio = image.devicePixelRatio();
    return image.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio)) & 0xFFFFFFu;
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
        ASSERT_TRUE(WaitFor([] { return W(Data::Form2)->isActiveWindow(); }));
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
