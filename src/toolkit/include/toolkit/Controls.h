#pragma once
// The standard controls: push button, label, single-line edit, memo, bevel and shape.

#include "toolkit/Form.h"

#include <string>

namespace tk {

// A "&" in the caption underlines the next letter; Alt with that letter presses the button.
// Enter and Space press the focused button.
class TButton : public TWinControl {
public:
    explicit TButton(TForm* form);
    void SetCaption(const std::string& caption);
    std::string Caption() const;
    void Click();

    TNotifyEvent OnClick;

protected:
    Native* MakeNative() override;
};

// Sizes itself to its caption in its font; its left and top edges stay where they are.
class TLabel : public TGraphicControl {
public:
    explicit TLabel(TForm* form);
    void SetCaption(const std::string& caption);
    const std::string& Caption() const { return caption_; }
    void Paint(TPaintContext& context) const override;
    bool IsText() const override { return true; }
    // Its caption, unless it was given a name of its own.
    std::string AccessibleName() const override;
    void ScaleChanged() override { AdjustSize(); }
    void FormMade() override;

protected:
    void FontChanged() override;

private:
    void AdjustSize();
    std::string caption_;
};

class TEdit : public TWinControl {
public:
    explicit TEdit(TForm* form);
    std::string Text() const;
    void SetText(const std::string& text);

protected:
    Native* MakeNative() override;
};

// Multi-line text: words wrap, no scroll bars, the user may edit; Tab moves the focus on.
class TMemo : public TWinControl {
public:
    explicit TMemo(TForm* form);
    std::string Text() const;
    void SetText(const std::string& text);
    // Appends one line at the end; the lines already there stay as they are.
    void AppendLine(const std::string& line);

protected:
    Native* MakeNative() override;
};

// A lowered frame: the highlight rectangle one pixel right and down, the shadow one over it.
class TBevel : public TGraphicControl {
public:
    explicit TBevel(TForm* form) : TGraphicControl(form) {}
    void Paint(TPaintContext& context) const override;
};

// A circle filling its bounds, with a 1-pixel outline.
class TShape : public TGraphicControl {
public:
    explicit TShape(TForm* form) : TGraphicControl(form) {}
    void SetBrushColor(TColor color);
    void SetPenColor(TColor color);
    void Paint(TPaintContext& context) const override;

private:
    TColor brushColor_ = clWhite;
    TColor penColor_ = clBlack;
};

} // namespace tk
