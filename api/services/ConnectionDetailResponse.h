#pragma once

#include "api/StandardReply.h"

// The reply model of a connection report: the standard reading. The reporter ignores it.
class ConnectionDetailResponse : public StandardResponse {};
