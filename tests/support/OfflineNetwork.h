#pragma once

// The network offline, as far as the connection manager can tell, for as long as this lives. Test
// programs install no network reachability (the network counts as reachable, whatever the machine
// they run on knows of its own network); a test that needs the network offline for its own cases
// makes one of these, and the manager is left without an answer again when it goes.

#include "vpn/AppManager.h"

class OfflineNetwork {
public:
    OfflineNetwork() {
        AppManager::shared().setNetworkReachability([] { return false; });
    }
    ~OfflineNetwork() { AppManager::shared().setNetworkReachability({}); }

    OfflineNetwork(const OfflineNetwork&) = delete;
    OfflineNetwork& operator=(const OfflineNetwork&) = delete;
};
