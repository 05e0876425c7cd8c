#include "BaseService.h"

#include "platform/DefaultsKeys.h"
#include "platform/UserDefaults.h"

BaseService::BaseService()
    : http(HttpRequestManager::create()) {
    // The stored "access_token" (nothing writes it; requests take their token elsewhere).
    http->accessToken =
        UserDefaults::standard().holdsString(DefaultsKeys::accessToken.name())
            ? UserDefaults::standard().string(DefaultsKeys::accessToken.name()).value_or(QString())
            : QString();
    // The header set of whole-URL calls.
    http->httpHeader =
        QMap<QString, QString>{{QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
}

BaseService::~BaseService() = default;
