#pragma once

#include <QString>

// The protocol of a dial, by its slug (for example "ikev2").
class TunnelProtocol {
public:
    TunnelProtocol() = default;
    explicit TunnelProtocol(const QString& name)
        : protocol(name) {}

    QString protocol;
};
