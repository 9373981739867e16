/*
 * Reads and writes the number through the native control's text: a read parses it, a write clamps
 * to minValue_ and maxValue_ first, and stepping or leaving combines the two.
 */
#include "toolkit/SpinEdit.h"

#include "Backend.h"
#include "SpinText.h"

namespace tk {

TSpinEdit::TSpinEdit(TForm* form) : TWinControl(form) {
    MakeNativeUnlessWaiting();
}

TWinControl::Native* TSpinEdit::MakeNative() {
    return backend::CreateSpinEdit(*this);
}

std::string TSpinEdit::Text() const {
    return NativeText();
}

void TSpinEdit::SetText(const std::string& text) {
    SetNativeText(text);
}

std::int32_t TSpinEdit::Value() const {
    return ReadWholeNumber(Text(), minValue_);
}

void TSpinEdit::SetValue(std::int64_t value) {
    SetText(WholeNumberText(BringIntoRange(value, minValue_, maxValue_)));
}

void TSpinEdit::StepBy(int direction) {
    // The sum is 64-bit, so stepping up from 2147483647 clamps instead of overflowing.
    SetValue(std::int64_t{Value()} + std::int64_t{direction} * increment_);
}

void TSpinEdit::Leave() {
    const std::int32_t value = Value();
    // Text already in range stays as typed: "007" is not rewritten as "7".
    if (BringIntoRange(value, minValue_, maxValue_) != value)
        SetValue(value);
}

} // namespace tk
