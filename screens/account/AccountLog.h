#pragma once

#include <QLoggingCategory>

// The debug lines of the sign-in, account and settings screens (category "tarvo.screens.account").
Q_DECLARE_LOGGING_CATEGORY(lcAccount)
