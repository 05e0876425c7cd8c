#pragma once

#include "api/BaseService.h"

// Made by the application's locator at launch; it has no request operation (the failover hosts
// come from the catalogue). Locator id 14.
class FailoverService : public BaseService {};
