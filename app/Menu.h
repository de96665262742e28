// The program's one menu bar: six menus, 31 items, each with its name
// (the key by which handlers and enabling find it), caption, Ctrl shortcut
// and auto-enable flag. Built once by the constructor; items and menus are
// reached by name afterwards.
#pragma once

#include <QObject>
#include <QPointer>
#include <QMenuBar>
#include <QStringList>

class QAction;
class QMenu;
class QMenuBar;

namespace ovalyx {

struct MenuItemDef {
    const char* name;
    const char* caption;
    const char* shortcut;  // "Ctrl+L", or empty
    bool autoEnable;
};

class Menu : public QObject {
    Q_OBJECT
public:
    Menu();
    ~Menu() override;

    // The bar. The main window installs it as its menu bar and then owns it.
    QMenuBar* bar() const { return bar_; }

    QMenu* menu(const QString& name) const;    // "FileMenu"
    QAction* item(const QString& name) const;  // "FileLoad"
    QStringList menuNames() const;             // in bar order
    QStringList itemNames() const;             // all 31, in bar order
    static bool autoEnabled(const QAction* item);

private:
    void Untitled0();
    void Untitled1();
    void Untitled2();
    void Untitled3();
    void Untitled4();
    void Untitled5();
    void addMenu(const char* name, const char* caption, bool autoEnable, std::initializer_list<MenuItemDef> items);

    QPointer<QMenuBar> bar_;
};

}  // namespace ovalyx
