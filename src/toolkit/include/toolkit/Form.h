#pragma once
// Components, controls and forms.
//
// A form paints its background and its graphic controls (bevels, labels, shapes) itself, in the
// order they were created; windowed controls (buttons, edits, memos, number fields) are child
// windows above them. Strokes on the form's canvas lie between the two and are not retained:
// whatever the form repaints for its own reasons (a control that changed or moved, a part of the
// window uncovered) loses the strokes there until they are drawn again.
//
// The headers of include/toolkit/ name no type of any window system. A class that needs a native
// object declares an opaque nested `struct Native`, which one back end defines (src/toolkit/qt/
// or src/toolkit/win32/, chosen by CMake) and destroys. Every member function here is the
// portable core's; what it asks of the window system is the contract in core/Backend.h.

#include "toolkit/Types.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tk {

class TCanvas;
class TFirstActivation;
class TForm;

// What a graphic control paints with; defined by the back end (a painter, a device context).
struct TPaintContext;

// Far outside any window a control is not seen; its coordinates are held within this range so
// that no rectangle arithmetic overflows.
inline constexpr int MaxCoordinate = 16'777'215;

class TComponent : public TObject {
public:
    // The owner, if any, takes ownership and destroys this component with itself. A component
    // that goes first (its constructor failed, or it was deleted) leaves its owner's list.
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

protected:
    // Destroys the owned components, last created first; a derived class whose members they
    // use calls it in its own destructor, while those members are still there.
    void DestroyComponents();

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

    // Toolkit-internal: the form's window was made after the control (see TForm): the control
    // makes what it waited for.
    virtual void FormMade() {}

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
    // Painted from the form's list of graphic controls from its construction on, and off it at
    // its destruction.
    explicit TGraphicControl(TForm* form);
    ~TGraphicControl() override;
    void SetBounds(int left, int top, int width, int height) override;
    // Paints this control's area of the form at once, with the form's pending own repaints.
    void Repaint();

    // Paints the control at its bounds, in form coordinates, inside the form's paint.
    virtual void Paint(TPaintContext& context) const = 0;
    // Text is read out as text; anything else is a picture with a name.
    virtual bool IsText() const { return false; }
    // Toolkit-internal: the form is painted at another scale; a control sized by its content
    // fits itself anew.
    virtual void ScaleChanged() {}

protected:
    void Invalidate();
};

// Backed by a child window of the form.
class TWinControl : public TControl {
public:
    // The control's native window(s), made by the concrete control's constructor.
    struct Native;
    struct NativeDeleter {
        void operator()(Native* native) const;
    };

    explicit TWinControl(TForm* form);
    ~TWinControl() override;

    void SetBounds(int left, int top, int width, int height) override;
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order) { tabOrder_ = order; }
    void SetFocus();
    bool Focused() const;
    void SetAccessibleName(const std::string& name) override;

    // Toolkit-internal. The native window is made with the form's, where that waits.
    Native* Handle() const;
    void FormMade() override;

protected:
    // The concrete control's native window, made by the back end; none for a control without
    // a window of its own.
    virtual Native* MakeNative() { return nullptr; }
    // Called by the concrete control's constructor: the native window is made now, unless the
    // form's window waits; then with the form's.
    void MakeNativeUnlessWaiting();
    void FontChanged() override;
    // The text the native window shows (a caption, an edit's text); held by the control until
    // there is a native window to hold it.
    std::string NativeText() const;
    void SetNativeText(const std::string& text);

private:
    // Hands the native window over; the control's font applies.
    void SetNative(Native* native);

    std::unique_ptr<Native, NativeDeleter> native_;
    std::optional<std::string> text_;
    bool boundsGiven_ = false;
    int tabOrder_ = -1;
};

enum class TBorderStyle { bsSingle, bsDialog };

class TForm : public TComponent {
public:
    // The form's window.
    struct Native;
    struct NativeDeleter {
        void operator()(Native* native) const;
    };

    // The program's forms after its first belong to the first, its main form: they stay above
    // it and have no task-bar entry of their own.
    TForm();
    ~TForm() override;

    void SetCaption(const std::string& caption);
    std::string Caption() const;

    // Outer position: the top-left corner of the window's frame on the screen. Taken once, when
    // the form is first shown; after that the user's moves stand, and a new position is ignored.
    void SetPosition(int left, int top);
    // The window's outer size, frame and title bar included; the client area follows from the
    // frame once the window manager has given it one.
    void SetOuterSize(int width, int height);
    void SetClientSize(int width, int height);
    // bsSingle: fixed size, system menu, close and minimize buttons; bsDialog: close button only.
    void SetBorderStyle(TBorderStyle style);
    void SetColor(TColor color);
    TColor Color() const { return color_; }
    const TFont& Font() const { return font_; }

    TCanvas* Canvas() const { return canvas_.get(); }

    // Shows, restores from minimized, raises and activates the window. The first show gives the
    // focus to the first control in tab order.
    void Show();
    void Hide();
    bool Visible() const;
    void Activate();

    TNotifyEvent OnActivate;

    // Toolkit-internal. The window of a form after the main form is made at its first use (a
    // show, a focus, a stroke, its handle): until then the form keeps what it is given, and a
    // form that is never shown costs the program's start nothing of the window system.
    Native* Handle() const {
        if (waiting_)
            const_cast<TForm*>(this)->MakeNative(); // made now, it has been there all along
        return native_.get();
    }
    bool Waiting() const { return waiting_; }
    void AddGraphicControl(TGraphicControl* control) { graphics_.push_back(control); }
    void AddWinControl(TWinControl* control) { windowed_.push_back(control); }
    void RemoveControl(const TControl* control);
    const std::vector<TGraphicControl*>& GraphicControls() const { return graphics_; }
    // The windowed controls in tab order; equal orders keep their order of creation.
    std::vector<TWinControl*> TabOrdered() const;
    // A repaint for the form's own reasons: strokes in the area are lost.
    void InvalidateOwn(const TRect& rect);
    // Paints the pending own repaints at once, before the caller goes on.
    void RepaintPending();

    // Toolkit-internal: what the form's window reports. The core decides what follows.
    // The window system made this form's window the active one (not on return from a minimized
    // state without a change of the program's active form: that runs nothing).
    void WindowActivated();
    // The window painted itself; it was moved, resized or exposed; the quiet-period timer that
    // the back end was asked to start ran out (the first activation's wait, FirstActivation.h).
    void WindowPainted();
    void WindowMoved();
    void QuietPeriodOver();
    // The close box, Alt+F4 or the system menu: closing the main form ends the program, closing
    // another form hides it.
    void CloseRequested();
    // The program hid the window (not the user minimizing it).
    void WindowHidden();
    // The window is painted at another scale (it went to a monitor of another dpi): the graphic
    // controls fit themselves to it.
    void ScaleChanged();

private:
    // What a waiting form was given, for its window when it is made.
    struct TWaitingState {
        std::string Caption;
        std::optional<TBorderStyle> BorderStyle;
        std::optional<TSize> OuterSize;
        std::optional<TSize> ClientSize;
        bool ColorGiven = false;
    };

    void MakeNative();

    std::unique_ptr<Native, NativeDeleter> native_;
    bool waiting_ = false;
    std::unique_ptr<TWaitingState> waitingState_;
    std::unique_ptr<TFirstActivation> firstActivation_;
    std::unique_ptr<TCanvas> canvas_;
    std::vector<TGraphicControl*> graphics_;
    std::vector<TWinControl*> windowed_;
    TColor color_ = clBtnFace;
    TFont font_;
    std::optional<TPoint> position_;
    bool shownBefore_ = false;
};

} // namespace tk
