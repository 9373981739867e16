// Forms and windowed controls on the Windows API: the form's window (FormWindow) and the
// controls' child windows, which the form's window destroys with itself.

#include "Gdi.h"
#include "Native.h"
#include "NativeControls.h"
#include "Subclass.h"
#include "WideText.h"

#include "Backend.h"
#include "FirstActivation.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

namespace tk {

// ---- TForm::Native: what the window tells the form ----------------------------------------------

TForm::Native::Native(TForm& owner)
    : form(owner), window(*this, win32::FrameStyle::Single), accessibility(window.Handle(), *this) {
}

void TForm::Native::PaintGraphics(HDC dc, const RECT& area) {
    TPaintContext context{dc, window, window.Gdi()};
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
    // The layout is in 96-dpi pixels: the controls go to their places and fonts at the new dpi,
    // and the labels are measured at it.
    for (TWinControl* control : form.TabOrdered()) {
        control->SetBounds(control->Left(), control->Top(), control->Width(), control->Height());
        control->SetFont(control->Font());
    }
    form.ScaleChanged();
}

long TForm::Native::PartCount() const {
    return static_cast<long>(form.GraphicControls().size());
}

bool TForm::Native::Part(long index, win32::AccessiblePart& part) const {
    const std::vector<TGraphicControl*>& graphics = form.GraphicControls();
    if (index < 0 || static_cast<std::size_t>(index) >= graphics.size())
        return false;
    const TGraphicControl* control = graphics[static_cast<std::size_t>(index)];
    part.name = win32::Wide(control->AccessibleName());
    part.text = control->IsText();
    part.bounds = window.Scale(ToRECT(control->BoundsRect()));
    return true;
}

long TForm::Native::PartIndex(const TGraphicControl& control) const {
    const std::vector<TGraphicControl*>& graphics = form.GraphicControls();
    const auto found = std::find(graphics.begin(), graphics.end(), &control);
    return found == graphics.end() ? -1 : static_cast<long>(found - graphics.begin());
}

namespace backend {

// ---- Forms ------------------------------------------------------------------------------------

TForm::Native* CreateForm(TForm& form, TForm::Native* owner) {
    auto native = std::make_unique<TForm::Native>(form);
    // As a dialog belongs to the window that opened it: no task bar button of its own, kept
    // above its owner, minimized with it.
    if (owner != nullptr)
        native->window.SetOwner(owner->window.Handle());
    return native.release();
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

void Show(TForm::Native& form, const TFirstShow* first) {
    HWND focus = nullptr;
    if (first != nullptr) {
        // Windows puts a window where it is asked, frame included, and never moves it on its
        // own: the first show's position is the placement, and the user's moves stand.
        if (first->Position)
            form.window.SetPosition(first->Position->X, first->Position->Y);
        if (first->Focus != nullptr && first->Focus->Handle() != nullptr)
            focus = first->Focus->Handle()->focus;
    }
    form.window.Show(focus);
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
        // Most often the windows were made in that order and are in it already; a move in the
        // z-order costs more than a look at it. (HWND_TOP is no window: the first has none above.)
        if (GetWindow(window, GW_HWNDPREV) != previous)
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

TSize TextExtent(TForm::Native& form, const TFont& font, const std::string& text) {
    // Measured as the form paints it, in its font at its dpi, which at a high dpi is wider than
    // the 96-dpi text scaled up; in layout pixels, rounded up, the bounds hold the whole caption.
    win32::FormWindow& window = form.window;
    const UINT dpi = window.Dpi();
    const SIZE size =
        win32::LayoutExtent(win32::TextExtent(window.Gdi().MeasuringDC(),
                                              window.Gdi().Font(font, dpi), win32::Wide(text)),
                            dpi);
    return {size.cx, size.cy};
}

// ---- Screen readers -----------------------------------------------------------------------------

void AccessibleNameChanged(TGraphicControl& control) {
    if (TForm::Native* form = control.Form()->Handle(); form != nullptr)
        if (const long index = form->PartIndex(control); index >= 0)
            form->accessibility.NameChanged(index);
}

void ReleaseAccessible(TGraphicControl& control) {
    // After its form's window, a control finds nothing here: the objects screen readers hold
    // were cut from the form when it went. Before it, the parts after this one move up.
    if (TForm::Native* form = control.Form()->Handle(); form != nullptr)
        form->accessibility.Reordered();
}

void Stroke(TForm::Native& form, TPoint from, TPoint to, TColor color) {
    // Straight onto the window: the form's next repaint of the area removes it.
    form.window.Stroke(POINT{from.X, from.Y}, POINT{to.X, to.Y}, color);
}

// ---- Windowed controls --------------------------------------------------------------------------

namespace {

constexpr UINT_PTR ChildSubclassId = 1;

// The control's record of its window ends with the window's last message: the form's window
// takes its children along when it goes before its controls, and the handle of a window gone
// may soon name another one.
LRESULT CALLBACK ForgetWhenGone(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR data) {
    if (message == WM_NCDESTROY) {
        win32::RemoveProcedure(window, &ForgetWhenGone, ChildSubclassId);
        auto* control = reinterpret_cast<TWinControl::Native*>(data);
        control->window = nullptr;
        control->focus = nullptr;
    }
    return win32::CallNextProcedure(window, message, wParam, lParam);
}

} // namespace

void ForgetWindowWhenGone(TWinControl::Native& control) {
    win32::AddProcedure(control.window, &ForgetWhenGone, ChildSubclassId,
                        reinterpret_cast<DWORD_PTR>(&control));
}

void Destroy(TWinControl::Native* control) {
    std::unique_ptr<TWinControl::Native> owned(control);
    // Only a control that goes before its form still has a window to destroy.
    if (owned->field == nullptr && owned->window != nullptr) {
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
    // The control paints with its old font until WM_SETFONT hands it the new one: the old one is
    // released only after that.
    win32::UniqueFont made = win32::CreateLayoutFont(font, control.form->Dpi());
    if (control.field != nullptr)
        control.field->SetFont(made.Get());
    else
        win32::HandFont(control.window, made.Get());
    control.font = std::move(made);
}

void SetFocus(TWinControl::Native& control) {
    if (control.focus != nullptr)
        ::SetFocus(control.focus);
}

bool Focused(const TWinControl::Native& control) {
    return control.focus != nullptr && GetFocus() == control.focus;
}

void SetAccessibleName(TWinControl::Native& control, const std::string& name) {
    // Screen readers name an EDIT by a STATIC window before it; the labels here are painted by
    // the form, not windows, so the name is given to the control itself, when it is first asked
    // for: the accessibility service costs the program's start otherwise.
    if (control.focus != nullptr)
        win32::NameWhenAsked(control.focus, name);
}

} // namespace backend
} // namespace tk
