#pragma once
// The drawing surface of a form. Strokes are not retained: the form's own painting of an area
// removes them there (see Form.h).

#include "toolkit/Types.h"

namespace tk {

class TForm;

// Always 1 pixel wide, solid, drawing in plain copy mode.
struct TPen {
    TColor Color = clBlack;
};

class TCanvas : public TObject {
public:
    explicit TCanvas(TForm* form) : form_(form) {}

    TPen* Pen() { return &pen_; }
    void MoveTo(int x, int y) {
        penX_ = x;
        penY_ = y;
    }
    // Draws from the pen position to (x, y) without the end point, then moves the pen there.
    // Coordinates may lie far outside the window.
    void LineTo(int x, int y);

    // Toolkit-internal.
    TForm* Form() const { return form_; }
    int PenX() const { return penX_; }
    int PenY() const { return penY_; }

private:
    TForm* form_;
    TPen pen_;
    int penX_ = 0;
    int penY_ = 0;
};

} // namespace tk
