// Shared pieces of the orientation, vector and scale window tests: an
// application with the fixture structure selected, the real windows of
// this folder registered, fakes for tool windows of other folders, and a
// counter of the paints of one widget.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include "app/AppTestSupport.h"
#include "support/FixtureStructure.h"
#include "support/Recorders.h"
#include "views/WindowAdjust.h"
#include "views/WindowGraph.h"
#include "views/WindowKey.h"
#include "views/WindowOrient.h"
#include "views/WindowVector.h"

namespace ovalyx::test {

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    int paints = 0;
    // Lets pending updates be painted, then returns the paints since the last call.
    int take() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const int n = paints;
        paints = 0;
        return n;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

struct ViewWindowsApp : TestApp {
    RecordingRepaint repaint;

    // `fakes`: tool windows of other folders that the tests open, as
    // recording fakes; unregistered again at the end.
    explicit ViewWindowsApp(std::initializer_list<ToolWindow> fakes = {}) : fakes_(fakes) {
        FakeToolWindow::journal().clear();
        // The windows of this folder, registered again in case a test of
        // this process replaced them.
        RegisterToolWindow(ToolWindow::Orient, [](App& a) -> ToolWindowBase* { return new WindowOrient(a); });
        RegisterToolWindow(ToolWindow::Vector, [](App& a) -> ToolWindowBase* { return new WindowVector(a); });
        RegisterToolWindow(ToolWindow::Adjust, [](App& a) -> ToolWindowBase* { return new WindowAdjust(a); });
        RegisterToolWindow(ToolWindow::Graph, [](App& a) -> ToolWindowBase* { return new WindowGraph(a); });
        RegisterToolWindow(ToolWindow::Key, [](App& a) -> ToolWindowBase* { return new WindowKey(a); });
        for (ToolWindow id : fakes) {
            FakeToolWindow::closesOnClosing(id).clear();
            RegisterToolWindow(id, [id](App& a) -> ToolWindowBase* { return new FakeToolWindow(a, id); });
        }
        BuildFixtureStructure(m());
        m().Repaint = &repaint;
        main().move(40, 30);
    }
    ~ViewWindowsApp() {
        app->CloseSecondaryWindows();
        for (ToolWindow id : fakes_) UnregisterToolWindow(id);
    }

    template <class W>
    W* open(ToolWindow id) {
        return dynamic_cast<W*>(app->registry().show(id));
    }
    WindowOrient* orient() { return dynamic_cast<WindowOrient*>(app->registry().instance(ToolWindow::Orient)); }
    WindowVector* vector() { return dynamic_cast<WindowVector*>(app->registry().instance(ToolWindow::Vector)); }
    WindowAdjust* adjust() { return dynamic_cast<WindowAdjust*>(app->registry().instance(ToolWindow::Adjust)); }
    std::vector<std::string> shown() const {
        std::vector<std::string> texts;
        for (const auto& s : messages.shown) texts.push_back(s.message);
        return texts;
    }

private:
    std::vector<ToolWindow> fakes_;
};

}  // namespace ovalyx::test
