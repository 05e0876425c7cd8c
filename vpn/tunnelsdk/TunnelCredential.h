#pragma once

#include <QString>

// The account's VPN user name and password, handed to the SDK before every dial. Deliberately
// without a debug description: the password must never reach a log.
class TunnelCredential {
public:
    TunnelCredential() = default;

    static TunnelCredential initWithUsername(const QString& username, const QString& password) {
        TunnelCredential credential;
        credential.username = username;
        credential.password = password;
        return credential;
    }

    QString username;
    QString password;
};
