/*
 * Runs an HTTP server on two local ports whose answers can be changed while it runs.
 * handleRequest() first picks out control requests, which change the ports' script and the route
 * files' settings, and then opens or closes the ports to match. Any other request is read into a
 * log entry, deciphered if it is an API request, logged, and answered by an endpoint, an API
 * route, a static file or a page. The port's script may then replace body and status before
 * respond() writes the message. Both ports share the script, log and handler tables.
 */
#include "DevServer.h"

#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <cstdio>

namespace {

const QString kApiPrefix = QStringLiteral("/api/");
const QString kControlPath = QStringLiteral("/__control");

QString methodName(QHttpServerRequest::Method method) {
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return QStringLiteral("GET");
    case QHttpServerRequest::Method::Post:
        return QStringLiteral("POST");
    case QHttpServerRequest::Method::Put:
        return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete:
        return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Head:
        return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options:
        return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch:
        return QStringLiteral("PATCH");
    default:
        return QStringLiteral("OTHER");
    }
}

// An unlisted status gets the phrase "Status", so a scripted 599 starts with "HTTP/1.1 599
// Status".
QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

ApiReply jsonReply(const QJsonObject& object, int status = 200) {
    return ApiReply{status, QJsonDocument(object).toJson(QJsonDocument::Compact), "application/json"};
}

} // namespace

DevServer::DevServer(PayloadCheck payload, const QString& logPath, const QString& staticRoot, Script script,
                     QObject* parent)
    : QAbstractHttpServer(parent)
    , m_payload(std::move(payload))
    , m_log(logPath)
    , m_static(staticRoot)
    , m_script(std::move(script)) {}

// Both ports are opened first even if the script has one down, because only listening reveals the
// number the system picks for port 0. The numbers are kept so that a port closed later comes up
// again under the same one. applyListeners() comes last and closes the ports that the script wants
// down.
bool DevServer::start(quint16 primaryPort, quint16 secondaryPort, QString* error) {
    m_primary = new QTcpServer(this);
    m_secondary = new QTcpServer(this);
    if (!m_primary->listen(QHostAddress::LocalHost, primaryPort)) {
        *error = QStringLiteral("cannot listen on the primary port: ") + m_primary->errorString();
        return false;
    }
    if (!m_secondary->listen(QHostAddress::LocalHost, secondaryPort)) {
        *error = QStringLiteral("cannot listen on the secondary port: ") + m_secondary->errorString();
        return false;
    }
    m_primaryPort = m_primary->serverPort();
    m_secondaryPort = m_secondary->serverPort();
    bind(m_primary);
    bind(m_secondary);
    applyListeners();
    return true;
}

// Does nothing when the port is already in the wanted state, so open connections survive a control
// request that leaves their port up. The spared socket is the one on which the control answer is
// still to be written.
bool DevServer::setListening(QTcpServer* server, quint16 port, bool listening, const QTcpSocket* spared) {
    if (server->isListening() == listening) {
        return true;
    }
    if (listening) {
        return server->listen(QHostAddress::LocalHost, port);
    }
    server->close();
    // Open keep-alive connections would still reach a port that is down: close them too, once
    // what was written to them is out.
    const auto sockets = server->findChildren<QTcpSocket*>();
    for (QTcpSocket* socket : sockets) {
        if (socket != spared) {
            socket->disconnectFromHost();
        }
    }
    return true;
}

void DevServer::applyListeners(const QTcpSocket* spared) {
    if (!setListening(m_primary, m_primaryPort, !m_script.primary.down, spared) ||
        !setListening(m_secondary, m_secondaryPort, !m_script.secondary.down, spared)) {
        std::fprintf(stderr, "tarvo-devserver: cannot bring a port up again\n");
    }
}

LoggedRequest DevServer::read(const QHttpServerRequest& request, bool primaryPort) const {
    LoggedRequest logged;
    logged.port = primaryPort ? QStringLiteral("primary") : QStringLiteral("secondary");
    logged.method = methodName(request.method());
    logged.url = QString::fromUtf8(request.url().toEncoded());
    logged.path = request.url().path();
    for (const auto& header : request.headers()) {
        logged.headers.append({header.first, header.second});
    }
    logged.rawBody = request.body();

    // The enciphered parameters: the raw Base64 body of a POST, or the "body" query item.
    QString enciphered;
    if (!logged.path.startsWith(kApiPrefix)) {
        // Static files and other pages take no enciphered parameters.
    } else if (request.method() == QHttpServerRequest::Method::Post && !logged.rawBody.isEmpty()) {
        enciphered = QString::fromUtf8(logged.rawBody);
    } else if (request.query().hasQueryItem(QStringLiteral("body"))) {
        // FullyDecoded turns "%2B" back into "+", and QUrlQuery does not read a bare "+" as a
        // space, so the Base64 text arrives intact either way.
        enciphered = request.query().queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    }
    // With no parameters, body, bodyError and signatureValid all stay unset, which keeps such a
    // request apart from one whose body did not decipher, where signatureValid is false.
    if (!enciphered.isEmpty()) {
        logged.body = m_payload.decipher(enciphered);
        if (logged.body) {
            logged.signatureValid = m_payload.signatureValid(*logged.body);
        } else {
            logged.bodyError = QStringLiteral("the body does not decipher to a JSON object");
            logged.signatureValid = false;
        }
    }
    return logged;
}

void DevServer::addControl(const QString& member, ControlHandler handler) {
    m_controls.insert(member, std::move(handler));
}

void DevServer::addPage(const QString& path, PageHandler handler) {
    m_pages.insert(path, std::move(handler));
}

void DevServer::addGuard(Guard guard) {
    m_guards.append(std::move(guard));
}

void DevServer::addEndpoint(const QString& method, const QString& path, EndpointHandler handler) {
    m_endpoints.insert(method + QLatin1Char(' ') + path, std::move(handler));
}

// Text that is not a JSON object gives an empty object here, so no handler is collected, and the
// empty error text becomes "not a JSON object" in the 400 reply.
ApiReply DevServer::control(const QHttpServerRequest& request) {
    const QJsonDocument document = QJsonDocument::fromJson(request.body());
    QString error;
    // The route files' members go to their handlers, the rest to the ports' script.
    QJsonObject portScript = document.object();
    QList<std::pair<ControlHandler, QJsonValue>> routeControls;
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) {
        if (portScript.contains(it.key())) {
            // take() also removes the member, so the ports' script sees only what is left:
            // {"catalogue": {"data": "empty"}} leaves it an empty object.
            routeControls.append({it.value(), portScript.take(it.key())});
        }
    }
    // The ports' script changes only when every member was taken.
    Script next = m_script;
    // The script is tried on a copy and before the handlers, so if it is refused no route handler
    // runs. In the loop below, too, the first refusal keeps the remaining handlers from being
    // called.
    bool ok = document.isObject() && next.apply(portScript, &error);
    for (const auto& [handler, value] : routeControls) {
        ok = ok && handler(value, &error);
    }
    if (!ok) {
        return jsonReply(
            {{QStringLiteral("error"), error.isEmpty() ? QStringLiteral("not a JSON object") : error}}, 400);
    }
    m_script = next;
    return jsonReply({{QStringLiteral("ok"), true}});
}

ApiReply DevServer::answer(const QHttpServerRequest& request, const LoggedRequest& logged,
                           bool primaryPort) const {
    if (logged.path.startsWith(kApiPrefix)) {
        // The prefix is cut off to match the keys of the route table: "/api/applications/data"
        // becomes "applications/data". A signature that was not checked counts as not valid.
        ApiRequest api{logged.method, logged.path.mid(kApiPrefix.size()), logged.body,
                       logged.signatureValid.value_or(false), std::nullopt};
        for (const auto& [name, value] : logged.headers) {
            if (name.compare("Authorization", Qt::CaseInsensitive) == 0) {
                api.authorization = value;
            }
        }
        // Guards run in the order they were added and before the route lookup, so the first
        // refusal stands and the route's handler is not called.
        for (const Guard& guard : m_guards) {
            if (auto refused = guard(api)) {
                return *refused;
            }
        }
        return m_routes.answer(api);
    }
    // The static-file host is the primary port.
    if (primaryPort && request.method() == QHttpServerRequest::Method::Get) {
        // Files come before pages, so a file in the static root hides a page registered under the
        // same path.
        if (const auto file = m_static.find(logged.path)) {
            return ApiReply{200, file->content, file->contentType};
        }
        if (const auto page = m_pages.constFind(logged.path); page != m_pages.cend()) {
            return (*page)();
        }
    }
    return ApiReply{404, "Not Found", "text/plain"};
}

// Returns true on every path, as each request gets its reply here, whether written at once or by a
// timer. Control requests are taken on both ports, so a port that is down can be brought up
// through the other; they are neither logged nor altered by the script.
bool DevServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    if (request.url().path() == kControlPath && request.method() == QHttpServerRequest::Method::Post) {
        // The ports are brought up or down before the answer is written, so a client that has the
        // answer finds them as it asked; the connection the answer goes on is closed after it,
        // should its port be down now.
        const ApiReply reply = control(request);
        applyListeners(socket);
        respond(socket, reply, 0);
        // respond() has already queued the answer, and disconnectFromHost() waits until pending
        // data is written, so the client still receives it.
        if (m_script.forPort(socket->localPort() == m_primaryPort).down) {
            socket->disconnectFromHost();
        }
        return true;
    }
    const bool primaryPort = socket->localPort() == m_primaryPort;
    LoggedRequest logged = read(request, primaryPort);
    std::optional<ApiReply> endpointReply;
    if (const auto endpoint = m_endpoints.constFind(logged.method + QLatin1Char(' ') + logged.path);
        primaryPort && endpoint != m_endpoints.cend()) {
        // The endpoint runs before the entry is logged, because the analytics sink puts its own
        // form of the body into the log in place of the raw one. It runs even when the script then
        // overrides its reply.
        endpointReply = (*endpoint)(logged);
    }
    m_log.append(logged);

    const PortScript& script = m_script.forPort(primaryPort);
    ApiReply reply = endpointReply ? *endpointReply : answer(request, logged, primaryPort);
    // Body and status are overridden separately: a script with only status 503 keeps the real
    // body, and one with only a body keeps the real status. Status 0 means not scripted.
    if (script.body) {
        reply.body = *script.body;
        reply.contentType =
            script.contentType.isEmpty() ? QByteArrayLiteral("text/html") : script.contentType;
    }
    if (script.status != 0) {
        reply.status = script.status;
    }
    respond(socket, reply, script.delayMs);
    return true;
}

void DevServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    Q_UNUSED(request);
    respond(socket, ApiReply{404, "Not Found", "text/plain"}, 0);
}

void DevServer::respond(QTcpSocket* socket, const ApiReply& reply, int delayMs) {
    // Written by hand so that any status, also one without a reason phrase, can be scripted.
    QByteArray message =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    message += "Content-Type: " + reply.contentType + "\r\n";
    // The length lets the client find the end of the body on a connection that stays open for
    // further requests.
    message += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
    message += reply.body;
    if (delayMs <= 0) {
        socket->write(message);
        return;
    }
    // With the socket as context, the timer's call is dropped if the socket is destroyed first.
    // The state check covers a socket that still exists but was disconnected during the delay, as
    // when its port was taken down.
    QTimer::singleShot(delayMs, socket, [socket = QPointer<QTcpSocket>(socket), message] {
        if (socket && socket->state() == QAbstractSocket::ConnectedState) {
            socket->write(message);
        }
    });
}
