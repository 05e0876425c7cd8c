#pragma once

#include <QString>

// The program-wide switches of the remote global configuration, each named as its key in the file.
// Every launch starts from the defaults (they are never stored); GlobalConfigEntity::parse replaces
// the ones the file names. Read and written on the main thread.
class GlobalConfig {
public:
    GlobalConfig() = delete;

    // The page the start-page sheet opens; defaults to Info.plist's "TarvoStartPageURL".
    static QString startPageUrl();
    // The start-page sheet may be offered after a connection (default false).
    static bool showStartPagePopup();
    static qint64 iLATIM(); // default 5
    static qint64 iLABL();  // default 5
    // The VPN SDK's optimisation flag for country and city dials (default false).
    static bool bUseOptimization();
    // Dial through the pre-shared-key route (default true).
    static bool bUsePskMechanism();
    // Show the refer-a-friend row of the side menu (default false).
    static bool iIsReferralEnabled();
    // Send connection-detail events to the network-monitoring endpoint (default false).
    static bool sendEventToNetworkFramework();

    // Every switch back to its default, as at process start.
    static void resetToDefaults();

private:
    friend class GlobalConfigEntity;

    struct Switches {
        QString startPageUrl;
        bool showStartPagePopup = false;
        qint64 iLATIM = 5;
        qint64 iLABL = 5;
        bool bUseOptimization = false;
        bool bUsePskMechanism = true;
        bool iIsReferralEnabled = false;
        bool sendEventToNetworkFramework = false;
    };
    static Switches defaults();
    static Switches& switches();
};
