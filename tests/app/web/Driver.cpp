// The user's actions on the page's in-page windows, as a user's keyboard and mouse deliver them:
// the runner that opened the page (tests/web/run-page.mjs) sends real key and mouse events and
// takes screenshots through the browser's DevTools protocol, while this program waits with
// Asyncify (tests/web/PageInput.h). What the tests read back comes from the page itself: the
// elements behind the toolkit's objects (src/toolkit/web/Elements.h), their places, values,
// focus, stacking and the error box.
//
// The browser is the window system here, and a page has less of one than a desktop: keys go to
// the element that has the focus (a key for a control first puts the focus on it, as a user would
// have; a control that cannot take the focus, its window hidden, gets no key), and the page has
// no minimized windows.

#include "Driver.h"

#include "PageInput.h"
#include "toolkit/web/Elements.h"
#include "toolkit/web/Page.h"

#include <emscripten.h>
#include <emscripten/em_js.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace drive {

namespace {

// The JavaScript below is not C++: clang-format would break its operators.
// clang-format off
// ---- what the page shows ---------------------------------------------------------------------

struct Box {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// The element's place on the page, CSS pixels; all zero for no element.
EM_JS(void, ElementRect, (int id, double* out), {
    var el = Module.kv.element(id);
    var r = el ? el.getBoundingClientRect() : {left : 0, top : 0, width : 0, height : 0};
    HEAPF64[out >> 3] = r.left;
    HEAPF64[(out >> 3) + 1] = r.top;
    HEAPF64[(out >> 3) + 2] = r.width;
    HEAPF64[(out >> 3) + 3] = r.height;
});

// A windowed control's frame: what stands at its bounds (a number field's div, else the element).
EM_JS(void, FrameRect, (int id, double* out), {
    var el = Module.kv.element(id);
    var frame = el ? (el.closest(".kv-spin") || el) : null;
    var r = frame ? frame.getBoundingClientRect() : {left : 0, top : 0, width : 0, height : 0};
    HEAPF64[out >> 3] = r.left;
    HEAPF64[(out >> 3) + 1] = r.top;
    HEAPF64[(out >> 3) + 2] = r.width;
    HEAPF64[(out >> 3) + 3] = r.height;
});

// The window's part found by its class (title bar, caption, close box), its place as above.
EM_JS(void, PartRect, (int window, const char* selector, double* out), {
    var win = Module.kv.element(window);
    var part = win ? win.querySelector(UTF8ToString(selector)) : null;
    var r = part ? part.getBoundingClientRect() : {left : 0, top : 0, width : 0, height : 0};
    HEAPF64[out >> 3] = r.left;
    HEAPF64[(out >> 3) + 1] = r.top;
    HEAPF64[(out >> 3) + 2] = r.width;
    HEAPF64[(out >> 3) + 3] = r.height;
});

// Whether the window's part is there and shown.
EM_JS(int, PartShown, (int window, const char* selector), {
    var win = Module.kv.element(window);
    var part = win ? win.querySelector(UTF8ToString(selector)) : null;
    return part && part.getClientRects().length > 0 ? 1 : 0;
});

EM_JS(int, AttributeIs, (int id, const char* name, const char* value), {
    var el = Module.kv.element(id);
    return el && el.getAttribute(UTF8ToString(name)) == UTF8ToString(value) ? 1 : 0;
});

EM_JS(int, HasAttribute, (int id, const char* name), {
    var el = Module.kv.element(id);
    return el && el.hasAttribute(UTF8ToString(name)) ? 1 : 0;
});

// Shown: in the page and laid out (a hidden window's elements have no boxes).
EM_JS(int, Shown, (int id), {
    var el = Module.kv.element(id);
    return el && el.isConnected && el.getClientRects().length > 0 ? 1 : 0;
});

EM_JS(int, HasFocus, (int id), {
    var el = Module.kv.element(id);
    return el && document.activeElement == el ? 1 : 0;
});

EM_JS(int, FocusInside, (int window), {
    var win = Module.kv.element(window);
    return win && win.contains(document.activeElement) ? 1 : 0;
});

// Puts the focus on the element, as a user's click or Tab would have; false when it cannot take it.
EM_JS(int, TakeFocus, (int id), {
    var el = Module.kv.element(id);
    if (!el || !el.isConnected || el.getClientRects().length == 0)
        return 0;
    if (document.activeElement != el)
        el.focus({preventScroll : true});
    return document.activeElement == el ? 1 : 0;
});

EM_JS(void, SelectText, (int id), {
    var el = Module.kv.element(id);
    if (el && typeof el.select == "function")
        el.select();
});

EM_JS(void, CaretAtEnd, (int id), {
    var el = Module.kv.element(id);
    if (el && typeof el.setSelectionRange == "function")
        el.setSelectionRange(el.value.length, el.value.length);
});

// Whether the element at the page's point is the element's frame or inside it.
EM_JS(int, HitsFrame, (double x, double y, int id), {
    var el = Module.kv.element(id);
    if (!el)
        return 0;
    var frame = el.closest(".kv-spin") || el;
    var hit = document.elementFromPoint(x, y);
    return hit && frame.contains(hit) ? 1 : 0;
});

// How many visible windows show the caption.
EM_JS(int, WindowsCaptioned, (const char* caption), {
    var text = UTF8ToString(caption);
    var count = 0;
    var windows = document.querySelectorAll("div.kv-window");
    for (var i = 0; i < windows.length; i++) {
        var c = windows[i].querySelector(".kv-caption");
        if (windows[i].getClientRects().length > 0 && c && c.textContent == text)
            count++;
    }
    return count;
});

// The window element of the form that owns the window's form, 0 for none (the back end's own
// record of it, as X11's transient-for or Windows' owner window).
EM_JS(int, OwnerWindow, (int window), {
    var win = Module.kv.element(window);
    return win && win.kvForm && win.kvForm.owner ? win.kvForm.owner : 0;
});

EM_JS(char*, ErrorBoxText, (), {
    var boxes = document.querySelectorAll("div.kv-errorbox[role=alertdialog]");
    var text = "";
    if (boxes.length > 0) {
        var box = boxes[boxes.length - 1];
        var caption = box.querySelector(".kv-errorbox-caption");
        var message = box.querySelector(".kv-errorbox-message");
        text = (caption ? caption.textContent : "") + "|" + (message ? message.textContent : "");
    }
    var size = lengthBytesUTF8(text) + 1;
    var memory = _malloc(size);
    stringToUTF8(text, memory, size);
    return memory;
});

EM_JS(void, ErrorBoxOkRect, (double* out), {
    var boxes = document.querySelectorAll("div.kv-errorbox[role=alertdialog]");
    var ok =
        boxes.length > 0 ? boxes[boxes.length - 1].querySelector("button.kv-errorbox-ok") : null;
    var r = ok ? ok.getBoundingClientRect() : {left : 0, top : 0, width : 0, height : 0};
    HEAPF64[out >> 3] = r.left;
    HEAPF64[(out >> 3) + 1] = r.top;
    HEAPF64[(out >> 3) + 2] = r.width;
    HEAPF64[(out >> 3) + 3] = r.height;
});

// Lines as the text is shown, its long lines wrapped at the control's width: a copy of the text
// laid out at the same width in the same font, measured against one line of it.
EM_JS(int, ShownLines, (int id), {
    var el = Module.kv.element(id);
    if (!el)
        return 0;
    if (el.tagName == "INPUT")
        return 1;
    if (el.tagName != "TEXTAREA")
        return 0;
    var style = getComputedStyle(el);
    var copy = document.createElement("div");
    var width = el.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    copy.style.cssText = "position:absolute;visibility:hidden;left:0;top:0;padding:0;border:0;" +
                         "box-sizing:content-box;width:" + width + "px";
    copy.style.font = style.font;
    copy.style.letterSpacing = style.letterSpacing;
    copy.style.whiteSpace = style.whiteSpace;
    copy.style.overflowWrap = style.overflowWrap;
    copy.style.wordBreak = style.wordBreak;
    copy.style.lineHeight = style.lineHeight;
    document.body.appendChild(copy);
    copy.textContent = "X";
    var line = copy.getBoundingClientRect().height;
    // A last empty line is shown as a line too.
    copy.textContent = el.value.endsWith("\n") || el.value == "" ? el.value + "X" : el.value;
    var all = copy.getBoundingClientRect().height;
    copy.remove();
    return line > 0 ? Math.round(all / line) : 0;
});

EM_JS(int, ScrollBarShown, (int id, int horizontal), {
    var el = Module.kv.element(id);
    if (!el || el.tagName != "TEXTAREA")
        return 0;
    var style = getComputedStyle(el);
    var overflow = horizontal ? style.overflowX : style.overflowY;
    if (overflow == "scroll")
        return 1;
    if (overflow != "auto")
        return 0;
    return (horizontal ? el.scrollWidth > el.clientWidth : el.scrollHeight > el.clientHeight) ? 1
                                                                                              : 0;
});

// The back end's repeat timer of a held step button: pending, and run now instead of later.
EM_JS(int, StepRepeatPending, (int id, int which),
      { return Module.kv.stepRepeatPending(id, which) ? 1 : 0; });
EM_JS(int, StepRepeatRunNow, (int id, int which),
      { return Module.kv.stepRepeatNow(id, which) ? 1 : 0; });

EM_JS(void, BeginAgain, (), { Module.kv.beginAgain(); });

// clang-format on

// ---- helpers ----------------------------------------------------------------------------------

Box RectOf(void (*read)(int, double*), int id) {
    double values[4] = {};
    read(id, values);
    return {values[0], values[1], values[2], values[3]};
}

Box PartOf(const tk::TForm& form, const char* selector) {
    double values[4] = {};
    PartRect(tk::web::ElementsOf(form).Window, selector, values);
    return {values[0], values[1], values[2], values[3]};
}

int WindowId(const tk::TForm& form) {
    return tk::web::ElementsOf(form).Window;
}

Box ClientBox(const tk::TForm& form) {
    return RectOf(ElementRect, tk::web::ElementsOf(form).Client);
}

int Whole(double value) {
    return static_cast<int>(value < 0 ? value - 0.5 : value + 0.5);
}

void ClickCentre(const Box& box) {
    page::Click(box.x + box.width / 2, box.y + box.height / 2);
}

const char* KeyName(Key key) {
    switch (key) {
    case Key::Tab:
        return "Tab";
    case Key::Backtab:
        return "Backtab";
    case Key::Return:
        return "Return";
    case Key::Space:
        return "Space";
    case Key::Escape:
        return "Escape";
    case Key::Up:
        return "Up";
    case Key::Down:
        return "Down";
    case Key::Left:
        return "Left";
    case Key::Right:
        return "Right";
    case Key::Home:
        return "Home";
    case Key::End:
        return "End";
    case Key::Backspace:
        return "Backspace";
    case Key::Delete:
        return "Delete";
    case Key::Minus:
        return "Minus";
    case Key::Semicolon:
        return "Semicolon";
    case Key::Asterisk:
        return "Asterisk";
    }
    return nullptr;
}

std::string Name(Key key) {
    if (const char* name = KeyName(key))
        return name;
    // Letters and digits: their upper-case ASCII character.
    return std::string(1, static_cast<char>(static_cast<int>(key)));
}

// The control's element with the focus on it, as the user's keys need; 0 when it cannot have it.
int Focus(const tk::TWinControl& control) {
    const int id = tk::web::ElementOf(control);
    return TakeFocus(id) != 0 ? id : 0;
}

// What WhenErrorBoxOpens is to run, once the box is there.
std::function<void()>& BoxWait() {
    static std::function<void()> then;
    return then;
}

// The event loop's part of the box's wait: the box opened and returned at once, as the page's
// box does; what waited for it runs now, on the test's own stack.
void RunErrorBoxWait() {
    if (!BoxWait() || OpenErrorBox().empty())
        return;
    std::function<void()> then = std::move(BoxWait());
    BoxWait() = nullptr;
    then();
}

} // namespace

const char* BackEnd() {
    return "web";
}

// ---- events -----------------------------------------------------------------------------------

void ProcessEvents() {
    // The page's pending tasks and the paints they queue: one turn of the browser's loop, and
    // the microtasks after it.
    page::Sleep(0);
    RunErrorBoxWait();
}

bool WaitFor(const std::function<bool()>& pred, int timeoutMs) {
    // Only a bound on waiting: each turn lets the page's own events and timers run.
    const double end = emscripten_get_now() + timeoutMs;
    for (;;) {
        RunErrorBoxWait();
        if (pred())
            return true;
        if (emscripten_get_now() >= end)
            return false;
        page::Sleep(5);
    }
}

// ---- keyboard ---------------------------------------------------------------------------------

void Press(const tk::TWinControl& control, Key key, unsigned modifiers) {
    if (Focus(control) != 0)
        page::Press(Name(key), modifiers);
}

void Press(const tk::TForm& form, Key key, unsigned modifiers) {
    // To the window's focused control, or to the window itself when none has the focus.
    const int window = WindowId(form);
    if (FocusInside(window) == 0 && TakeFocus(window) == 0)
        return;
    page::Press(Name(key), modifiers);
}

void PressFocused(Key key, unsigned modifiers) {
    page::Press(Name(key), modifiers);
}

void PressWithText(const tk::TWinControl& control, Key key, const std::string& text,
                   unsigned modifiers) {
    if (Focus(control) != 0)
        page::Press(Name(key), modifiers, text);
}

void Type(const tk::TWinControl& control, const std::string& text) {
    if (Focus(control) != 0)
        page::Type(text);
}

void TypeFocused(const std::string& text) {
    page::Type(text);
}

void Retype(const tk::TWinControl& control, const std::string& text) {
    const Box box = RectOf(ElementRect, tk::web::ElementOf(control));
    page::Click(box.x + 5, box.y + 5);
    SelectAll(control);
    page::Press("Backspace", NoModifier);
    page::Type(text);
}

void CaretToEnd(const tk::TWinControl& control) {
    CaretAtEnd(tk::web::ElementOf(control));
}

void SelectAll(const tk::TWinControl& control) {
    SelectText(tk::web::ElementOf(control));
}

std::string ClipboardText() {
    return page::ClipboardText();
}

void SetClipboardText(const std::string& text) {
    page::SetClipboardText(text);
}

// ---- mouse ------------------------------------------------------------------------------------

void Click(const tk::TWinControl& control) {
    ClickCentre(RectOf(ElementRect, tk::web::ElementOf(control)));
}

void ClickAt(const tk::TForm& form, int x, int y) {
    const Box client = ClientBox(form);
    page::Click(client.x + x + 0.5, client.y + y + 0.5);
}

bool Reaches(const tk::TForm& form, int x, int y, const tk::TWinControl& control) {
    const Box client = ClientBox(form);
    return HitsFrame(client.x + x + 0.5, client.y + y + 0.5, tk::web::ElementOf(control)) != 0;
}

namespace {
int StepId(const tk::TSpinEdit& spin, int direction) {
    const tk::web::TStepElements steps = tk::web::StepElementsOf(spin);
    return direction > 0 ? steps.Up : steps.Down;
}
} // namespace

void PressStep(const tk::TSpinEdit& spin, int direction) {
    const Box box = RectOf(ElementRect, StepId(spin, direction));
    const double x = box.x + box.width / 2;
    const double y = box.y + box.height / 2;
    page::MouseMove(x, y);
    page::MouseDown(x, y);
}

void ReleaseStep(const tk::TSpinEdit& spin, int direction) {
    const Box box = RectOf(ElementRect, StepId(spin, direction));
    page::MouseUp(box.x + box.width / 2, box.y + box.height / 2);
}

void RepeatStepNow(const tk::TSpinEdit& spin, int direction) {
    if (!StepRepeating(spin, direction)) {
        ADD_FAILURE() << "no repeat of the step button is pending";
        return;
    }
    StepRepeatRunNow(tk::web::ElementOf(spin), direction > 0 ? 0 : 1);
}

bool StepRepeating(const tk::TSpinEdit& spin, int direction) {
    return StepRepeatPending(tk::web::ElementOf(spin), direction > 0 ? 0 : 1) != 0;
}

tk::TRect StepButtonRect(const tk::TSpinEdit& spin, int direction) {
    const Box client = ClientBox(*spin.Form());
    const Box box = RectOf(ElementRect, StepId(spin, direction));
    return {Whole(box.x - client.x), Whole(box.y - client.y), Whole(box.width), Whole(box.height)};
}

// ---- windows ----------------------------------------------------------------------------------

void Activate(const tk::TForm& form) {
    // As a user activates a window: a click on its title bar, left of the caption's text.
    const Box bar = PartOf(form, ".kv-titlebar");
    if (bar.width <= 0)
        return; // a hidden window is not activated
    const double x = bar.x + 3;
    const double y = bar.y + bar.height / 2;
    if (HitsFrame(x, y, WindowId(form)) == 0) {
        ADD_FAILURE() << "the form's title bar is covered where the driver clicks it";
        return;
    }
    page::Click(x, y);
}

// The page's active window. Whether the page itself has the keyboard is the browser's (a page
// cannot take it back from another one): OtherWindow::IsActive tells that side.
bool IsActive(const tk::TForm& form) {
    const int window = WindowId(form);
    return Shown(window) != 0 && HasAttribute(window, "data-active") != 0;
}

void CloseBox(const tk::TForm& form) {
    ClickCentre(PartOf(form, ".kv-close"));
}

void Minimize(const tk::TForm&) {
    ADD_FAILURE() << "a page's windows cannot be minimized: there is nowhere to minimize them to";
}

bool IsMinimized(const tk::TForm&) {
    return false;
}

tk::TPoint FramePosition(const tk::TForm& form) {
    const Box frame = RectOf(ElementRect, WindowId(form));
    return {Whole(frame.x), Whole(frame.y)};
}

tk::TSize FrameSize(const tk::TForm& form) {
    const Box frame = RectOf(ElementRect, WindowId(form));
    return {Whole(frame.width), Whole(frame.height)};
}

tk::TSize ClientSize(const tk::TForm& form) {
    const Box client = ClientBox(form);
    return {Whole(client.width), Whole(client.height)};
}

Frame FrameOf(const tk::TForm& form) {
    const int window = WindowId(form);
    Frame frame;
    frame.titleBar = PartShown(window, ".kv-titlebar") != 0;
    frame.dialog = AttributeIs(window, "data-style", "dialog") != 0;
    // The page's windows have no edges to drag and no system menu; the boxes are what their
    // title bars show.
    frame.sizable = false;
    frame.systemMenu = false;
    frame.minimizeBox = PartShown(window, ".kv-minimize") != 0;
    frame.maximizeBox = PartShown(window, ".kv-maximize") != 0;
    frame.closeBox = PartShown(window, ".kv-close") != 0;
    return frame;
}

tk::TRect Bounds(const tk::TWinControl& control) {
    const Box client = ClientBox(*control.Form());
    const Box box = RectOf(FrameRect, tk::web::ElementOf(control));
    return {Whole(box.x - client.x), Whole(box.y - client.y), Whole(box.width), Whole(box.height)};
}

int WindowsOf(const tk::TForm& form) {
    return WindowsCaptioned(form.Caption().c_str());
}

// Another program's window: a page of its own in front of this one, which takes the keyboard
// (this page is hidden and unfocused meanwhile) and gives it back when it closes.
OtherWindow::OtherWindow() : window_(this) {
    page::OpenOtherWindow();
}

OtherWindow::~OtherWindow() {
    page::CloseOtherWindow();
}

bool OtherWindow::IsActive() const {
    return page::OtherWindowActive();
}

int CloseMainFormAndRun(const tk::TForm& form, int timeoutMs) {
    // The page runs the loop: the program has ended once its windows left the page. The tests
    // after this one go on in the same page, which takes the program's windows again (a test
    // hook of the back end's).
    CloseBox(form);
    const int window = WindowId(form);
    const bool ended = WaitFor([window] { return Shown(window) == 0; }, timeoutMs);
    BeginAgain();
    return ended ? 0 : -1;
}

int VisualLines(const tk::TWinControl& control) {
    return ShownLines(tk::web::ElementOf(control));
}

bool ShowsScrollBar(const tk::TWinControl& control, bool horizontal) {
    return ScrollBarShown(tk::web::ElementOf(control), horizontal ? 1 : 0) != 0;
}

// ---- the screen -------------------------------------------------------------------------------

Snapshot::Snapshot(const tk::TForm& form) {
    const Box client = ClientBox(form);
    width_ = Whole(client.width);
    height_ = Whole(client.height);
    pixels_ = page::Screenshot(Whole(client.x), Whole(client.y), width_, height_);
    if (pixels_.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {
        width_ = 0;
        height_ = 0;
        pixels_.clear();
    }
}

std::uint32_t Rgb(tk::TColor color) {
    return tk::web::Rgb(color) & 0xFFFFFFu;
}

bool OwnedBy(const tk::TForm& form, const tk::TForm& owner) {
    const int ownerWindow = OwnerWindow(WindowId(form));
    return ownerWindow != 0 && ownerWindow == WindowId(owner);
}

bool HasOwner(const tk::TForm& form) {
    return OwnerWindow(WindowId(form)) != 0;
}

// ---- the error box ----------------------------------------------------------------------------

void WhenErrorBoxOpens(std::function<void()> then) {
    BoxWait() = std::move(then);
}

void StopWaitingForErrorBox() {
    BoxWait() = nullptr;
}

std::string OpenErrorBox() {
    char* text = ErrorBoxText();
    std::string result = text;
    std::free(text);
    return result;
}

void PressErrorBoxOK() {
    double values[4] = {};
    ErrorBoxOkRect(values);
    if (values[2] <= 0) {
        ADD_FAILURE() << "no error box is open";
        return;
    }
    ClickCentre({values[0], values[1], values[2], values[3]});
}

} // namespace drive
