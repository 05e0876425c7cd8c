#pragma once

#include "api/StandardReply.h"

// A reply model that no call makes: the standard reading.
class GetChannelResponse : public StandardResponse {};
