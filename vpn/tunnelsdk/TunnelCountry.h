#pragma once

#include <QString>

// A country of the VPN service: `country` is its slug (what a dial names), `name` what a
// connected location reports.
class TunnelCountry {
public:
    TunnelCountry() = default;
    explicit TunnelCountry(const QString& slug, const QString& displayName = QString())
        : country(slug)
        , name(displayName) {}

    QString debugDescription() const;

    QString country;
    QString name;
};
