/*
 * Translates configuration keys to their property-list names and back. The switch in name() is the
 * only table: fromName() compares against its results, so the two directions cannot disagree. A
 * new key needs an enumerator, a case here and an entry in the array that fromName() walks.
 */
#include "ConfigKeys.h"

namespace ConfigKeysInfo {

QString name(ConfigKeys key) {
    switch (key) {
    case ConfigKeys::APP_CENTER_SECRET_KEY:
        return QStringLiteral("APP_CENTER_SECRET_KEY");
    case ConfigKeys::LAUNCHER_APP_ID:
        return QStringLiteral("LAUNCHER_APP_ID");
    case ConfigKeys::QRT_CLIENT_ID:
        return QStringLiteral("QRT_CLIENT_ID");
    case ConfigKeys::QRT_CLIENT_SECRET:
        return QStringLiteral("QRT_CLIENT_SECRET");
    case ConfigKeys::QRT_SCOPE:
        return QStringLiteral("QRT_SCOPE");
    case ConfigKeys::QRT_GRANT_TYPE:
        return QStringLiteral("QRT_GRANT_TYPE");
    case ConfigKeys::QRT_PACKAGE:
        return QStringLiteral("QRT_PACKAGE");
    case ConfigKeys::APP_UA:
        return QStringLiteral("APP_UA");
    case ConfigKeys::SALT_TARVO:
        return QStringLiteral("SALT_TARVO");
    case ConfigKeys::SALT_TARVO_PRO:
        return QStringLiteral("SALT_TARVO_PRO");
    case ConfigKeys::UNI_SPE:
        return QStringLiteral("UNI_SPE");
    case ConfigKeys::MIXPANEL_DEBUG:
        return QStringLiteral("MIXPANEL_DEBUG");
    case ConfigKeys::MIXPANEL_LIVE:
        return QStringLiteral("MIXPANEL_LIVE");
    case ConfigKeys::TUNNEL_SECRET_SHARED_KEY:
        return QStringLiteral("TUNNEL_SECRET_SHARED_KEY");
    case ConfigKeys::VECTOR_KEY:
        return QStringLiteral("VECTOR_KEY");
    case ConfigKeys::IV_KEY:
        return QStringLiteral("IV_KEY");
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return QString();
}

// Linear search in declaration order: "APP_UA" is found at the eighth comparison, while "app_ua"
// matches none and gives nothing.
std::optional<ConfigKeys> fromName(const QString& text) {
    for (ConfigKeys key : all) {
        if (name(key) == text) {
            return key;
        }
    }
    return std::nullopt;
}

} // namespace ConfigKeysInfo
