/*
 * Looks up configuration text by key in the main bundle's property list and keeps the entries the
 * program asks for by name. Each named accessor fills its own static through value() on the first
 * call and hands out a reference to it, so later calls do no lookup.
 */
#include "Config.h"

#include "platform/Bundle.h"
#include "platform/FatalError.h"

QString Config::value(ConfigKeys key) {
    const auto& info = Bundle::main().infoDictionary();
    if (!info) {
        fatalError(QStringLiteral("Plist not found"));
    }
    const QString name = ConfigKeysInfo::name(key);
    const auto it = info->constFind(name);
    // The end test comes first because the end iterator must not be dereferenced. A number or
    // boolean entry ends the program like a missing one, so toString() below never converts.
    if (it == info->cend() || it->typeId() != QMetaType::QString) {
        fatalError(QStringLiteral("Key: ") + name + QStringLiteral(" not set in plist"));
    }
    return it->toString();
}

// Function-local statics give the once-only initialisation the background queue needs.
const QString& Config::appCenterSecret() {
    static const QString value = Config::value(ConfigKeys::APP_CENTER_SECRET_KEY);
    return value;
}

const QString& Config::launcherAppId() {
    static const QString value = Config::value(ConfigKeys::LAUNCHER_APP_ID);
    return value;
}

// Reads SALT_TARVO; the SALT_TARVO_PRO entry is not consulted.
const QString& Config::signatureSalt() {
    static const QString value = Config::value(ConfigKeys::SALT_TARVO);
    return value;
}

const QString& Config::uniSpe() {
    static const QString value = Config::value(ConfigKeys::UNI_SPE);
    return value;
}

// Takes MIXPANEL_LIVE in every build, never MIXPANEL_DEBUG.
const QString& Config::analyticsToken() {
    static const QString value = Config::value(ConfigKeys::MIXPANEL_LIVE);
    return value;
}

const QString& Config::vpnSdkSecretKey() {
    static const QString value = Config::value(ConfigKeys::TUNNEL_SECRET_SHARED_KEY);
    return value;
}

const QString& Config::vectorKey() {
    static const QString value = Config::value(ConfigKeys::VECTOR_KEY);
    return value;
}

const QString& Config::ivKey() {
    static const QString value = Config::value(ConfigKeys::IV_KEY);
    return value;
}
