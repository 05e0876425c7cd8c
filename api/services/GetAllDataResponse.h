#pragma once

#include "api/StandardReply.h"

// The reply model of the catalogue and of the static catalogue snapshot: the standard reading and
// nothing more. Its body, when present, is the catalogue object that the store imports.
class GetAllDataResponse : public StandardResponse {};
