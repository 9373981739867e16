#pragma once
// The browser back end's native objects behind the portable classes; toolkit-internal.
//
// Every element lives in the page, in the table the JavaScript glue keeps (Module.kv, Glue.js);
// the C++ side holds the elements' integer ids and hands the table its own objects' addresses,
// which come back with the page's events (Events.cpp).

#include "StepRepeat.h"

#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/SpinEdit.h"
#include "toolkit/Timer.h"

#include <array>
#include <vector>

namespace tk {

struct TApplication::Native {};

struct TForm::Native {
    TForm* form = nullptr;
    int window = 0; // the in-page window, div.kv-window
    int client = 0; // its client area, div.kv-client, which holds the canvas
    // Areas painted anew for the form's own reasons, not yet painted (client pixels).
    std::vector<TRect> pending;
    bool paintQueued = false;
};

enum class TControlKind { Button, Edit, Memo, SpinEdit };

struct TWinControl::Native {
    TControlKind kind = TControlKind::Button;
    TWinControl* control = nullptr;
    int element = 0; // the element that takes the focus: the button, input or textarea
    int frame = 0;   // what is placed at the bounds: the element, or a number field's div
    std::array<int, 2> steps{}; // a number field's step buttons, up and down
    std::array<TStepRepeat, 2> repeat{};
};

struct TTimer::Native {
    int id = 0;
};

// Painting goes to the form's canvas, clipped to the area being painted.
struct TPaintContext {
    int client = 0;
};

namespace web {
// Paints the form's pending own repaints now (Form.cpp).
void PaintPending(TForm::Native& form);
// The whole form is to be painted anew: it was shown, resized or recoloured.
void Expose(TForm::Native& form);
} // namespace web

} // namespace tk
