// The number field on the Windows API: NumberField carries out the keys, the step buttons and
// the focus; the portable TSpinEdit keeps the rules.

#include "Native.h"

#include "toolkit/SpinEdit.h"

namespace tk {

namespace {

class SpinRules final : public win32::NumberFieldHost {
public:
    explicit SpinRules(TSpinEdit& spin) : spin_(spin) {}
    void StepBy(int direction) override { spin_.StepBy(direction); }
    void Leave() override { spin_.Leave(); }
    std::string DecimalSeparator() const override { return tk::DecimalSeparator(); }
    void Beep() override { tk::Beep(); }

private:
    TSpinEdit& spin_;
};

} // namespace

TSpinEdit::TSpinEdit(TForm* form) : TWinControl(form) {
    auto native = std::make_unique<Native>();
    native->fieldHost = std::make_unique<SpinRules>(*this);
    native->field = std::make_unique<win32::NumberField>(WindowOf(*form), *native->fieldHost,
                                                         ToRECT(BoundsRect()));
    native->window = native->field->Edit();
    native->focus = native->field->Edit();
    SetNative(std::move(native));
}

std::string TSpinEdit::Text() const {
    return Handle()->field->Text();
}

void TSpinEdit::SetText(const std::string& text) {
    Handle()->field->SetText(text);
}

} // namespace tk
