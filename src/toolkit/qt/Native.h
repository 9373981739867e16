#pragma once
// The Qt back end's native objects behind the portable classes; toolkit-internal.

#include "FormWidget.h"

#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/Timer.h"

#include <QApplication>
#include <QPainter>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <utility>

namespace tk {

// The form's window; deleted with the form, before the controls go, and taking the controls'
// child widgets with it.
struct TForm::Native {
    std::unique_ptr<FormWidget> widget;
};

// Child widgets belong to the form's window, which deletes them.
struct TWinControl::Native {
    QWidget* widget = nullptr;
    // The widget that takes the keyboard focus for the control: the widget itself, or its edit
    // inside a compound widget.
    QWidget* focus = nullptr;
};

struct TTimer::Native {
    QTimer timer;
};

struct TApplication::Native {
    // What Qt is given in place of the command line: the program's name and nothing else. Qt
    // keeps referring to both for as long as it runs.
    int argc = 1;
    char* argv[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> app;
};

struct TPaintContext {
    QPainter& painter;
};

inline QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width, r.Height);
}

// Every form and windowed control has its native part from its constructor on.
inline FormWidget* FormWidgetOf(const TForm& form) {
    return form.Handle()->widget.get();
}

inline QWidget* WidgetOf(const TWinControl& control) {
    return control.Handle()->widget;
}

inline QWidget* FocusWidgetOf(const TWinControl& control) {
    return control.Handle()->focus;
}

// Runs fn, called by Qt outside any handler, inside the handler guard: what it throws is
// reported as a handler's exception is, instead of unwinding through Qt's event loop.
template <class Fn> void Guarded(Fn&& fn) {
    if (Application != nullptr)
        Application->Guard(std::forward<Fn>(fn));
    else
        std::forward<Fn>(fn)();
}

// A form has painted (Application.cpp): what waits for the first paint to go out may go now.
void FormPainted();

} // namespace tk
