#include "toolkit/Form.h"

#include "Backend.h"
#include "FirstActivation.h"
#include "toolkit/Application.h"
#include "toolkit/Canvas.h"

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

TGraphicControl::~TGraphicControl() {
    backend::ReleaseAccessible(*this);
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

// ---- TWinControl ------------------------------------------------------------------------------

void TWinControl::NativeDeleter::operator()(Native* native) const {
    backend::Destroy(native);
}

TWinControl::TWinControl(TForm* form) : TControl(form) {
    form->AddWinControl(this);
}

// The form's window goes first and takes the child windows with it; the back end's Destroy
// knows whether the control's window is still there.
TWinControl::~TWinControl() = default;

void TWinControl::SetNative(Native* native) {
    native_.reset(native);
    FontChanged();
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
    TControl::SetBounds(left, top, width, height);
    if (native_ != nullptr)
        backend::SetBounds(*native_, BoundsRect());
}

void TWinControl::SetFocus() {
    if (native_ != nullptr)
        backend::SetFocus(*native_);
}

bool TWinControl::Focused() const {
    return native_ != nullptr && backend::Focused(*native_);
}

void TWinControl::SetAccessibleName(const std::string& name) {
    TControl::SetAccessibleName(name);
    if (native_ != nullptr)
        backend::SetAccessibleName(*native_, name);
}

void TWinControl::FontChanged() {
    if (native_ != nullptr)
        backend::SetFont(*native_, font_);
}

// ---- TForm ------------------------------------------------------------------------------------

void TForm::NativeDeleter::operator()(Native* native) const {
    backend::Destroy(native);
}

TForm::TForm() : TComponent(nullptr), firstActivation_(std::make_unique<TFirstActivation>()) {
    native_.reset(backend::CreateForm(*this));
    canvas_ = std::make_unique<TCanvas>(this);
    if (Application != nullptr)
        Application->RegisterForm(this);
}

TForm::~TForm() {
    if (Application != nullptr)
        Application->UnregisterForm(this);
    native_.reset(); // the window takes the controls' child windows with it, before they go
}

void TForm::SetCaption(const std::string& caption) {
    backend::SetCaption(*native_, caption);
}

std::string TForm::Caption() const {
    return backend::Caption(*native_);
}

void TForm::SetPosition(int left, int top) {
    backend::SetPosition(*native_, left, top);
}

void TForm::SetOuterSize(int width, int height) {
    backend::SetOuterSize(*native_, width, height);
}

void TForm::SetClientSize(int width, int height) {
    backend::SetClientSize(*native_, width, height);
}

void TForm::SetBorderStyle(TBorderStyle style) {
    backend::SetBorderStyle(*native_, style);
}

void TForm::SetColor(TColor color) {
    color_ = color;
    backend::ColorChanged(*native_);
}

void TForm::Hide() {
    backend::Hide(*native_);
}

bool TForm::Visible() const {
    return backend::Visible(*native_);
}

void TForm::Activate() {
    backend::Activate(*native_);
}

void TForm::InvalidateOwn(const TRect& rect) {
    backend::InvalidateOwn(*native_, rect);
}

void TForm::RepaintPending() {
    backend::RepaintPending(*native_);
}

namespace {

// Does what the first activation's rule says after one of the window's events.
void Follow(TForm& form, TFirstActivation::Step step) {
    switch (step) {
    case TFirstActivation::Step::Nothing:
        break;
    case TFirstActivation::Step::StartQuietPeriod:
        backend::StartQuietPeriod(*form.Handle());
        break;
    case TFirstActivation::Step::RunHandler:
        if (Application != nullptr)
            Application->CallHandler(form.OnActivate, &form);
        break;
    }
}

} // namespace

void TForm::WindowActivated() {
    if (Application != nullptr && Application->FormActivated(this))
        Follow(*this, firstActivation_->Activated());
}

void TForm::WindowPainted() {
    Follow(*this, firstActivation_->Painted());
}

void TForm::WindowMoved() {
    Follow(*this, firstActivation_->Moved());
}

void TForm::QuietPeriodOver() {
    Follow(*this, firstActivation_->QuietPeriodOver());
}

void TForm::CloseRequested() {
    if (Application != nullptr && Application->MainForm() == this)
        Application->Terminate();
    else
        Hide();
}

void TForm::WindowHidden() {
    if (Application != nullptr)
        Application->FormHidden(this);
}

void TForm::ScaleChanged() {
    for (TGraphicControl* control : graphics_)
        control->ScaleChanged();
}

void TForm::Show() {
    TWinControl* focusFirst = nullptr;
    if (!shownBefore_) {
        shownBefore_ = true;
        const auto byOrder = TabOrdered();
        backend::ApplyTabOrder(*native_, byOrder);
        if (!byOrder.empty())
            focusFirst = byOrder.front();
    }
    backend::Show(*native_, focusFirst);
}

std::vector<TWinControl*> TForm::TabOrdered() const {
    auto byOrder = windowed_;
    std::stable_sort(
        byOrder.begin(), byOrder.end(),
        [](const TWinControl* a, const TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
    return byOrder;
}

// ---- TCanvas ----------------------------------------------------------------------------------

void TCanvas::LineTo(int x, int y) {
    backend::Stroke(*form_->Handle(), TPoint{penX_, penY_}, TPoint{x, y}, pen_.Color);
    MoveTo(x, y);
}

} // namespace tk
