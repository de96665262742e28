/*
 * Creates tool windows on demand from a table of factories, and passes closing, button presses and
 * questions about closing on to the instances that exist. The factory table is shared by the whole
 * program, while each registry has its own slots of window pointers. reach() fills a slot and
 * forget() empties it; nothing else here writes one.
 */
#include "app/WindowRegistry.h"

#include "app/App.h"
#include "app/ToolWindowBase.h"

namespace ovalyx {

namespace {
// The table is built on the first call, so a registrar in another .cpp can use it during static
// initialization, whichever file is initialized first.
std::array<ToolWindowFactory, ToolWindowCount>& factories() {
    static std::array<ToolWindowFactory, ToolWindowCount> table;
    return table;
}
}  // namespace

bool RegisterToolWindow(ToolWindow id, ToolWindowFactory factory) {
    factories()[static_cast<std::size_t>(id)] = std::move(factory);
    return true;
}

void UnregisterToolWindow(ToolWindow id) { factories()[static_cast<std::size_t>(id)] = nullptr; }

bool ToolWindowRegistered(ToolWindow id) { return static_cast<bool>(factories()[static_cast<std::size_t>(id)]); }

ToolWindowFactory RegisteredToolWindow(ToolWindow id) { return factories()[static_cast<std::size_t>(id)]; }

Model& WindowRegistry::model() const { return app_.model(); }

ToolWindowBase* WindowRegistry::reach(ToolWindow id) {
    if (ToolWindowBase* open = windows_[index(id)]) return open;
    const ToolWindowFactory& factory = factories()[index(id)];
    if (!factory) return nullptr;
    ToolWindowBase* window = factory(app_);
    // The slot is filled before the opening handler runs, so a reach() for the same value from
    // inside that handler finds this window instead of creating a second one.
    windows_[index(id)] = window;
    window->Event_Opening();
    if (window->isClosing()) return nullptr;  // its opening closed it again
    window->show();
    return window;
}

namespace {
// An open window asked for again comes back as it stands, also from the
// dock where the user minimized it.
void bringToFront(ToolWindowBase* window) {
    // Clears only the minimized bit; a window that was also maximized comes back maximized.
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}
}  // namespace

ToolWindowBase* WindowRegistry::show(ToolWindow id) {
    ToolWindowBase* window = reach(id);
    if (window) bringToFront(window);
    return window;
}

void WindowRegistry::close(ToolWindow id) {
    if (ToolWindowBase* window = windows_[index(id)]) window->closeWindow();
}

void WindowRegistry::closeSettingTextAside(ToolWindow id) {
    if (ToolWindowBase* window = windows_[index(id)]) window->closeSettingTextAside();
}

void WindowRegistry::SetTypedTextAside() {
    closeSettingTextAside(ToolWindow::Adjust);
    closeSettingTextAside(ToolWindow::Thermal);
    closeSettingTextAside(ToolWindow::Param);
}

bool WindowRegistry::pressButton(ToolWindow id, const QString& buttonName) {
    ToolWindowBase* window = reach(id);
    return window && window->pressButton(buttonName);
}

void WindowRegistry::CloseSecondaryWindows(std::optional<ToolWindow> keep) {
    Model& m = model();
    for (int turn = 0; turn < ToolWindowCount; ++turn) {
        const auto id = static_cast<ToolWindow>(turn);
        // An empty `keep` equals no id, so without an argument no window is spared.
        if (id == keep || !m.windowOpen(id)) continue;
        if (windows_[index(id)])
            close(id);
        else
            m.windowOpen(id) = false;  // a flag without a window: nothing to close
    }
}

bool WindowRegistry::MayCloseForCommand(std::optional<ToolWindow> keep) {
    for (int turn = 0; turn < ToolWindowCount; ++turn) {
        const auto id = static_cast<ToolWindow>(turn);
        ToolWindowBase* window = windows_[index(id)];
        // Goes by the slots, not by the model's flags as CloseSecondaryWindows does, since only an
        // instance can be asked.
        if (id == keep || !window || window->Event_MayClose()) continue;
        bringToFront(window);
        return false;
    }
    return true;
}

void WindowRegistry::forget(ToolWindowBase* window) {
    // Compares addresses without using the window, so a destructor may call this; a pointer found
    // in no slot changes nothing.
    for (ToolWindowBase*& slot : windows_)
        if (slot == window) slot = nullptr;
}

}  // namespace ovalyx
