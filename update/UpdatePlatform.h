// What the update window asks of the system, replaceable for tests: whether
// the computer has a network connection at all, the current user's desktop
// folder, and opening a file with the system's default application.
#pragma once

#include <QString>
#include <functional>

namespace ovalyx {

struct UpdatePlatform {
    std::function<bool()> hasNetworkConnection;
    std::function<QString()> desktopFolder;
    // Opens the file with the default application for its type, in front.
    std::function<void(const QString& file)> openWithDefaultApplication;
};

// The hooks in use; they start out as the system's own.
UpdatePlatform& UpdatePlatformHooks();
// The system's own hooks.
UpdatePlatform SystemUpdatePlatform();

// Whether some network interface other than loopback is up: the system's
// own network test where no reachability information is available.
bool SystemHasNetworkConnection();

}  // namespace ovalyx
