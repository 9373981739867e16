#pragma once
// The Qt objects behind the toolkit's classes, for tests that drive the windows as Qt sees them.

#include "FormWidget.h"
#include "Native.h"

namespace tk::qt {

inline QWidget* WidgetOf(const TForm& form) {
    return tk::FormWidgetOf(form);
}
inline QWidget* WidgetOf(const TWinControl& control) {
    return tk::WidgetOf(control);
}
inline QWidget* FocusWidgetOf(const TWinControl& control) {
    return tk::FocusWidgetOf(control);
}
inline const QTimer* TimerOf(const TTimer& timer) {
    return &timer.Handle()->timer;
}
// Makes the error box return as soon as it is open, as it must where the host owns the event
// loop, instead of waiting for OK.
void SetErrorBoxReturnsAtOnce(bool atOnce);
// Looks up the window icon of the named desktop entry now, where it would wait for the first
// paint.
void LookUpWindowIconNow();
// Forgets any entry named and any form painted, as at the program's start: the next entry named
// waits for a first paint again.
void WindowIconAsAtStart();

} // namespace tk::qt
