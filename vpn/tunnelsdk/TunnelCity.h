#pragma once

#include <QString>

// A city of the VPN service: its id and the slug of its country.
class TunnelCity {
public:
    TunnelCity() = default;
    TunnelCity(int id, const QString& countrySlug)
        : cityId(id)
        , country(countrySlug) {}

    QString debugDescription() const;

    int cityId = 0;
    QString country;
};
