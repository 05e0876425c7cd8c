/*
 * Asks for the cut-off times with a GET whose parameters come from the stored defaults and the
 * clock instead of an input model. They are rebuilt for each call, so the login state is the
 * current one.
 */
#include "ForceUpdateService.h"

#include "api/Misc.h"
#include "platform/DefaultsKeys.h"

QVariantMap ForceUpdateService::cutOffParameters() {
    // A stored uuid is not sent unless the login flag is true as well.
    const QString clientId =
        DefaultsKeys::isUserLoggedIn.isTrue() ? DefaultsKeys::uuid.value().value_or(QString()) : QString();
    // Read once and used twice: the signature is computed from this very text, and a second
    // reading could differ from the sDateTime sent.
    const QString dateTime = Misc::currentDateTime();
    return {
        {QStringLiteral("sDeviceType"), QStringLiteral("mac")},
        {QStringLiteral("sDateTime"), dateTime},
        {QStringLiteral("sSignature"), Misc::requestSignature(dateTime)},
        {QStringLiteral("sLocale"), QStringLiteral("en")},
        {QStringLiteral("iClientId"), clientId},
    };
}

void ForceUpdateService::getCutOffTime(AccountSession::Ref session,
                                       ServiceSuccess<CutOffResponseResponse> success, HttpFailure failure) {
    ServiceCall::send<CutOffResponseResponse>(
        http, HttpRequestManager::Method::GET, cutOffTimePath(), cutOffParameters(),
        ServiceCall::Flags::HeaderSet, SessionMark::of(session), std::move(success), std::move(failure));
}
