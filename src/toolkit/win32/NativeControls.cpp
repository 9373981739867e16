#include "NativeControls.h"

#include "Accessible.h"
#include "ScreenReaderLibraries.h"
#include "Subclass.h"
#include "System.h"
#include "WideText.h"

#include <commctrl.h>
#include <objbase.h>
#include <oleacc.h>

#include <memory>

namespace tk::win32 {

HWND CreateButton(FormWindow& form, const std::string& caption, const RECT& layout,
                  std::function<void()> onClick) {
    HWND button = form.CreateChild(L"BUTTON", Wide(caption),
                                   WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, layout);
    form.OnCommand(button, [onClick = std::move(onClick)](WORD code) {
        if (code == BN_CLICKED && onClick)
            onClick();
    });
    return button;
}

HWND CreateEdit(FormWindow& form, const RECT& layout) {
    HWND edit = form.CreateChild(L"EDIT", L"", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                                 WS_EX_CLIENTEDGE, layout);
    SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
    return edit;
}

namespace {

constexpr UINT_PTR MemoSubclassId = 1;

// The multi-line EDIT asks the dialog manager for every key, and then, as a control of a
// dialog, hands Tab on to its parent as WM_NEXTDLGCTL (which a form's window does not know) and
// turns Escape into a WM_CLOSE of its parent (which would end the program). The log is a stop in
// the window's tab order like any other: Tab and Shift+Tab move on, Escape does nothing (the
// windows have no cancel button), and tabbing in selects nothing, so that typing after it does
// not replace the log. Enter, the arrows and typing stay with the log.
LRESULT OnMemoGetDlgCode(HWND memo, WPARAM wParam, LPARAM lParam) {
    LRESULT code = CallNextProcedure(memo, WM_GETDLGCODE, wParam, lParam);
    code &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_HASSETSEL);
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    if (message != nullptr && message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
        code |= DLGC_WANTMESSAGE; // a new line, not a press of a default button
    return code;
}

LRESULT OnMemoKey(HWND memo, UINT message, WPARAM wParam, LPARAM lParam) {
    // Escape reaches the log itself only past the dialog manager; it does nothing there either.
    if (wParam == VK_ESCAPE)
        return 0;
    return CallNextProcedure(memo, message, wParam, lParam);
}

LRESULT CALLBACK MemoProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR) {
    switch (message) {
    case WM_NCDESTROY: // the memo's last message: the subclass goes with it
        RemoveProcedure(window, &MemoProcedure, MemoSubclassId);
        return CallNextProcedure(window, message, wParam, lParam);
    case WM_GETDLGCODE:
        return OnMemoGetDlgCode(window, wParam, lParam);
    case WM_KEYDOWN:
    case WM_CHAR: // the Escape character has the key's number
        return OnMemoKey(window, message, wParam, lParam);
    default:
        return CallNextProcedure(window, message, wParam, lParam);
    }
}

std::wstring WithWindowsLineEnds(const std::string& text) {
    std::wstring wide;
    for (wchar_t c : Wide(text)) {
        if (c == L'\n')
            wide.push_back(L'\r');
        wide.push_back(c);
    }
    return wide;
}

} // namespace

HWND CreateMemo(FormWindow& form, const RECT& layout) {
    HWND memo = form.CreateChild(
        L"EDIT", L"", WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
        WS_EX_CLIENTEDGE, layout);
    SendMessageW(memo, EM_SETLIMITTEXT, 0, 0);
    AddProcedure(memo, &MemoProcedure, MemoSubclassId, 0);
    return memo;
}

namespace {

constexpr UINT_PTR NameSubclassId = 1;
// The window's name in waiting, found again by this property when it changes.
constexpr const wchar_t* NameProperty = L"Kalvorn.AccessibleName";

struct PendingName {
    std::string name;
    bool given = false;
};

LRESULT CALLBACK NameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR data) {
    auto* pending = reinterpret_cast<PendingName*>(data);
    if (message == WM_NCDESTROY) {
        RemoveProcedure(window, &NameProcedure, NameSubclassId);
        RemovePropW(window, NameProperty);
        std::unique_ptr<PendingName> gone(pending);
    } else if (message == WM_GETOBJECT && !pending->given) {
        // Given before the system's answer, which the client reads the name from.
        pending->given = true;
        try {
            SetAccessibleName(window, pending->name);
        } catch (...) {
            // No room to give it: the control goes unnamed, as where the system keeps no names.
        }
    }
    return CallNextProcedure(window, message, wParam, lParam);
}

} // namespace

void NameWhenAsked(HWND control, const std::string& name) {
    if (auto* pending = static_cast<PendingName*>(GetPropW(control, NameProperty))) {
        pending->name = name;
        if (pending->given)
            SetAccessibleName(control, name);
        return;
    }
    auto pending = std::make_unique<PendingName>(PendingName{name, false});
    if (SetPropW(control, NameProperty, pending.get()) == FALSE) {
        SetAccessibleName(control, name);
        return;
    }
    if (!AddProcedure(control, &NameProcedure, NameSubclassId,
                      reinterpret_cast<DWORD_PTR>(pending.get()))) {
        RemovePropW(control, NameProperty);
        SetAccessibleName(control, name);
        return;
    }
    static_cast<void>(pending.release()); // the window holds it until its last message
}

bool SetAccessibleName(HWND control, const std::string& name) {
    JoinCom(); // the annotation service is a COM object
    IAccPropServices* services = nullptr;
    if (FAILED(onDemand::CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                          IID_IAccPropServices,
                                          reinterpret_cast<void**>(&services))))
        return false;
    const HRESULT set = services->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT),
                                                 CHILDID_SELF, PROPID_ACC_NAME, Wide(name).c_str());
    services->Release();
    return SUCCEEDED(set);
}

std::string TextOf(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return Narrow(text);
}

void SetTextOf(HWND window, const std::string& text) {
    SetWindowTextW(window, Wide(text).c_str());
}

std::string MemoText(HWND memo) {
    std::string text = TextOf(memo);
    std::erase(text, '\r');
    return text;
}

void SetMemoText(HWND memo, const std::string& text) {
    SetWindowTextW(memo, WithWindowsLineEnds(text).c_str());
}

void AppendMemoLine(HWND memo, const std::string& line) {
    const int length = GetWindowTextLengthW(memo);
    const std::wstring text = (length > 0 ? L"\r\n" : L"") + WithWindowsLineEnds(line);
    SendMessageW(memo, EM_SETSEL, static_cast<WPARAM>(length), length);
    SendMessageW(memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

void ProcessMessage(MSG& message) {
    HWND active = GetActiveWindow();
    if (active != nullptr && FormWindow::IsForm(active) && IsDialogMessageW(active, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

int RunMessageLoop() {
    MSG message{};
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0)
            return static_cast<int>(message.wParam);
        if (got == -1)
            return 1;
        ProcessMessage(message);
    }
}

void EndMessageLoop(int exitCode) {
    PostQuitMessage(exitCode);
}

} // namespace tk::win32
