#pragma once

#include <QLoggingCategory>

// The debug lines of the VPN SDK front (category "tarvo.tunnelsdk").
Q_DECLARE_LOGGING_CATEGORY(lcTunnelSdk)
