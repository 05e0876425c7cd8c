/*
 * Turns a finished reply into a failure or a JSON value with its status. read() checks the
 * time-out flag, the network error and the body in that order and returns at the first failure. A
 * 4xx or 5xx with a JSON body is no failure here, so the caller must judge the status itself.
 */
#include "HttpOutcome.h"

#include "JsonReader.h"

#include <QNetworkReply>

namespace {

// The URL-loading code of a failure below the HTTP level.
int transportCode(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
        return ApiError::CannotConnectToHost;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
        return ApiError::NetworkConnectionLost;
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
        return ApiError::CannotFindHost;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
    // The per-request time-out (no bytes for 60 s) ends a request as "cancelled"; the transport
    // cancels nothing else.
    case QNetworkReply::OperationCanceledError:
        return ApiError::TimedOut;
    case QNetworkReply::SslHandshakeFailedError:
        return ApiError::SecureConnectionFailed;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return ApiError::NotConnectedToInternet;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
        return ApiError::BadServerResponse;
    // Also reached with NoError, when a reply carries no HTTP status.
    default:
        return ApiError::Unknown;
    }
}

// Errors that Qt reports for an HTTP status; the body decides those outcomes.
bool isHttpStatusError(QNetworkReply::NetworkError error) {
    // Relies on Qt's numbering: 404 gives ContentNotFoundError (203), inside the first range.
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

} // namespace

std::optional<QVariant> HttpOutcome::parseJson(const QByteArray& body) {
    return JsonReader::read(body);
}

HttpOutcome HttpOutcome::read(QNetworkReply* reply, bool timedOut) {
    HttpOutcome outcome;
    if (timedOut) {
        outcome.failure = ApiError::transport(ApiError::TimedOut);
        return outcome;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // A status alone does not suffice: a connection lost halfway through a body can leave 200
    // beside RemoteHostClosedError, and that fails here.
    if (!status.isValid() || (error != QNetworkReply::NoError && !isHttpStatusError(error))) {
        outcome.failure = ApiError::transport(transportCode(error));
        return outcome;
    }
    // Set before parsing, so a 502 with an HTML page fails as BadServerResponse but keeps its 502.
    outcome.status = status.toInt();
    const QByteArray body = reply->readAll();
    // Empty and non-JSON bodies fail with the same code; this flag tells them apart.
    outcome.emptyBody = body.isEmpty();
    auto json = parseJson(body);
    if (!json) {
        outcome.failure = ApiError::transport(ApiError::BadServerResponse);
        return outcome;
    }
    outcome.json = std::move(*json);
    return outcome;
}
