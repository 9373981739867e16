#include "FormWidget.h"

#include "Colors.h"
#include "Native.h"

#include "toolkit/Application.h"
#include "toolkit/Form.h"

#include <QCloseEvent>
#include <QExposeEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include <cstdlib>

namespace tk {

// The form's window: its background, graphic controls and strokes, its placement and its
// activation.

FormWidget::FormWidget(TForm* form, Qt::WindowFlags flags) : QWidget(nullptr, flags), form_(form) {
    // The form paints every pixel of its background itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A new window is moved, framed, resized and exposed by the window manager in a quick burst;
    // each exposure repaints it without the strokes. The first activation waits until the
    // burst is over, so that what its handler draws stays on screen.
    settling_.setSingleShot(true);
    settling_.setInterval(TFirstActivation::QuietPeriod);
    QObject::connect(&settling_, &QTimer::timeout, this, [this] { form_->QuietPeriodOver(); });
    // The window manager frames a new window after it is mapped, and X tells the window of it
    // by no event that reaches the widget: until the frame shows, look for it every 20 ms, for
    // two seconds at most (without a window manager there is none to wait for).
    framePoll_.setInterval(20);
    QObject::connect(&framePoll_, &QTimer::timeout, this, [this] {
        if (++framePolls_ >= 100) {
            placement_.Settle();
            framePoll_.stop();
        }
        FitToFrame();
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

void FormWidget::SetOwner(FormWidget* owner) {
    owner_ = owner;
    ApplyOwner();
}

void FormWidget::ApplyOwner() {
    // Asked again whenever either system window may be a new one: a change of the window's
    // flags makes Qt replace it.
    if (owner_ != nullptr && windowHandle() != nullptr && owner_->windowHandle() != nullptr)
        windowHandle()->setTransientParent(owner_->windowHandle());
}

void FormWidget::SetDesiredPosition(QPoint position) {
    placement_.Want(TPoint{position.x(), position.y()});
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

namespace {

TRect ToTRect(const QRect& r) {
    return TRect{r.x(), r.y(), r.width(), r.height()};
}

} // namespace

void FormWidget::FitToFrame() {
    if (!isVisible())
        return;
    // Asked of the system window: the widget's own idea of its frame is brought up to date only
    // by a later move or resize, which a window manager that framed it in place never sends.
    const QWindow* system = windowHandle();
    const TWindowGeometry window =
        system != nullptr
            ? TWindowGeometry{ToTRect(system->frameGeometry()), ToTRect(system->geometry())}
            : TWindowGeometry{ToTRect(frameGeometry()), ToTRect(geometry())};
    if (desiredOuterSize_.isValid()) {
        const TSize client =
            ClientSizeFor(TSize{desiredOuterSize_.width(), desiredOuterSize_.height()}, window);
        if (QSize(client.Width, client.Height) != size())
            setFixedSize(client.Width, client.Height);
    }
    if (const auto to = placement_.Reported(window))
        MoveFrameTo(*to);
    if (placement_.Settled())
        framePoll_.stop();
}

void FormWidget::MoveFrameTo(TPoint position) {
    // Asked for as the client area's place, by the frame the system window reports now (which is
    // up to date where the widget's may not be): a window manager that took the window on by its
    // client area may not carry out a move of its frame.
    if (QWindow* system = windowHandle()) {
        const QPoint frameToClient =
            system->geometry().topLeft() - system->frameGeometry().topLeft();
        system->setPosition(QPoint(position.X, position.Y) + frameToClient);
    } else {
        move(position.X, position.Y);
    }
}

void FormWidget::StartQuietPeriod() {
    settling_.start(); // a running single-shot timer starts over
}

bool FormWidget::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        form_->WindowActivated();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        FitToFrame();
        form_->WindowMoved();
        break;
    case QEvent::WinIdChange:
        // A window shown again may get a new system window; keep watching its exposures, and
        // keep it with its owner.
        if (windowHandle() != nullptr)
            windowHandle()->installEventFilter(this);
        ApplyOwner();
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
        form_->WindowMoved();
    }
    return QWidget::eventFilter(watched, event);
}

void FormWidget::paintEvent(QPaintEvent* event) {
    Guarded([&] {
        pendingOwn_ -= event->region();
        QPainter painter(this);
        TPaintContext context{painter};
        painter.setClipRegion(event->region());
        painter.fillRect(rect(), ToQColor(form_->Color()));
        for (const TGraphicControl* control : form_->GraphicControls()) {
            const QRect area(control->Left(), control->Top(), control->Width(), control->Height());
            if (event->region().intersects(area))
                control->Paint(context);
        }
        if (!strokes_.isNull())
            painter.drawImage(QPoint(0, 0), strokes_);
        painter.end();
    });
    // Painted, even if a control failed to: the first activation does not wait for ever.
    form_->WindowPainted();
    FormPainted();
}

void FormWidget::closeEvent(QCloseEvent* event) {
    // The form decides: it hides itself, or the program ends.
    event->ignore();
    form_->CloseRequested();
}

void FormWidget::showEvent(QShowEvent* event) {
    ApplyOwner(); // the owner's own system window may have been replaced meanwhile
    QWidget::showEvent(event);
    FitToFrame();
    if (!placement_.Settled() && placement_.Wanted() && !framePoll_.isActive())
        framePoll_.start();
}

void FormWidget::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A minimized window is hidden spontaneously; only a real hide hands the activation on.
    if (!event->spontaneous())
        form_->WindowHidden();
}

} // namespace tk
