#include "Colors.h"
#include "FormWidget.h"
#include "KeyStrokes.h"
#include "Native.h"

#include "Backend.h"
#include "Typing.h"
#include "toolkit/Application.h"
#include "toolkit/Controls.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcutEvent>
#include <QTimer>

#include <limits>

namespace tk {

namespace {

// Qt presses a button with Enter only when it is a default button; these windows have none,
// yet Enter on a focused button must press it. Its accelerator presses it at once: Qt would
// animate the press for 100 ms first, and the handler's clock reading would come that late.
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
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            event->modifiers() == Qt::NoModifier) {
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

// ---- TButton ----------------------------------------------------------------------------------

namespace {

// The native widget of a control, as the type its constructor made it.
template <class W> W* As(const TWinControl& control) {
    return static_cast<W*>(WidgetOf(control));
}

std::unique_ptr<TWinControl::Native> NativeOf(QWidget* widget) {
    auto native = std::make_unique<TWinControl::Native>();
    native->widget = widget;
    native->focus = widget;
    return native;
}

} // namespace

TButton::TButton(TForm* form) : TWinControl(form) {
    auto* button = new PushButton(FormWidgetOf(*form));
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, [this] {
        if (Application != nullptr)
            Application->CallHandler(OnClick, this);
    });
    SetNative(NativeOf(button));
}

void TButton::SetCaption(const std::string& caption) {
    As<QPushButton>(*this)->setText(QString::fromStdString(caption));
}

std::string TButton::Caption() const {
    return As<QPushButton>(*this)->text().toStdString();
}

void TButton::Click() {
    As<QPushButton>(*this)->click();
}

// ---- TLabel -----------------------------------------------------------------------------------

void TLabel::Paint(TPaintContext& context) const {
    QPainter& painter = context.painter;
    painter.setFont(ToQFont(font_));
    painter.setPen(ToQColor(font_.Color));
    painter.drawText(QRect(left_, top_, width_, height_),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     QString::fromStdString(caption_));
}

// ---- TEdit ------------------------------------------------------------------------------------

TEdit::TEdit(TForm* form) : TWinControl(form) {
    auto* edit = new QLineEdit(FormWidgetOf(*form));
    // An edit holds whatever is typed or pasted: Qt would otherwise cut text at 32,767 characters.
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->installEventFilter(new AcceleratorKeysTypeNothing(edit));
    SetNative(NativeOf(edit));
}

std::string TEdit::Text() const {
    return As<QLineEdit>(*this)->text().toStdString();
}

void TEdit::SetText(const std::string& text) {
    As<QLineEdit>(*this)->setText(QString::fromStdString(text));
}

// ---- TMemo ------------------------------------------------------------------------------------

TMemo::TMemo(TForm* form) : TWinControl(form) {
    auto* memo = new QPlainTextEdit(FormWidgetOf(*form));
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The memo is a stop in its window's tab order, not a place to type tabs.
    memo->setTabChangesFocus(true);
    memo->installEventFilter(new AcceleratorKeysTypeNothing(memo));
    SetNative(NativeOf(memo));
}

std::string TMemo::Text() const {
    return As<QPlainTextEdit>(*this)->toPlainText().toStdString();
}

void TMemo::SetText(const std::string& text) {
    As<QPlainTextEdit>(*this)->setPlainText(QString::fromStdString(text));
}

void TMemo::AppendLine(const std::string& line) {
    As<QPlainTextEdit>(*this)->appendPlainText(QString::fromStdString(line));
}

// ---- TBevel -----------------------------------------------------------------------------------

namespace {

void Outline(QPainter& painter, const QRect& r, const QColor& color) {
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), color);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), color);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), color);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), color);
}

} // namespace

void TBevel::Paint(TPaintContext& context) const {
    QPainter& painter = context.painter;
    // Corners are inclusive: the highlight runs from (left+1, top+1) to the last column and
    // row, the shadow from (left, top) to one short of them.
    Outline(painter,
            QRect(QPoint(left_ + 1, top_ + 1), QPoint(left_ + width_ - 1, top_ + height_ - 1)),
            ToQColor(clBtnHighlight));
    Outline(painter, QRect(QPoint(left_, top_), QPoint(left_ + width_ - 2, top_ + height_ - 2)),
            ToQColor(clBtnShadow));
}

// ---- TShape -----------------------------------------------------------------------------------

void TShape::Paint(TPaintContext& context) const {
    QPainter& painter = context.painter;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(ToQColor(penColor_), 1));
    painter.setBrush(ToQColor(brushColor_));
    // A 1-pixel outline covers one pixel more than its rectangle: keep it inside the bounds.
    painter.drawEllipse(QRect(left_, top_, width_ - 1, height_ - 1));
    painter.restore();
}

} // namespace tk
