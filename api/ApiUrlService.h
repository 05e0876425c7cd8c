#pragma once

#include "BaseService.h"

// The service whose transport fetches the remote endpoint configuration at launch (a whole-URL GET
// with an ApiUrlResponse); it has no request operation of its own. Locator id 13.
class ApiUrlService : public BaseService {};
