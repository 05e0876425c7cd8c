#include "ForceUpdateService.h"

#include "api/Misc.h"
#include "platform/UserDefaults.h"

QVariantMap ForceUpdateService::cutOffParameters() {
    const auto& defaults = UserDefaults::standard();
    QString clientId;
    const QString loggedInKey = QStringLiteral("isUserLoggedIn");
    const QString uuidKey = QStringLiteral("sUuid");
    if (defaults.holdsBool(loggedInKey) && defaults.boolValue(loggedInKey) && defaults.holdsString(uuidKey)) {
        clientId = defaults.string(uuidKey).value_or(QString());
    }
    const QString dateTime = Misc::currentDateTime();
    return {
        {QStringLiteral("sDeviceType"), QStringLiteral("mac")},
        {QStringLiteral("sDateTime"), dateTime},
        {QStringLiteral("sSignature"), Misc::requestSignature(dateTime)},
        {QStringLiteral("sLocale"), QStringLiteral("en")},
        {QStringLiteral("iClientId"), clientId},
    };
}

void ForceUpdateService::getCutOffTime(AccountSession::Id session,
                                       ServiceSuccess<CutOffResponseResponse> success, HttpFailure failure) {
    ServiceCall::send<CutOffResponseResponse>(
        http, HttpRequestManager::Method::GET, cutOffTimePath(), cutOffParameters(),
        ServiceCall::Flags::HeaderSet, SessionMark::of(session), std::move(success), std::move(failure));
}
