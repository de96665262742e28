#include "app/ToolWindowBase.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "app/App.h"
#include "app/Placement.h"
#include "app/Window1.h"
#include "app/WindowRegistry.h"

namespace ovalyx {

ToolWindowBase::ToolWindowBase(App& app, ToolWindow id)
    : QDialog(&app.mainWindow(), Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      app_(app),
      id_(id) {
    setModal(false);
}

ToolWindowBase::~ToolWindowBase() {
    if (!closing_) app_.registry().forget(this);  // a closed window was forgotten at its close
}

Model& ToolWindowBase::model() const { return app_.model(); }

void ToolWindowBase::Event_Opening() { setOpenFlag(true); }

void ToolWindowBase::Event_Closing() {}

void ToolWindowBase::repaintDrawing() { update(); }

void ToolWindowBase::setOpenFlag(bool open) { model().windowOpen(id_) = open; }

void ToolWindowBase::dockBesideMainWindow(int topOffset) {
    // The frame is known only once the native window exists; an opening
    // docks before the first show, and without it the frame's margins would
    // push the window past the screen's right edge.
    if (!testAttribute(Qt::WA_WState_Created)) create();
    const Window1& main = app_.mainWindow();
    move(DockedLeft(main.Left(), main.Width(), FirstScreenWidth(), frameGeometry().width()), main.Top() + topOffset);
}

bool ToolWindowBase::pressButton(const QString& objectName) {
    auto* button = findChild<QAbstractButton*>(objectName);
    if (!button) return false;
    button->click();
    return true;
}

void ToolWindowBase::closeEvent(QCloseEvent* event) {
    // The user's close (close box, Close button): the window may keep what
    // was typed.
    if (!closing_ && !closingFromCode_ && !app_.quitRequested() && !Event_MayClose()) {
        event->ignore();
        return;
    }
    // Not QDialog::closeEvent: that goes through reject(), which does nothing here.
    closeSequence();
    event->accept();
}

void ToolWindowBase::done(int result) {
    setResult(result);
    close();
}

void ToolWindowBase::closeSequence() {
    if (closing_) return;
    closing_ = true;
    app_.registry().forget(this);  // gone at once, before Qt deletes it
    Event_Closing();
    setOpenFlag(false);
    deleteLater();
}

void ToolWindowBase::showEvent(QShowEvent* event) {
    // Enter presses the default button only, never the focused one.
    for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
    QDialog::showEvent(event);
}

int FirstScreenWidth() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return 0;
    return screens.first()->geometry().width();
}

}  // namespace ovalyx
