#include "FormWidget.h"
#include "KeyStrokes.h"
#include "Native.h"

#include "SpinText.h"
#include "Typing.h"
#include "toolkit/Application.h"
#include "toolkit/SpinEdit.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <limits>

namespace tk {

namespace {

// A step button steps as SpinText.h says while it is held down; it never takes the focus itself.
class StepButton : public QToolButton {
public:
    StepButton(QWidget* parent, Qt::ArrowType arrow) : QToolButton(parent) {
        setArrowType(arrow);
        setFocusPolicy(Qt::NoFocus);
        setAutoRaise(false);
        repeat_.setTimerType(Qt::PreciseTimer);
        repeat_.setParent(this); // found by the tests, which drive the repeat instead of waiting
        repeat_.setObjectName(QStringLiteral("repeat"));
        QObject::connect(this, &QToolButton::pressed, this, [this] {
            Step();
            repeat_.start(StepRepeatDelayMs);
        });
        QObject::connect(this, &QToolButton::released, this, [this] { repeat_.stop(); });
        QObject::connect(&repeat_, &QTimer::timeout, this, [this] {
            repeat_.setInterval(StepRepeatIntervalMs);
            if (isDown())
                Step();
            else
                repeat_.stop();
        });
    }

    std::function<void()> Step;

private:
    QTimer repeat_;
};

class SpinWidget : public QWidget {
public:
    SpinWidget(QWidget* parent, TSpinEdit* owner) : QWidget(parent), owner_(owner) {
        edit_ = new QLineEdit(this);
        edit_->setMaxLength(std::numeric_limits<int>::max()); // pasted text arrives whole
        up_ = new StepButton(this, Qt::UpArrow);
        down_ = new StepButton(this, Qt::DownArrow);
        up_->Step = [this] { PressStep(+1); };
        down_->Step = [this] { PressStep(-1); };
        up_->setAccessibleName(QStringLiteral("Zvýšiť"));
        down_->setAccessibleName(QStringLiteral("Znížiť"));
        setFocusProxy(edit_);
        edit_->installEventFilter(this);
        QObject::connect(qApp, &QApplication::focusChanged, this,
                         [this](QWidget* old, QWidget* now) {
                             // Only a move to another control of the same window leaves the
                             // field; the window losing activation, or hiding, does not.
                             if (old == edit_ && now != nullptr && now->window() == window())
                                 Guarded([this] { owner_->Leave(); });
                         });
    }

    QLineEdit* Edit() const { return edit_; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        const int buttonWidth = StepButtonWidth;
        const int inset = 2;
        edit_->setGeometry(0, 0, width(), height());
        edit_->setTextMargins(0, 0, buttonWidth, 0);
        const int half = (height() - 2 * inset) / 2;
        up_->setGeometry(width() - inset - buttonWidth, inset, buttonWidth, half);
        down_->setGeometry(width() - inset - buttonWidth, inset + half, buttonWidth,
                           height() - 2 * inset - half);
        up_->raise();
        down_->raise();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == edit_ && event->type() == QEvent::KeyPress) {
            // A key the filter could not judge is not typed.
            bool filtered = true;
            Guarded([&] { filtered = FilterKey(*static_cast<QKeyEvent*>(event)); });
            return filtered;
        }
        if (watched == edit_ && event->type() == QEvent::InputMethod) {
            auto* commit = static_cast<QInputMethodEvent*>(event);
            Guarded([&] { FilterCommit(*commit); });
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    void PressStep(int direction) {
        // The click moves the focus into this field first, which leaves the field that had it.
        edit_->setFocus(Qt::MouseFocusReason);
        owner_->StepBy(direction);
    }

    bool FilterKey(QKeyEvent& key) {
        switch (key.key()) {
        case Qt::Key_Up:
            owner_->StepBy(+1);
            return true;
        case Qt::Key_Down:
            owner_->StepBy(-1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Beep();
            return true;
        default:
            break;
        }
        switch (NumberFieldTyping(KeyStrokeOf(key), DecimalSeparator())) {
        case TTyping::Pass:
            return false;
        case TTyping::Refuse:
            Beep();
            return true;
        case TTyping::Drop:
            return true;
        case TTyping::Shortcut:
            SendAsShortcut(edit_, key);
            return true;
        }
        return true;
    }

    // Dead keys, compose sequences and input methods commit their text here, past the key
    // presses: the same filter applies. Any preedit text stays; it is not the field's text.
    void FilterCommit(QInputMethodEvent& commit) {
        const QString text = commit.commitString();
        if (text.isEmpty() || NumberFieldAccepts(text.toStdString(), DecimalSeparator()))
            return;
        Beep();
        commit.setCommitString(QString());
    }

    TSpinEdit* owner_;
    QLineEdit* edit_;
    StepButton* up_;
    StepButton* down_;
};

} // namespace

TSpinEdit::TSpinEdit(TForm* form) : TWinControl(form) {
    auto* spin = new SpinWidget(FormWidgetOf(*form), this);
    auto native = std::make_unique<Native>();
    native->widget = spin;
    native->focus = spin->Edit();
    SetNative(std::move(native));
}

std::string TSpinEdit::Text() const {
    return static_cast<QLineEdit*>(FocusWidgetOf(*this))->text().toStdString();
}

void TSpinEdit::SetText(const std::string& text) {
    static_cast<QLineEdit*>(FocusWidgetOf(*this))->setText(QString::fromStdString(text));
}

} // namespace tk
