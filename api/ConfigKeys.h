#pragma once

#include <QString>
#include <array>
#include <optional>

// The build-time configuration keys of Info.plist, in declaration order. A key's name is spelled
// exactly as the property-list key.
enum class ConfigKeys {
    APP_CENTER_SECRET_KEY,
    LAUNCHER_APP_ID,
    QRT_CLIENT_ID,
    QRT_CLIENT_SECRET,
    QRT_SCOPE,
    QRT_GRANT_TYPE,
    QRT_PACKAGE,
    APP_UA,
    SALT_TARVO,
    SALT_TARVO_PRO,
    UNI_SPE,
    MIXPANEL_DEBUG,
    MIXPANEL_LIVE,
    TUNNEL_SECRET_SHARED_KEY,
    VECTOR_KEY,
    IV_KEY,
};

namespace ConfigKeysInfo {

inline constexpr std::array<ConfigKeys, 16> all = {
    ConfigKeys::APP_CENTER_SECRET_KEY,
    ConfigKeys::LAUNCHER_APP_ID,
    ConfigKeys::QRT_CLIENT_ID,
    ConfigKeys::QRT_CLIENT_SECRET,
    ConfigKeys::QRT_SCOPE,
    ConfigKeys::QRT_GRANT_TYPE,
    ConfigKeys::QRT_PACKAGE,
    ConfigKeys::APP_UA,
    ConfigKeys::SALT_TARVO,
    ConfigKeys::SALT_TARVO_PRO,
    ConfigKeys::UNI_SPE,
    ConfigKeys::MIXPANEL_DEBUG,
    ConfigKeys::MIXPANEL_LIVE,
    ConfigKeys::TUNNEL_SECRET_SHARED_KEY,
    ConfigKeys::VECTOR_KEY,
    ConfigKeys::IV_KEY,
};

// The key's property-list name.
QString name(ConfigKeys key);

// The key whose name equals the text exactly (letter case included), or nothing.
std::optional<ConfigKeys> fromName(const QString& text);

} // namespace ConfigKeysInfo
