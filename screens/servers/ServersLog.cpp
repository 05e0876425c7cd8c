/*
 * Defines the logging category that the header declares, once for the program.
 */
#include "ServersLog.h"

Q_LOGGING_CATEGORY(lcServers, "tarvo.screens.servers")
