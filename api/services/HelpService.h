#pragma once

#include "HelpInput.h"
#include "HelpResponse.h"
#include "ServiceCall.h"
#include "api/BaseService.h"

// The help articles: GET "home_getHelpContent" ("applications/help-content/list") with the
// application's header set. Locator id 4.
class HelpService : public BaseService {
public:
    void getHelpContent(const HelpInput& input, ServiceSuccess<HelpResponse> success, HttpFailure failure);
};
