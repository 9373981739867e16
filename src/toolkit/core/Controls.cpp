#include "toolkit/Controls.h"

#include "Backend.h"
#include "Painting.h"
#include "toolkit/Application.h"

namespace tk {

// ---- TButton ----------------------------------------------------------------------------------

TButton::TButton(TForm* form) : TWinControl(form) {
    MakeNativeUnlessWaiting();
}

TWinControl::Native* TButton::MakeNative() {
    return backend::CreateButton(*this);
}

void TButton::SetCaption(const std::string& caption) {
    SetNativeText(caption);
}

std::string TButton::Caption() const {
    return NativeText();
}

void TButton::Click() {
    if (Application != nullptr)
        Application->CallHandler(OnClick, this);
}

// ---- TEdit ------------------------------------------------------------------------------------

TEdit::TEdit(TForm* form) : TWinControl(form) {
    MakeNativeUnlessWaiting();
}

TWinControl::Native* TEdit::MakeNative() {
    return backend::CreateEdit(*this);
}

std::string TEdit::Text() const {
    return NativeText();
}

void TEdit::SetText(const std::string& text) {
    SetNativeText(text);
}

// ---- TMemo ------------------------------------------------------------------------------------

TMemo::TMemo(TForm* form) : TWinControl(form) {
    MakeNativeUnlessWaiting();
}

TWinControl::Native* TMemo::MakeNative() {
    return backend::CreateMemo(*this);
}

std::string TMemo::Text() const {
    return NativeText();
}

void TMemo::SetText(const std::string& text) {
    SetNativeText(text);
}

void TMemo::AppendLine(const std::string& line) {
    // Appended by the window, which knows how its lines end: made now where it waits.
    if (Native* native = Handle()) {
        backend::AppendLine(*native, line);
        return;
    }
    const std::string text = NativeText(); // a memo whose window could not be made
    SetNativeText(text.empty() ? line : text + "\n" + line);
}

// ---- TLabel -----------------------------------------------------------------------------------

TLabel::TLabel(TForm* form) : TGraphicControl(form) {}

void TLabel::SetCaption(const std::string& caption) {
    if (caption == caption_)
        return;
    caption_ = caption;
    Invalidate();
    AdjustSize();
    if (!form_->Waiting()) // no screen reader knows a form whose window is still to come
        backend::AccessibleNameChanged(*this);
}

void TLabel::Paint(TPaintContext& context) const {
    backend::PaintText(context, BoundsRect(), font_, caption_);
}

std::string TLabel::AccessibleName() const {
    return accessibleName_.empty() ? caption_ : accessibleName_;
}

void TLabel::FontChanged() {
    Invalidate();
    AdjustSize();
}

void TLabel::FormMade() {
    AdjustSize();
}

void TLabel::AdjustSize() {
    // Measured in the form's window, at its scale: a waiting form's labels are measured when it
    // is made, and no one sees them before.
    if (form_->Waiting() || form_->Handle() == nullptr)
        return; // or its form is going: nothing is measured or painted any more
    const TSize extent = backend::TextExtent(*form_->Handle(), font_, caption_);
    SetBounds(left_, top_, extent.Width, extent.Height);
}

// ---- TBevel -----------------------------------------------------------------------------------

void TBevel::Paint(TPaintContext& context) const {
    backend::PaintEtchedFrame(context, BoundsRect());
}

// ---- TShape -----------------------------------------------------------------------------------

void TShape::Paint(TPaintContext& context) const {
    backend::PaintEllipse(context, BoundsRect(), brushColor_, penColor_);
}

void TShape::SetBrushColor(TColor color) {
    brushColor_ = color;
    Invalidate();
}

void TShape::SetPenColor(TColor color) {
    penColor_ = color;
    Invalidate();
}

} // namespace tk
