#include "toolkit/Controls.h"

#include "Backend.h"
#include "Painting.h"
#include "toolkit/Application.h"

namespace tk {

// ---- TButton ----------------------------------------------------------------------------------

TButton::TButton(TForm* form) : TWinControl(form) {
    SetNative(backend::CreateButton(*this));
}

void TButton::SetCaption(const std::string& caption) {
    backend::SetText(*Handle(), caption);
}

std::string TButton::Caption() const {
    return backend::Text(*Handle());
}

void TButton::Click() {
    if (Application != nullptr)
        Application->CallHandler(OnClick, this);
}

// ---- TEdit ------------------------------------------------------------------------------------

TEdit::TEdit(TForm* form) : TWinControl(form) {
    SetNative(backend::CreateEdit(*this));
}

std::string TEdit::Text() const {
    return backend::Text(*Handle());
}

void TEdit::SetText(const std::string& text) {
    backend::SetText(*Handle(), text);
}

// ---- TMemo ------------------------------------------------------------------------------------

TMemo::TMemo(TForm* form) : TWinControl(form) {
    SetNative(backend::CreateMemo(*this));
}

std::string TMemo::Text() const {
    return backend::Text(*Handle());
}

void TMemo::SetText(const std::string& text) {
    backend::SetText(*Handle(), text);
}

void TMemo::AppendLine(const std::string& line) {
    backend::AppendLine(*Handle(), line);
}

// ---- TLabel -----------------------------------------------------------------------------------

TLabel::TLabel(TForm* form) : TGraphicControl(form) {}

void TLabel::SetCaption(const std::string& caption) {
    if (caption == caption_)
        return;
    caption_ = caption;
    Invalidate();
    AdjustSize();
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

void TLabel::AdjustSize() {
    if (form_->Handle() == nullptr)
        return; // its form is going: nothing is measured or painted any more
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
