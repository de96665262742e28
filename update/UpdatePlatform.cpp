/*
 * Answers the update window's questions to the system from Qt: network state, desktop folder and
 * opening a file. The network test asks Qt's reachability backend first and scans the interfaces
 * itself when that gives no verdict. UpdatePlatformHooks() hands out one shared, writable set, so
 * a replaced hook stays in force for later callers.
 */
#include "update/UpdatePlatform.h"

#include <QDesktopServices>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QStandardPaths>
#include <QUrl>

namespace ovalyx {

namespace {
bool anyInterfaceUp() {
    for (const QNetworkInterface& face : QNetworkInterface::allInterfaces()) {
        const auto flags = face.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)) continue;
        if (flags.testFlag(QNetworkInterface::IsLoopBack)) continue;
        // An interface that is up but has no address yet cannot carry a request, so it does not
        // count.
        if (!face.addressEntries().isEmpty()) return true;
    }
    return false;
}
}  // namespace

bool SystemHasNetworkConnection() {
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        switch (QNetworkInformation::instance()->reachability()) {
            case QNetworkInformation::Reachability::Disconnected:
                return false;
            // A local network is enough here; an unreachable server shows up later as a query
            // without an answer.
            case QNetworkInformation::Reachability::Local:
            case QNetworkInformation::Reachability::Site:
            case QNetworkInformation::Reachability::Online:
                return true;
            case QNetworkInformation::Reachability::Unknown:
                break;
        }
    }
    return anyInterfaceUp();
}

UpdatePlatform SystemUpdatePlatform() {
    UpdatePlatform platform;
    platform.hasNetworkConnection = &SystemHasNetworkConnection;
    platform.desktopFolder = [] { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); };
    platform.openWithDefaultApplication = [](const QString& file) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    };
    return platform;
}

UpdatePlatform& UpdatePlatformHooks() {
    static UpdatePlatform hooks = SystemUpdatePlatform();
    return hooks;
}

}  // namespace ovalyx
