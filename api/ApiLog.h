#pragma once

#include <QLoggingCategory>

// The debug lines of the API client (category "tarvo.api").
Q_DECLARE_LOGGING_CATEGORY(lcApi)
