#include "Form.h"

#include "Accessibility.h"
#include "Application.h"
#include "Canvas.h"
#include "Colors.h"
#include "FormWidget.h"

#include <QCloseEvent>
#include <QExposeEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

namespace tk {

// ---- TComponent -------------------------------------------------------------------------------

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_ != nullptr)
        owner_->components_.emplace_back(this);
}

TComponent::~TComponent() {
    // Later components may refer to earlier ones; release them in reverse order of creation.
    while (!components_.empty())
        components_.pop_back();
}

// ---- TControl ---------------------------------------------------------------------------------

TControl::TControl(TForm* form) : TComponent(form), form_(form), font_(form->Font()) {}

void TControl::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
}

void TControl::SetFont(const TFont& font) {
    font_ = font;
    FontChanged();
}

// ---- TGraphicControl --------------------------------------------------------------------------

TGraphicControl::TGraphicControl(TForm* form) : TControl(form) {
    form->AddGraphicControl(this);
}

TGraphicControl::~TGraphicControl() {
    ReleaseAccessible(this);
}

void TGraphicControl::Invalidate() {
    form_->InvalidateOwn(QRect(left_, top_, width_, height_));
}

void TGraphicControl::SetBounds(int left, int top, int width, int height) {
    // Far outside any window a control is not seen; held within Qt's coordinate range, its
    // rectangle's arithmetic cannot overflow.
    left = std::clamp(left, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    top = std::clamp(top, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (left == left_ && top == top_ && width == width_ && height == height_)
        return;
    Invalidate();
    TControl::SetBounds(left, top, width, height);
    Invalidate();
}

void TGraphicControl::Repaint() {
    Invalidate();
    form_->RepaintPending();
}

// ---- TWinControl ------------------------------------------------------------------------------

TWinControl::TWinControl(TForm* form) : TControl(form) {
    form->AddWinControl(this);
}

void TWinControl::SetWidget(QWidget* widget) {
    widget_ = widget;
    FontChanged();
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
    TControl::SetBounds(left, top, width, height);
    if (widget_ != nullptr)
        widget_->setGeometry(left, top, width, height);
}

void TWinControl::SetAccessibleName(const std::string& name) {
    TControl::SetAccessibleName(name);
    const QString text = QString::fromStdString(name);
    if (widget_ != nullptr)
        widget_->setAccessibleName(text);
    if (FocusWidget() != nullptr)
        FocusWidget()->setAccessibleName(text);
}

void TWinControl::SetTabOrder(int order) {
    tabOrder_ = order;
}

void TWinControl::SetFocus() {
    if (FocusWidget() != nullptr)
        FocusWidget()->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const {
    return FocusWidget() != nullptr && FocusWidget()->hasFocus();
}

void TWinControl::FontChanged() {
    if (widget_ != nullptr)
        widget_->setFont(ToQFont(font_));
}

// ---- FormWidget -------------------------------------------------------------------------------

FormWidget::FormWidget(TForm* form, Qt::WindowFlags flags) : QWidget(nullptr, flags), form_(form) {
    // The form paints every pixel of its background itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A new window is moved, framed, resized and exposed by the window manager in a quick burst;
    // each exposure repaints it without the strokes. The first activation waits until the
    // burst is over, so that what its handler draws stays on screen.
    settling_.setSingleShot(true);
    settling_.setInterval(50);
    QObject::connect(&settling_, &QTimer::timeout, this, [this] {
        settled_ = true;
        if (activationPending_) {
            activationPending_ = false;
            RunOnActivate();
        }
    });
    // The system window exists from the form's creation on, before it is first shown.
    winId();
    if (windowHandle() != nullptr)
        windowHandle()->installEventFilter(this);
}

namespace {

// Transparent premultiplied pixels are all zero bytes, so zero-filled memory from calloc is a
// transparent image whose memory pages are only paid for where strokes are drawn: a few lines
// on a window, not the window's size in pixels.
QImage TransparentImage(QSize size) {
    if (size.isEmpty())
        return {};
    const auto bytesPerLine = static_cast<std::size_t>(size.width()) * 4;
    void* pixels = std::calloc(static_cast<std::size_t>(size.height()), bytesPerLine);
    if (pixels == nullptr)
        return {};
    return QImage(
        static_cast<uchar*>(pixels), size.width(), size.height(),
        static_cast<qsizetype>(bytesPerLine), QImage::Format_ARGB32_Premultiplied,
        [](void* memory) { std::free(memory); }, pixels);
}

} // namespace

QImage& FormWidget::Strokes() {
    const qreal ratio = devicePixelRatioF();
    const QSize device = (QSizeF(size()) * ratio).toSize();
    if (strokes_.size() != device || strokes_.devicePixelRatio() != ratio) {
        strokes_ = TransparentImage(device);
        strokes_.setDevicePixelRatio(ratio);
    }
    return strokes_;
}

void FormWidget::ClearStrokes(const QRegion& region) {
    if (strokes_.isNull() || region.isEmpty())
        return;
    if (region.boundingRect().contains(rect()) && QRegion(rect()).subtracted(region).isEmpty()) {
        strokes_ = QImage(); // no strokes left anywhere: the memory goes back
        return;
    }
    QPainter painter(&strokes_);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    for (const QRect& rect : region)
        painter.fillRect(rect, Qt::transparent);
}

void FormWidget::InvalidateOwn(const QRegion& region) {
    ClearStrokes(region);
    pendingOwn_ += region;
    update(region);
}

void FormWidget::RepaintNow() {
    // Paints what the form has pending at once, before the caller goes on.
    if (!pendingOwn_.isEmpty())
        repaint(pendingOwn_);
}

void FormWidget::SetDesiredPosition(QPoint position) {
    desiredPosition_ = position;
    positionPending_ = true;
    move(position);
}

void FormWidget::SetDesiredOuterSize(QSize size) {
    desiredOuterSize_ = size;
    FitToFrame();
    if (!isVisible())
        setFixedSize(size); // no frame is known before the first show
}

void FormWidget::SetDesiredClientSize(QSize size) {
    desiredOuterSize_ = QSize();
    setFixedSize(size);
}

void FormWidget::FitToFrame() {
    if (!isVisible())
        return;
    const QSize margins = frameGeometry().size() - size();
    if (desiredOuterSize_.isValid()) {
        const QSize client = desiredOuterSize_ - margins;
        if (client != size())
            setFixedSize(client);
    }
    if (positionPending_) {
        if (frameGeometry().topLeft() != desiredPosition_)
            move(desiredPosition_);
        else if (!margins.isNull())
            positionPending_ = false; // framed and in place: from now on the user decides
    }
}

void FormWidget::RunOnActivate() {
    if (Application != nullptr)
        Application->CallHandler(form_->OnActivate, form_);
}

bool FormWidget::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (Application != nullptr && Application->FormActivated(form_)) {
            if (settled_) {
                RunOnActivate();
            } else {
                activationPending_ = true;
                RestartSettling();
            }
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
        FitToFrame();
        RestartSettling();
        break;
    case QEvent::WinIdChange:
        // A window shown again may get a new system window; keep watching its exposures.
        if (windowHandle() != nullptr)
            windowHandle()->installEventFilter(this);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool FormWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::MouseButtonPress && !isActiveWindow())
        activateWindow(); // a click into a window of the program makes it the active one
    if (watched == windowHandle() && event->type() == QEvent::Expose) {
        // Uncovered or restored parts are painted anew by the form, without the strokes.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        const QRegion exposed = static_cast<QExposeEvent*>(event)->region();
        QT_WARNING_POP
        InvalidateOwn(exposed.isEmpty() ? QRegion(rect()) : exposed);
        FitToFrame();
        RestartSettling();
    }
    return QWidget::eventFilter(watched, event);
}

void FormWidget::paintEvent(QPaintEvent* event) {
    pendingOwn_ -= event->region();
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.fillRect(rect(), ToQColor(form_->Color()));
    for (const TGraphicControl* control : form_->GraphicControls()) {
        const QRect area(control->Left(), control->Top(), control->Width(), control->Height());
        if (event->region().intersects(area))
            control->Paint(painter);
    }
    if (!strokes_.isNull())
        painter.drawImage(QPoint(0, 0), strokes_);
    painter.end();
    painted_ = true;
    RestartSettling();
}

void FormWidget::RestartSettling() {
    if (!settled_ && activationPending_ && painted_)
        settling_.start();
}

void FormWidget::closeEvent(QCloseEvent* event) {
    event->accept();
    if (Application != nullptr && Application->MainForm() == form_)
        Application->Terminate();
}

void FormWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FitToFrame();
}

void FormWidget::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A minimized window is hidden spontaneously; only a real hide hands the activation on.
    if (!event->spontaneous() && Application != nullptr)
        Application->FormHidden(form_);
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

TForm::TForm() : TComponent(nullptr) {
    widget_ = new FormWidget(this, FlagsFor(TBorderStyle::bsSingle));
    canvas_ = std::make_unique<TCanvas>(this);
    if (Application != nullptr)
        Application->RegisterForm(this);
}

TForm::~TForm() {
    if (Application != nullptr)
        Application->UnregisterForm(this);
    delete widget_; // takes the controls' child widgets with it, before the controls go
    widget_ = nullptr;
}

void TForm::SetCaption(const std::string& caption) {
    widget_->setWindowTitle(QString::fromStdString(caption));
}

std::string TForm::Caption() const {
    return widget_->windowTitle().toStdString();
}

void TForm::SetPosition(int left, int top) {
    widget_->SetDesiredPosition(QPoint(left, top));
}

void TForm::SetOuterSize(int width, int height) {
    widget_->SetDesiredOuterSize(QSize(width, height));
}

void TForm::SetClientSize(int width, int height) {
    widget_->SetDesiredClientSize(QSize(width, height));
}

void TForm::SetBorderStyle(TBorderStyle style) {
    widget_->setWindowFlags(FlagsFor(style));
}

void TForm::SetColor(TColor color) {
    color_ = color;
    widget_->update();
}

void TForm::Show() {
    if (!shownBefore_) {
        shownBefore_ = true;
        ApplyTabOrder();
        // The first control in tab order has the focus when the window first appears.
        auto byOrder = windowed_;
        std::stable_sort(byOrder.begin(), byOrder.end(),
                         [](const TWinControl* a, const TWinControl* b) {
                             return a->TabOrder() < b->TabOrder();
                         });
        if (!byOrder.empty())
            byOrder.front()->SetFocus();
    }
    widget_->show();
    // A window the window manager minimized is still shown as far as Qt is concerned; showing
    // the form brings it back from the task bar as well.
    if (widget_->isMinimized())
        widget_->setWindowState(widget_->windowState() & ~Qt::WindowMinimized);
    Activate();
}

void TForm::Hide() {
    widget_->hide();
}

bool TForm::Visible() const {
    return widget_->isVisible();
}

void TForm::Activate() {
    widget_->raise();
    widget_->activateWindow();
}

void TForm::AddGraphicControl(TGraphicControl* control) {
    graphics_.push_back(control);
}

void TForm::AddWinControl(TWinControl* control) {
    windowed_.push_back(control);
}

void TForm::ApplyTabOrder() {
    auto byOrder = windowed_;
    std::stable_sort(
        byOrder.begin(), byOrder.end(),
        [](const TWinControl* a, const TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
    for (std::size_t i = 1; i < byOrder.size(); ++i)
        QWidget::setTabOrder(byOrder[i - 1]->FocusWidget(), byOrder[i]->FocusWidget());
}

void TForm::InvalidateOwn(const QRect& rect) {
    widget_->InvalidateOwn(QRegion(rect));
}

void TForm::RepaintPending() {
    widget_->RepaintNow();
}

} // namespace tk
