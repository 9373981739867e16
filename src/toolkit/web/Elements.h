#pragma once
// The page elements behind the toolkit's objects, for the browser tests' driver: integer ids that
// the page's JavaScript turns into elements with Module.kv.element(id). Toolkit-internal.

#include "toolkit/Controls.h"
#include "toolkit/Form.h"
#include "toolkit/SpinEdit.h"

namespace tk::web {

struct TFormElements {
    int Window = 0; // div.kv-window
    int Client = 0; // div.kv-client, data-form the form's name
};
TFormElements ElementsOf(const TForm& form);

// A windowed control's main element: the button, the input, the textarea; a number field's input.
int ElementOf(const TWinControl& control);

struct TStepElements {
    int Up = 0;
    int Down = 0;
};
TStepElements StepElementsOf(const TSpinEdit& spin);

} // namespace tk::web
