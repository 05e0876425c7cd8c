/*
 * Defines once the logging category that the header declares.
 */
#include "ShellLog.h"

Q_LOGGING_CATEGORY(lcShell, "tarvo.shell")
