#pragma once
// Keys as the program's message loop gets them from the system: a press and a release posted to
// the focused window, then every message that follows from them handled by the loop's own step
// (the active form's dialog manager first).

#include "toolkit/win32/NativeControls.h"

#include <windows.h>

namespace tk::win32::testing {

// Handles what is queued, as the message loop would.
inline void ProcessPending() {
    MSG message{};
    for (int i = 0; i < 1000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i)
        ProcessMessage(message);
}

// Holds Shift, or lets it go, for the thread's keyboard state, which the dialog manager reads.
inline void SetShift(bool down) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    keys[VK_LSHIFT] = keys[VK_SHIFT];
    SetKeyboardState(keys);
}

inline void PressKey(WPARAM key, bool shift = false) {
    SetShift(shift);
    HWND focus = GetFocus();
    const auto scan = static_cast<LPARAM>(MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC))
                      << 16;
    PostMessageW(focus, WM_KEYDOWN, key, scan | 1);
    PostMessageW(focus, WM_KEYUP, key, scan | 1 | (LPARAM{1} << 30) | (LPARAM{1} << 31));
    ProcessPending();
    SetShift(false);
}

} // namespace tk::win32::testing
