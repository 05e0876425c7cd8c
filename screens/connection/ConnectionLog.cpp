/*
 * Defines the logging category behind the connection screens' debug lines.
 */
#include "ConnectionLog.h"

Q_LOGGING_CATEGORY(lcConnectionScreens, "tarvo.screens.connection")
