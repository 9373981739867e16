#include "NumberField.h"

#include "Accessible.h"
#include "FormWindow.h"
#include "Gdi.h"
#include "Subclass.h"
#include "System.h"
#include "WideText.h"

#include "SpinText.h"
#include "StepRepeat.h"
#include "Typing.h"

#include <commctrl.h>
#include <imm.h>

#include <stdexcept>

namespace tk::win32 {

namespace {

constexpr wchar_t StepClass[] = L"KalvornStepButton";
constexpr UINT_PTR RepeatTimer = 1;
constexpr UINT_PTR SubclassId = 1;

bool Held(int key) {
    return GetKeyState(key) < 0;
}

} // namespace

// ---- StepButton -------------------------------------------------------------------------------

// Steps while it is held down, by the rule of StepRepeat.h. It never takes the focus: the press
// puts the focus into the field, which leaves the control that had it.
class NumberField::StepButton {
public:
    StepButton(NumberField& field, int direction) : field_(field), direction_(direction) {
        static const ATOM registered = [] {
            WNDCLASSEXW windowClass{};
            windowClass.cbSize = sizeof windowClass;
            windowClass.lpfnWndProc = &StepButton::Procedure;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            windowClass.lpszClassName = StepClass;
            return RegisterClassExW(&windowClass);
        }();
        static_cast<void>(registered);
        // The window's text is what screen readers call it.
        window_ =
            CreateWindowExW(0, StepClass, Wide(direction > 0 ? StepUpName : StepDownName).c_str(),
                            WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, GetParent(field.edit_), nullptr,
                            GetModuleHandleW(nullptr), this);
        if (window_ == nullptr)
            throw std::runtime_error("Cannot create a control");
    }

    StepButton(const StepButton&) = delete;
    StepButton& operator=(const StepButton&) = delete;
    ~StepButton() {
        if (window_ != nullptr) { // not gone with the form's window already
            SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
            DestroyWindow(window_);
        }
    }

    HWND Window() const { return window_; }
    bool RepeatPending() const { return repeatPending_; }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE)
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(
                                  reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams));
        auto* self = reinterpret_cast<StepButton*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self == nullptr)
            return DefWindowProcW(window, message, wParam, lParam);
        if (message == WM_NCDESTROY) {
            // Gone with the form's window: the button's handle is not to be used again.
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            self->window_ = nullptr;
            return DefWindowProcW(window, message, wParam, lParam);
        }
        // Whatever is thrown ends the message here, as in the form's window.
        LRESULT result = 0;
        bool handled = true;
        Guard([&] { handled = self->Dispatch(message, wParam, lParam, result); });
        return handled ? result : DefWindowProcW(window, message, wParam, lParam);
    }

    bool Dispatch(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        switch (message) {
        case WM_GETOBJECT:
            // The system takes a window of this class for a bare client area.
            result = AnswerAsPushButton(window_, wParam, lParam);
            return result != 0;
        case WM_MOUSEACTIVATE:
            result = MA_ACTIVATE;
            return true;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            OnPress();
            return true;
        case WM_MOUSEMOVE:
            OnMouseMove(
                POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            return true;
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED:
            OnRelease();
            return true;
        case WM_TIMER:
            OnRepeat();
            return true;
        case WM_PAINT:
            OnPaint();
            return true;
        default:
            return false;
        }
    }

    void OnPress() {
        SetCapture(window_);
        inside_ = true;
        InvalidateRect(window_, nullptr, FALSE);
        const TStepRepeat::Action action = rule_.Pressed();
        Do(action);
        if (action.Step)
            field_.PressStep(direction_);
    }

    void OnMouseMove(POINT at) {
        if (!rule_.Down())
            return;
        RECT area{};
        GetClientRect(window_, &area);
        const bool inside = PtInRect(&area, at) != FALSE;
        if (inside != inside_) {
            inside_ = inside;
            InvalidateRect(window_, nullptr, FALSE);
        }
    }

    void OnRelease() {
        if (!rule_.Down())
            return;
        Do(rule_.Released());
        if (GetCapture() == window_)
            ReleaseCapture();
        InvalidateRect(window_, nullptr, FALSE);
    }

    void OnRepeat() {
        const TStepRepeat::Action action = rule_.TimerElapsed(inside_);
        Do(action);
        if (action.Step)
            field_.host_.StepBy(direction_);
    }

    void Do(const TStepRepeat::Action& action) {
        switch (action.Timer) {
        case TStepRepeat::TimerChange::Keep:
            break;
        case TStepRepeat::TimerChange::Start:
            repeatPending_ =
                SetTimer(window_, RepeatTimer, static_cast<UINT>(action.DelayMs), nullptr) != 0;
            break;
        case TStepRepeat::TimerChange::Stop:
            KillTimer(window_, RepeatTimer);
            repeatPending_ = false;
            break;
        }
    }

    void OnPaint() {
        const PaintDC dc(window_);
        RECT area{};
        GetClientRect(window_, &area);
        DrawFrameControl(dc.Get(), &area, DFC_SCROLL,
                         (direction_ > 0 ? DFCS_SCROLLUP : DFCS_SCROLLDOWN) |
                             (rule_.Down() && inside_ ? DFCS_PUSHED : 0u));
    }

    NumberField& field_;
    int direction_;
    HWND window_ = nullptr; // a child of the form beside the field's EDIT
    TStepRepeat rule_;
    bool inside_ = false;
    // Windows cannot be asked whether a timer runs.
    bool repeatPending_ = false;
};

// ---- NumberField ------------------------------------------------------------------------------

NumberField::NumberField(FormWindow& form, NumberFieldHost& host, const RECT& layout)
    : form_(form), host_(host), layout_(layout) {
    edit_ = form.CreateChild(L"EDIT", L"", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                             WS_EX_CLIENTEDGE, layout);
    // A field that cannot be made whole leaves nothing behind: the step buttons already made go
    // with their holders, the EDIT here. It is subclassed last, once nothing can fail.
    try {
        up_ = std::make_unique<StepButton>(*this, +1);
        down_ = std::make_unique<StepButton>(*this, -1);
    } catch (...) {
        DestroyEdit();
        throw;
    }
    // Whatever is pasted arrives whole: without this an EDIT keeps 32,767 characters.
    SendMessageW(edit_, EM_SETLIMITTEXT, 0, 0);
    AddProcedure(edit_, &NumberField::EditProcedure, SubclassId, reinterpret_cast<DWORD_PTR>(this));
    PlaceButtons();
}

NumberField::~NumberField() {
    DestroyEdit();
}

void NumberField::DestroyEdit() {
    if (edit_ != nullptr) { // not gone with the form's window already
        // First, so that no message of the EDIT's end reaches the rules, which are going.
        RemoveProcedure(edit_, &NumberField::EditProcedure, SubclassId);
        form_.ForgetChild(edit_);
        DestroyWindow(edit_);
        edit_ = nullptr;
    }
}

void NumberField::SetBounds(const RECT& layout) {
    layout_ = layout;
    PlaceButtons();
}

void NumberField::PlaceButtons() {
    // The EDIT, and the step buttons beside it at the right end of the field's bounds, one
    // above the other. (Inside the EDIT they would be painted over: an EDIT draws through its
    // parent's clipping, not its own.)
    const int stepLeft = layout_.right - StepButtonWidth;
    const int middle = layout_.top + (layout_.bottom - layout_.top) / 2;
    form_.MoveChild(edit_, RECT{layout_.left, layout_.top, stepLeft, layout_.bottom});
    form_.MoveChild(up_->Window(), RECT{stepLeft, layout_.top, layout_.right, middle});
    form_.MoveChild(down_->Window(), RECT{stepLeft, middle, layout_.right, layout_.bottom});
}

void NumberField::SetFont(HFONT font) {
    HandFont(edit_, font);
}

std::string NumberField::Text() const {
    const int length = GetWindowTextLengthW(edit_);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(edit_, text.data(), length + 1)));
    return Narrow(text);
}

void NumberField::SetText(const std::string& text) {
    SetWindowTextW(edit_, Wide(text).c_str());
}

bool NumberField::StepRepeatPending(int direction) const {
    return (direction > 0 ? up_ : down_)->RepeatPending();
}

void NumberField::PressStep(int direction) {
    // The click moves the focus into this field first, which leaves the field that had it.
    if (GetFocus() != edit_)
        SetFocus(edit_);
    host_.StepBy(direction);
}

LRESULT CALLBACK NumberField::EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR, DWORD_PTR self) {
    auto* field = reinterpret_cast<NumberField*>(self);
    if (message == WM_NCDESTROY) {
        // The EDIT's last message, when it goes with the form's window before the field goes:
        // the subclass ends with it, and the field no longer holds its handle.
        RemoveProcedure(window, &NumberField::EditProcedure, SubclassId);
        field->edit_ = nullptr;
        return CallNextProcedure(window, message, wParam, lParam);
    }
    // Whatever is thrown ends the message here: a key the filter did not judge is not typed.
    LRESULT result = 0;
    Guard([&] { result = field->EditMessage(message, wParam, lParam); });
    return result;
}

LRESULT NumberField::EditMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CHAR:
        return OnChar(wParam, lParam);
    case WM_KEYDOWN:
        return OnKeyDown(wParam, lParam);
    case WM_GETDLGCODE:
        return OnGetDlgCode(wParam, lParam);
    case WM_KILLFOCUS:
        return OnKillFocus(reinterpret_cast<HWND>(wParam));
    case WM_IME_COMPOSITION:
        return OnImeComposition(wParam, lParam);
    default:
        return CallNextProcedure(edit_, message, wParam, lParam);
    }
}

LRESULT NumberField::OnChar(WPARAM wParam, LPARAM lParam) {
    const auto unit = static_cast<wchar_t>(wParam);
    // A character outside the basic plane comes in two messages; it is judged whole.
    if (IS_HIGH_SURROGATE(unit)) {
        highSurrogate_ = unit;
        return 0;
    }
    std::wstring typed;
    if (IS_LOW_SURROGATE(unit) && highSurrogate_ != 0)
        typed.push_back(highSurrogate_);
    highSurrogate_ = 0;
    typed.push_back(unit);

    TKeyStroke key;
    key.Text = Narrow(typed);
    // WM_CHAR never carries Alt: Alt+key arrives as WM_SYSCHAR. AltGr is Ctrl+Alt on Windows
    // and types characters, so Control alone is a shortcut.
    key.Shortcut = Held(VK_CONTROL) && !Held(VK_MENU);
    switch (NumberFieldTyping(key, host_.DecimalSeparator())) {
    case TTyping::Pass:
        for (wchar_t part : typed)
            CallNextProcedure(edit_, WM_CHAR, part, lParam);
        return 0;
    case TTyping::Refuse:
        host_.Beep();
        return 0;
    case TTyping::Drop:
    case TTyping::Shortcut: // the EDIT's shortcuts act on WM_KEYDOWN, not on this character
    case TTyping::StepUp:   // the arrows act on WM_KEYDOWN; they type no character
    case TTyping::StepDown:
        return 0;
    }
    return 0;
}

LRESULT NumberField::OnImeComposition(WPARAM wParam, LPARAM lParam) {
    // An input method may hand the EDIT its result string whole, past WM_CHAR: the same filter
    // applies to it. The composition still going on is not the field's text and stays.
    if ((lParam & GCS_RESULTSTR) != 0) {
        std::wstring result;
        if (HIMC context = ImmGetContext(edit_); context != nullptr) {
            const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
            if (bytes > 0) {
                result.resize(static_cast<std::size_t>(bytes) / sizeof(wchar_t));
                ImmGetCompositionStringW(context, GCS_RESULTSTR, result.data(),
                                         static_cast<DWORD>(bytes));
            }
            ImmReleaseContext(edit_, context);
        }
        if (!result.empty() && !NumberFieldAccepts(Narrow(result), host_.DecimalSeparator())) {
            host_.Beep();
            lParam &= ~static_cast<LPARAM>(GCS_RESULTSTR | GCS_RESULTREADSTR | GCS_RESULTCLAUSE |
                                           GCS_RESULTREADCLAUSE);
        }
    }
    return CallNextProcedure(edit_, WM_IME_COMPOSITION, wParam, lParam);
}

LRESULT NumberField::OnKeyDown(WPARAM wParam, LPARAM lParam) {
    // The arrows act as keys; Enter and everything typed come as characters (OnChar). With Alt,
    // the arrows are system keys (WM_SYSKEYDOWN) and never arrive here; Ctrl+Alt is AltGr on
    // Windows, which the rules take for no modifier, as on every back end.
    if (wParam == VK_UP || wParam == VK_DOWN) {
        TKeyStroke key;
        key.Key = wParam == VK_UP ? TKeyName::Up : TKeyName::Down;
        key.Shortcut = Held(VK_CONTROL) && !Held(VK_MENU);
        switch (NumberFieldTyping(key, host_.DecimalSeparator())) {
        case TTyping::StepUp:
            host_.StepBy(+1);
            return 0;
        case TTyping::StepDown:
            host_.StepBy(-1);
            return 0;
        default:
            return 0;
        }
    }
    return CallNextProcedure(edit_, WM_KEYDOWN, wParam, lParam);
}

LRESULT NumberField::OnGetDlgCode(WPARAM wParam, LPARAM lParam) {
    LRESULT code = CallNextProcedure(edit_, WM_GETDLGCODE, wParam, lParam);
    // Enter comes to the field, whose filter refuses it with the beep, instead of going to the
    // dialog manager as a press of a default button.
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    if (message != nullptr && message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
        code |= DLGC_WANTMESSAGE;
    return code | DLGC_WANTARROWS;
}

LRESULT NumberField::OnKillFocus(HWND next) {
    const LRESULT result =
        CallNextProcedure(edit_, WM_KILLFOCUS, reinterpret_cast<WPARAM>(next), 0);
    HWND form = GetAncestor(edit_, GA_ROOT);
    const TFocusTarget target = next == nullptr                      ? TFocusTarget::Nowhere
                                : next == form                       ? TFocusTarget::TheWindowItself
                                : GetAncestor(next, GA_ROOT) == form ? TFocusTarget::AnotherControl
                                                                     : TFocusTarget::AnotherWindow;
    if (LeavesTheField(target))
        host_.Leave();
    return result;
}

} // namespace tk::win32
