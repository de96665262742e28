// The "Help" button of the windows that take atom designator codes (the two
// run dialogs, the angle dialog and orient by vectors). All of them run this
// one handler: it shows the help window on codes and runs, creating it when
// it is not open and bringing the open one to the front otherwise, so there
// is never more than one. It moves neither window and closes nothing.
//
// Header only, so that every GUI folder can bind it. Connect a button with
//   ConnectHelpADCButton(app(), PushButton3);
#pragma once

#include <QAbstractButton>
#include <QObject>

#include "app/App.h"
#include "app/WindowRegistry.h"

namespace ovalyx {

inline void HelpADCButton_Pressed(App& app) { app.registry().show(ToolWindow::HelpADC); }

inline void ConnectHelpADCButton(App& app, QAbstractButton* button) {
    QObject::connect(button, &QAbstractButton::clicked, button, [&app] { HelpADCButton_Pressed(app); });
}

}  // namespace ovalyx
