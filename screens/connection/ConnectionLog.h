#pragma once

#include <QLoggingCategory>

// The debug lines of the connection screens (category "tarvo.screens.connection").
Q_DECLARE_LOGGING_CATEGORY(lcConnectionScreens)
