/*
 * Builds the menu bar from literal tables, one function for each menu, and finds menus and items
 * again by their object names. The constructor runs the builders, and addMenu makes the Qt objects
 * and stores the auto-enable flags on them as a dynamic property. The bar is held through a
 * QPointer, so once it has been destroyed the lookups answer null or an empty list instead of
 * reaching a dead object.
 */
#include "app/Menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace ovalyx {

namespace {
constexpr char AutoEnableProperty[] = "ovalyxAutoEnable";
}

// The order of these calls is the order of the menus in the bar, and so of the names that
// menuNames and itemNames report.
Menu::Menu() : bar_(new QMenuBar) {
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
    Untitled5();
}

// A bar with a parent is deleted by that parent, and deleting it here too would free it twice. App
// destroys the main window before the menu, so a bar the window owned is already gone and bar_
// reads null.
Menu::~Menu() {
    // Until a window takes it over, the bar is ours.
    if (bar_ && !bar_->parent()) delete bar_;
}

void Menu::addMenu(const char* name, const char* caption, bool autoEnable, std::initializer_list<MenuItemDef> items) {
    // The bar is the parent of the menu and the menu the parent of its actions. Deleting the bar
    // therefore frees them all, and item() relies on both being direct children.
    auto* menu = new QMenu(QString::fromUtf8(caption), bar_);
    menu->setObjectName(QString::fromLatin1(name));
    menu->setProperty(AutoEnableProperty, autoEnable);
    bar_->addMenu(menu);
    for (const MenuItemDef& entry : items) {
        auto* action = new QAction(QString::fromUtf8(entry.caption), menu);
        action->setObjectName(QString::fromLatin1(entry.name));
        action->setProperty(AutoEnableProperty, entry.autoEnable);
        // An empty text gives an empty key sequence, which means no shortcut.
        action->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
        // By default Qt guesses a role from the caption, and on macOS would move an item such as
        // "About this program" out of its menu. NoRole keeps each item where the table puts it.
        action->setMenuRole(QAction::NoRole);
        menu->addAction(action);
    }
}

void Menu::Untitled0() {
    addMenu("FileMenu", "File", false,
            {{"FileLoad", "Load", "Ctrl+L", false},
             {"FileSave", "Save", "Ctrl+S", false},
             {"FileQuit", "Quit", "Ctrl+Q", true},
             {"FileAbout", "About this program", "", true},
             {"FileCheck", "Check for updates...", "", true}});
    // Must come after addMenu, which creates the item and gives it NoRole. The name has to match
    // the table above, since item() answers null for an unknown one.
    item(QStringLiteral("FileQuit"))->setMenuRole(QAction::QuitRole);
}

void Menu::Untitled1() {
    addMenu("EditMenu", "Edit", false,
            {{"EditUndo", "Undo", "Ctrl+Z", false},
             {"EditCut", "Cut", "Ctrl+X", false},
             {"EditCopy", "Copy", "Ctrl+C", false},
             {"EditPaste", "Paste", "Ctrl+V", false},
             {"EditClear", "Clear", "", false}});
}

void Menu::Untitled2() {
    addMenu("ParametersMenu", "Parameters", false,
            {{"ParametersNew", "New", "Ctrl+N", true},
             {"ParametersImportCIF", "Import CIF", "", true},
             {"ParametersModify", "Modify", "Ctrl+M", true},
             {"ParametersThermal", "Thermal", "Ctrl+T", false},
             {"ParametersInventory", "Inventory", "Ctrl+I", false},
             {"ParametersPrint", "Print Text", "Ctrl+P", false}});
}

void Menu::Untitled3() {
    addMenu("CalculateMenu", "Calculate", true,
            {{"CalculateDistances", "Distances", "Ctrl+D", false},
             {"CalculateAngles", "Angles", "Ctrl+A", false},
             {"CalculatePlane", "Out-of-plane distances", "", false},
             {"CalculateDihedral", "Dihedral Angle", "", false}});
}

void Menu::Untitled4() {
    addMenu("SelectMenu", "Select", true,
            {{"SelectChoose", "Choose", "Ctrl+U", false},
             {"SelectRemove", "Remove", "Ctrl+R", false},
             {"SelectKind", "Kind", "Ctrl+K", false},
             {"SelectBond", "Bond", "Ctrl+B", false},
             {"SelectOrient", "Orient", "Ctrl+O", false}});
}

void Menu::Untitled5() {
    addMenu("DrawMenu", "Draw", true,
            {{"DrawGraph", "Graph", "Ctrl+G", false},
             {"DrawAdjust", "Adjust Scale", "", false},
             {"DrawPrint", "Print Picture", "", false},
             {"DrawExport", "Export Picture", "", false},
             {"DrawKey", "Key", "", false},
             {"DrawQuickStart", "Quick Start", "", false}});
}

QMenu* Menu::menu(const QString& name) const { return bar_ ? bar_->findChild<QMenu*>(name) : nullptr; }

QAction* Menu::item(const QString& name) const {
    if (!bar_) return nullptr;
    // Item names need to be unique across the whole bar: the search stops at the first menu that
    // has a match.
    for (QMenu* m : bar_->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        if (auto* a = m->findChild<QAction*>(name, Qt::FindDirectChildrenOnly)) return a;
    return nullptr;
}

QStringList Menu::menuNames() const {
    QStringList names;
    if (!bar_) return names;
    for (QAction* entry : bar_->actions())
        if (entry->menu()) names << entry->menu()->objectName();
    return names;
}

QStringList Menu::itemNames() const {
    QStringList names;
    if (!bar_) return names;
    for (QAction* entry : bar_->actions())
        if (QMenu* m = entry->menu())
            for (QAction* a : m->actions()) names << a->objectName();
    return names;
}

// A null item, or one that never had the property set, counts as not auto-enabled.
bool Menu::autoEnabled(const QAction* item) { return item && item->property(AutoEnableProperty).toBool(); }

}  // namespace ovalyx
