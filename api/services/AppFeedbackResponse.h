#pragma once

#include "api/StandardReply.h"

// The reply model of the feedback: the standard reading; callers read the header's "code" and
// "message".
class AppFeedbackResponse : public StandardResponse {};
