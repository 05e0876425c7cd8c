#pragma once

#include "store/FetchRequest.h"
#include "store/ManagedObject.h"

// Addresses of outside pages; the store holds at most one row.
class External_Links final : public ManagedObject {
public:
    struct Attr {
        enum : int {
            ip_to_location_url,
            support,
            privacy_policy,
            terms_conditions,
            download_link,
            android_download_link,
            windows_download_link,
            mac_download_link,
            ios_download_link,
            share_link
        };
    };

    using ManagedObject::ManagedObject;

    static const QString& entityName();
    static EntityDescription describe();
    static FetchRequest fetchRequest() { return {entityName(), std::nullopt, {}}; }

    std::optional<QString> ip_to_location_url() const { return textAt(Attr::ip_to_location_url); }
    void set_ip_to_location_url(const std::optional<QString>& value) {
        setTextAt(Attr::ip_to_location_url, value);
    }
    std::optional<QString> support() const { return textAt(Attr::support); }
    void set_support(const std::optional<QString>& value) { setTextAt(Attr::support, value); }
    std::optional<QString> privacy_policy() const { return textAt(Attr::privacy_policy); }
    void set_privacy_policy(const std::optional<QString>& value) { setTextAt(Attr::privacy_policy, value); }
    std::optional<QString> terms_conditions() const { return textAt(Attr::terms_conditions); }
    void set_terms_conditions(const std::optional<QString>& value) {
        setTextAt(Attr::terms_conditions, value);
    }
    std::optional<QString> download_link() const { return textAt(Attr::download_link); }
    void set_download_link(const std::optional<QString>& value) { setTextAt(Attr::download_link, value); }
    std::optional<QString> android_download_link() const { return textAt(Attr::android_download_link); }
    void set_android_download_link(const std::optional<QString>& value) {
        setTextAt(Attr::android_download_link, value);
    }
    std::optional<QString> windows_download_link() const { return textAt(Attr::windows_download_link); }
    void set_windows_download_link(const std::optional<QString>& value) {
        setTextAt(Attr::windows_download_link, value);
    }
    std::optional<QString> mac_download_link() const { return textAt(Attr::mac_download_link); }
    void set_mac_download_link(const std::optional<QString>& value) {
        setTextAt(Attr::mac_download_link, value);
    }
    std::optional<QString> ios_download_link() const { return textAt(Attr::ios_download_link); }
    void set_ios_download_link(const std::optional<QString>& value) {
        setTextAt(Attr::ios_download_link, value);
    }
    std::optional<QString> share_link() const { return textAt(Attr::share_link); }
    void set_share_link(const std::optional<QString>& value) { setTextAt(Attr::share_link, value); }
};
