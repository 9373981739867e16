// Forms and windowed controls on the Windows API: the form's window (FormWindow) and the
// controls' child windows, which the form's window destroys with itself.

#include "Gdi.h"
#include "Native.h"
#include "NativeControls.h"

#include "Backend.h"
#include "toolkit/Canvas.h"

#include <utility>

namespace tk {

// ---- TForm::Native: what the window tells the form ----------------------------------------------

void TForm::Native::PaintGraphics(HDC dc, const RECT& area) {
    TPaintContext context{dc, window, window.Gdi()};
    for (const TGraphicControl* control : form.GraphicControls()) {
        const RECT bounds = window.Scale(ToRECT(control->BoundsRect()));
        RECT overlap{};
        if (IntersectRect(&overlap, &bounds, &area) != FALSE)
            control->Paint(context);
    }
}

bool TForm::Native::Activated() {
    return Application != nullptr && Application->FormActivated(&form);
}

void TForm::Native::RunActivation() {
    if (Application != nullptr)
        Application->CallHandler(form.OnActivate, &form);
}

void TForm::Native::CloseRequested() {
    // Closing the main form ends the program; closing another form hides it.
    if (Application != nullptr && Application->MainForm() == &form)
        Application->Terminate();
    else
        form.Hide();
}

void TForm::Native::Hidden() {
    if (Application != nullptr)
        Application->FormHidden(&form);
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

// ---- TGraphicControl ----------------------------------------------------------------------------

TGraphicControl::~TGraphicControl() {
    backend::ReleaseAccessible(this);
}

// ---- TWinControl --------------------------------------------------------------------------------

TWinControl::TWinControl(TForm* form) : TControl(form) {
    form->AddWinControl(this);
}

TWinControl::~TWinControl() {
    if (native_ == nullptr)
        return;
    // A form destroys its window, and the child windows with it, before its controls go: only a
    // control that goes before its form still has a window to destroy. (The handle of a window
    // already gone may name another window by now.)
    if (native_->field == nullptr && form_->Handle() != nullptr) {
        WindowOf(*form_).ForgetChild(native_->window);
        DestroyWindow(native_->window);
    }
}

void TWinControl::SetNative(std::unique_ptr<Native> native) {
    native_ = std::move(native);
    FontChanged();
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
    TControl::SetBounds(left, top, width, height);
    if (native_ == nullptr)
        return;
    const RECT bounds = ToRECT(BoundsRect());
    if (native_->field != nullptr)
        native_->field->SetBounds(bounds);
    else
        WindowOf(*form_).MoveChild(native_->window, bounds);
}

void TWinControl::SetFocus() {
    if (native_ != nullptr && native_->focus != nullptr)
        ::SetFocus(native_->focus);
}

bool TWinControl::Focused() const {
    return native_ != nullptr && native_->focus != nullptr && GetFocus() == native_->focus;
}

void TWinControl::SetAccessibleName(const std::string& name) {
    TControl::SetAccessibleName(name);
    // Screen readers name an EDIT by a STATIC window before it; the labels here are painted by
    // the form, not windows, so the name is given to the control itself.
    if (native_ != nullptr && native_->focus != nullptr)
        win32::SetAccessibleName(native_->focus, name);
}

void TWinControl::FontChanged() {
    if (native_ == nullptr)
        return;
    // The control paints with its old font until WM_SETFONT hands it the new one: the old one is
    // released only after that.
    win32::UniqueFont font = win32::CreateLayoutFont(font_, WindowOf(*form_).Dpi());
    if (native_->field != nullptr)
        native_->field->SetFont(font.Get());
    else
        SendMessageW(native_->window, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
    native_->font = std::move(font);
}

// ---- TForm --------------------------------------------------------------------------------------

TForm::TForm() : TComponent(nullptr) {
    native_ = std::make_unique<Native>(*this);
    canvas_ = std::make_unique<TCanvas>(this);
    if (Application != nullptr)
        Application->RegisterForm(this);
}

TForm::~TForm() {
    if (Application != nullptr)
        Application->UnregisterForm(this);
    native_.reset(); // the window takes the controls' child windows with it
}

void TForm::SetCaption(const std::string& caption) {
    native_->window.SetCaption(caption);
}

std::string TForm::Caption() const {
    return native_->window.Caption();
}

// Windows puts a window where it is asked, frame included, and never moves it on its own: the
// position given before the first show is the placement, and the user's moves stand.
void TForm::SetPosition(int left, int top) {
    native_->window.SetPosition(left, top);
}

void TForm::SetOuterSize(int width, int height) {
    native_->window.SetOuterSize(width, height);
}

void TForm::SetClientSize(int width, int height) {
    native_->window.SetClientSize(width, height);
}

void TForm::SetBorderStyle(TBorderStyle style) {
    native_->window.SetFrameStyle(style == TBorderStyle::bsDialog ? win32::FrameStyle::Dialog
                                                                  : win32::FrameStyle::Single);
}

void TForm::SetColor(TColor color) {
    color_ = color;
    native_->window.SetBackground(color);
}

void TForm::ShowOnScreen(TWinControl* focusFirst) {
    // The program's other windows belong to its main window, as a dialog belongs to the window
    // that opened it: no task bar button of their own, kept above it, minimized with it.
    if (Application != nullptr && Application->MainForm() != nullptr &&
        Application->MainForm() != this)
        native_->window.SetOwner(WindowOf(*Application->MainForm()).Handle());
    native_->window.Show(focusFirst != nullptr && focusFirst->Handle() != nullptr
                             ? focusFirst->Handle()->focus
                             : nullptr);
}

void TForm::Hide() {
    native_->window.Hide();
}

bool TForm::Visible() const {
    return native_->window.Visible();
}

void TForm::Activate() {
    native_->window.Activate();
}

void TForm::ApplyTabOrder() {
    // The dialog manager walks the children in their z-order.
    HWND previous = HWND_TOP;
    for (const TWinControl* control : TabOrdered()) {
        if (control->Handle() == nullptr || control->Handle()->focus == nullptr)
            continue;
        HWND window = control->Handle()->focus;
        SetWindowPos(window, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = window;
    }
}

void TForm::InvalidateOwn(const TRect& rect) {
    native_->window.Invalidate(ToRECT(rect));
}

void TForm::RepaintPending() {
    native_->window.RepaintPending();
}

// ---- TCanvas ------------------------------------------------------------------------------------

void TCanvas::LineTo(int x, int y) {
    // Straight onto the window: the form's next repaint of the area removes it.
    WindowOf(*form_).Stroke(POINT{penX_, penY_}, POINT{x, y}, pen_.Color);
    MoveTo(x, y);
}

} // namespace tk
