#pragma once

#include <QStringList>
#include <QtGlobal>
#include <optional>

// What the connection manager keeps of the dials of one session of who is signed in (a part of
// AccountSession): the attempts of the current choice, whether the running dial goes to a failover
// host, and the failover hosts of the current attempt. A change of who is signed in begins the next
// session without any of it, so the first dial of the next account counts and reports from the
// start, as the first dial after a launch does.
struct DialSessionState {
    // Dial attempts of the current choice: 1 after a user choice, the SDK's count on redialling,
    // one more per country failover.
    qint64 connectionAttempts = 1;
    // The running dial goes to a failover host (set by the connecting screen; the analytics
    // connection set clears it once it reported the failover).
    bool isConnectedWithFailover = false;
    // The failover hosts of the current attempt and the index of the one dialled last; none until
    // the first failed dial of the attempt.
    std::optional<QStringList> failoverHosts;
    int failoverIndex = 0;
};
