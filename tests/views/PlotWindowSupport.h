// Shared pieces of the plot and key window tests: an application with the
// example structure loaded, scripted print and save dialogs, and a counter
// of a widget's paints.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "files/StructureFileTestSupport.h"
#include "app/PageSetup.h"
#include "views/PlotPrinting.h"

namespace ovalyx::test {

// An application in its start-up state with the two-atom example loaded
// (both atoms selected, one bond instruction), and its repaint requests
// recorded unless a test puts the real ones back.
struct PlotApp {
    TestApp t;
    QTemporaryDir dir;
    RecordingRepaint repaints;
    RepaintRequests* realRepaint = nullptr;

    PlotApp() {
        t.m().resetToStartup();
        const QString path = dir.filePath(QStringLiteral("example.zel"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        const std::string text = ExampleText();
        file.write(text.data(), static_cast<qint64>(text.size()));
        file.close();
        t.app->LoadStructureFile(path);
        realRepaint = t.m().Repaint;
        t.m().Repaint = &repaints;
    }
    ~PlotApp() { t.app->registry().CloseSecondaryWindows(); }

    Model& m() { return t.m(); }
    App& app() { return *t.app; }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

// The print and save dialogs answer from a script and record what they
// were given; the real save dialog comes back at the end of the scope.
struct ScriptedDialogs {
    std::vector<bool> pageSetupAnswers;  // consumed in order; none left: cancelled
    std::vector<bool> printerAnswers;
    std::vector<QString> saveAnswers;
    std::vector<std::string> journal;  // "page setup", "printer", "save <default name>"
    std::vector<QPageLayout::Orientation> orientationsAtPageSetup;
    std::function<void(QPrinter&)> onPageSetup;  // a confirmed page set-up's changes
    QString pdfFile;                             // where a confirmed printer dialog prints

    explicit ScriptedDialogs(App& app) {
        PrintDialogs& d = app.printDialogs;
        d.pageSetup = [this](QPrinter& printer) {
            journal.push_back("page setup");
            orientationsAtPageSetup.push_back(printer.pageLayout().orientation());
            const bool ok = take(pageSetupAnswers);
            if (ok && onPageSetup) onPageSetup(printer);
            return ok;
        };
        d.printer = [this](QPrinter& printer) {
            journal.push_back("printer");
            const bool ok = take(printerAnswers);
            if (ok) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdfFile);
            }
            return ok;
        };
        PictureSaveDialogHook() = [this](const QString& defaultName) {
            journal.push_back("save " + defaultName.toStdString());
            if (saveAnswers.empty()) return QString();
            QString a = saveAnswers.front();
            saveAnswers.erase(saveAnswers.begin());
            return a;
        };
    }
    ~ScriptedDialogs() { ResetPictureSaveDialog(); }

    static bool take(std::vector<bool>& answers) {
        if (answers.empty()) return false;
        const bool a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QObject* watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Lets deferred repaints happen.
inline void RunPendingPaints() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace ovalyx::test
