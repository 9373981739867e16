#include "toolkit/Form.h"

#include <algorithm>

namespace tk {

// ---- TComponent -------------------------------------------------------------------------------

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_ != nullptr)
        owner_->components_.emplace_back(this);
}

TComponent::~TComponent() {
    // Later components may refer to earlier ones; release them in reverse order of creation.
    while (!components_.empty())
        components_.pop_back();
}

// ---- TControl ---------------------------------------------------------------------------------

TControl::TControl(TForm* form) : TComponent(form), form_(form), font_(form->Font()) {}

void TControl::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
}

void TControl::SetFont(const TFont& font) {
    font_ = font;
    FontChanged();
}

// ---- TGraphicControl --------------------------------------------------------------------------

TGraphicControl::TGraphicControl(TForm* form) : TControl(form) {
    form->AddGraphicControl(this);
}

void TGraphicControl::Invalidate() {
    form_->InvalidateOwn(BoundsRect());
}

void TGraphicControl::SetBounds(int left, int top, int width, int height) {
    // Far outside any window a control is not seen; held within the window system's coordinate
    // range, its rectangle's arithmetic cannot overflow.
    left = std::clamp(left, -MaxCoordinate, MaxCoordinate);
    top = std::clamp(top, -MaxCoordinate, MaxCoordinate);
    if (left == left_ && top == top_ && width == width_ && height == height_)
        return;
    Invalidate();
    TControl::SetBounds(left, top, width, height);
    Invalidate();
}

void TGraphicControl::Repaint() {
    Invalidate();
    form_->RepaintPending();
}

// ---- TForm ------------------------------------------------------------------------------------

void TForm::Show() {
    TWinControl* focusFirst = nullptr;
    if (!shownBefore_) {
        shownBefore_ = true;
        ApplyTabOrder();
        const auto byOrder = TabOrdered();
        if (!byOrder.empty())
            focusFirst = byOrder.front();
    }
    ShowOnScreen(focusFirst);
}

std::vector<TWinControl*> TForm::TabOrdered() const {
    auto byOrder = windowed_;
    std::stable_sort(
        byOrder.begin(), byOrder.end(),
        [](const TWinControl* a, const TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
    return byOrder;
}

} // namespace tk
