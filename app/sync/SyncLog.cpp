/*
 * Defines the logging category behind the sync code's debug lines.
 */
#include "SyncLog.h"

Q_LOGGING_CATEGORY(lcSync, "tarvo.sync")
