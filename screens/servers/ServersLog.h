#pragma once

#include <QLoggingCategory>

// Debug lines of the server selection screens ("tarvo.screens.servers").
Q_DECLARE_LOGGING_CATEGORY(lcServers)
