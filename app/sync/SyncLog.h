#pragma once

#include <QLoggingCategory>

// The debug lines of the start-up sync (category "tarvo.sync").
Q_DECLARE_LOGGING_CATEGORY(lcSync)
