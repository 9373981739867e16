// What the page reports, back to the toolkit's objects: each exported function below is called
// by Glue.js with the address the object gave the page. Every one runs inside the handler guard:
// no C++ exception may reach the page's JavaScript.

#include "Native.h"
#include "Page.h"

#include "Backend.h"
#include "SpinText.h"
#include "Typing.h"
#include "toolkit/Application.h"
#include "toolkit/Controls.h"

#include <emscripten/emscripten.h>

#include <memory>
#include <utility>

namespace tk {

namespace {

template <class Fn> void Guarded(Fn&& fn) {
    if (Application != nullptr)
        Application->Guard(std::forward<Fn>(fn));
    else
        try {
            std::forward<Fn>(fn)();
        } catch (...) {
            // Nothing to report to before the application exists; the page must go on.
        }
}

template <class T> T* From(std::uintptr_t address) {
    return reinterpret_cast<T*>(address);
}

// Carries out the rule's verdict on a key; true when the page is to do nothing more with it.
bool Follow(TWinControl::Native& native, TTyping verdict) {
    switch (verdict) {
    case TTyping::Pass:
    case TTyping::Shortcut: // the browser's own shortcuts act; Control types nothing
        return false;
    case TTyping::Refuse:
        Beep();
        return true;
    case TTyping::Drop:
        return true;
    case TTyping::StepUp:
    case TTyping::StepDown:
        if (native.kind == TControlKind::SpinEdit)
            static_cast<TSpinEdit*>(native.control)->StepBy(verdict == TTyping::StepUp ? 1 : -1);
        return true;
    }
    return true;
}

void DoStep(TWinControl::Native& native, int which, const TStepRepeat::Action& action) {
    switch (action.Timer) {
    case TStepRepeat::TimerChange::Keep:
        break;
    case TStepRepeat::TimerChange::Start:
        kv_step_timer(native.element, which, action.DelayMs);
        break;
    case TStepRepeat::TimerChange::Stop:
        kv_step_timer(native.element, which, -1);
        break;
    }
    if (action.Step) {
        // The press moves the focus into this field first, which leaves the field that had it.
        native.control->SetFocus();
        static_cast<TSpinEdit*>(native.control)->StepBy(which == 0 ? 1 : -1);
    }
}

} // namespace

namespace backend {

TTimer::Native* CreateTimer(TTimer& timer) {
    auto native = std::make_unique<TTimer::Native>();
    native->id = kv_timer_create(web::Address(&timer));
    return native.release();
}

void Destroy(TTimer::Native* timer) {
    if (timer != nullptr)
        kv_timer_destroy(timer->id);
    std::default_delete<TTimer::Native>()(timer);
}

bool StartSystemTimer(TTimer::Native& timer, int periodMs) {
    return kv_timer_start(timer.id, periodMs) != 0;
}

void StopSystemTimer(TTimer::Native& timer) {
    kv_timer_stop(timer.id);
}

} // namespace backend

} // namespace tk

using tk::From;
using tk::Guarded;

extern "C" {

EMSCRIPTEN_KEEPALIVE void kv_form_activated(std::uintptr_t form) {
    Guarded([&] { From<tk::TForm::Native>(form)->form->WindowActivated(); });
}

EMSCRIPTEN_KEEPALIVE void kv_form_close(std::uintptr_t form) {
    Guarded([&] { From<tk::TForm::Native>(form)->form->CloseRequested(); });
}

EMSCRIPTEN_KEEPALIVE void kv_form_moved(std::uintptr_t form) {
    Guarded([&] { From<tk::TForm::Native>(form)->form->WindowMoved(); });
}

EMSCRIPTEN_KEEPALIVE void kv_form_quiet_over(std::uintptr_t form) {
    Guarded([&] { From<tk::TForm::Native>(form)->form->QuietPeriodOver(); });
}

EMSCRIPTEN_KEEPALIVE void kv_form_paint(std::uintptr_t form) {
    Guarded([&] { tk::web::PaintPending(*From<tk::TForm::Native>(form)); });
}

EMSCRIPTEN_KEEPALIVE void kv_form_exposed(std::uintptr_t form) {
    Guarded([&] { tk::web::Expose(*From<tk::TForm::Native>(form)); });
}

EMSCRIPTEN_KEEPALIVE void kv_button_click(std::uintptr_t control) {
    Guarded([&] {
        auto* native = From<tk::TWinControl::Native>(control);
        if (native->kind == tk::TControlKind::Button)
            static_cast<tk::TButton*>(native->control)->Click();
    });
}

// keyName: 0 other, 1 Enter, 2 Up, 3 Down. Returns 1 when the page is to do nothing more.
EMSCRIPTEN_KEEPALIVE int kv_key(std::uintptr_t control, int keyName, const char* text,
                                int accelerator, int shortcut) {
    int handled = 1; // a key the rules could not judge is not typed
    Guarded([&] {
        auto& native = *From<tk::TWinControl::Native>(control);
        tk::TKeyStroke key;
        key.Text = text;
        key.Accelerator = accelerator != 0;
        key.Shortcut = shortcut != 0;
        key.Key = keyName == 1   ? tk::TKeyName::Enter
                  : keyName == 2 ? tk::TKeyName::Up
                  : keyName == 3 ? tk::TKeyName::Down
                                 : tk::TKeyName::Other;
        switch (native.kind) {
        case tk::TControlKind::Button:
            // Enter presses the focused button (the browser's own Enter would press it on
            // its own terms); Space is the button's own.
            if (key.Key == tk::TKeyName::Enter) {
                if (tk::PressesButton(key))
                    static_cast<tk::TButton*>(native.control)->Click();
                handled = 1;
            } else {
                handled = key.Accelerator && !key.Text.empty() ? 1 : 0;
            }
            break;
        case tk::TControlKind::Edit:
        case tk::TControlKind::Memo:
            handled = tk::Follow(native, tk::EditTyping(key)) ? 1 : 0;
            break;
        case tk::TControlKind::SpinEdit:
            handled =
                tk::Follow(native, tk::NumberFieldTyping(key, tk::DecimalSeparator())) ? 1 : 0;
            break;
        }
    });
    return handled;
}

// Text that reached a number field without a key of its own; 0 refuses it, with the beep.
EMSCRIPTEN_KEEPALIVE int kv_accepts(const char* text) {
    int accepts = 0;
    Guarded([&] {
        accepts = tk::NumberFieldAccepts(text, tk::DecimalSeparator()) ? 1 : 0;
        if (accepts == 0)
            tk::Beep();
    });
    return accepts;
}

// target: 0 nowhere, 1 another control of the same window, 2 the window itself, 3 elsewhere.
EMSCRIPTEN_KEEPALIVE void kv_spin_focus_out(std::uintptr_t control, int target) {
    Guarded([&] {
        const auto where = target == 1   ? tk::TFocusTarget::AnotherControl
                           : target == 2 ? tk::TFocusTarget::TheWindowItself
                           : target == 3 ? tk::TFocusTarget::AnotherWindow
                                         : tk::TFocusTarget::Nowhere;
        if (tk::LeavesTheField(where))
            static_cast<tk::TSpinEdit*>(From<tk::TWinControl::Native>(control)->control)->Leave();
    });
}

// which: 0 up, 1 down; event: 0 pressed, 1 the repeat's timer ran out, 2 released.
EMSCRIPTEN_KEEPALIVE void kv_spin_step(std::uintptr_t control, int which, int event, int over) {
    Guarded([&] {
        auto& native = *From<tk::TWinControl::Native>(control);
        tk::TStepRepeat& rule = native.repeat[which == 0 ? 0 : 1];
        const tk::TStepRepeat::Action action = event == 0   ? rule.Pressed()
                                               : event == 1 ? rule.TimerElapsed(over != 0)
                                                            : rule.Released();
        tk::DoStep(native, which == 0 ? 0 : 1, action);
    });
}

EMSCRIPTEN_KEEPALIVE void kv_timer_elapsed(std::uintptr_t timer) {
    Guarded([&] { From<tk::TTimer>(timer)->Elapsed(); });
}

EMSCRIPTEN_KEEPALIVE void kv_locale_changed() {
    Guarded([] { tk::RefreshDecimalSeparator(); });
}

} // extern "C"
