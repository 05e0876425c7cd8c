#pragma once

#include "api/StandardReply.h"

// The reply model of "getCutOffTime": the standard reading. Its body holds
// "pre_cutoff_datetime", "post_cutoff_datetime" (texts "yyyy-MM-dd HH:mm:ss"),
// "connection_count" (integer) and "member_area_url" (text).
class CutOffResponseResponse : public StandardResponse {};
