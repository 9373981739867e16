// Forms and the windowed controls' common side on Qt: the form's window is a FormWidget, the
// controls are its child widgets.

#include "Colors.h"
#include "FormWidget.h"
#include "Native.h"

#include "Backend.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWindow>

namespace tk::backend {

// ---- Forms ------------------------------------------------------------------------------------

namespace {

Qt::WindowFlags FlagsFor(TBorderStyle style) {
    if (style == TBorderStyle::bsDialog)
        return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
               Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
}

} // namespace

TForm::Native* CreateForm(TForm& form, TForm::Native* owner) {
    WaitForFontconfig(); // its controls may use fonts as soon as they are made
    auto native = std::make_unique<TForm::Native>();
    native->widget = std::make_unique<FormWidget>(&form, FlagsFor(TBorderStyle::bsSingle));
    // Owned through the system windows, not as a child widget, whose parent would delete it: the
    // window manager keeps it above its owner and, as a transient window, off the task bar. (A
    // window without one is transient for Qt's hidden group leader, which keeps it nowhere.)
    if (owner != nullptr)
        native->widget->SetOwner(owner->widget.get());
    return native.release();
}

void Destroy(TForm::Native* form) {
    std::default_delete<TForm::Native>()(form); // its widget takes the child widgets with it
}

void SetCaption(TForm::Native& form, const std::string& caption) {
    form.widget->setWindowTitle(QString::fromStdString(caption));
}

std::string Caption(const TForm::Native& form) {
    return form.widget->windowTitle().toStdString();
}

void SetOuterSize(TForm::Native& form, int width, int height) {
    form.widget->SetDesiredOuterSize(QSize(width, height));
}

void SetClientSize(TForm::Native& form, int width, int height) {
    form.widget->SetDesiredClientSize(QSize(width, height));
}

void SetBorderStyle(TForm::Native& form, TBorderStyle style) {
    form.widget->setWindowFlags(FlagsFor(style));
}

void ColorChanged(TForm::Native& form) {
    form.widget->update();
}

void Show(TForm::Native& form, const TFirstShow* first) {
    FormWidget& widget = *form.widget;
    if (first != nullptr) {
        if (first->Position)
            widget.SetDesiredPosition(QPoint(first->Position->X, first->Position->Y));
        // The focus is given before the window appears, so that it appears with it.
        if (first->Focus != nullptr)
            first->Focus->SetFocus();
    }
    widget.show();
    // A window the window manager minimized is still shown as far as Qt is concerned; showing
    // the form brings it back from the task bar as well.
    if (widget.isMinimized())
        widget.setWindowState(widget.windowState() & ~Qt::WindowMinimized);
    Activate(form);
}

void Hide(TForm::Native& form) {
    form.widget->hide();
}

bool Visible(const TForm::Native& form) {
    return form.widget->isVisible();
}

void Activate(TForm::Native& form) {
    form.widget->raise();
    form.widget->activateWindow();
}

void ApplyTabOrder(TForm::Native&, const std::vector<TWinControl*>& byOrder) {
    for (std::size_t i = 1; i < byOrder.size(); ++i)
        QWidget::setTabOrder(FocusWidgetOf(*byOrder[i - 1]), FocusWidgetOf(*byOrder[i]));
}

void InvalidateOwn(TForm::Native& form, const TRect& area) {
    form.widget->InvalidateOwn(QRegion(ToQRect(area)));
}

void RepaintPending(TForm::Native& form) {
    form.widget->RepaintNow();
}

void StartQuietPeriod(TForm::Native& form) {
    form.widget->StartQuietPeriod();
}

// ---- Windowed controls --------------------------------------------------------------------------

void Destroy(TWinControl::Native* control) {
    std::default_delete<TWinControl::Native>()(control); // the form's window owns the widgets
}

void SetBounds(TWinControl::Native& control, const TRect& bounds) {
    control.widget->setGeometry(ToQRect(bounds));
}

void SetFont(TWinControl::Native& control, const TFont& font) {
    control.widget->setFont(ToQFont(font));
}

void SetFocus(TWinControl::Native& control) {
    control.focus->setFocus(Qt::OtherFocusReason);
}

bool Focused(const TWinControl::Native& control) {
    return control.focus->hasFocus();
}

void SetAccessibleName(TWinControl::Native& control, const std::string& name) {
    const QString text = QString::fromStdString(name);
    control.widget->setAccessibleName(text);
    control.focus->setAccessibleName(text);
}

std::string Text(const TWinControl::Native& control) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(control.focus))
        return button->text().toStdString();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control.focus))
        return edit->text().toStdString();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control.focus))
        return memo->toPlainText().toStdString();
    return {};
}

void SetText(TWinControl::Native& control, const std::string& text) {
    const QString value = QString::fromStdString(text);
    if (auto* button = qobject_cast<QAbstractButton*>(control.focus))
        button->setText(value);
    else if (auto* edit = qobject_cast<QLineEdit*>(control.focus))
        edit->setText(value);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(control.focus))
        memo->setPlainText(value);
}

void AppendLine(TWinControl::Native& control, const std::string& line) {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control.focus))
        memo->appendPlainText(QString::fromStdString(line));
}

} // namespace tk::backend
