#pragma once

#include "api/BaseEntity.h"

#include <QString>
#include <optional>

// A request model that no call sends (the cut-off call builds its own parameters).
class ForceUpdateInput : public BaseEntity {
public:
    std::optional<QString> deviceType;
    std::optional<QString> dateTime;
    std::optional<QString> signature;
    std::optional<QString> locale;
    std::optional<QString> sAppType;
};
