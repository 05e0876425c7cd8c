/*
 * Defines the logging category behind the qCDebug(lcApp) lines.
 */
#include "AppLog.h"

Q_LOGGING_CATEGORY(lcApp, "tarvo.app")
