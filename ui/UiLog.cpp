/*
 * Defines the category once; debug lines are enabled unless logging rules say otherwise.
 */
#include "UiLog.h"

Q_LOGGING_CATEGORY(lcUi, "tarvo.ui")
