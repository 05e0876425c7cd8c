/*
 * Defines the logging category shared by the api debug lines.
 */
#include "ApiLog.h"

Q_LOGGING_CATEGORY(lcApi, "tarvo.api")
