#pragma once

#include <QLoggingCategory>

// The debug lines of the connection manager (category "tarvo.vpn").
Q_DECLARE_LOGGING_CATEGORY(lcVpn)
