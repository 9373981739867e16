#pragma once
// Components, controls and forms.
//
// A form paints its background and its graphic controls (bevels, labels, shapes) itself, in the
// order they were created; windowed controls (buttons, edits, memos, number fields) are child
// windows above them. Strokes on the form's canvas lie between the two and are not retained:
// whatever the form repaints for its own reasons (a control that changed or moved, a part of the
// window uncovered) loses the strokes there until they are drawn again.
//
// ---- Back ends ----------------------------------------------------------------------------------
// The headers of src/toolkit/ name no type of any window system. Exactly one back end is compiled
// with them (src/toolkit/qt/ or src/toolkit/win32/, chosen by CMake); there is no virtual back-end
// interface. A class that needs a native object declares an opaque nested `struct Native` and
// holds it by std::unique_ptr; the back end defines that struct and the class's members listed
// as "back end" below. Everything else is defined once, in the portable files of src/toolkit/.
//
// A back end defines:
//   TForm::Native, TWinControl::Native, TTimer::Native, TApplication::Native, TPaintContext
//   Form.h      TGraphicControl::~TGraphicControl (releases what screen readers were given)
//               TWinControl: TWinControl, ~TWinControl, SetNative, SetBounds, SetFocus, Focused,
//                 SetAccessibleName, FontChanged (the constructor registers the control with
//                 AddWinControl; SetNative then applies the font)
//               TForm: TForm, ~TForm, SetCaption, Caption, SetPosition, SetOuterSize,
//                 SetClientSize, SetBorderStyle, SetColor, ShowOnScreen, Hide, Visible,
//                 Activate, ApplyTabOrder, InvalidateOwn, RepaintPending
//   Controls.h  TButton: TButton, SetCaption, Caption, Click
//               TLabel::Paint, TBevel::Paint, TShape::Paint
//               TEdit: TEdit, Text, SetText;  TMemo: TMemo, Text, SetText, AppendLine
//   SpinEdit.h  TSpinEdit: TSpinEdit, Text, SetText (it calls StepBy and Leave as the rules say)
//   Canvas.h    TCanvas::LineTo
//   Timer.h     TTimer: TTimer, ~TTimer, StartSystemTimer, StopSystemTimer
//   Application.h  TApplication: TApplication, ~TApplication, SetDesktopEntry; DisplayAvailable
//   Backend.h   the free functions there (event loop, system clock, beep, error box, decimal
//               separator, program file, text extent, lower case, screen-reader notices)
// A form is put where it was asked once, at its first show, and the user's moves stand: where
// the window manager frames windows after they are mapped (X11), by the rule of Placement.h;
// Windows places the frame itself.
// A form's first activation handler waits until its new window has painted and settled, by the
// rule of FirstActivation.h: the back end feeds it the window's activations, paints, moves,
// resizes and exposures, and runs the quiet-period timer it asks for.
// Portable: TComponent ownership, TControl bounds and font, TGraphicControl bounds and repaints,
// tab order storage, TSpinEdit's value and step rules, TCanvas::MoveTo, the handler boundary
// (TApplication::Guard/CallHandler/ShowException), activation bookkeeping, the first activation's
// wait (FirstActivation.h), ProgramTitle, ErrorBoxText, the clock's arithmetic, the typing rules
// (Typing.h), the number text rules and the step buttons' measures (SpinText.h), TForm::Show (first
// focus, tab order), the timer's SetInterval/SetEnabled and TApplication::Run/Terminate.
// -------------------------------------------------------------------------------------------------

#include "toolkit/Types.h"

#include <memory>
#include <string>
#include <vector>

namespace tk {

class TCanvas;
class TForm;

// What a graphic control paints with; defined by the back end (a painter, a device context).
struct TPaintContext;

// Far outside any window a control is not seen; its coordinates are held within this range so
// that no rectangle arithmetic overflows.
inline constexpr int MaxCoordinate = 16'777'215;

class TComponent : public TObject {
public:
    // The owner, if any, takes ownership and destroys this component with itself.
    explicit TComponent(TComponent* owner);
    ~TComponent() override;

private:
    TComponent* owner_ = nullptr;
    std::vector<std::unique_ptr<TComponent>> components_;
};

class TControl : public TComponent {
public:
    explicit TControl(TForm* form);

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    TRect BoundsRect() const { return {left_, top_, width_, height_}; }
    virtual void SetBounds(int left, int top, int width, int height);
    void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
    void SetTop(int top) { SetBounds(left_, top, width_, height_); }

    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);

    // The name that screen readers announce for this control.
    virtual void SetAccessibleName(const std::string& name) { accessibleName_ = name; }
    virtual std::string AccessibleName() const { return accessibleName_; }

    TForm* Form() const { return form_; }

protected:
    virtual void FontChanged() {}

    std::string accessibleName_;

    TForm* form_;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    TFont font_;
};

// Drawn by the form itself, in creation order.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TForm* form);
    ~TGraphicControl() override; // back end
    void SetBounds(int left, int top, int width, int height) override;
    // Paints this control's area of the form at once, with the form's pending own repaints.
    void Repaint();

    // Back end: paints the control at its bounds, in form coordinates.
    virtual void Paint(TPaintContext& context) const = 0;
    // Text is read out as text; anything else is a picture with a name.
    virtual bool IsText() const { return false; }

    // Toolkit-internal: the id of this control's accessibility interface, 0 while it has none.
    unsigned AccessibleId() const { return accessibleId_; }
    void SetAccessibleId(unsigned id) { accessibleId_ = id; }

protected:
    void Invalidate();

private:
    unsigned accessibleId_ = 0;
};

// Backed by a child window of the form.
class TWinControl : public TControl {
public:
    // Back end: the control's native window(s); created by the concrete control's constructor.
    struct Native;

    explicit TWinControl(TForm* form); // back end
    ~TWinControl() override;           // back end

    void SetBounds(int left, int top, int width, int height) override; // back end
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order) { tabOrder_ = order; }
    void SetFocus();                                          // back end
    bool Focused() const;                                     // back end
    void SetAccessibleName(const std::string& name) override; // back end

    // Toolkit-internal.
    Native* Handle() const { return native_.get(); }

protected:
    // The concrete control hands its native window over once it is made.
    void SetNative(std::unique_ptr<Native> native); // back end
    void FontChanged() override;                    // back end

private:
    std::unique_ptr<Native> native_;
    int tabOrder_ = -1;
};

enum class TBorderStyle { bsSingle, bsDialog };

class TForm : public TComponent {
public:
    // Back end: the form's window.
    struct Native;

    TForm();           // back end
    ~TForm() override; // back end

    void SetCaption(const std::string& caption); // back end
    std::string Caption() const;                 // back end

    // Outer position: the top-left corner of the window's frame on the screen. Taken once, when
    // the form is first shown; after that the user's moves stand.
    void SetPosition(int left, int top); // back end
    // The window's outer size, frame and title bar included; the client area follows from the
    // frame once the window manager has given it one.
    void SetOuterSize(int width, int height);  // back end
    void SetClientSize(int width, int height); // back end
    // bsSingle: fixed size, system menu, close and minimize buttons; bsDialog: close button only.
    void SetBorderStyle(TBorderStyle style); // back end
    void SetColor(TColor color);             // back end
    TColor Color() const { return color_; }
    const TFont& Font() const { return font_; }

    TCanvas* Canvas() const { return canvas_.get(); }

    // Shows, restores from minimized, raises and activates the window. The first show gives the
    // focus to the first control in tab order.
    void Show();
    void Hide();          // back end
    bool Visible() const; // back end
    void Activate();      // back end

    TNotifyEvent OnActivate;

    // Toolkit-internal.
    Native* Handle() const { return native_.get(); }
    void AddGraphicControl(TGraphicControl* control) { graphics_.push_back(control); }
    void AddWinControl(TWinControl* control) { windowed_.push_back(control); }
    const std::vector<TGraphicControl*>& GraphicControls() const { return graphics_; }
    // The windowed controls in tab order; equal orders keep their order of creation.
    std::vector<TWinControl*> TabOrdered() const;
    void ApplyTabOrder(); // back end
    // A repaint for the form's own reasons: strokes in the area are lost.
    void InvalidateOwn(const TRect& rect); // back end
    // Paints the pending own repaints at once, before the caller goes on.
    void RepaintPending(); // back end

private:
    // Back end: Show's part in the window system, with the control to focus at the first show.
    void ShowOnScreen(TWinControl* focusFirst);

    std::unique_ptr<Native> native_;
    std::unique_ptr<TCanvas> canvas_;
    std::vector<TGraphicControl*> graphics_;
    std::vector<TWinControl*> windowed_;
    TColor color_ = clBtnFace;
    TFont font_;
    bool shownBefore_ = false;
};

} // namespace tk
