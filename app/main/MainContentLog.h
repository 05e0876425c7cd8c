#pragma once

#include <QLoggingCategory>

// The debug lines of the main content (category "tarvo.main").
Q_DECLARE_LOGGING_CATEGORY(lcMainContent)
