// The toolkit's forms and controls on the Windows API, where what they do reaches the system
// itself: fonts handed to the controls, the names screen readers read, and which window owns
// which. (A system that refuses a timer is the program's behaviour: tests/app/RunControlTest.cpp,
// on both back ends.)

#include "toolkit/Application.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"
#include "toolkit/SpinEdit.h"
#include "toolkit/win32/Native.h"
#include "toolkit/win32/NativeControls.h"

#include <commctrl.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class NativeToolkit : public ::testing::Test {
protected:
    void SetUp() override {
        tk::SetErrorReport([this](const std::string& caption, const std::string& message) {
            reports.push_back(caption + "|" + message);
        });
        tk::SetBeep([] {});
    }
    void TearDown() override {
        tk::SetErrorReport({});
        tk::SetBeep({});
    }

    int argc = 1;
    char name[16] = "win32_tests";
    char* argv[2] = {name, nullptr};
    tk::TApplication application{argc, argv};
    std::vector<std::string> reports;
};

// What a control's window holds when WM_SETFONT hands it a new font: its font until then, which
// must still be a font at that moment.
struct FontHandover {
    int handovers = 0;
    int previousStillAFont = 0;
};

LRESULT CALLBACK WatchFontHandover(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR, DWORD_PTR data) {
    if (message == WM_SETFONT) {
        auto* seen = reinterpret_cast<FontHandover*>(data);
        const auto previous = reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0));
        ++seen->handovers;
        if (previous != nullptr && GetObjectType(previous) == OBJ_FONT)
            ++seen->previousStillAFont;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

TEST_F(NativeToolkit, AFontChangeReleasesTheOldFontOnlyAfterTheHandover) {
    tk::TForm form;
    auto* edit = new tk::TEdit(&form);
    auto* spin = new tk::TSpinEdit(&form);
    for (HWND window : {edit->Handle()->window, spin->Handle()->window}) {
        FontHandover seen;
        ASSERT_TRUE(
            SetWindowSubclass(window, &WatchFontHandover, 1, reinterpret_cast<DWORD_PTR>(&seen)));
        tk::TFont font = tk::TFont{"Arial", 13, false};
        edit->SetFont(font);
        spin->SetFont(font);
        font.Bold = true;
        edit->SetFont(font);
        spin->SetFont(font);
        RemoveWindowSubclass(window, &WatchFontHandover, 1);
        EXPECT_EQ(seen.handovers, 2);
        EXPECT_EQ(seen.previousStillAFont, 2);
    }
}

// A control on screen repaints in its new font at once; one that is not is painted whole when it
// shows.
TEST_F(NativeToolkit, AControlOnScreenRepaintsInItsNewFont) {
    tk::TForm form;
    form.SetClientSize(200, 100);
    auto* edit = new tk::TEdit(&form);
    edit->SetBounds(10, 10, 100, 21);
    auto* spin = new tk::TSpinEdit(&form);
    spin->SetBounds(10, 40, 100, 21);
    const auto pending = [](HWND window) {
        RECT area{};
        return GetUpdateRect(window, &area, FALSE) != FALSE;
    };
    form.Show();
    for (tk::TWinControl* control : std::vector<tk::TWinControl*>{edit, spin}) {
        HWND window = control->Handle()->focus;
        ValidateRect(window, nullptr);
        control->SetFont(tk::TFont{"Arial", 13, true});
        EXPECT_TRUE(pending(window));
    }
}

// The dialog manager walks a form's child windows in their z-order: at the form's first show they
// stand in its tab order, whichever order they were made in.
TEST_F(NativeToolkit, TheChildWindowsStandInTheTabOrderWhenTheFormFirstShows) {
    const std::vector<std::vector<int>> tabOrders{{0, 1, 2}, {2, 1, 0}, {1, 2, 0}};
    for (const std::vector<int>& tabOrder : tabOrders) {
        SCOPED_TRACE(::testing::PrintToString(tabOrder));
        auto form = std::make_unique<tk::TForm>();
        form->SetClientSize(300, 100);
        std::vector<HWND> byTabOrder(tabOrder.size());
        for (std::size_t made = 0; made < tabOrder.size(); ++made) {
            auto* button = new tk::TButton(form.get());
            button->SetBounds(10 + 90 * static_cast<int>(made), 10, 75, 25);
            button->SetTabOrder(tabOrder[made]);
            byTabOrder[static_cast<std::size_t>(tabOrder[made])] = button->Handle()->window;
        }
        form->Show();
        std::vector<HWND> byZOrder;
        for (HWND child = GetWindow(tk::WindowOf(*form).Handle(), GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT))
            byZOrder.push_back(child);
        EXPECT_EQ(byZOrder, byTabOrder);
    }
}

// The form's window takes the controls' windows with it when it goes first: each control lets
// go of its window then, and has no stale handle to destroy later.
TEST_F(NativeToolkit, ControlsLetGoOfTheirWindowsWhenTheFormsWindowGoesFirst) {
    tk::TForm form;
    auto* edit = new tk::TEdit(&form);
    auto* memo = new tk::TMemo(&form);
    HWND editWindow = edit->Handle()->window;
    ASSERT_TRUE(DestroyWindow(form.Handle()->window.Handle()));
    EXPECT_FALSE(IsWindow(editWindow));
    EXPECT_EQ(edit->Handle()->window, nullptr);
    EXPECT_EQ(memo->Handle()->window, nullptr);
}

// The name screen readers read for a control, through Active Accessibility.
std::wstring AccessibleName(HWND window) {
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                          __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&accessible))))
        return L"(no accessible object)";
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    const HRESULT got = accessible->get_accName(self, &name);
    accessible->Release();
    if (FAILED(got) || name == nullptr)
        return L"(no name)";
    std::wstring text(name, SysStringLen(name));
    SysFreeString(name);
    return text;
}

TEST_F(NativeToolkit, NumberFieldsAndTheLogCarryTheirAccessibleNames) {
    tk::TForm form;
    auto* spin = new tk::TSpinEdit(&form);
    auto* memo = new tk::TMemo(&form);
    // Wine 8 keeps no annotated names: its IAccPropServices::SetHwndPropStr answers E_NOTIMPL,
    // and its EDIT's accessible object has no name to give.
    if (!tk::win32::SetAccessibleName(spin->Handle()->focus, "?"))
        GTEST_SKIP() << "the system keeps no accessible names given to a window";
    spin->SetAccessibleName("Vzdialenosť značiek (cm):");
    memo->SetAccessibleName("Záznam priemerov guľôčok");
    EXPECT_EQ(AccessibleName(spin->Handle()->focus), L"Vzdialenosť značiek (cm):");
    EXPECT_EQ(AccessibleName(memo->Handle()->focus), L"Záznam priemerov guľôčok");
    // A name given after a client asked reaches the next client.
    spin->SetAccessibleName("Dráha [cm]:");
    EXPECT_EQ(AccessibleName(spin->Handle()->focus), L"Dráha [cm]:");
}

// The settings dialog belongs to the bench, as a dialog to the window it was opened from; the
// bench going first leaves the dialog's window to its own form.
TEST_F(NativeToolkit, TheProgramsOtherFormsAreOwnedByItsMainForm) {
    auto bench = std::make_unique<tk::TForm>();
    tk::TForm dialog;
    dialog.SetBorderStyle(tk::TBorderStyle::bsDialog);
    ASSERT_EQ(application.MainForm(), bench.get());
    HWND benchWindow = bench->Handle()->window.Handle();
    HWND dialogWindow = dialog.Handle()->window.Handle();
    bench->Show();
    dialog.Show();
    EXPECT_EQ(GetWindow(dialogWindow, GW_OWNER), benchWindow);
    EXPECT_EQ(GetWindow(benchWindow, GW_OWNER), nullptr);
    EXPECT_EQ(GetWindowLongPtrW(dialogWindow, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
    dialog.Hide();
    bench.reset();
    EXPECT_TRUE(IsWindow(dialogWindow));
    EXPECT_EQ(GetWindow(dialogWindow, GW_OWNER), nullptr);
}

} // namespace
