#pragma once

#include "api/StandardReply.h"

// The reply model of a channel request: the standard reading; callers read the header's "code"
// and "message".
class RequestChannelResponse : public StandardResponse {};
