// Shared pieces of the editor window tests: an App with the start-up state,
// the two windows reached through the registry, and typing into controls.
#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "editors/WindowParam.h"
#include "editors/WindowThermal.h"

namespace ovalyx::test {

struct EditorApp : TestApp {
    EditorApp() { m().resetToStartup(); }

    WindowParam* param() { return dynamic_cast<WindowParam*>(app->registry().instance(ToolWindow::Param)); }
    WindowThermal* thermal() {
        return dynamic_cast<WindowThermal*>(app->registry().instance(ToolWindow::Thermal));
    }
    WindowParam* openParam() { return app->registry().reach<WindowParam>(ToolWindow::Param); }
    WindowThermal* openThermal() { return app->registry().reach<WindowThermal>(ToolWindow::Thermal); }
};

inline std::string Text(const QLineEdit* field) { return field->text().toStdString(); }
inline std::string Text(const QPlainTextEdit* area) { return area->toPlainText().toStdString(); }

inline std::vector<std::string> Rows(const QListWidget* list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
    return rows;
}

// Writes a file into `dir` and returns its path.
inline QString WriteTestFile(const QTemporaryDir& dir, const QString& name, const std::string& text) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(text.data(), static_cast<qint64>(text.size()));
    return path;
}

}  // namespace ovalyx::test
