#pragma once

#include "api/StandardReply.h"

// The reply model of a support ticket: the standard reading; callers read the header's "code"
// and "message".
class Help_SupportTicketResponse : public StandardResponse {};
