#pragma once

#include <QLoggingCategory>

// The debug lines of the UI toolkit (category "tarvo.ui").
Q_DECLARE_LOGGING_CATEGORY(lcUi)
