#pragma once

#include "SignedRequestFields.h"
#include "api/BaseEntity.h"

#include <QString>
#include <optional>

// A request model that no call sends (the failover hosts come from the catalogue).
class FailoverInput : public BaseEntity, public SignedRequestFields {
public:
    std::optional<QString> deviceType;
    std::optional<QString> timeStamp;
    std::optional<QString> sAppType;
};
