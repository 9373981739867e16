#pragma once
// The Qt window behind a TForm; toolkit-internal.

#include "FirstActivation.h"
#include "Placement.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QSize>
#include <QTimer>
#include <QWidget>

namespace tk {

class TForm;

class FormWidget : public QWidget {
public:
    FormWidget(TForm* form, Qt::WindowFlags flags);

    TForm* Form() const { return form_; }

    // Strokes of the form's canvas, in device pixels, transparent where nothing is drawn.
    QImage& Strokes();
    void ClearStrokes(const QRegion& region);
    // A repaint for the form's own reasons: the strokes there are lost.
    void InvalidateOwn(const QRegion& region);
    void RepaintNow();

    // The window this one belongs to: it stays above it, as its transient window.
    void SetOwner(FormWidget* owner);
    void SetDesiredPosition(QPoint position);
    void SetDesiredOuterSize(QSize size);
    void SetDesiredClientSize(QSize size);
    // The first activation's wait (FirstActivation.h): starts the quiet period, or starts it
    // over; its end goes to the form.
    void StartQuietPeriod();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitToFrame();
    void ApplyOwner();
    void MoveFrameTo(TPoint position);

    TForm* form_;
    QPointer<FormWidget> owner_;
    QImage strokes_;
    QRegion pendingOwn_;
    TPlacement placement_;
    QSize desiredOuterSize_;
    QTimer settling_;
    QTimer framePoll_;
    int framePolls_ = 0;
};

} // namespace tk
