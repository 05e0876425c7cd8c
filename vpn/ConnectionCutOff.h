#pragma once

#include <QDateTime>
#include <optional>

// The product cut-off announcement as the connection manager uses it on every dial: the connection
// count and the announcement's dates. The application installs one over its cut-off manager
// (AppManager::setCutOff); without one no dial is counted. Main thread only.
class ConnectionCutOff {
public:
    virtual ~ConnectionCutOff() = default;

    // Counts a connection; true when the count had reached its limit (and starts again).
    virtual bool incrementConnectionCount() = 0;
    virtual std::optional<QDateTime> preCutOffDate() const = 0;
    virtual bool isInPreCutOffPeriod() const = 0;
};
