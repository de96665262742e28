// The "Close" button shared by the tool windows (and the "OK", "Cancel" and
// download "Close" buttons that do the same): pressing it closes the window
// that owns the button and does nothing else. Whatever that window does
// while it closes belongs to its own closing handler, which runs before the
// press returns.
//
// Header only, so that every GUI folder can use it without linking this
// one. Connect a button with
//   ConnectCloseButton(PushButton2);
#pragma once

#include <QAbstractButton>
#include <QObject>
#include <QWidget>

namespace ovalyx {

// Closes the top-level window of `pressed` by the common road (its close
// box's), so a tool window runs its closing handler. Null does nothing.
inline void CloseButton_Pressed(QAbstractButton* pressed) {
    if (!pressed) return;
    if (QWidget* owner = pressed->window()) owner->close();
}

// Binds the shared handler to the button's click (pressed by the user, by
// Enter as the default button, or from code with click()).
inline void ConnectCloseButton(QAbstractButton* button) {
    QObject::connect(button, &QAbstractButton::clicked, button, [button] { CloseButton_Pressed(button); });
}

}  // namespace ovalyx
