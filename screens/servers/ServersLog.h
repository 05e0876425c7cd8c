#pragma once

#include <QLoggingCategory>

// The debug lines of the server selection screens (category "tarvo.screens.servers").
Q_DECLARE_LOGGING_CATEGORY(lcServers)
