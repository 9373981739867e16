#include "Colors.h"
#include "FormWidget.h"
#include "Native.h"

#include "Backend.h"
#include "toolkit/Application.h"
#include "toolkit/Canvas.h"
#include "toolkit/Form.h"

#include <QWindow>

#include <algorithm>

namespace tk {

// ---- TGraphicControl --------------------------------------------------------------------------

TGraphicControl::~TGraphicControl() {
    backend::ReleaseAccessible(this);
}

// ---- TWinControl ------------------------------------------------------------------------------

TWinControl::TWinControl(TForm* form) : TControl(form) {
    form->AddWinControl(this);
}

TWinControl::~TWinControl() = default;

void TWinControl::SetNative(std::unique_ptr<Native> native) {
    native_ = std::move(native);
    FontChanged();
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
    TControl::SetBounds(left, top, width, height);
    if (QWidget* widget = WidgetOf(*this))
        widget->setGeometry(left, top, width, height);
}

void TWinControl::SetAccessibleName(const std::string& name) {
    TControl::SetAccessibleName(name);
    const QString text = QString::fromStdString(name);
    if (QWidget* widget = WidgetOf(*this))
        widget->setAccessibleName(text);
    if (QWidget* focus = FocusWidgetOf(*this))
        focus->setAccessibleName(text);
}

void TWinControl::SetFocus() {
    if (QWidget* focus = FocusWidgetOf(*this))
        focus->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const {
    const QWidget* focus = FocusWidgetOf(*this);
    return focus != nullptr && focus->hasFocus();
}

void TWinControl::FontChanged() {
    if (QWidget* widget = WidgetOf(*this))
        widget->setFont(ToQFont(font_));
}

// ---- TForm ------------------------------------------------------------------------------------

namespace {

Qt::WindowFlags FlagsFor(TBorderStyle style) {
    if (style == TBorderStyle::bsDialog)
        return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
               Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
}

} // namespace

TForm::TForm() : TComponent(nullptr), native_(std::make_unique<Native>()) {
    // Owned from the start: should the rest of the constructor throw, the window goes as well.
    native_->widget.reset(new FormWidget(this, FlagsFor(TBorderStyle::bsSingle)));
    canvas_ = std::make_unique<TCanvas>(this);
    if (Application != nullptr)
        Application->RegisterForm(this);
}

TForm::~TForm() {
    if (Application != nullptr)
        Application->UnregisterForm(this);
    native_->widget.reset(); // takes the controls' child widgets with it, before the controls go
}

void TForm::SetCaption(const std::string& caption) {
    native_->widget->setWindowTitle(QString::fromStdString(caption));
}

std::string TForm::Caption() const {
    return native_->widget->windowTitle().toStdString();
}

void TForm::SetPosition(int left, int top) {
    native_->widget->SetDesiredPosition(QPoint(left, top));
}

void TForm::SetOuterSize(int width, int height) {
    native_->widget->SetDesiredOuterSize(QSize(width, height));
}

void TForm::SetClientSize(int width, int height) {
    native_->widget->SetDesiredClientSize(QSize(width, height));
}

void TForm::SetBorderStyle(TBorderStyle style) {
    native_->widget->setWindowFlags(FlagsFor(style));
}

void TForm::SetColor(TColor color) {
    color_ = color;
    native_->widget->update();
}

void TForm::ShowOnScreen(TWinControl* focusFirst) {
    // The focus is given before the window appears, so that it appears with it.
    if (focusFirst != nullptr)
        focusFirst->SetFocus();
    native_->widget->show();
    // A window the window manager minimized is still shown as far as Qt is concerned; showing
    // the form brings it back from the task bar as well.
    if (native_->widget->isMinimized())
        native_->widget->setWindowState(native_->widget->windowState() & ~Qt::WindowMinimized);
    Activate();
}

void TForm::Hide() {
    native_->widget->hide();
}

bool TForm::Visible() const {
    return native_->widget->isVisible();
}

void TForm::Activate() {
    native_->widget->raise();
    native_->widget->activateWindow();
}

void TForm::ApplyTabOrder() {
    const auto byOrder = TabOrdered();
    for (std::size_t i = 1; i < byOrder.size(); ++i)
        QWidget::setTabOrder(FocusWidgetOf(*byOrder[i - 1]), FocusWidgetOf(*byOrder[i]));
}

void TForm::InvalidateOwn(const TRect& rect) {
    native_->widget->InvalidateOwn(QRegion(ToQRect(rect)));
}

void TForm::RepaintPending() {
    native_->widget->RepaintNow();
}

} // namespace tk
