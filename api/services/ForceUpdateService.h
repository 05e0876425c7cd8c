#pragma once

#include "CutOffResponseResponse.h"
#include "ServiceCall.h"
#include "api/BaseService.h"

#include <QVariantMap>

// The product cut-off times: GET "getCutOffTime", a fixed path on the current base URL that the
// remote endpoint configuration cannot move, with the application's header set. The call builds
// its own parameters. Locator id 11.
class ForceUpdateService : public BaseService {
public:
    static QString cutOffTimePath() { return QStringLiteral("getCutOffTime"); }

    // session: the account's whose client id the parameters carry and whose member-area address the
    // reply holds.
    void getCutOffTime(AccountSession::Ref session, ServiceSuccess<CutOffResponseResponse> success,
                       HttpFailure failure);

    // "sDeviceType" "mac", "sDateTime" and its "sSignature", "sLocale" "en", and "iClientId" as
    // TEXT: the stored "sUuid" when "isUserLoggedIn" holds true and "sUuid" holds text, else the
    // empty text. All five keys are always present.
    static QVariantMap cutOffParameters();
};
