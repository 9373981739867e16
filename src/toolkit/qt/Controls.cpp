#include "Colors.h"
#include "FormWidget.h"
#include "KeyStrokes.h"
#include "Native.h"

#include "Backend.h"
#include "Painting.h"
#include "Typing.h"
#include "toolkit/Application.h"
#include "toolkit/Controls.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcutEvent>
#include <QTimer>

#include <limits>
#include <memory>

namespace tk {

namespace {

// Qt presses a button with Enter only when it is a default button; these windows have none,
// yet Enter on a focused button presses it, by the rule of PressesButton. Its accelerator presses
// it at once: Qt would animate the press for 100 ms first, and the handler's clock reading would
// come that late.
class PushButton : public QPushButton {
public:
    explicit PushButton(QWidget* parent) : QPushButton(parent) {
        pressedLook_.setSingleShot(true);
        pressedLook_.setInterval(100);
        QObject::connect(&pressedLook_, &QTimer::timeout, this, [this] { setDown(false); });
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Shortcut) {
            const auto* shortcut = static_cast<QShortcutEvent*>(event);
            if (!shortcut->isAmbiguous() && shortcut->key() == this->shortcut()) {
                click();
                // The press shows afterwards, as long as Qt's own animation would have shown it.
                if (isEnabled()) {
                    setDown(true);
                    pressedLook_.start();
                }
                return true;
            }
        }
        return QPushButton::event(event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        bool presses = false;
        Guarded([&] { presses = PressesButton(KeyStrokeOf(*event)); });
        if (presses) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }

private:
    QTimer pressedLook_;
};

// Keys with Alt or the system key are accelerators: they type nothing into an edit or a memo.
class AcceleratorKeysTypeNothing : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        // A key the filter could not judge is not typed.
        bool drop = true;
        Guarded([&] {
            drop = EditTyping(KeyStrokeOf(*static_cast<QKeyEvent*>(event))) == TTyping::Drop;
        });
        return drop || QObject::eventFilter(watched, event);
    }
};

} // namespace

// ---- Controls -----------------------------------------------------------------------------------

namespace {

std::unique_ptr<TWinControl::Native> NativeOf(QWidget* widget) {
    auto native = std::make_unique<TWinControl::Native>();
    native->widget = widget;
    native->focus = widget;
    return native;
}

} // namespace

namespace backend {

TWinControl::Native* CreateButton(TButton& owner) {
    auto* button = new PushButton(FormWidgetOf(*owner.Form()));
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, [&owner] { owner.Click(); });
    return NativeOf(button).release();
}

TWinControl::Native* CreateEdit(TEdit& owner) {
    auto* edit = new QLineEdit(FormWidgetOf(*owner.Form()));
    // An edit holds whatever is typed or pasted: Qt would otherwise cut text at 32,767 characters.
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->installEventFilter(new AcceleratorKeysTypeNothing(edit));
    return NativeOf(edit).release();
}

TWinControl::Native* CreateMemo(TMemo& owner) {
    // QPlainTextEdit lays out two documents as it is made, one of them thrown away at once, in
    // the application's font and in its parent's: a face the bench never shows, loaded at
    // start-up for that alone, a tenth of the main thread's work up to the first paint. Made in
    // its own font, with no parent yet, the memo takes the face its window already has. The
    // application's font is its own again before anything else reads it; Qt counts it as set by
    // the program from then on, so a desktop theme changed while the program runs no longer
    // changes it (what has no font of its own: the error box, the context menus).
    const QFont font = ToQFont(owner.Font());
    std::unique_ptr<QPlainTextEdit> made;
    {
        const QFont applicationFont = QGuiApplication::font();
        QGuiApplication::setFont(font);
        const auto restore = qScopeGuard([&] { QGuiApplication::setFont(applicationFont); });
        made = std::make_unique<QPlainTextEdit>();
    }
    made->setFont(font);
    made->setParent(FormWidgetOf(*owner.Form()));
    QPlainTextEdit* memo = made.release();
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The memo is a stop in its window's tab order, not a place to type tabs.
    memo->setTabChangesFocus(true);
    memo->installEventFilter(new AcceleratorKeysTypeNothing(memo));
    return NativeOf(memo).release();
}

// ---- Graphic controls
// -----------------------------------------------------------------------------

void PaintText(TPaintContext& context, const TRect& bounds, const TFont& font,
               const std::string& text) {
    QPainter& painter = context.painter;
    painter.setFont(ToQFont(font));
    painter.setPen(ToQColor(font.Color));
    painter.drawText(ToQRect(bounds), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     QString::fromStdString(text));
}

void PaintEtchedFrame(TPaintContext& context, const TRect& bounds) {
    QPainter& painter = context.painter;
    for (const TOutline& outline : EtchedOutlines(bounds)) {
        const TRect& r = outline.Rect;
        const QColor color = ToQColor(outline.Color);
        painter.fillRect(QRect(r.Left, r.Top, r.Width, 1), color);
        painter.fillRect(QRect(r.Left, r.Top + r.Height - 1, r.Width, 1), color);
        painter.fillRect(QRect(r.Left, r.Top, 1, r.Height), color);
        painter.fillRect(QRect(r.Left + r.Width - 1, r.Top, 1, r.Height), color);
    }
}

void PaintEllipse(TPaintContext& context, const TRect& bounds, TColor brush, TColor pen) {
    QPainter& painter = context.painter;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(ToQColor(pen), 1));
    painter.setBrush(ToQColor(brush));
    // Qt's 1-pixel outline runs through the rectangle's right and bottom edges, inclusive.
    painter.drawEllipse(ToQRect(InclusiveOutline(bounds)));
    painter.restore();
}

} // namespace backend

} // namespace tk
