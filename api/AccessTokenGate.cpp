/*
 * Decides whether a caller's work can run at once or has to wait for a token reply. A reply goes
 * from the token service to storeTokenRecord, which deciphers and checks the whole record before
 * it touches AccessTokenState::shared(), then starts the timer whose callback leads back to
 * generateAccessToken. The expiry test works on the same shared state, from the creation time and
 * lifetime stored there, and does not depend on the timer.
 */
#include "AccessTokenGate.h"

#include "AccessTokenResponse.h"
#include "AccessTokenService.h"
#include "AccessTokenState.h"
#include "Config.h"
#include "EncipheredObject.h"
#include "ReplyValue.h"
#include "Service.h"
#include "api/ApiLog.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <cmath>

AccessTokenGate::AccessTokenGate(Service& service, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_service(service)
    , m_clock(clock) {}

// An empty continuation is allowed. Calling an empty std::function would throw, hence the test
// here and in the reply callback.
void AccessTokenGate::createAccessToken(Continuation completed) {
    if (AccessTokenState::shared().qrt_accessToken.isEmpty()) {
        generateAccessToken(false, std::move(completed));
    } else if (isAccessTokenExpired()) {
        generateAccessToken(true, std::move(completed));
    } else if (completed) {
        completed();
    }
}

void AccessTokenGate::generateAccessToken(bool withRefreshToken, Continuation completed) {
    AccessTokenInput input;
    input.qrt_client_id = Config::value(ConfigKeys::QRT_CLIENT_ID);
    input.qrt_client_secret = Config::value(ConfigKeys::QRT_CLIENT_SECRET);
    input.qrt_grant_type = QStringLiteral("client_credentials");
    input.qrt_scope = QStringLiteral("Tarvo");
    input.qrt_package = QStringLiteral("com.mac.tarvo");
    if (withRefreshToken) {
        input.qrt_refresh_token = AccessTokenState::shared().qrt_refreshToken;
    }
    // The local shared_ptr keeps the service alive for the length of the call. With no service,
    // completed is dropped without being run.
    const std::shared_ptr<AccessTokenService> service = m_service.accessTokenService;
    if (!service) {
        return;
    }
    service->getAccessToken(
        input,
        [gate = QPointer<AccessTokenGate>(this),
         completed = std::move(completed)](const std::shared_ptr<AccessTokenResponse>& reply) {
            // The QPointer turns null when the gate is destroyed, so a late reply ends here.
            // Storing comes before completed so that the continuation finds the new token in the
            // shared state.
            if (!gate || !gate->storeTokenRecord(*reply)) {
                return;
            }
            if (completed) {
                completed();
            }
        },
        [](const ApiError&) {
            // The token stays as it was; the next gate call asks again.
        });
}

bool AccessTokenGate::isAccessTokenExpired() {
    return isAccessTokenExpired(Clock::system().now());
}

bool AccessTokenGate::isAccessTokenExpired(const QDateTime& now) {
    const AccessTokenState& state = AccessTokenState::shared();
    if (!state.qrt_createdAt) {
        return true;
    }
    // Dividing as double keeps a small negative difference: -500 ms gives -0.5 and counts as
    // expired below, where integer division would give 0 and hide it.
    const double elapsed = static_cast<double>(state.qrt_createdAt->msecsTo(now)) / 1000.0;
    if (elapsed < 0) {
        return true; // the clock was set back
    }
    // Only whole seconds count. With a lifetime of 3600, 3600.9 s elapsed truncates to 3600 and
    // the token still holds; at 3601 s it has expired.
    return state.qrt_expiry < static_cast<qint64>(std::trunc(elapsed));
}

void AccessTokenGate::refreshAccessToken() {
    generateAccessToken(true, {});
}

bool AccessTokenGate::storeTokenRecord(const AccessTokenResponse& reply) {
    QString problem;
    // An absent body is replaced by an invalid QVariant, so the optional is not dereferenced when
    // empty and both cases end in the one failure path below.
    const auto record =
        EncipheredObject::read(reply.body ? reply.body->value(QStringLiteral("data")) : QVariant(), &problem);
    if (!record) {
        qCDebug(lcApi).noquote() << "AccessTokenGate:"
                                 << QStringLiteral("token reply dropped: its \"data\" ") + problem;
        return false;
    }
    const auto member = [&record](const char* key) { return record->value(QString::fromLatin1(key)); };
    const auto accessToken = ReplyValue::opaqueText(member("access_token"));
    const auto expiresIn = ReplyValue::integer(member("expires_in"));
    const auto scope = ReplyValue::opaqueText(member("scope"));
    const auto refreshToken = ReplyValue::opaqueText(member("refresh_token"));
    const auto tokenType = ReplyValue::opaqueText(member("token_type"));
    // The names of all unusable fields are gathered before the record is dropped, so one debug
    // line lists them together. The dereferences further down rely on this check having passed.
    QStringList unusable;
    for (const auto& [key, usable] :
         {std::pair{"access_token", accessToken.has_value()}, std::pair{"expires_in", expiresIn.has_value()},
          std::pair{"scope", scope.has_value()}, std::pair{"refresh_token", refreshToken.has_value()},
          std::pair{"token_type", tokenType.has_value()}}) {
        if (!usable) {
            unusable.append(QString::fromLatin1(key));
        }
    }
    if (!unusable.isEmpty()) {
        qCDebug(lcApi).noquote() << "AccessTokenGate:"
                                 << QStringLiteral("token record dropped: missing or of the wrong type: ") +
                                        unusable.join(QStringLiteral(", "));
        return false;
    }
    const qint64 expiry = *expiresIn;
    if (expiry <= 0) {
        // A lifetime of no time at all would refresh without pause.
        qCDebug(lcApi).noquote()
            << "AccessTokenGate:"
            << QStringLiteral("token record dropped: expires_in is not a positive number of seconds");
        return false;
    }

    // Writing starts only after the last check, so a dropped record cannot leave a new token
    // beside an old lifetime or type.
    AccessTokenState& state = AccessTokenState::shared();
    state.qrt_accessToken = *accessToken;
    state.qrt_expiry = expiry;
    state.qrt_scope = *scope;
    state.qrt_refreshToken = *refreshToken;
    state.qrt_tokenType = *tokenType;
    // The lifetime counts from the moment the reply is stored, by the local clock.
    state.qrt_createdAt = QDateTime::currentDateTime();

    // One timer, restarted by every good record; a lifetime beyond what the timer holds is capped.
    const qint64 limitSeconds = maximumRefreshIntervalMs / 1000;
    // The comparison is made in seconds, before multiplying, so the product always fits an int.
    // The limit is 2147483647 / 1000 = 2147483: a lifetime of 3600 gives 3600000 ms, while 2147484
    // takes the cap.
    scheduleRefresh(expiry > limitSeconds ? maximumRefreshIntervalMs : static_cast<int>(expiry * 1000));
    return true;
}

void AccessTokenGate::scheduleRefresh(int milliseconds) {
    delete m_refreshSchedule;
    QObject* schedule = new QObject(this);
    m_refreshSchedule = schedule;
    m_refreshIntervalMs = milliseconds;
    m_clock.after(milliseconds, schedule, [this, schedule] {
        // The member is cleared first; otherwise the next scheduleRefresh would delete an object
        // that is already gone. deleteLater is used because the callback still runs with this
        // object as its context.
        m_refreshSchedule = nullptr;
        schedule->deleteLater();
        refreshAccessToken();
    });
}
