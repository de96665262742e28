// Shared pieces of the application tests: one QApplication for the whole
// binary (offscreen), an App whose quit, file dialogs and message boxes are
// recorded instead of shown, and fake tool windows for the registry.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Pictures.h"
#include "app/ToolWindowBase.h"
#include "app/Window1.h"
#include "app/WindowRegistry.h"
#include "support/Recorders.h"

namespace ovalyx::test {

inline QApplication& qtApp() {
    static int argc = 1;
    static char name[] = "test_app";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QApplication(argc, argv);  // lives until the process ends
        QApplication::setQuitOnLastWindowClosed(false);
        return a;
    }();
    return *app;
}

// The project pictures of the source tree (found from the test data folder,
// whose path is absolute however the compiler names this header).
inline QString SourceResources() {
    return QDir(QStringLiteral(OVALYX_TEST_DATA)).absoluteFilePath(QStringLiteral("../../resources"));
}

// An App with recorded quit requests and messages and scripted file dialogs.
struct TestApp {
    std::unique_ptr<App> app;
    RecordingMessages messages;
    int quits = 0;
    std::vector<QString> openAnswers;  // consumed in order; empty: cancelled
    std::vector<QString> saveAnswers;
    std::vector<QString> proposedNames;

    TestApp() {
        qtApp();
        SetResourcesFolder(SourceResources());
        app = std::make_unique<App>();
        app->quitHandler = [this] { ++quits; };
        app->chooseOpenFile = [this] { return next(openAnswers); };
        app->chooseSaveFile = [this](const QString& proposed) {
            proposedNames.push_back(proposed);
            return next(saveAnswers);
        };
        app->model().Messages = &messages;
    }
    ~TestApp() {
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Model& m() { return app->model(); }
    Window1& main() { return app->mainWindow(); }

    static QString next(std::vector<QString>& answers) {
        if (answers.empty()) return {};
        QString a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
};

// Rows of a report sink, as UTF-8.
inline std::vector<std::string> Rows(const ReportSink& sink) {
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < sink.rowCount(); ++i) rows.push_back(sink.row(i));
    return rows;
}

// Replaces the text of a field or text area by typing, lines ended by Return.
inline void TypeInto(QWidget* control, const std::vector<QString>& lines) {
    control->setFocus();
    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(control, Qt::Key_Delete);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) QTest::keyClick(control, Qt::Key_Return);
        QTest::keyClicks(control, lines[i]);
    }
}

// The lines of a text whose every line ends in CR LF.
inline std::vector<std::string> SplitForTest(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// A tool window that records its opening and closing in a shared journal
// and can close other windows from its closing handler, as several real
// windows do. It has two push buttons, PushButton1 (default) and
// PushButton2, that record their presses.
class FakeToolWindow : public ToolWindowBase {
public:
    static std::vector<std::string>& journal() {
        static std::vector<std::string> j;
        return j;
    }
    // Windows that a window of the given kind closes when it closes.
    static std::vector<ToolWindow>& closesOnClosing(ToolWindow id) {
        static std::vector<ToolWindow> lists[ToolWindowCount];
        return lists[static_cast<int>(id)];
    }
    static std::string name(ToolWindow id) {
        static const char* names[] = {"Choose", "Kind",  "Bond",   "BondEdit", "ORG",      "ORGTAR",  "Cell",    "Orient",
                                      "Graph",  "Adjust", "Key", "Dihedral", "HelpADC", "Vector", "Thermal", "Param"};
        return names[static_cast<int>(id)];
    }

    FakeToolWindow(App& app, ToolWindow id) : ToolWindowBase(app, id) {
        setObjectName(QString::fromStdString("Window" + name(id)));
        auto* one = new QPushButton(QStringLiteral("One"), this);
        one->setObjectName(QStringLiteral("PushButton1"));
        one->setDefault(true);
        auto* two = new QPushButton(QStringLiteral("Two"), this);
        two->setObjectName(QStringLiteral("PushButton2"));
        two->move(0, 40);
        connect(one, &QPushButton::clicked, this, [this] { journal().push_back("press " + name(this->id()) + ".1"); });
        connect(two, &QPushButton::clicked, this, [this] { journal().push_back("press " + name(this->id()) + ".2"); });
        resize(200, 100);
    }
    void Event_Opening() override {
        journal().push_back("open " + name(id()));
        ToolWindowBase::Event_Opening();
    }
    void Event_Closing() override {
        journal().push_back("close " + name(id()));
        for (ToolWindow other : closesOnClosing(id()))
            if (model().windowOpen(other)) app().registry().close(other);
    }
    void repaintDrawing() override { journal().push_back("repaint " + name(id())); }
};

// Registers the fake for every tool window; the classes registered before
// come back on destruction.
struct FakeWindows {
    std::vector<ToolWindowFactory> previous;
    FakeWindows() {
        FakeToolWindow::journal().clear();
        for (int i = 0; i < ToolWindowCount; ++i) {
            const auto id = static_cast<ToolWindow>(i);
            previous.push_back(RegisteredToolWindow(id));
            FakeToolWindow::closesOnClosing(id).clear();
            RegisterToolWindow(id, [id](App& app) { return new FakeToolWindow(app, id); });
        }
    }
    ~FakeWindows() {
        for (int i = 0; i < ToolWindowCount; ++i)
            RegisterToolWindow(static_cast<ToolWindow>(i), previous[static_cast<std::size_t>(i)]);
    }
};

// Fakes for the given windows only; the classes registered before (real
// windows of the test binary, or none) come back on destruction.
struct SomeFakeWindows {
    std::vector<ToolWindow> ids;
    std::vector<ToolWindowFactory> previous;
    explicit SomeFakeWindows(std::initializer_list<ToolWindow> which) : ids(which) {
        FakeToolWindow::journal().clear();
        for (ToolWindow id : ids) {
            previous.push_back(RegisteredToolWindow(id));
            FakeToolWindow::closesOnClosing(id).clear();
            RegisterToolWindow(id, [id](App& app) { return new FakeToolWindow(app, id); });
        }
    }
    ~SomeFakeWindows() {
        for (std::size_t i = 0; i < ids.size(); ++i) RegisterToolWindow(ids[i], previous[i]);
    }
};

}  // namespace ovalyx::test
