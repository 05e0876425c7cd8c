#pragma once

#include <QLoggingCategory>

// The debug lines of the account, settings and help screens (category "tarvo.screens.account").
Q_DECLARE_LOGGING_CATEGORY(lcAccount)
