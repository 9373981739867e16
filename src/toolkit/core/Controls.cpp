#include "toolkit/Controls.h"

#include "Backend.h"

namespace tk {

// ---- TLabel -----------------------------------------------------------------------------------

TLabel::TLabel(TForm* form) : TGraphicControl(form) {}

void TLabel::SetCaption(const std::string& caption) {
    if (caption == caption_)
        return;
    caption_ = caption;
    Invalidate();
    AdjustSize();
    backend::AccessibleNameChanged(this);
}

std::string TLabel::AccessibleName() const {
    return accessibleName_.empty() ? caption_ : accessibleName_;
}

void TLabel::FontChanged() {
    Invalidate();
    AdjustSize();
}

void TLabel::AdjustSize() {
    const TSize extent = backend::TextExtent(font_, caption_);
    SetBounds(left_, top_, extent.Width, extent.Height);
}

// ---- TShape -----------------------------------------------------------------------------------

void TShape::SetBrushColor(TColor color) {
    brushColor_ = color;
    Invalidate();
}

void TShape::SetPenColor(TColor color) {
    penColor_ = color;
    Invalidate();
}

} // namespace tk
