#pragma once

#include <QLoggingCategory>

// The debug lines of the application delegate (category "tarvo.app").
Q_DECLARE_LOGGING_CATEGORY(lcApp)
