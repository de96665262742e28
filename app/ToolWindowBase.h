// The base of the sixteen tool windows: floating windows with at most one
// instance each, created, opened and shown by the window registry on first
// use and discarded when closed by any road (close box, Close button, code).
//
// Lifecycle of one instance:
//   registry creates it -> Event_Opening() (sets the open flag, places the
//   window) -> shown -> ... -> closed by any road -> the registry forgets it
//   at once -> Event_Closing() -> the open flag is cleared -> deleted later.
// A window being closed counts as gone at once: the next use creates a fresh
// window even before Qt has deleted the old one.
#pragma once

#include <QDialog>

#include "core/Model.h"

class QAbstractButton;

namespace ovalyx {

class App;

class ToolWindowBase : public QDialog {
    Q_OBJECT
public:
    ToolWindowBase(App& app, ToolWindow id);
    ~ToolWindowBase() override;

    ToolWindow id() const { return id_; }
    App& app() const { return app_; }
    Model& model() const;
    bool isClosing() const { return closing_; }

    // Opening handler, run once right after creation, before the window is
    // shown. The default sets the open flag. A window whose opening does more
    // overrides it and calls setOpenFlag(true) where its order says.
    virtual void Event_Opening();
    // Closing handler, run once by whichever road closes the window. The
    // default does nothing; the framework clears the open flag afterwards in
    // any case (an override may clear it earlier with setOpenFlag(false)).
    virtual void Event_Closing();
    // Asked before a close the user starts (the close box, a Close button)
    // and before a command closes the window on its way (another window's
    // button, a menu item: WindowRegistry::MayCloseForCommand): false keeps
    // the window open, after the window has said why. Closes from code
    // (closeWindow, the registry's close) and the end of the program are
    // never held up.
    virtual bool Event_MayClose() { return true; }
    // Repaint request for the window's drawing. Windows with a canvas
    // update() that canvas; the default updates the whole window. Deferred:
    // painting happens when the event loop next runs.
    virtual void repaintDrawing();

    void setOpenFlag(bool open);

    // Places the window against the main window's right edge, pulled left as
    // far as needed to end at the first screen's right edge, at the main
    // window's top plus topOffset.
    void dockBesideMainWindow(int topOffset = 0);

    // Presses a button of this window from code, by its object name
    // ("PushButton3"): runs its handler at once, visible or not. Returns
    // false when the window has no such button.
    bool pressButton(const QString& objectName);

    // Closes the window from code: the same road as its close box, but
    // never held up by Event_MayClose.
    void closeWindow() {
        closingFromCode_ = true;
        close();
        closingFromCode_ = false;
    }
    // Closes the window from code once the structure its text was typed for
    // has been replaced (a file loaded, a new or an imported structure): its
    // closing applies none of that text.
    void closeSettingTextAside() {
        textSetAside_ = true;
        closeWindow();
    }
    // Whether the closing under way is closeSettingTextAside's.
    bool textSetAside() const { return textSetAside_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Escape does nothing in a tool window; a window whose Escape has a
    // meaning overrides this.
    void reject() override {}
    // accept() and done() close the window by the common road, so that the
    // closing handler always runs.
    void done(int result) override;

private:
    void closeSequence();

    App& app_;
    ToolWindow id_;
    bool closing_ = false;
    bool closingFromCode_ = false;
    // Never reset: safe only because a close from code is never held up and
    // every close ends in deleteLater() (closeSequence), so no later life of
    // this window reads it. A window kept after closing would need it reset.
    bool textSetAside_ = false;
};

// Width of the first screen, in pixels: tool windows keep within it.
int FirstScreenWidth();

}  // namespace ovalyx
