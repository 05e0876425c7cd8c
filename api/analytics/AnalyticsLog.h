#pragma once

#include <QLoggingCategory>

// The debug lines of the analytics layer (category "tarvo.analytics").
Q_DECLARE_LOGGING_CATEGORY(lcAnalytics)
