#pragma once

#include "BaseEntity.h"

#include <QString>
#include <optional>

// The request model of the VPN SDK's token; nothing fills or sends it.
class TunnelInput : public BaseEntity {
public:
    std::optional<QString> secretKey;
    std::optional<QString> grantType;
    std::optional<QString> accessToken;
};
