#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

// An API request after deciphering, as a route sees it.
struct ApiRequest {
    QString method;                  // "GET", "POST", ...
    QString path;                    // below "/api/", e.g. "applications/data"
    std::optional<QVariantMap> body; // the deciphered parameters
    bool signatureValid = false;
    std::optional<QByteArray> authorization; // the "Authorization" header, when one was sent
};

// An answer: status, body and its content type.
struct ApiReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = QByteArrayLiteral("application/json");

    // The service's envelope {"header": {"code": code, "message": message}, "body": body}.
    static ApiReply envelope(const QJsonObject& body = {}, int code = 0, const QString& message = QString(),
                             int status = 200);
};

// The route table of the API paths. A path without a route gets the empty envelope
// {"header":{"code":0,"message":""},"body":{}}.
class ApiRoutes {
public:
    using Handler = std::function<ApiReply(const ApiRequest&)>;

    // method "*" answers every method of the path.
    void add(const QString& method, const QString& path, Handler handler);

    ApiReply answer(const ApiRequest& request) const;

private:
    QHash<QString, Handler> m_routes; // "METHOD path"
};
