#pragma once

#include <QLoggingCategory>

// The debug lines of the shell (category "tarvo.shell").
Q_DECLARE_LOGGING_CATEGORY(lcShell)
