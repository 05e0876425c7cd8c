/*
 * Defines the logging category object behind the main content's debug lines.
 */
#include "MainContentLog.h"

Q_LOGGING_CATEGORY(lcMainContent, "tarvo.main")
