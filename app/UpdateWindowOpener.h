// File > Check for updates shows the update window, which lives in the
// update folder's library; that library installs its opener here from a
// static object, as the tool windows register themselves. Until then the
// command does nothing.
#pragma once

namespace ovalyx {

class App;

using UpdateWindowOpener = void (*)(App&);

inline UpdateWindowOpener& InstalledUpdateWindowOpener() {
    static UpdateWindowOpener opener = nullptr;
    return opener;
}

inline void ShowUpdateWindow(App& app) {
    if (UpdateWindowOpener opener = InstalledUpdateWindowOpener()) opener(app);
}

}  // namespace ovalyx
