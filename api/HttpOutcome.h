#pragma once

#include "ApiError.h"

#include <QByteArray>
#include <QVariant>
#include <optional>

class QNetworkReply;

// What the HTTP client made of one request: either a JSON value with the HTTP status, or a failure
// (the network failed, the connection broke, or the body is empty or not JSON).
struct HttpOutcome {
    std::optional<ApiError> failure;
    QVariant json; // the body's JSON value (objects as QVariantMap, arrays as QVariantList)
    int status = 0;
    bool emptyBody = false; // the reply came with a body of zero bytes

    // Reads a finished reply. timedOut: the transport aborted it at its transfer time-out.
    static HttpOutcome read(QNetworkReply* reply, bool timedOut);

    // The JSON value of a body; top-level fragments ("text", 12, true, null) are accepted.
    // Nothing when the body is empty or not JSON.
    static std::optional<QVariant> parseJson(const QByteArray& body);
};
