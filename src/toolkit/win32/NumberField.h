#pragma once
// The number field on the Windows API: an EDIT with two step buttons at its right end. The EDIT
// is subclassed for what Windows lacks: the typing filter (with the system beep), Up and Down,
// and leaving the field. Pasting goes to the EDIT unfiltered; Alt+key stays with the dialog
// manager (WM_SYSCHAR), which never types.
//
// The rules on the value belong to the owner (NumberFieldHost); the field only says when to
// step and when the user left it.

#include "Handles.h"

#include <functional>
#include <memory>
#include <string>

namespace tk::win32 {

class FormWindow;

class NumberFieldHost {
public:
    virtual ~NumberFieldHost() = default;

    virtual void StepBy(int direction) = 0;
    // The focus went to another control of the same window: the field is left. Deactivating,
    // hiding or closing the window is not leaving.
    virtual void Leave() = 0;
    // The user's decimal separator, which the typing filter lets through.
    virtual std::string DecimalSeparator() const = 0;
    virtual void Beep() = 0;
};

class NumberField {
public:
    NumberField(FormWindow& form, NumberFieldHost& host, const RECT& layout);
    NumberField(const NumberField&) = delete;
    NumberField& operator=(const NumberField&) = delete;
    ~NumberField();

    // Null once the EDIT went with the form's window.
    HWND Edit() const { return edit_; }
    // The field's bounds, step buttons included, in layout units.
    void SetBounds(const RECT& layout);
    void SetFont(HFONT font);
    std::string Text() const;
    void SetText(const std::string& text);
    // Whether the step button (+1 up, -1 down) waits for its repeat timer, for the tests, which
    // make the repeat due instead of waiting for it.
    bool StepRepeatPending(int direction) const;

private:
    static LRESULT CALLBACK EditProcedure(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR id, DWORD_PTR self);
    LRESULT EditMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnChar(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
    LRESULT OnKillFocus(HWND next);
    LRESULT OnImeComposition(WPARAM wParam, LPARAM lParam);
    void PlaceButtons();
    void DestroyEdit();

    class StepButton;
    friend class StepButton;
    void PressStep(int direction);

    FormWindow& form_;
    NumberFieldHost& host_;
    RECT layout_;
    HWND edit_ = nullptr; // a child of the form
    std::unique_ptr<StepButton> up_;
    std::unique_ptr<StepButton> down_;
    wchar_t highSurrogate_ = 0;
};

} // namespace tk::win32
