// The user's actions on Qt's widgets, as QTest delivers them, with what a window manager does
// for them: the mouse going down on an inactive form's window activates it first.

#include "Driver.h"

#include "toolkit/qt/Colors.h"
#include "toolkit/qt/QtAccess.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

namespace drive {

namespace {

QWidget* W(const tk::TForm& form) {
    return tk::qt::WidgetOf(form);
}

// A named key needs its own case: one left out would reach the cast at the end, and its enum
// number would pass for a Qt key code.
Qt::Key QtKey(Key key) {
    switch (key) {
    case Key::Tab:
        return Qt::Key_Tab;
    case Key::Backtab:
        return Qt::Key_Backtab;
    case Key::Return:
        return Qt::Key_Return;
    case Key::Space:
        return Qt::Key_Space;
    case Key::Escape:
        return Qt::Key_Escape;
    case Key::Up:
        return Qt::Key_Up;
    case Key::Down:
        return Qt::Key_Down;
    case Key::Left:
        return Qt::Key_Left;
    case Key::Right:
        return Qt::Key_Right;
    case Key::Home:
        return Qt::Key_Home;
    case Key::End:
        return Qt::Key_End;
    case Key::Backspace:
        return Qt::Key_Backspace;
    case Key::Delete:
        return Qt::Key_Delete;
    case Key::Minus:
        return Qt::Key_Minus;
    case Key::Semicolon:
        return Qt::Key_Semicolon;
    case Key::Asterisk:
        return Qt::Key_Asterisk;
    }
    // Letters and digits: Qt's key codes are their upper-case ASCII codes.
    return static_cast<Qt::Key>(static_cast<int>(key));
}

Qt::KeyboardModifiers QtModifiers(unsigned modifiers) {
    Qt::KeyboardModifiers result;
    if ((modifiers & Shift) != 0)
        result |= Qt::ShiftModifier;
    if ((modifiers & Ctrl) != 0)
        result |= Qt::ControlModifier;
    if ((modifiers & Alt) != 0)
        result |= Qt::AltModifier;
    if ((modifiers & Meta) != 0)
        result |= Qt::MetaModifier;
    // AltGr keeps a modifier of its own, so it stays distinct from Ctrl and Alt held together.
    if ((modifiers & AltGr) != 0)
        result |= Qt::GroupSwitchModifier;
    if ((modifiers & Keypad) != 0)
        result |= Qt::KeypadModifier;
    return result;
}

void KeyClick(QWidget* target, Key key, unsigned modifiers) {
    // QApplication::focusWidget() is null when no widget of the program has the focus; the key
    // then goes nowhere.
    if (target == nullptr)
        return;
    QTest::keyClick(target, QtKey(key), QtModifiers(modifiers));
}

QToolButton* StepButton(const tk::TSpinEdit& spin, int direction) {
    // A button matches when both comparisons agree: direction 1 takes the first with an up arrow,
    // while 0 or -1 takes the first with any other arrow.
    for (QToolButton* button : tk::qt::WidgetOf(spin)->findChildren<QToolButton*>())
        if ((button->arrowType() == Qt::UpArrow) == (direction > 0))
            return button;
    return nullptr;
}

// Finds the timer by its object name among the button's children, so that name has to stay the
// same as in the spin edit. Null when the button or the timer is not there.
QTimer* RepeatOf(const tk::TSpinEdit& spin, int direction) {
    QToolButton* button = StepButton(spin, direction);
    return button == nullptr ? nullptr : button->findChild<QTimer*>(QStringLiteral("repeat"));
}

// The mouse going down on a window of an inactive form: the window manager activates it before
// the click arrives, as Windows does.
void ActivateForClick(const tk::TForm& form) {
    QWidget* window = W(form);
    // A hidden window cannot become active, so waiting for it would only run into the timeout.
    if (!window->isVisible() || window->isActiveWindow())
        return;
    window->raise();
    window->activateWindow();
    // Activation arrives as an event after the request, hence the wait. A timeout records a
    // failure but does not stop the caller, which still sends its click.
    if (!QTest::qWaitFor([window] { return window->isActiveWindow(); }))
        ADD_FAILURE() << "the clicked form's window did not become active";
}

} // namespace

const char* BackEnd() {
    return "qt";
}

// One pass over what is pending now; for something that comes later, such as a timer's tick, use
// WaitFor.
void ProcessEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

bool WaitFor(const std::function<bool()>& pred, int timeoutMs) {
    return QTest::qWaitFor(pred, timeoutMs);
}

// The key is sent straight to the control's widget; the focus is not moved there first.
void Press(const tk::TWinControl& control, Key key, unsigned modifiers) {
    KeyClick(tk::qt::FocusWidgetOf(control), key, modifiers);
}

void Press(const tk::TForm& form, Key key, unsigned modifiers) {
    // A key goes to the window's focused control, the window itself only when none has the focus.
    QWidget* focus = W(form)->focusWidget();
    KeyClick(focus != nullptr ? focus : W(form), key, modifiers);
}

void PressFocused(Key key, unsigned modifiers) {
    KeyClick(QApplication::focusWidget(), key, modifiers);
}

// The text is passed beside the key because it need not follow from it: V with AltGr can carry
// "@".
void PressWithText(const tk::TWinControl& control, Key key, const std::string& text,
                   unsigned modifiers) {
    QTest::sendKeyEvent(QTest::Click, tk::qt::FocusWidgetOf(control), QtKey(key),
                        QString::fromStdString(text), QtModifiers(modifiers));
}

namespace {
void TypeInto(QWidget* target, const std::string& text) {
    if (target == nullptr)
        return;
    const QString all = QString::fromStdString(text);
    for (qsizetype i = 0; i < all.size(); ++i) {
        // A character above U+FFFF takes two UTF-16 units and must go out as one key event. For
        // such a pair at i = 0 the length is 2, i becomes 1 below, and the loop's own step moves
        // on to 2.
        qsizetype length = all.at(i).isHighSurrogate() && i + 1 < all.size() ? 2 : 1;
        const QString one = all.mid(i, length);
        i += length - 1;
        const char16_t c = one.at(0).unicode();
        // Keys the keyboard has keep their key code; anything else comes as text alone, as an
        // input method's single characters do.
        Qt::Key key = Qt::Key_unknown;
        // Both 'b' and 'B' give Key_A + 1, which is Key_B. The case is carried by the text alone,
        // as no Shift is sent with it.
        if (c >= u'0' && c <= u'9')
            key = static_cast<Qt::Key>(Qt::Key_0 + (c - u'0'));
        else if (c >= u'a' && c <= u'z')
            key = static_cast<Qt::Key>(Qt::Key_A + (c - u'a'));
        else if (c >= u'A' && c <= u'Z')
            key = static_cast<Qt::Key>(Qt::Key_A + (c - u'A'));
        QTest::sendKeyEvent(QTest::Click, target, key, one, Qt::NoModifier);
    }
}
} // namespace

void Type(const tk::TWinControl& control, const std::string& text) {
    TypeInto(tk::qt::FocusWidgetOf(control), text);
}

void TypeFocused(const std::string& text) {
    TypeInto(QApplication::focusWidget(), text);
}

// Replaces the content by user actions. The click comes before the selection, since a click would
// clear it, and Backspace then removes everything selected. An empty text leaves the field empty.
void Retype(const tk::TWinControl& control, const std::string& text) {
    QWidget* field = tk::qt::FocusWidgetOf(control);
    ActivateForClick(*control.Form());
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    SelectAll(control);
    QTest::keyClick(field, Qt::Key_Backspace);
    Type(control, text);
}

void CaretToEnd(const tk::TWinControl& control) {
    QWidget* widget = tk::qt::FocusWidgetOf(control);
    // A line edit's caret is moved directly, with no key event and no selection. Other widgets get
    // Ctrl+End, which goes to the end of the whole text and not just of the line.
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        line->end(false);
    else
        QTest::keyClick(widget, Qt::Key_End, Qt::ControlModifier);
}

void SelectAll(const tk::TWinControl& control) {
    QWidget* widget = tk::qt::FocusWidgetOf(control);
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        line->selectAll();
    else if (auto* text = qobject_cast<QPlainTextEdit*>(widget))
        text->selectAll();
}

std::string ClipboardText() {
    return QApplication::clipboard()->text().toStdString();
}

void SetClipboardText(const std::string& text) {
    QApplication::clipboard()->setText(QString::fromStdString(text));
}

void Click(const tk::TWinControl& control) {
    ActivateForClick(*control.Form());
    // Without a position QTest clicks the widget's centre.
    QTest::mouseClick(tk::qt::WidgetOf(control), Qt::LeftButton);
}

// Unlike Click, this does not activate the form first. The form must have its native window
// already, as windowHandle() is null before that.
void ClickAt(const tk::TForm& form, int x, int y) {
    // As the window system delivers it: to the window first, then to the widget under it.
    QTest::mouseClick(W(form)->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
}

bool Reaches(const tk::TForm& form, int x, int y, const tk::TWinControl& control) {
    QWidget* hit = W(form)->childAt(QPoint(x, y));
    QWidget* widget = tk::qt::WidgetOf(control);
    // childAt gives the innermost child at the point, which may be a part of the control such as a
    // spin edit's button, so descendants count as well. It gives null over the bare form.
    return hit != nullptr && (hit == widget || widget->isAncestorOf(hit));
}

// Leaves the mouse button down, so a ReleaseStep with the same direction has to follow.
void PressStep(const tk::TSpinEdit& spin, int direction) {
    ActivateForClick(*spin.Form());
    QTest::mousePress(StepButton(spin, direction), Qt::LeftButton);
}

void ReleaseStep(const tk::TSpinEdit& spin, int direction) {
    QTest::mouseRelease(StepButton(spin, direction), Qt::LeftButton);
}

void RepeatStepNow(const tk::TSpinEdit& spin, int direction) {
    QTimer* repeat = RepeatOf(spin, direction);
    if (repeat == nullptr || !repeat->isActive()) {
        ADD_FAILURE() << "no repeat of the step button is pending";
        return;
    }
    // QTimer's timeout signal cannot be emitted from outside the class, so it is invoked by name.
    // What is connected to it runs at once, without waiting for the interval.
    QMetaObject::invokeMethod(repeat, "timeout");
}

bool StepRepeating(const tk::TSpinEdit& spin, int direction) {
    QTimer* repeat = RepeatOf(spin, direction);
    return repeat != nullptr && repeat->isActive();
}

tk::TRect StepButtonRect(const tk::TSpinEdit& spin, int direction) {
    QToolButton* button = StepButton(spin, direction);
    // Mapped to the window, so the result is in the coordinates ClickAt and Reaches take: a button
    // at (30, 2) in a spin edit at (100, 50) of the form gives (130, 52).
    const QPoint topLeft = button->mapTo(button->window(), QPoint(0, 0));
    return {topLeft.x(), topLeft.y(), button->width(), button->height()};
}

// Only requests the activation; wait for IsActive before relying on it.
void Activate(const tk::TForm& form) {
    W(form)->activateWindow();
}

bool IsActive(const tk::TForm& form) {
    return W(form)->isActiveWindow();
}

void CloseBox(const tk::TForm& form) {
    W(form)->close();
}

void Minimize(const tk::TForm& form) {
    // As the window manager minimizes it: Qt still counts the window as shown.
    W(form)->setWindowState(Qt::WindowMinimized);
}

bool IsMinimized(const tk::TForm& form) {
    return W(form)->isMinimized();
}

// frameGeometry includes the title bar and borders the window system adds, while ClientSize leaves
// them out.
tk::TPoint FramePosition(const tk::TForm& form) {
    const QRect frame = W(form)->frameGeometry();
    return {frame.x(), frame.y()};
}

tk::TSize FrameSize(const tk::TForm& form) {
    const QRect frame = W(form)->frameGeometry();
    return {frame.width(), frame.height()};
}

tk::TSize ClientSize(const tk::TForm& form) {
    return {W(form)->width(), W(form)->height()};
}

Frame FrameOf(const tk::TForm& form) {
    const QWidget* window = W(form);
    const Qt::WindowFlags flags = window->windowFlags();
    Frame frame;
    frame.titleBar = flags.testFlag(Qt::WindowTitleHint);
    frame.dialog = window->windowType() == Qt::Dialog;
    // A window of fixed size has equal minimum and maximum sizes; a difference in either dimension
    // makes it sizable.
    frame.sizable = window->minimumSize() != window->maximumSize();
    frame.systemMenu = flags.testFlag(Qt::WindowSystemMenuHint);
    frame.minimizeBox = flags.testFlag(Qt::WindowMinimizeButtonHint);
    frame.maximizeBox = flags.testFlag(Qt::WindowMaximizeButtonHint);
    frame.closeBox = flags.testFlag(Qt::WindowCloseButtonHint);
    return frame;
}

// The position is relative to the parent widget, not to the form's window as in StepButtonRect.
tk::TRect Bounds(const tk::TWinControl& control) {
    const QRect r = tk::qt::WidgetOf(control)->geometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

int WindowsOf(const tk::TForm& form) {
    // Every form's window shown with the form's caption (an error box has the program's).
    const QString caption = W(form)->windowTitle();
    int windows = 0;
    // Other top-level widgets are passed over by the cast. Two visible forms with the same caption
    // are both counted.
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (dynamic_cast<const tk::FormWidget*>(window) != nullptr && window->isVisible() &&
            window->windowTitle() == caption)
            ++windows;
    return windows;
}

int VisualLines(const tk::TWinControl& control) {
    QWidget* widget = tk::qt::FocusWidgetOf(control);
    const auto* text = qobject_cast<QPlainTextEdit*>(widget);
    if (text == nullptr)
        return qobject_cast<QLineEdit*>(widget) != nullptr ? 1 : 0;
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(text->document()->documentLayout());
    int lines = 0;
    for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
        if (layout != nullptr)
            layout->ensureBlockLayout(block); // laid out as it is shown, not only when scrolled to
        // Each paragraph is a block that counts its wrapped lines: one wrapped into three and a
        // short one after it give 3 + 1 = 4.
        lines += block.layout()->lineCount();
    }
    return lines;
}

bool ShowsScrollBar(const tk::TWinControl& control, bool horizontal) {
    const auto* area = qobject_cast<QAbstractScrollArea*>(tk::qt::FocusWidgetOf(control));
    if (area == nullptr)
        return false;
    const QScrollBar* bar = horizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
    return bar->isVisible();
}

OtherWindow::OtherWindow() : window_(new QWidget) {
    auto* other = static_cast<QWidget*>(window_);
    other->setWindowTitle(QStringLiteral("another program"));
    other->show();
    other->activateWindow();
}

OtherWindow::~OtherWindow() {
    // The pointer is held without its type; the cast lets delete run the widget's destructor,
    // which also takes the window off the screen.
    delete static_cast<QWidget*>(window_);
}

bool OtherWindow::IsActive() const {
    return static_cast<QWidget*>(window_)->isActiveWindow();
}

int CloseMainFormAndRun(const tk::TForm& form, int timeoutMs) {
    // The close is queued to run inside exec() below: a quit requested before the loop starts
    // would be lost and the loop would go on.
    QTimer::singleShot(0, W(form), [&form] { W(form)->close(); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    bool timedOut = false;
    // Ends the loop if closing the form does not. The exit code 1 is not returned: timedOut turns
    // it into -1, which keeps a timeout apart from a program that ends with 1.
    QObject::connect(&watchdog, &QTimer::timeout, &watchdog, [&] {
        timedOut = true;
        QApplication::exit(1);
    });
    watchdog.start(timeoutMs);
    const int code = QApplication::exec();
    return timedOut ? -1 : code;
}

Snapshot::Snapshot(const tk::TForm& form) {
    const QImage image = W(form)->grab().toImage();
    // On a scaled display the image has more pixels than the form has units. With a ratio of 2, a
    // form 400 wide gives an image 800 wide, width_ is 400, and x = 10 reads image column 20.
    const qreal ratio = image.devicePixelRatio();
    width_ = static_cast<int>(image.width() / ratio);
    height_ = static_cast<int>(image.height() / ratio);
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                    static_cast<std::size_t>(x)] =
                image.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio)) & 0xFFFFFFu;
}

// The alpha byte is masked off as in Snapshot, so the two can be compared directly.
std::uint32_t Rgb(tk::TColor color) {
    return tk::ToQColor(color).rgb() & 0xFFFFFFu;
}

bool OwnedBy(const tk::TForm& form, const tk::TForm& owner) {
    const QWindow* window = W(form)->windowHandle();
    // The null check matters: without it, a form with no owner would match an owner that has no
    // native window yet.
    return window != nullptr && window->transientParent() != nullptr &&
           window->transientParent() == W(owner)->windowHandle();
}

bool HasOwner(const tk::TForm& form) {
    const QWindow* window = W(form)->windowHandle();
    return window != nullptr && window->transientParent() != nullptr;
}

namespace {
QMessageBox* OpenBox() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible())
            return box;
    return nullptr;
}
} // namespace

namespace {
// The one wait for the box there is; a new one replaces it.
QPointer<QTimer>& BoxPoll() {
    // The QPointer turns null when its timer is deleted, so stopping after the wait has ended
    // deletes nothing.
    static QPointer<QTimer> poll;
    return poll;
}
} // namespace

void StopWaitingForErrorBox() {
    delete BoxPoll().data();
}

void WhenErrorBoxOpens(std::function<void()> then) {
    StopWaitingForErrorBox();
    // The application owns the timer, which cleans it up if no box ever opens. Polling also works
    // while a box runs its own event loop, since timers go on ticking there.
    auto* poll = new QTimer(qApp);
    BoxPoll() = poll;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, then = std::move(then)] {
        if (OpenBox() == nullptr)
            return;
        // Stopped before the callback, which may itself process events: another tick would run it
        // a second time. The timer is emitting its signal here, so its deletion is left to the
        // event loop.
        poll->stop();
        poll->deleteLater();
        then();
    });
    poll->start();
}

// Gives the caption and the message joined by "|", or an empty string when no box is open.
std::string OpenErrorBox() {
    const QMessageBox* box = OpenBox();
    return box == nullptr ? std::string()
                          : box->windowTitle().toStdString() + "|" + box->text().toStdString();
}

void PressErrorBoxOK() {
    if (QMessageBox* box = OpenBox())
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
}

} // namespace drive
