#pragma once

#include "GetAllDataInput.h"
#include "GetAllDataResponse.h"
#include "ServiceCall.h"
#include "api/BaseService.h"

// The service's catalogue: GET "home_getAllData" ("applications/data") with the application's
// header set. The static snapshot is fetched as a whole URL through the same transport. Locator id 3.
class GetAllDataService : public BaseService {
public:
    void getAllData(const GetAllDataInput& input, ServiceSuccess<GetAllDataResponse> success,
                    HttpFailure failure);
};
