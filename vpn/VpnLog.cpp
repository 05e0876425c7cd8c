/*
 * Defines the logging category that the header declares, once for the program.
 */
#include "VpnLog.h"

Q_LOGGING_CATEGORY(lcVpn, "tarvo.vpn")
