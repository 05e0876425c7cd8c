#pragma once

#include "BaseService.h"

// The service whose transport fetches the enciphered global configuration at launch (a whole-URL
// GET with a GlobalConfigResponse); it has no request operation of its own. Locator id 18.
class GlobalConfigService : public BaseService {};
