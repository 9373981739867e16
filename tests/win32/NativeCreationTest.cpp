// Forms and controls whose windows the system refuses to make: the construction fails with an
// exception, and nothing of it stays behind, neither with the form (which paints, orders its
// tab stops and goes as before) nor as a window of the system's.

#include "toolkit/Application.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"
#include "toolkit/SpinEdit.h"
#include "toolkit/win32/Native.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A hook that refuses the n-th window created on this thread from now on, as a system out of
// window handles or of desktop heap does.
class RefusedWindow {
public:
    explicit RefusedWindow(int refused) {
        Countdown() = refused;
        hook_ = SetWindowsHookExW(WH_CBT, &Decide, nullptr, GetCurrentThreadId());
    }
    ~RefusedWindow() { UnhookWindowsHookEx(hook_); }
    RefusedWindow(const RefusedWindow&) = delete;
    RefusedWindow& operator=(const RefusedWindow&) = delete;
    bool Installed() const { return hook_ != nullptr; }
    // Whether the refusal came: a window was asked for that many times.
    static bool Refused() { return Countdown() < 0; }

private:
    static int& Countdown() {
        static int countdown = 0;
        return countdown;
    }
    static LRESULT CALLBACK Decide(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_CREATEWND && Countdown()-- == 0)
            return 1; // nonzero: the window is not made
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK hook_ = nullptr;
};

int ChildWindows(HWND parent) {
    int count = 0;
    EnumChildWindows(
        parent,
        [](HWND, LPARAM data) {
            ++*reinterpret_cast<int*>(data);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

// The forms' windows of this thread (the system may keep windows of its own on it as well).
int FormWindows() {
    int count = 0;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) {
            wchar_t name[32] = {};
            GetClassNameW(window, name, 32);
            if (std::wstring(name) == L"KalvornForm")
                ++*reinterpret_cast<int*>(data);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

void ProcessPending() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

struct RefusalCase {
    const char* name;
    // Makes the control on the form; the refused window is the refused-th one it asks for.
    std::function<void(tk::TForm*)> make;
    int refused;
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& c) {
    return out << c.name;
}

class RefusedControlWindow : public ::testing::TestWithParam<RefusalCase> {
protected:
    void SetUp() override {
        tk::SetErrorReport(
            [this](const std::string&, const std::string& message) { reports.push_back(message); });
    }
    void TearDown() override { tk::SetErrorReport({}); }

    int argc = 1;
    char name[16] = "win32_tests";
    char* argv[2] = {name, nullptr};
    tk::TApplication application{argc, argv};
    std::vector<std::string> reports;
};

TEST_P(RefusedControlWindow, LeavesNothingBehind) {
    const RefusalCase& c = GetParam();
    auto form = std::make_unique<tk::TForm>();
    form->SetClientSize(200, 120);
    auto* before = new tk::TButton(form.get());
    before->SetBounds(10, 80, 75, 25);
    HWND window = tk::WindowOf(*form).Handle();
    const int children = ChildWindows(window);
    const auto stops = form->TabOrdered().size();
    {
        RefusedWindow refusal(c.refused);
        ASSERT_TRUE(refusal.Installed());
        EXPECT_ANY_THROW(c.make(form.get()));
        EXPECT_TRUE(RefusedWindow::Refused());
    }
    EXPECT_EQ(ChildWindows(window), children);
    EXPECT_EQ(form->TabOrdered().size(), stops);

    // The form goes on as before: it shows, takes the same control again, and goes.
    form->Show();
    ProcessPending();
    c.make(form.get());
    ProcessPending();
    EXPECT_EQ(form->TabOrdered().size(), stops + 1);
    EXPECT_TRUE(reports.empty());
    form.reset();
    ProcessPending();
}

INSTANTIATE_TEST_SUITE_P(
    NativeCreation, RefusedControlWindow,
    ::testing::Values(
        RefusalCase{"Button", [](tk::TForm* form) { new tk::TButton(form); }, 0},
        RefusalCase{"Edit", [](tk::TForm* form) { new tk::TEdit(form); }, 0},
        RefusalCase{"Memo", [](tk::TForm* form) { new tk::TMemo(form); }, 0},
        // A number field is an EDIT and two step buttons: each of them refused in turn.
        RefusalCase{"NumberFieldsEdit", [](tk::TForm* form) { new tk::TSpinEdit(form); }, 0},
        RefusalCase{"NumberFieldsUpButton", [](tk::TForm* form) { new tk::TSpinEdit(form); }, 1},
        RefusalCase{"NumberFieldsDownButton", [](tk::TForm* form) { new tk::TSpinEdit(form); }, 2}),
    [](const ::testing::TestParamInfo<RefusalCase>& row) { return std::string(row.param.name); });

// A form whose own window is refused: no window of it stays, and the program's main form is
// still the one it was.
TEST(NativeCreationOfAForm, RefusedWindowLeavesNoFormBehind) {
    int argc = 1;
    char name[16] = "win32_tests";
    char* argv[2] = {name, nullptr};
    tk::TApplication application{argc, argv};
    const int windows = FormWindows();
    {
        RefusedWindow refusal(0);
        ASSERT_TRUE(refusal.Installed());
        EXPECT_ANY_THROW(tk::TForm{});
        EXPECT_TRUE(RefusedWindow::Refused());
    }
    EXPECT_EQ(FormWindows(), windows);
    EXPECT_EQ(application.MainForm(), nullptr);
    tk::TForm form;
    EXPECT_EQ(application.MainForm(), &form);
}

} // namespace
