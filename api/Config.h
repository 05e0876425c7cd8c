#pragma once

#include "ConfigKeys.h"

#include <QString>

// The build-time configuration, read from the main bundle's Info.plist. A missing property list,
// a missing key or a value that is not text ends the program (a broken build, not a user error).
class Config {
public:
    Config() = delete;

    // Reads the key on every call.
    static QString value(ConfigKeys key);

    // Read once, on first use, from any thread.
    static const QString& appCenterSecret();
    static const QString& launcherAppId();
    static const QString& signatureSalt();
    static const QString& uniSpe();
    static const QString& analyticsToken();
    static const QString& vpnSdkSecretKey();
    static const QString& vectorKey();
    static const QString& ivKey();
};
