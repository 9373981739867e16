#pragma once
// Components, controls and forms.
//
// A form paints its background and its graphic controls (bevels, labels, shapes) itself, in the
// order they were created; windowed controls (buttons, edits, memos, number fields) are child
// windows above them. Strokes on the form's canvas lie between the two and are not retained:
// whatever the form repaints for its own reasons (a control that changed or moved, a part of the
// window uncovered) loses the strokes there until they are drawn again.

#include "Types.h"

#include <memory>
#include <string>
#include <vector>

class QPainter;
class QRect;
class QWidget;

namespace tk {

class TCanvas;
class TForm;
class FormWidget;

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
    void SetBounds(int left, int top, int width, int height) override;
    // Paints this control's area of the form at once, with the form's pending own repaints.
    void Repaint();

    virtual void Paint(QPainter& painter) const = 0;
    // Text is read out as text; anything else is a picture with a name.
    virtual bool IsText() const { return false; }
    ~TGraphicControl() override;

    // Toolkit-internal: the id of this control's accessibility interface, 0 while it has none.
    unsigned AccessibleId() const { return accessibleId_; }
    void SetAccessibleId(unsigned id) { accessibleId_ = id; }

protected:
    void Invalidate();

private:
    unsigned accessibleId_ = 0;
};

// Backed by a child widget of the form.
class TWinControl : public TControl {
public:
    explicit TWinControl(TForm* form);

    void SetBounds(int left, int top, int width, int height) override;
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order);
    void SetFocus();
    bool Focused() const;
    void SetAccessibleName(const std::string& name) override;
    // The widget that takes the keyboard focus for this control.
    virtual QWidget* FocusWidget() const { return widget_; }
    QWidget* Widget() const { return widget_; }

protected:
    void SetWidget(QWidget* widget);
    void FontChanged() override;

private:
    QWidget* widget_ = nullptr;
    int tabOrder_ = -1;
};

enum class TBorderStyle { bsSingle, bsDialog };

class TForm : public TComponent {
public:
    TForm();
    ~TForm() override;

    void SetCaption(const std::string& caption);
    std::string Caption() const;

    // Outer position: the top-left corner of the window's frame on the screen.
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

    void Show();
    void Hide();
    bool Visible() const;
    void Activate();

    TNotifyEvent OnActivate;

    // Toolkit-internal.
    FormWidget* Widget() const { return widget_; }
    void AddGraphicControl(TGraphicControl* control);
    void AddWinControl(TWinControl* control);
    const std::vector<TGraphicControl*>& GraphicControls() const { return graphics_; }
    void ApplyTabOrder();
    // A repaint for the form's own reasons: strokes in the area are lost.
    void InvalidateOwn(const QRect& rect);
    void RepaintPending();

private:
    FormWidget* widget_ = nullptr; // owned through Qt; deleted first in the destructor
    std::unique_ptr<TCanvas> canvas_;
    std::vector<TGraphicControl*> graphics_;
    std::vector<TWinControl*> windowed_;
    TColor color_ = clBtnFace;
    TFont font_;
    bool shownBefore_ = false;
};

} // namespace tk
