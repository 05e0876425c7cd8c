#pragma once

#include "api/BaseService.h"

// A service without a request operation that no caller asks for. Locator id 8.
class RandomService : public BaseService {};
