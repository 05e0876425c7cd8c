#include "BaseService.h"

#include "platform/DefaultsKeys.h"

BaseService::BaseService()
    : http(HttpRequestManager::create()) {
    // The stored "access_token" (nothing writes it; requests take their token elsewhere).
    http->accessToken = DefaultsKeys::accessToken.valueOr(QString());
    // The header set of whole-URL calls.
    http->httpHeader =
        QMap<QString, QString>{{QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
}

BaseService::~BaseService() = default;
