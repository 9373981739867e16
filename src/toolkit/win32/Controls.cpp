// The standard controls on the Windows API: BUTTON and EDIT as the system makes them, and the
// graphic controls painted with GDI into the form's WM_PAINT.

#include "Gdi.h"
#include "Native.h"
#include "NativeControls.h"
#include "WideText.h"

#include "Backend.h"
#include "Painting.h"

namespace tk::backend {

namespace {

// Wraps a new child window in the record through which the backend reaches it. The caller owns the
// bare pointer until backend::Destroy takes it back.
TWinControl::Native* ChildWindow(win32::FormWindow& form, HWND window) {
    auto native = std::make_unique<TWinControl::Native>();
    native->form = &form;
    native->window = window;
    native->focus = window;
    // The subclass procedure keeps this record's address and clears both handles at WM_NCDESTROY,
    // so the record must stay where it is for as long as the window lives.
    ForgetWindowWhenGone(*native);
    return native.release();
}

} // namespace

// ---- Windowed controls --------------------------------------------------------------------------

TWinControl::Native* CreateButton(TButton& owner) {
    win32::FormWindow& form = WindowOf(*owner.Form());
    // The handler holds a reference to the button, so the TButton must outlive its clicks; Destroy
    // drops the handler through ForgetChild before the window goes.
    return ChildWindow(form, win32::CreateButton(form, "", ToRECT(owner.BoundsRect()),
                                                 [&owner] { owner.Click(); }));
}

TWinControl::Native* CreateEdit(TEdit& owner) {
    win32::FormWindow& form = WindowOf(*owner.Form());
    return ChildWindow(form, win32::CreateEdit(form, ToRECT(owner.BoundsRect())));
}

TWinControl::Native* CreateMemo(TMemo& owner) {
    win32::FormWindow& form = WindowOf(*owner.Form());
    TWinControl::Native* native =
        ChildWindow(form, win32::CreateMemo(form, ToRECT(owner.BoundsRect())));
    // Sends Text and SetText down the memo's own path; without it they would treat the window as a
    // plain one.
    native->memo = true;
    return native;
}

std::string Text(const TWinControl::Native& control) {
    // The field comes first, as in SetBounds and SetFont: a control that has one is handled
    // through it, whatever its other members say.
    if (control.field != nullptr)
        return control.field->Text();
    if (control.memo)
        return win32::MemoText(control.window);
    return win32::TextOf(control.window);
}

void SetText(TWinControl::Native& control, const std::string& text) {
    if (control.field != nullptr)
        control.field->SetText(text);
    else if (control.memo)
        win32::SetMemoText(control.window, text);
    else
        win32::SetTextOf(control.window, text);
}

// Checks neither field nor memo: the control must come from CreateMemo.
void AppendLine(TWinControl::Native& control, const std::string& line) {
    win32::AppendMemoLine(control.window, line);
}

// ---- Graphic controls ---------------------------------------------------------------------------

void PaintText(TPaintContext& context, const TRect& bounds, const TFont& font,
               const std::string& text) {
    // TextExtent measures with this same font and dpi, so a label sized by it holds its caption.
    win32::PaintCaption(context.dc, context.window.Scale(ToRECT(bounds)),
                        context.gdi.Font(font, context.window.Dpi()), font.Color,
                        win32::Wide(text));
}

void PaintEtchedFrame(TPaintContext& context, const TRect& bounds) {
    // The lines are one device pixel wide and one device pixel apart, at any dpi.
    const RECT device = context.window.Scale(ToRECT(bounds));
    // RECT holds edges and TRect a width and height: at 144 dpi, edges 10 and 110 scale to 15 and
    // 165, giving a width of 150.
    for (const TOutline& outline : EtchedOutlines(TRect{
             device.left, device.top, device.right - device.left, device.bottom - device.top}))
        win32::PaintOutline(context.dc, context.gdi, ToRECT(outline.Rect), outline.Color);
}

void PaintEllipse(TPaintContext& context, const TRect& bounds, TColor brush, TColor pen) {
    const RECT device = context.window.Scale(ToRECT(bounds));
    // Taken after scaling, so the outline is worked out in device pixels, not layout pixels.
    const TRect outline = InclusiveOutline(
        TRect{device.left, device.top, device.right - device.left, device.bottom - device.top});
    win32::PaintEllipse(context.dc, context.gdi, outline, brush, pen);
}

} // namespace tk::backend
