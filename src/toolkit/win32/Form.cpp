// Forms and windowed controls on the Windows API: the form's window (FormWindow) and the
// controls' child windows, which the form's window destroys with itself.

#include "Gdi.h"
#include "Native.h"

#include "Backend.h"
#include "FirstActivation.h"

namespace tk {

// ---- TForm::Native: what the window tells the form ----------------------------------------------

void TForm::Native::PaintGraphics(HDC dc, const RECT& area) {
    TPaintContext context{dc, window};
    for (const TGraphicControl* control : form.GraphicControls()) {
        const RECT bounds = window.Scale(ToRECT(control->BoundsRect()));
        RECT overlap{};
        if (IntersectRect(&overlap, &bounds, &area) != FALSE)
            control->Paint(context);
    }
}

void TForm::Native::RegionalSettingsChanged() {
    RefreshDecimalSeparator();
}

void TForm::Native::DpiChanged() {
    // The layout is in 96-dpi pixels: the controls go to their places and fonts at the new dpi.
    for (TWinControl* control : form.TabOrdered()) {
        control->SetBounds(control->Left(), control->Top(), control->Width(), control->Height());
        control->SetFont(control->Font());
    }
}

namespace backend {

// ---- Forms ------------------------------------------------------------------------------------

TForm::Native* CreateForm(TForm& form) {
    return std::make_unique<TForm::Native>(form).release();
}

void Destroy(TForm::Native* form) {
    std::default_delete<TForm::Native>()(form); // the window takes the child windows with it
}

void SetCaption(TForm::Native& form, const std::string& caption) {
    form.window.SetCaption(caption);
}

std::string Caption(const TForm::Native& form) {
    return form.window.Caption();
}

// Windows puts a window where it is asked, frame included, and never moves it on its own: the
// position given before the first show is the placement, and the user's moves stand.
void SetPosition(TForm::Native& form, int left, int top) {
    form.window.SetPosition(left, top);
}

void SetOuterSize(TForm::Native& form, int width, int height) {
    form.window.SetOuterSize(width, height);
}

void SetClientSize(TForm::Native& form, int width, int height) {
    form.window.SetClientSize(width, height);
}

void SetBorderStyle(TForm::Native& form, TBorderStyle style) {
    form.window.SetFrameStyle(style == TBorderStyle::bsDialog ? win32::FrameStyle::Dialog
                                                              : win32::FrameStyle::Single);
}

void ColorChanged(TForm::Native& form) {
    form.window.SetBackground(form.form.Color());
}

void Show(TForm::Native& form, TWinControl* focusFirst) {
    form.window.Show(focusFirst != nullptr && focusFirst->Handle() != nullptr
                         ? focusFirst->Handle()->focus
                         : nullptr);
}

void Hide(TForm::Native& form) {
    form.window.Hide();
}

bool Visible(const TForm::Native& form) {
    return form.window.Visible();
}

void Activate(TForm::Native& form) {
    form.window.Activate();
}

void ApplyTabOrder(TForm::Native&, const std::vector<TWinControl*>& byOrder) {
    // The dialog manager walks the children in their z-order.
    HWND previous = HWND_TOP;
    for (const TWinControl* control : byOrder) {
        if (control->Handle() == nullptr || control->Handle()->focus == nullptr)
            continue;
        HWND window = control->Handle()->focus;
        SetWindowPos(window, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = window;
    }
}

void InvalidateOwn(TForm::Native& form, const TRect& area) {
    form.window.Invalidate(ToRECT(area));
}

void RepaintPending(TForm::Native& form) {
    form.window.RepaintPending();
}

void StartQuietPeriod(TForm::Native& form) {
    form.window.StartQuietPeriod(static_cast<UINT>(TFirstActivation::QuietPeriod.count()));
}

void Stroke(TForm::Native& form, TPoint from, TPoint to, TColor color) {
    // Straight onto the window: the form's next repaint of the area removes it.
    form.window.Stroke(POINT{from.X, from.Y}, POINT{to.X, to.Y}, color);
}

// ---- Windowed controls --------------------------------------------------------------------------

void Destroy(TWinControl::Native* control) {
    std::unique_ptr<TWinControl::Native> owned(control);
    // While the child window exists, so does the form's window: a form destroys its window
    // before its controls go.
    if (owned->field == nullptr && owned->form != nullptr && IsWindow(owned->window)) {
        owned->form->ForgetChild(owned->window);
        DestroyWindow(owned->window);
    }
}

void SetBounds(TWinControl::Native& control, const TRect& bounds) {
    if (control.field != nullptr)
        control.field->SetBounds(ToRECT(bounds));
    else
        control.form->MoveChild(control.window, ToRECT(bounds));
}

void SetFont(TWinControl::Native& control, const TFont& font) {
    control.font = win32::CreateLayoutFont(font, control.form->Dpi());
    if (control.field != nullptr)
        control.field->SetFont(control.font.Get());
    else
        SendMessageW(control.window, WM_SETFONT, reinterpret_cast<WPARAM>(control.font.Get()),
                     TRUE);
}

void SetFocus(TWinControl::Native& control) {
    if (control.focus != nullptr)
        ::SetFocus(control.focus);
}

bool Focused(const TWinControl::Native& control) {
    return control.focus != nullptr && GetFocus() == control.focus;
}

void SetAccessibleName(TWinControl::Native&, const std::string&) {
    // Windows' screen readers name a button by its caption, but an EDIT by a STATIC window
    // before it, and the labels here are painted by the form, not windows: the fields have no
    // accessible name on Windows.
}

} // namespace backend
} // namespace tk
