#pragma once

#include <QString>

// A city of the VPN service: its id and the slug of its country.
class TunnelCity {
public:
    TunnelCity() = default;
    TunnelCity(int cityId, const QString& country)
        : cityId(cityId)
        , country(country) {}

    QString debugDescription() const;

    int cityId = 0;
    QString country;
};
