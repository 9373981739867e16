#include "FormWidget.h"
#include "KeyStrokes.h"
#include "Native.h"

#include "Backend.h"
#include "SpinText.h"
#include "StepRepeat.h"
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

// A step button steps while it is held down, by the rule of StepRepeat.h; it never takes the
// focus itself.
class StepButton : public QToolButton {
public:
    StepButton(QWidget* parent, Qt::ArrowType arrow, const char* name) : QToolButton(parent) {
        setArrowType(arrow);
        setFocusPolicy(Qt::NoFocus);
        setAutoRaise(false);
        setAccessibleName(QString::fromUtf8(name));
        repeat_.setTimerType(Qt::PreciseTimer);
        repeat_.setSingleShot(true);
        repeat_.setParent(this); // found by the tests, which drive the repeat instead of waiting
        repeat_.setObjectName(QStringLiteral("repeat"));
        // Each step is the program's work: inside the handler guard, as on Windows.
        QObject::connect(this, &QToolButton::pressed, this,
                         [this] { Guarded([this] { Do(rule_.Pressed()); }); });
        QObject::connect(this, &QToolButton::released, this,
                         [this] { Guarded([this] { Do(rule_.Released()); }); });
        // While the button is held, Qt shows it down exactly while the pointer is over it.
        QObject::connect(&repeat_, &QTimer::timeout, this,
                         [this] { Guarded([this] { Do(rule_.TimerElapsed(isDown())); }); });
    }

    std::function<void()> Step;

private:
    void Do(const TStepRepeat::Action& action) {
        switch (action.Timer) {
        case TStepRepeat::TimerChange::Keep:
            break;
        case TStepRepeat::TimerChange::Start:
            repeat_.start(action.DelayMs);
            break;
        case TStepRepeat::TimerChange::Stop:
            repeat_.stop();
            break;
        }
        if (action.Step)
            Step();
    }

    TStepRepeat rule_;
    QTimer repeat_;
};

class SpinWidget : public QWidget {
public:
    SpinWidget(QWidget* parent, TSpinEdit* owner) : QWidget(parent), owner_(owner) {
        edit_ = new QLineEdit(this);
        edit_->setMaxLength(std::numeric_limits<int>::max()); // pasted text arrives whole
        up_ = new StepButton(this, Qt::UpArrow, StepUpName);
        down_ = new StepButton(this, Qt::DownArrow, StepDownName);
        up_->Step = [this] { PressStep(+1); };
        down_->Step = [this] { PressStep(-1); };
        setFocusProxy(edit_);
        edit_->installEventFilter(this);
        QObject::connect(qApp, &QApplication::focusChanged, this,
                         [this](QWidget* old, QWidget* now) {
                             if (old == edit_ && LeavesTheField(TargetOf(now)))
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
    TFocusTarget TargetOf(const QWidget* now) const {
        if (now == nullptr)
            return TFocusTarget::Nowhere;
        if (now->window() != window())
            return TFocusTarget::AnotherWindow;
        return now == window() ? TFocusTarget::TheWindowItself : TFocusTarget::AnotherControl;
    }

    void PressStep(int direction) {
        // The click moves the focus into this field first, which leaves the field that had it.
        edit_->setFocus(Qt::MouseFocusReason);
        owner_->StepBy(direction);
    }

    bool FilterKey(QKeyEvent& key) {
        switch (NumberFieldTyping(KeyStrokeOf(key), DecimalSeparator())) {
        case TTyping::StepUp:
            owner_->StepBy(+1);
            return true;
        case TTyping::StepDown:
            owner_->StepBy(-1);
            return true;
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

namespace backend {

TWinControl::Native* CreateSpinEdit(TSpinEdit& owner) {
    auto* spin = new SpinWidget(FormWidgetOf(*owner.Form()), &owner);
    auto native = std::make_unique<TWinControl::Native>();
    native->widget = spin;
    native->focus = spin->Edit();
    return native.release();
}

} // namespace backend

} // namespace tk
