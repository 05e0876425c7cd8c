#pragma once

#include "SignedRequestFields.h"
#include "api/BaseEntity.h"

#include <QString>
#include <optional>

// A request model that no call sends (the cut-off call builds its own parameters).
class ForceUpdateInput : public BaseEntity, public SignedRequestFields {
public:
    std::optional<QString> deviceType;
    std::optional<QString> sAppType;
};
