// Windowed controls as the page's own elements (a button, an input, a textarea, a number field's
// input with its two step buttons), and what the form paints of its graphic controls on its
// canvas, in whole pixels: the bevel's lines and the ball's rows are filled rectangles.

#include "Elements.h"
#include "Native.h"
#include "Page.h"

#include "Backend.h"
#include "Painting.h"
#include "SpinText.h"

#include <cmath>
#include <memory>

namespace tk {

namespace {

TWinControl::Native* CreateControl(TWinControl& control, TControlKind kind) {
    auto native = std::make_unique<TWinControl::Native>();
    native->kind = kind;
    native->control = &control;
    int ids[4] = {0, 0, 0, 0};
    kv_create_control(control.Form()->Handle()->window, static_cast<int>(kind),
                      web::Address(native.get()), StepButtonWidth, StepUpName, StepDownName, ids);
    native->element = ids[0];
    native->frame = ids[1];
    native->steps = {ids[2], ids[3]};
    return native.release();
}

} // namespace

namespace web {

int ElementOf(const TWinControl& control) {
    return control.Handle()->element;
}

TStepElements StepElementsOf(const TSpinEdit& spin) {
    return {spin.Handle()->steps[0], spin.Handle()->steps[1]};
}

} // namespace web

namespace backend {

TWinControl::Native* CreateButton(TButton& button) {
    return CreateControl(button, TControlKind::Button);
}

TWinControl::Native* CreateEdit(TEdit& edit) {
    return CreateControl(edit, TControlKind::Edit);
}

TWinControl::Native* CreateMemo(TMemo& memo) {
    return CreateControl(memo, TControlKind::Memo);
}

TWinControl::Native* CreateSpinEdit(TSpinEdit& spin) {
    return CreateControl(spin, TControlKind::SpinEdit);
}

void Destroy(TWinControl::Native* control) {
    if (control != nullptr)
        kv_destroy_control(control->element, control->frame, control->steps[0], control->steps[1]);
    std::default_delete<TWinControl::Native>()(control);
}

void SetBounds(TWinControl::Native& control, const TRect& bounds) {
    kv_set_bounds(control.element, bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

void SetFont(TWinControl::Native& control, const TFont& font) {
    kv_set_font(control.element, web::CssFont(font).c_str(), web::Rgb(font.Color));
}

void SetFocus(TWinControl::Native& control) {
    kv_set_focus(control.element);
}

bool Focused(const TWinControl::Native& control) {
    return kv_focused(control.element) != 0;
}

void SetAccessibleName(TWinControl::Native& control, const std::string& name) {
    kv_set_label(control.element, name.c_str());
}

std::string Text(const TWinControl::Native& control) {
    return web::Take(kv_text(control.element));
}

void SetText(TWinControl::Native& control, const std::string& text) {
    kv_set_text(control.element, text.c_str());
}

void AppendLine(TWinControl::Native& control, const std::string& line) {
    if (control.kind == TControlKind::Memo)
        kv_append_line(control.element, line.c_str());
}

// ---- Graphic controls ---------------------------------------------------------------------------

void PaintText(TPaintContext& context, const TRect& bounds, const TFont& font,
               const std::string& text) {
    kv_fill_text(context.client, bounds.Left, bounds.Top, web::CssFont(font).c_str(),
                 web::Rgb(font.Color), text.c_str());
}

void PaintEtchedFrame(TPaintContext& context, const TRect& bounds) {
    for (const TOutline& outline : EtchedOutlines(bounds)) {
        const TRect& r = outline.Rect;
        const unsigned rgb = web::Rgb(outline.Color);
        kv_fill_rect(context.client, r.Left, r.Top, r.Width, 1, rgb);
        kv_fill_rect(context.client, r.Left, r.Top + r.Height - 1, r.Width, 1, rgb);
        kv_fill_rect(context.client, r.Left, r.Top, 1, r.Height, rgb);
        kv_fill_rect(context.client, r.Left + r.Width - 1, r.Top, 1, r.Height, rgb);
    }
}

void PaintEllipse(TPaintContext& context, const TRect& bounds, TColor brush, TColor pen) {
    // The outline's centre line runs through the centres of the pixels of InclusiveOutline's
    // rectangle; the 1-pixel pen reaches half a pixel to either side of it. A pixel belongs to
    // the pen where its centre lies inside the pen's outer edge and not inside its inner edge,
    // to the brush inside the inner edge. Each row is two spans of filled rectangles.
    const TRect line = InclusiveOutline(bounds);
    if (line.Width < 0 || line.Height < 0)
        return;
    const double cx = line.Left + 0.5 + line.Width / 2.0;
    const double cy = line.Top + 0.5 + line.Height / 2.0;
    const double a = line.Width / 2.0;
    const double b = line.Height / 2.0;
    // The pixels of a row whose centres lie within the ellipse of radii rx, ry: first and last.
    auto span = [&](double rx, double ry, double dy, int& first, int& last) {
        if (rx <= 0 || ry <= 0 || std::fabs(dy) > ry)
            return false;
        const double half = rx * std::sqrt(1.0 - (dy / ry) * (dy / ry));
        first = static_cast<int>(std::ceil(cx - half - 0.5));
        last = static_cast<int>(std::floor(cx + half - 0.5));
        return first <= last;
    };
    const unsigned penRgb = web::Rgb(pen);
    const unsigned brushRgb = web::Rgb(brush);
    for (int row = bounds.Top; row < bounds.Top + bounds.Height; ++row) {
        const double dy = row + 0.5 - cy;
        int outerFirst = 0;
        int outerLast = 0;
        if (!span(a + 0.5, b + 0.5, dy, outerFirst, outerLast))
            continue;
        kv_fill_rect(context.client, outerFirst, row, outerLast - outerFirst + 1, 1, penRgb);
        int innerFirst = 0;
        int innerLast = 0;
        if (brushRgb != penRgb && span(a - 0.5, b - 0.5, dy, innerFirst, innerLast))
            kv_fill_rect(context.client, innerFirst, row, innerLast - innerFirst + 1, 1, brushRgb);
    }
}

void AccessibleNameChanged(TGraphicControl& control) {
    kv_graphic_renamed(web::Address(&control), control.AccessibleName().c_str());
}

void ReleaseAccessible(TGraphicControl& control) {
    kv_graphic_release(web::Address(&control));
}

} // namespace backend

} // namespace tk
