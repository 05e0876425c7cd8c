/*
 * Defines, once for the program, the logging category its header declares.
 */
#include "TunnelSdkLog.h"

Q_LOGGING_CATEGORY(lcTunnelSdk, "tarvo.tunnelsdk")
