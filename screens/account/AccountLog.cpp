/*
 * Defines the logging category that the header only declares.
 */
#include "AccountLog.h"

Q_LOGGING_CATEGORY(lcAccount, "tarvo.screens.account")
