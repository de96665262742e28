// Shared pieces of the editor window tests: an App with the start-up state,
// the two windows reached through the registry, and typing into controls.
#pragma once

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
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

// The Parameters window reached and made the active window, as the user has
// it before typing; null when it does not open.
inline WindowParam* OpenActiveParam(EditorApp& t) {
    WindowParam* w = t.openParam();
    if (w) w->activateWindow();
    return w;
}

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

// The six cell values typed into the Parameters window's fields, a to gamma.
inline void TypeCell(QWidget* w, const std::vector<const char*>& values) {
    const char* names[] = {"TextField3", "TextField4", "TextField5", "TextField6", "TextField7", "TextField8"};
    ASSERT_EQ(values.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        auto* field = w->findChild<QLineEdit*>(QString::fromLatin1(names[k]));
        ASSERT_NE(field, nullptr) << names[k];
        TypeInto(field, {QString::fromLatin1(values[k])});
    }
}

// Replaces the text of a text area as a paste does (Ctrl+A, Ctrl+V): tabs
// go in as tabs, where typing one would move the focus on.
inline void PasteInto(QPlainTextEdit* area, const QString& text) {
    area->setFocus();
    QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
}

// A mouse click on a button of the window.
inline void Press(QWidget* window, const char* button) {
    QTest::mouseClick(window->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
}

}  // namespace ovalyx::test
