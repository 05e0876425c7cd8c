#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// The back end's access token, held in memory only: never written to the defaults store, the
// credential store or any file, so every launch begins without one. The access-token gate writes
// all six fields together on the main thread when a good token reply arrives; the transport reads
// the type and the token for the Authorization header. The connection manager exposes the same
// fields by forwarding to this instance.
class AccessTokenState {
public:
    // The single instance, made on first use (from any thread) and kept until the process ends.
    static AccessTokenState& shared();

    QString qrt_accessToken;
    qint64 qrt_expiry = 0; // lifetime in seconds
    QString qrt_refreshToken;
    QString qrt_scope;
    QString qrt_tokenType; // sent before the token in the Authorization header
    std::optional<QDateTime> qrt_createdAt;

    // The Authorization header value: the type, one space, the token (a single space before the
    // first token arrives).
    QString authorizationValue() const { return qrt_tokenType + QLatin1Char(' ') + qrt_accessToken; }

private:
    AccessTokenState() = default;
};
