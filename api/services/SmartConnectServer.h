#pragma once

#include "api/BaseEntity.h"
#include "outside/text/OutsideText.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// One smart-connect server of the smart-connect reply or of the bundle's smart-connect file.
class SmartConnectServer : public BaseEntity {
public:
    std::optional<qint64> protocol_number;
    std::optional<OutsideText> dns; // the host to dial
    std::optional<OutsideText> server_type;
    QVariantMap protocol_switch; // nothing fills or reads it

    // "protocol_number" when it is a whole number; "dns" and "server_type" when they are texts. A
    // key that is missing or of another type leaves its field empty.
    void parse(const QVariantMap& dictionary) override;
};
