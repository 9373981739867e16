#pragma once
// The Windows back end's native objects behind the portable classes; toolkit-internal.

#include "Accessible.h"
#include "FormWindow.h"
#include "Handles.h"
#include "NumberField.h"
#include "System.h"

#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/Timer.h"

#include <memory>
#include <vector>

namespace tk {

// The form's window, and what the window tells the form; what screen readers are told of the
// form's painted controls.
struct TForm::Native final : win32::FormHost, win32::AccessibleParts {
    explicit Native(TForm& owner);
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;
    ~Native() override = default;

    void PaintGraphics(HDC dc, const RECT& area) override;
    void Activated() override { form.WindowActivated(); }
    void Painted() override { form.WindowPainted(); }
    void Moved() override { form.WindowMoved(); }
    void QuietPeriodOver() override { form.QuietPeriodOver(); }
    void CloseRequested() override { form.CloseRequested(); }
    void Hidden() override { form.WindowHidden(); }
    void RegionalSettingsChanged() override;
    void DpiChanged() override;
    LRESULT AccessibleObject(WPARAM flags, LPARAM objectId) override {
        return accessibility.Answer(flags, objectId);
    }

    // The painted controls as screen readers meet them, numbered in the order they are painted.
    long PartCount() const override;
    bool Part(long index, win32::AccessiblePart& part) const override;
    // The control's number among them; -1 for none.
    long PartIndex(const TGraphicControl& control) const;

    TForm& form;
    win32::FormWindow window;
    win32::FormAccessibility accessibility;
};

// A child window of the form's window, which destroys it; the control destroys it earlier when
// it goes first.
struct TWinControl::Native {
    // The form's window, the control's parent.
    win32::FormWindow* form = nullptr;
    HWND window = nullptr;
    // The window that takes the keyboard focus for the control.
    HWND focus = nullptr;
    win32::UniqueFont font;
    // Memos keep their lines with Windows' line ends.
    bool memo = false;
    // Number fields only: the rules' side, then the EDIT with its step buttons, which uses it.
    std::unique_ptr<win32::NumberFieldHost> fieldHost;
    std::unique_ptr<win32::NumberField> field;
};

namespace backend {
// From now on the control forgets its window when the window goes, with the form's window or
// on its own. (Number fields do so themselves.)
void ForgetWindowWhenGone(TWinControl::Native& control);
} // namespace backend

struct TTimer::Native {
    win32::SystemTimer timer;
};

struct TApplication::Native {};

struct TPaintContext {
    HDC dc;
    const win32::FormWindow& window;
    win32::GdiCache& gdi;
};

inline RECT ToRECT(const TRect& r) {
    return RECT{r.Left, r.Top, r.Left + r.Width, r.Top + r.Height};
}

inline win32::FormWindow& WindowOf(const TForm& form) {
    return form.Handle()->window;
}

} // namespace tk
