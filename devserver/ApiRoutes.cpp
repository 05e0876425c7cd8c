/*
 * Keeps the handlers of the API paths in one hash keyed by method and path, and wraps JSON bodies
 * in the service's header-and-body envelope.
 */
#include "ApiRoutes.h"

#include <QJsonDocument>

namespace {

QString routeKey(const QString& method, const QString& path) {
    return method + QLatin1Char(' ') + path;
}

} // namespace

ApiReply ApiReply::envelope(const QJsonObject& body, int code, const QString& message, int status) {
    const QJsonObject header{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}};
    const QJsonObject reply{{QStringLiteral("header"), header}, {QStringLiteral("body"), body}};
    return ApiReply{status, QJsonDocument(reply).toJson(QJsonDocument::Compact),
                    QByteArrayLiteral("application/json")};
}

void ApiRoutes::add(const QString& method, const QString& path, Handler handler) {
    // insert() replaces, so adding the same method and path twice keeps the later handler.
    m_routes.insert(routeKey(method, path), std::move(handler));
}

ApiReply ApiRoutes::answer(const ApiRequest& request) const {
    // The exact method wins over "*": with both "GET x" and "* x" added, a GET takes the first and
    // a POST the second.
    auto it = m_routes.constFind(routeKey(request.method, request.path));
    if (it == m_routes.cend()) {
        it = m_routes.constFind(routeKey(QStringLiteral("*"), request.path));
    }
    if (it == m_routes.cend()) {
        return ApiReply::envelope();
    }
    return (*it)(request);
}
