// How the whole-program tests drive the program: started as a user starts
// it, its windows found by their registry entry, its buttons clicked with
// the mouse, its menu items chosen from the bar and its fields typed into.
#pragma once

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "app/Menu.h"
#include "app/WindowIntro.h"

namespace ovalyx::test {

// The tool window open now under that entry, or null.
inline QWidget* Tool(TestApp& t, ToolWindow id) { return t.app->registry().instance(id); }

// A mouse click on a visible button of the window; what the click posted is
// handled before the test goes on.
inline void Click(QWidget* window, const char* button) {
    ASSERT_NE(window, nullptr) << button;
    auto* b = window->findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    ASSERT_TRUE(b->isVisible()) << button;
    QTest::mouseClick(b, Qt::LeftButton);
    QCoreApplication::processEvents();
}

// The program as started, its opening window answered with OK.
inline void Start(TestApp& t) {
    t.app->Event_Opening();
    ASSERT_NE(t.app->introWindow(), nullptr);
    Click(t.app->introWindow(), "PushButton1");
}

// A menu item chosen as from the bar: its menu is shown (which sets the
// enabling), then the item triggered.
inline void Choose(TestApp& t, const char* name) {
    Menu& bar = t.app->MenuInstance();
    QAction* item = bar.item(QString::fromLatin1(name));
    ASSERT_NE(item, nullptr) << name;
    for (const QString& menuName : bar.menuNames())
        if (bar.menu(menuName)->actions().contains(item)) emit bar.menu(menuName)->aboutToShow();
    ASSERT_TRUE(item->isEnabled()) << name;
    item->trigger();
    QCoreApplication::processEvents();
}

// Replaces the text of the window's field or text area by typing, lines
// ended by Return.
inline void Retype(QWidget* window, const char* control, const std::vector<QString>& lines) {
    ASSERT_NE(window, nullptr) << control;
    auto* field = window->findChild<QWidget*>(QString::fromLatin1(control));
    ASSERT_NE(field, nullptr) << control;
    window->activateWindow();
    TypeInto(field, lines);
}

// The text a field or text area of the window shows.
inline std::string Shown(QWidget* window, const char* control) {
    QWidget* field = window->findChild<QWidget*>(QString::fromLatin1(control));
    if (auto* line = qobject_cast<QLineEdit*>(field)) return line->text().toStdString();
    if (auto* area = qobject_cast<QPlainTextEdit*>(field)) return area->toPlainText().toStdString();
    ADD_FAILURE() << "no field " << control;
    return {};
}

// A file of these bytes written into `dir`; its path.
inline QString WriteFile(const QTemporaryDir& dir, const char* name, const std::string& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name;
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
}

// The structure saved into `dir` with the main window's Save button, as
// written.
inline std::string Save(TestApp& t, const QTemporaryDir& dir, const char* name) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    t.saveAnswers = {path};
    Click(&t.main(), "PushButtonSave");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll().toStdString();
}

// A CIF of the test data.
inline QString TestCif(const char* name) { return QStringLiteral(OVALYX_TEST_DATA "/cif/") + QString::fromLatin1(name); }

// Parameters > Import CIF of that file; the Parameters window shows it.
inline void ImportCif(TestApp& t, const QString& path) {
    t.openAnswers = {path};
    Choose(t, "ParametersImportCIF");
}

// The file imported and interpreted: the Parameters window closed with
// Close.
inline void ImportAndInterpret(TestApp& t, const QString& path) {
    ImportCif(t, path);
    Click(Tool(t, ToolWindow::Param), "PushButton2");
}

// Quick Start answered with OK: every atom chosen, then Best Plane.
inline void QuickStart(TestApp& t) {
    t.messages.answers = {3};
    Click(&t.main(), "PushButtonQuick");
}

}  // namespace ovalyx::test
