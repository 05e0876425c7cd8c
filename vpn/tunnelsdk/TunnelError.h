#pragma once

#include <QString>

// An error value of the VPN SDK: a domain, a code and the text shown to the user.
struct TunnelError {
    QString domain = QStringLiteral("TunnelSDK");
    int code = 0;
    QString localizedDescription;

    static TunnelError withCode(int code, const QString& localizedDescription) {
        return TunnelError{QStringLiteral("TunnelSDK"), code, localizedDescription};
    }
};
