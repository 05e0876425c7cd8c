#pragma once

#include "BaseResponse.h"

#include <QString>
#include <optional>

// The reply model of the global configuration file {"data": <Base64 of the enciphered JSON>}.
class GlobalConfigResponse : public BaseResponse {
public:
    std::optional<QString> data = QString();

    // "data" when it is text; absent when it is of another kind; kept when it is missing.
    bool parse(const QVariantMap& reply) override;
};
