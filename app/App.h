// The application object: owns the shared model, the Qt adapters of the
// core's seams, the window registry, the menu bar, the main window (created
// hidden) and the intro window while it is open.
//
// Start-up (main.cpp): construct QApplication, then App, then start() with
// the files named on the command line, then the event loop.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "app/PageSetup.h"
#include "app/WindowRegistry.h"
#include "core/Model.h"

namespace ovalyx {

class Menu;
class QtUserMessages;
class QtRepaintRequests;
class Window1;
class WindowIntro;

class App : public QObject {
    Q_OBJECT
public:
    App();
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The one application object of the run (null when none exists).
    static App* instance();

    Model& model() { return *model_; }
    WindowRegistry& registry() { return registry_; }
    Window1& mainWindow() { return *window1_; }
    Menu& MenuInstance() { return *menu_; }

    // The open intro window, or null.
    WindowIntro* introWindow() const { return intro_; }

    // The application's opening handler: the start-up defaults in their
    // order, then the intro window with the about text.
    void Event_Opening();
    // Schedules the start on the event loop: Event_Opening() as the first
    // event, then Event_DocumentOpened() for each file (the command line's).
    void start(const QStringList& files);
    // A file handed over by the system or named on the command line: loaded
    // without any dialog and without closing any window.
    void Event_DocumentOpened(const QString& file);

    // Sets the version text and the update address, fills the intro window
    // (creating and opening it when it is not open) and shows it in front.
    void ShowAboutText();
    // The description of the intro window and the version block below it.
    std::string AboutDescription() const;
    std::string VersionBlock() const;

    // Reads a structure file into the model and brings the main window up to
    // date; an empty name does nothing. A file that loads closes the windows
    // that would store typed text into it (WindowRegistry::SetTypedTextAside),
    // so the structure held is the file's; a refused one leaves them, and
    // their text, as they were.
    bool LoadStructureFile(const QString& file);  // false: nothing changed
    // The Save command: proposes a name, asks for the file, writes it.
    void SaveStructureFile();

    // Calls forwarded to the main window, for the windows of later work.
    void CloseSecondaryWindows() { registry_.CloseSecondaryWindows(); }
    void ShowStructureButtons();

    // Ends the program (File > Quit, the intro's Quit, closing the main window).
    void quit();
    bool quitRequested() const { return quitRequested_; }

    // Dark mode as the application palette shows it.
    static bool darkMode();

    // Whether the main window has ever been shown.
    bool mainWindowShown() const { return mainWindowShown_; }

    // Replaceable for tests: the modal file dialogs (empty result: cancelled)
    // and the toolkit's quit.
    std::function<QString()> chooseOpenFile;
    std::function<QString(const QString& proposedName)> chooseSaveFile;
    std::function<void()> quitHandler;
    // The page set-up and printer dialogs of every print (Print Text, the
    // plot, the key); tests print to a PDF file instead.
    PrintDialogs printDialogs = SystemPrintDialogs();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class Window1;
    friend class WindowIntro;
    WindowIntro& reachIntro();
    void introClosed(WindowIntro* intro);

    std::unique_ptr<Model> model_;
    std::unique_ptr<QtUserMessages> messages_;
    std::unique_ptr<QtRepaintRequests> repaint_;
    WindowRegistry registry_;
    std::unique_ptr<Menu> menu_;
    std::unique_ptr<Window1> window1_;
    WindowIntro* intro_ = nullptr;
    bool mainWindowShown_ = false;
    bool quitRequested_ = false;
};

}  // namespace ovalyx
