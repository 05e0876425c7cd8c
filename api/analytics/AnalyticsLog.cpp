/*
 * Holds the one definition of the category that the header declares.
 */
#include "AnalyticsLog.h"

Q_LOGGING_CATEGORY(lcAnalytics, "tarvo.analytics")
