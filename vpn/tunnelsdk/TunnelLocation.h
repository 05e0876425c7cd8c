#pragma once

#include "vpn/tunnelsdk/TunnelCountry.h"

#include <QString>
#include <optional>

// Where a connection comes out: the public address and its country (the country's `name`).
class TunnelLocation {
public:
    std::optional<QString> ip;
    std::optional<TunnelCountry> country;
};
