#pragma once

#include "api/BaseEntity.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The caller's public address and location, read from the body of the "ip2location" reply.
class IPLocation : public BaseEntity {
public:
    std::optional<bool> status;       // "success": a JSON Boolean or the numbers 0 and 1
    std::optional<QString> ip;        // "ip"
    std::optional<QString> city;      // "city"
    std::optional<QString> country;   // "country"
    std::optional<QString> iso;       // "iso2", the ISO country code
    std::optional<QString> isp;       // "isp"
    std::optional<QString> latitude;  // "latitude", text
    std::optional<QString> longitude; // "longituge" (so spelt by the back end), text

    // Each field from its key when the value has the field's type; otherwise the field is absent.
    void parse(const QVariantMap& body) override;
};
