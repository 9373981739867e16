#pragma once
// The number field: a single-line text with step buttons. Its value is read from its text at
// every read; it keeps no number of its own (rules in SpinText.h).

#include "toolkit/Form.h"

#include <cstdint>
#include <string>

namespace tk {

class TSpinEdit : public TWinControl {
public:
    explicit TSpinEdit(TForm* form);

    std::int32_t MinValue() const { return minValue_; }
    std::int32_t MaxValue() const { return maxValue_; }
    std::int32_t Increment() const { return increment_; }
    void SetMinValue(std::int32_t value) { minValue_ = value; }
    void SetMaxValue(std::int32_t value) { maxValue_ = value; }
    void SetIncrement(std::int32_t value) { increment_ = value; }

    // The text as a whole number, or MinValue for any other text; not brought into range.
    std::int32_t Value() const;
    // Brought into range, then written as plain decimal text.
    void SetValue(std::int64_t value);
    std::string Text() const;
    void SetText(const std::string& text);

    // Toolkit-internal, called by the back end: a step button or the Up/Down key, and the focus
    // moving to another control of the same window (hiding, closing or deactivating the window
    // is not leaving the field).
    void StepBy(int direction);
    void Leave();

protected:
    Native* MakeNative() override;

private:
    std::int32_t minValue_ = 0;
    std::int32_t maxValue_ = 100;
    std::int32_t increment_ = 1;
};

} // namespace tk
