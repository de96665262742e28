// Shared pieces of the run dialog and code help tests: an application with
// the fixture structure (twelve atoms in P 1, all selected), the real
// windows of this folder registered, recording fakes for the plot, key and
// orientation windows, and the core's own report of a command for
// comparison.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "core/Listings.h"
#include "support/CoreFixtures.h"
#include "core/NeighborSearch.h"
#include "support/FixtureStructure.h"
#include "support/Recorders.h"
#include "selection/WindowHelpADC.h"
#include "selection/WindowORG.h"
#include "selection/WindowORGTAR.h"

namespace ovalyx::test {

struct RunDialogApp : TestApp {
    SomeFakeWindows drawings{ToolWindow::Graph, ToolWindow::Key, ToolWindow::Orient};

    RunDialogApp() {
        // The windows of this folder, registered again in case a test of
        // this process replaced them.
        RegisterToolWindow(ToolWindow::ORGTAR, [](App& a) -> ToolWindowBase* { return new WindowORGTAR(a); });
        RegisterToolWindow(ToolWindow::ORG, [](App& a) -> ToolWindowBase* { return new WindowORG(a); });
        RegisterToolWindow(ToolWindow::HelpADC, [](App& a) -> ToolWindowBase* { return new WindowHelpADC(a); });
        BuildFixtureStructure(m());
        main().move(40, 30);
        main().show();
    }
    ~RunDialogApp() { app->CloseSecondaryWindows(); }

    WindowRegistry& windows() { return app->registry(); }
    WindowORGTAR* orgtar() { return dynamic_cast<WindowORGTAR*>(windows().instance(ToolWindow::ORGTAR)); }
    WindowORG* org() { return dynamic_cast<WindowORG*>(windows().instance(ToolWindow::ORG)); }
    WindowHelpADC* help() { return dynamic_cast<WindowHelpADC*>(windows().instance(ToolWindow::HelpADC)); }

    // The dialog opened as its commands open it: CommandMode set, then shown.
    WindowORGTAR* openORGTAR(const std::string& command) {
        m().CommandMode = command;
        windows().close(ToolWindow::ORGTAR);
        return dynamic_cast<WindowORGTAR*>(windows().show(ToolWindow::ORGTAR));
    }
    WindowORG* openORG(const std::string& command) {
        m().CommandMode = command;
        windows().close(ToolWindow::ORG);
        return dynamic_cast<WindowORG*>(windows().show(ToolWindow::ORG));
    }

    // Opens the fake plot, key and orientation windows named, then forgets
    // what the journal holds.
    void openDrawings(std::initializer_list<ToolWindow> which) {
        for (ToolWindow w : which) windows().show(w);
        FakeToolWindow::journal().clear();
    }

    std::vector<std::string> reportRows() { return Rows(m().report()); }
    std::vector<std::string>& journal() { return FakeToolWindow::journal(); }
};

// What the core writes for a command on a copy of the model as it stands.
template <class Command>
std::vector<std::string> CoreRows(const Model& model, Command&& command) {
    auto copy = std::make_unique<Model>(model);
    RecordingReportSink sink;
    RecordingMessages messages;
    copy->Report = &sink;
    copy->Messages = &messages;
    copy->Repaint = nullptr;
    command(*copy);
    return sink.rows;
}

inline std::vector<std::string> SelectionRows(const Model& m) {
    return CoreRows(m, [](Model& copy) { ListSelectedAtoms(copy, copy.report()); });
}

// The texts of fields, in order.
inline std::vector<std::string> Texts(std::initializer_list<const QLineEdit*> fields) {
    std::vector<std::string> texts;
    for (const QLineEdit* f : fields) texts.push_back(f->text().toStdString());
    return texts;
}

// The widgets that Tab visits, in its order.
inline std::vector<QWidget*> TabChain(QWidget* window) {
    std::vector<QWidget*> chain;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus) chain.push_back(w);
    return chain;
}

// Makes `w` the active window, as the user's click on it would. The
// activations the window system still holds (of windows just shown) come
// first, so that they cannot undo this one.
inline void Activate(QWidget* w) {
    QApplication::processEvents();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
}

}  // namespace ovalyx::test
