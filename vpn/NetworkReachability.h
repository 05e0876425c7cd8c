#pragma once

#include <QNetworkInformation>
#include <optional>

// Whether the network can be reached, as the platform's network information tells it: reachable
// only when it reports Online. Where no network-information backend can be loaded (no network
// manager, no GLib monitor), nothing can tell, and the network counts as reachable. The application
// installs this answer as the connection manager's (AppManager::setNetworkReachability) at launch.
class NetworkReachability {
public:
    NetworkReachability() = delete;

    // Loads a backend on the first call (the platform's default, else any that reports
    // reachability). A backend that cannot tell reachability counts as none. Main thread only.
    static bool isReachable();

    // The answer for a backend's reachability, or for no backend at all.
    static bool isReachable(std::optional<QNetworkInformation::Reachability> reachability);
};
