#include "External_Links.h"

const QString& External_Links::entityName() {
    static const QString name = QStringLiteral("External_Links");
    return name;
}

EntityDescription External_Links::describe() {
    using Type = AttributeType;
    return EntityDescription(
        entityName(), QString(),
        {
            {Attr::ip_to_location_url, QStringLiteral("ip_to_location_url"), Type::Text},
            {Attr::support, QStringLiteral("support"), Type::Text},
            {Attr::privacy_policy, QStringLiteral("privacy_policy"), Type::Text},
            {Attr::terms_conditions, QStringLiteral("terms_conditions"), Type::Text},
            {Attr::download_link, QStringLiteral("download_link"), Type::Text},
            {Attr::android_download_link, QStringLiteral("android_download_link"), Type::Text},
            {Attr::windows_download_link, QStringLiteral("windows_download_link"), Type::Text},
            {Attr::mac_download_link, QStringLiteral("mac_download_link"), Type::Text},
            {Attr::ios_download_link, QStringLiteral("ios_download_link"), Type::Text},
            {Attr::share_link, QStringLiteral("share_link"), Type::Text},
        },
        {}, [](const EntityDescription& entity) -> std::shared_ptr<ManagedObject> {
            return std::make_shared<External_Links>(entity);
        });
}
