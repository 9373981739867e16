#pragma once
// Qt's key events in the typing rules' terms (Typing.h); toolkit-internal.

#include "Typing.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace tk {

inline TKeyStroke KeyStrokeOf(const QKeyEvent& key) {
    // Qt reports AltGr as the group switch, never as Alt: it stays out of Accelerator.
    const Qt::KeyboardModifiers mods = key.modifiers();
    TKeyStroke stroke;
    stroke.Text = key.text().toStdString();
    stroke.Accelerator = mods.testAnyFlags(Qt::AltModifier | Qt::MetaModifier);
    stroke.Shortcut = !stroke.Accelerator && mods.testFlag(Qt::ControlModifier);
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        stroke.Key = TKeyName::Enter;
        break;
    case Qt::Key_Up:
        stroke.Key = TKeyName::Up;
        break;
    case Qt::Key_Down:
        stroke.Key = TKeyName::Down;
        break;
    default:
        break;
    }
    return stroke;
}

// Hands the key to the widget as a shortcut: the same key and modifiers, no text to insert.
// Qt's edits match their shortcuts on key and modifiers, so Ctrl+V pastes whatever text the
// platform attached to it.
inline void SendAsShortcut(QObject* receiver, QKeyEvent& key) {
    QKeyEvent bare(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                   key.nativeVirtualKey(), key.nativeModifiers(), QString(), key.isAutoRepeat(),
                   static_cast<quint16>(key.count()));
    QCoreApplication::sendEvent(receiver, &bare);
    key.setAccepted(bare.isAccepted());
}

} // namespace tk
