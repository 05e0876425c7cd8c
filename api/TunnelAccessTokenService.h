#pragma once

#include "BaseService.h"

// The VPN SDK's token service: made whenever the connection manager is created, with no request
// operation (no SDK token request is sent). Locator id 16.
class TunnelAccessTokenService : public BaseService {};
