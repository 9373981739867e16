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
    DestroyComponents();
    // Gone before its owner: a constructor that threw after this base was made, or a delete of
    // its own. The owner lets go of it without destroying it a second time.
    if (owner_ != nullptr) {
        auto& siblings = owner_->components_;
        const auto found = std::find_if(siblings.begin(), siblings.end(),
                                        [this](const auto& owned) { return owned.get() == this; });
        if (found != siblings.end()) {
            static_cast<void>(found->release());
            siblings.erase(found);
        }
    }
}

void TComponent::DestroyComponents() {
    // Later components may refer to earlier ones; release them in reverse order of creation. Each
    // leaves the list before it goes, so that its destructor finds nothing of itself there.
    while (!components_.empty()) {
        std::unique_ptr<TComponent> last = std::move(components_.back());
        components_.pop_back();
        last.reset();
    }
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
    // Off the form's list first: what the screen readers are told next is the form without it.
    form_->RemoveControl(this);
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

TWinControl::Native* TWinControl::Handle() const {
    if (native_ == nullptr)
        static_cast<void>(form_->Handle()); // a waiting form makes its controls' windows too
    return native_.get();
}

void TWinControl::MakeNativeUnlessWaiting() {
    if (!form_->Waiting())
        SetNative(MakeNative());
}

void TWinControl::FormMade() {
    SetNative(MakeNative());
    if (native_ == nullptr)
        return; // a control without a window of its own keeps its text itself
    // What the control was given meanwhile, as it would have been given to the window.
    if (boundsGiven_)
        backend::SetBounds(*native_, BoundsRect());
    if (text_) {
        backend::SetText(*native_, *text_);
        text_.reset();
    }
    if (!accessibleName_.empty())
        backend::SetAccessibleName(*native_, accessibleName_);
}

std::string TWinControl::NativeText() const {
    if (native_ != nullptr)
        return backend::Text(*native_);
    return text_.value_or(std::string()); // a new control's window shows no text either
}

void TWinControl::SetNativeText(const std::string& text) {
    if (native_ != nullptr)
        backend::SetText(*native_, text);
    else
        text_ = text;
}

// The form's window goes first and takes the child windows with it; the back end's Destroy
// knows whether the control's window is still there.
TWinControl::~TWinControl() {
    native_.reset();
    form_->RemoveControl(this);
}

void TWinControl::SetNative(Native* native) {
    native_.reset(native);
    FontChanged();
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
    TControl::SetBounds(left, top, width, height);
    boundsGiven_ = true;
    if (native_ != nullptr)
        backend::SetBounds(*native_, BoundsRect());
}

void TWinControl::SetFocus() {
    if (Native* native = Handle())
        backend::SetFocus(*native);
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
    const bool main = Application == nullptr || Application->MainForm() == nullptr;
    if (!main) {
        waiting_ = true;
        waitingState_ = std::make_unique<TWaitingState>();
    } else {
        MakeNative();
    }
    canvas_ = std::make_unique<TCanvas>(this);
    if (Application != nullptr)
        Application->RegisterForm(this);
}

void TForm::MakeNative() {
    // The window system holds the tie from here on, and keeps it when the main form goes first;
    // a form whose main form went before its window was made has none.
    const TForm* owner = Application != nullptr ? Application->MainForm() : nullptr;
    if (owner == this)
        owner = nullptr;
    waiting_ = false;
    try {
        native_.reset(backend::CreateForm(*this, owner != nullptr ? owner->Handle() : nullptr));
    } catch (...) {
        waiting_ = waitingState_ != nullptr; // asked for again at the next use
        throw;
    }
    if (const std::unique_ptr<TWaitingState> state = std::move(waitingState_)) {
        // In the order the form's constructor gives them: the frame before the sizes.
        if (state->BorderStyle)
            backend::SetBorderStyle(*native_, *state->BorderStyle);
        if (!state->Caption.empty())
            backend::SetCaption(*native_, state->Caption);
        if (state->OuterSize)
            backend::SetOuterSize(*native_, state->OuterSize->Width, state->OuterSize->Height);
        if (state->ClientSize)
            backend::SetClientSize(*native_, state->ClientSize->Width, state->ClientSize->Height);
        if (state->ColorGiven)
            backend::ColorChanged(*native_);
        // The controls in their order of creation: the child windows stack as they would have.
        for (TWinControl* control : windowed_)
            control->FormMade();
        for (TGraphicControl* control : graphics_)
            control->FormMade();
    }
}

TForm::~TForm() {
    waiting_ = false; // a form that goes makes no window any more
    if (Application != nullptr)
        Application->UnregisterForm(this);
    native_.reset(); // the window takes the controls' child windows with it, before they go
    // The controls go while the form they take themselves off is still whole.
    DestroyComponents();
}

void TForm::RemoveControl(const TControl* control) {
    std::erase(graphics_, control);
    std::erase(windowed_, control);
}

void TForm::SetCaption(const std::string& caption) {
    if (waiting_)
        waitingState_->Caption = caption;
    else
        backend::SetCaption(*native_, caption);
}

std::string TForm::Caption() const {
    return waiting_ ? waitingState_->Caption : backend::Caption(*native_);
}

void TForm::SetPosition(int left, int top) {
    if (!shownBefore_)
        position_ = TPoint{left, top};
}

// A waiting form keeps the last size it was given, of either kind, as the window would.
void TForm::SetOuterSize(int width, int height) {
    if (waiting_) {
        waitingState_->OuterSize = TSize{width, height};
        waitingState_->ClientSize.reset();
    } else {
        backend::SetOuterSize(*native_, width, height);
    }
}

void TForm::SetClientSize(int width, int height) {
    if (waiting_) {
        waitingState_->ClientSize = TSize{width, height};
        waitingState_->OuterSize.reset();
    } else {
        backend::SetClientSize(*native_, width, height);
    }
}

void TForm::SetBorderStyle(TBorderStyle style) {
    if (waiting_)
        waitingState_->BorderStyle = style;
    else
        backend::SetBorderStyle(*native_, style);
}

void TForm::SetColor(TColor color) {
    color_ = color;
    if (waiting_)
        waitingState_->ColorGiven = true;
    else
        backend::ColorChanged(*native_);
}

// A waiting form has never been shown: it is hidden, and nothing of it is on screen to paint.
void TForm::Hide() {
    if (!waiting_)
        backend::Hide(*native_);
}

bool TForm::Visible() const {
    return !waiting_ && backend::Visible(*native_);
}

void TForm::Activate() {
    backend::Activate(*Handle());
}

void TForm::InvalidateOwn(const TRect& rect) {
    if (!waiting_)
        backend::InvalidateOwn(*native_, rect);
}

void TForm::RepaintPending() {
    if (!waiting_)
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
    if (shownBefore_) {
        backend::Show(*native_, nullptr);
        return;
    }
    static_cast<void>(Handle()); // a waiting form's window is made now
    shownBefore_ = true;
    backend::TFirstShow first;
    first.Position = position_;
    auto byOrder = TabOrdered();
    // A control whose window could not be made when its waiting form's was is no stop.
    std::erase_if(byOrder, [](const TWinControl* control) { return control->Handle() == nullptr; });
    backend::ApplyTabOrder(*native_, byOrder);
    if (!byOrder.empty())
        first.Focus = byOrder.front();
    backend::Show(*native_, &first);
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
