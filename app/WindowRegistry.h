// The registry of the sixteen tool windows: one factory per ToolWindow
// value, at most one instance of each, their open flags in the model.
//
// A tool window plugs in with one line in its own .cpp, inside namespace
// ovalyx, with the unqualified class name:
//   OVALYX_REGISTER_TOOL_WINDOW(ToolWindow::Graph, WindowGraph)
// where WindowGraph derives from ToolWindowBase and has a constructor
// WindowGraph(App&). The program links the GUI folders' libraries whole, so
// the registration needs no reference from elsewhere. Until a class is
// registered, showing its window does nothing and reach() returns null.
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "core/Model.h"

namespace ovalyx {

class App;
class ToolWindowBase;

using ToolWindowFactory = std::function<ToolWindowBase*(App&)>;

// The program-wide table of window classes; a later registration of the same
// value replaces the earlier one. Returns true (for static registrars).
bool RegisterToolWindow(ToolWindow id, ToolWindowFactory factory);
void UnregisterToolWindow(ToolWindow id);
bool ToolWindowRegistered(ToolWindow id);
// The factory now registered for the value (empty when none).
ToolWindowFactory RegisteredToolWindow(ToolWindow id);

class WindowRegistry {
public:
    explicit WindowRegistry(App& app) : app_(app) {}
    WindowRegistry(const WindowRegistry&) = delete;
    WindowRegistry& operator=(const WindowRegistry&) = delete;

    Model& model() const;

    // The open instance, or null (also while it is being closed).
    ToolWindowBase* instance(ToolWindow id) const { return windows_[index(id)]; }

    // The open instance; when there is none, creates one, runs its opening
    // handler and shows it. Null when no class is registered for the value
    // (or the opening closed the window again).
    ToolWindowBase* reach(ToolWindow id);
    template <class W>
    W* reach(ToolWindow id) {
        return dynamic_cast<W*>(reach(id));
    }

    // reach(), then brings the window to the front (restored when it was
    // minimized).
    ToolWindowBase* show(ToolWindow id);

    // Closes the window when an instance is open: its closing handler runs
    // and its flag is cleared.
    void close(ToolWindow id);
    // The same with the window's text set aside (closeSettingTextAside).
    void closeSettingTextAside(ToolWindow id);

    // Presses a button of a tool window by its object name, creating and
    // opening the window first when it is not open. False when the window
    // class or the button does not exist (yet).
    bool pressButton(ToolWindow id, const QString& buttonName);

    // Closes the open tool windows in the fixed order of the enum (Choose,
    // Kind, Bond, BondEdit, ORG, ORGTAR, Cell, Orient, Graph, Adjust, Key,
    // Dihedral, HelpADC, Vector, Thermal, Param), all but `keep` when given.
    // Each flag is read only when its turn comes, since closing one window
    // may close later ones.
    void CloseSecondaryWindows(std::optional<ToolWindow> keep = std::nullopt);
    // Closes the windows whose closing puts typed text into the structure,
    // where open, with that text set aside: for a structure that has just
    // replaced the one the text was typed for. They are Thermal Parameters,
    // Parameters and Adjust Scale (whose Close stores the scales it shows);
    // no other window stores its fields when it closes.
    void SetTypedTextAside();

    // Asked by a command before it closes the tool windows on its way: each
    // open window but `keep`, in the same order, is asked as for the user's
    // close (Event_MayClose). The first that keeps its typed text has said
    // why; it comes to the front, nothing is closed and the answer is false.
    bool MayCloseForCommand(std::optional<ToolWindow> keep = std::nullopt);

    // Called by a window that is being closed or destroyed.
    void forget(ToolWindowBase* window);

private:
    static std::size_t index(ToolWindow id) { return static_cast<std::size_t>(id); }

    App& app_;
    std::array<ToolWindowBase*, ToolWindowCount> windows_{};
};

}  // namespace ovalyx

#define OVALYX_REGISTER_TOOL_WINDOW(ID, CLASS)                                                          \
    namespace {                                                                                         \
    [[maybe_unused]] const bool ovalyxToolWindowRegistered_##CLASS = ::ovalyx::RegisterToolWindow(     \
        ID, [](::ovalyx::App& app) -> ::ovalyx::ToolWindowBase* { return new CLASS(app); });           \
    }
