#pragma once

#include "api/BaseEntity.h"
#include "outside/text/OutsideText.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The caller's public address and location, read from the body of the "ip2location" reply.
class IPLocation : public BaseEntity {
public:
    std::optional<bool> status;           // "success": a JSON Boolean or the numbers 0 and 1
    std::optional<OutsideText> ip;        // "ip"
    std::optional<OutsideText> city;      // "city"
    std::optional<OutsideText> country;   // "country"
    std::optional<OutsideText> iso;       // "iso2", the ISO country code
    std::optional<OutsideText> isp;       // "isp"
    std::optional<OutsideText> latitude;  // "latitude", text
    std::optional<OutsideText> longitude; // "longituge" (so spelt by the back end), text

    // Each field from its key when the value has the field's type; otherwise the field is absent.
    void parse(const QVariantMap& body) override;
};
