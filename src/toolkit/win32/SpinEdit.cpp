// The number field on the Windows API: NumberField carries out the keys, the step buttons and
// the focus; the portable TSpinEdit keeps the rules.

#include "Native.h"

#include "Backend.h"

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

namespace backend {

TWinControl::Native* CreateSpinEdit(TSpinEdit& owner) {
    win32::FormWindow& form = WindowOf(*owner.Form());
    auto native = std::make_unique<TWinControl::Native>();
    native->form = &form;
    native->fieldHost = std::make_unique<SpinRules>(owner);
    native->field =
        std::make_unique<win32::NumberField>(form, *native->fieldHost, ToRECT(owner.BoundsRect()));
    native->window = native->field->Edit();
    native->focus = native->field->Edit();
    return native.release();
}

} // namespace backend
} // namespace tk
