#pragma once

#include "api/StandardReply.h"

// The reply model of the pre-shared-key call: the standard reading. For code 0 the body holds the
// texts "vpnUsername", "vpnPassword" and "psk" - credentials that never reach a log; the connect
// flow acts on the codes 0 and 324 to 327.
class GeneratePSKResponse : public StandardResponse {};
