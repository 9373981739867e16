// The standard controls on the Windows API: BUTTON and EDIT as the system makes them, and the
// graphic controls painted with GDI into the form's WM_PAINT.

#include "Gdi.h"
#include "Native.h"
#include "NativeControls.h"
#include "WideText.h"

#include "toolkit/Controls.h"

namespace tk {

namespace {

std::unique_ptr<TWinControl::Native> ChildWindow(HWND window) {
    auto native = std::make_unique<TWinControl::Native>();
    native->window = window;
    native->focus = window;
    return native;
}

} // namespace

// ---- TButton ------------------------------------------------------------------------------------

TButton::TButton(TForm* form) : TWinControl(form) {
    SetNative(ChildWindow(win32::CreateButton(WindowOf(*form), "", ToRECT(BoundsRect()), [this] {
        if (Application != nullptr)
            Application->CallHandler(OnClick, this);
    })));
}

void TButton::SetCaption(const std::string& caption) {
    win32::SetTextOf(Handle()->window, caption);
}

std::string TButton::Caption() const {
    return win32::TextOf(Handle()->window);
}

void TButton::Click() {
    if (Application != nullptr)
        Application->CallHandler(OnClick, this);
}

// ---- graphic controls ---------------------------------------------------------------------------

void TLabel::Paint(TPaintContext& context) const {
    win32::PaintCaption(context.dc, context.window.Scale(ToRECT(BoundsRect())),
                        context.gdi.Font(font_, context.window.Dpi()), font_.Color,
                        win32::Wide(caption_));
}

void TBevel::Paint(TPaintContext& context) const {
    win32::PaintLoweredBevel(context.dc, context.gdi, context.window.Scale(ToRECT(BoundsRect())));
}

void TShape::Paint(TPaintContext& context) const {
    win32::PaintEllipse(context.dc, context.gdi, context.window.Scale(ToRECT(BoundsRect())),
                        brushColor_, penColor_);
}

// ---- TEdit --------------------------------------------------------------------------------------

TEdit::TEdit(TForm* form) : TWinControl(form) {
    SetNative(ChildWindow(win32::CreateEdit(WindowOf(*form), ToRECT(BoundsRect()))));
}

std::string TEdit::Text() const {
    return win32::TextOf(Handle()->window);
}

void TEdit::SetText(const std::string& text) {
    win32::SetTextOf(Handle()->window, text);
}

// ---- TMemo --------------------------------------------------------------------------------------

TMemo::TMemo(TForm* form) : TWinControl(form) {
    SetNative(ChildWindow(win32::CreateMemo(WindowOf(*form), ToRECT(BoundsRect()))));
}

std::string TMemo::Text() const {
    return win32::MemoText(Handle()->window);
}

void TMemo::SetText(const std::string& text) {
    win32::SetMemoText(Handle()->window, text);
}

void TMemo::AppendLine(const std::string& line) {
    win32::AppendMemoLine(Handle()->window, line);
}

} // namespace tk
