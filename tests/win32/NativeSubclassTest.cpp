// The procedures the toolkit puts in front of a control's own, kept by the program: the order in
// which they see a message, a message handed on more than once, a procedure given new data, and
// a procedure that takes itself off, also at the window's last message.

#include "toolkit/win32/Subclass.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

// What the procedures saw, in order: a letter a procedure, 'o' the window's own procedure.
std::string seen;
WNDPROC own = nullptr;

LRESULT CALLBACK Own(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP)
        seen += 'o';
    return CallWindowProcW(own, window, message, wParam, lParam);
}

// The procedure's letter comes as its data; WM_APP + 1 is handed on twice.
LRESULT CALLBACK Note(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                      DWORD_PTR data) {
    if (message == WM_APP || message == WM_APP + 1)
        seen += static_cast<char>(data);
    if (message == WM_APP + 1) {
        tk::win32::CallNextProcedure(window, WM_APP, wParam, lParam);
        return tk::win32::CallNextProcedure(window, WM_APP, wParam, lParam);
    }
    if (message == WM_APP + 2) // takes itself off, and the message goes on past it
        tk::win32::RemoveProcedure(window, &Note, id);
    if (message == WM_NCDESTROY) {
        seen += static_cast<char>(data);
        tk::win32::RemoveProcedure(window, &Note, id);
    }
    return tk::win32::CallNextProcedure(window, message, wParam, lParam);
}

class Subclass : public ::testing::Test {
protected:
    void SetUp() override {
        seen.clear();
        window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        own = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Own)));
    }
    void TearDown() override {
        if (IsWindow(window))
            DestroyWindow(window);
    }

    HWND window = nullptr;
};

TEST_F(Subclass, TheLastProcedurePutThereSeesAMessageFirstAndEachHandsItOn) {
    ASSERT_TRUE(tk::win32::AddProcedure(window, &Note, 1, 'a'));
    ASSERT_TRUE(tk::win32::AddProcedure(window, &Note, 2, 'b'));
    SendMessageW(window, WM_APP, 0, 0);
    EXPECT_EQ(seen, "bao");
    seen.clear();
    // b hands it on twice: the procedures after it see it twice, each time from where b is.
    SendMessageW(window, WM_APP + 1, 0, 0);
    EXPECT_EQ(seen, "baoao");
}

TEST_F(Subclass, AProcedurePutThereAgainGetsTheNewDataInItsPlace) {
    ASSERT_TRUE(tk::win32::AddProcedure(window, &Note, 1, 'a'));
    ASSERT_TRUE(tk::win32::AddProcedure(window, &Note, 2, 'b'));
    ASSERT_TRUE(tk::win32::AddProcedure(window, &Note, 1, 'c'));
    SendMessageW(window, WM_APP, 0, 0);
    EXPECT_EQ(seen, "bco");
}

TEST_F(Subclass, AProcedureThatTakesItselfOffLetsTheMessageGoOn) {
    ASSERT_TRUE(tk::win32::AddProcedure(window, &Note, 1, 'a'));
    ASSERT_TRUE(tk::win32::AddProcedure(window, &Note, 2, 'b'));
    SendMessageW(window, WM_APP + 2, 0, 0); // both take themselves off
    SendMessageW(window, WM_APP, 0, 0);
    EXPECT_EQ(seen, "o");
}

TEST_F(Subclass, TheWindowsLastMessageReachesEachProcedureAndTheChainGoesWithIt) {
    const std::size_t chains = tk::win32::WindowsWithProcedures();
    ASSERT_TRUE(tk::win32::AddProcedure(window, &Note, 1, 'a'));
    ASSERT_TRUE(tk::win32::AddProcedure(window, &Note, 2, 'b'));
    EXPECT_EQ(tk::win32::WindowsWithProcedures(), chains + 1);
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_EQ(seen, "ba");
    EXPECT_EQ(tk::win32::WindowsWithProcedures(), chains);
    // A window made afterwards, whatever handle it gets, starts with no procedures in front.
    HWND next = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(next, nullptr);
    seen.clear();
    SendMessageW(next, WM_APP, 0, 0);
    EXPECT_EQ(seen, "");
    ASSERT_TRUE(tk::win32::AddProcedure(next, &Note, 1, 'c'));
    SendMessageW(next, WM_APP, 0, 0);
    EXPECT_EQ(seen, "c");
    DestroyWindow(next);
}

} // namespace
