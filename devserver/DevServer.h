#pragma once

#include "ApiRoutes.h"
#include "PayloadCheck.h"
#include "RequestLog.h"
#include "Script.h"
#include "StaticFiles.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QJsonValue>
#include <QPointer>

class QTcpServer;
class QTcpSocket;

// The local stand-in for the VPN service: two loopback ports (primary: API, static files; secondary:
// API), every request deciphered, checked and logged, API paths answered from the route table, and
// the outcomes shaped by the script. POST /__control on either port replaces the script of a port
// while the server runs (see Script::apply) and is answered once the ports are up or down as the
// new script says; control requests are not logged.
class DevServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    DevServer(PayloadCheck payload, const QString& logPath, const QString& staticRoot, Script script,
              QObject* parent = nullptr);

    // Listens on 127.0.0.1 at both ports (0: any free port), then takes down the ports the
    // script says are down. False when a port cannot be bound; error says which.
    bool start(quint16 primaryPort, quint16 secondaryPort, QString* error);

    quint16 primaryPort() const { return m_primaryPort; }
    quint16 secondaryPort() const { return m_secondaryPort; }

    // Later endpoints are added here.
    ApiRoutes& routes() { return m_routes; }

    // A member of POST /__control besides "primary" and "secondary", handled by a route file: the
    // handler takes the member's value and answers false, with error set, when it cannot use it.
    using ControlHandler = std::function<bool(const QJsonValue& value, QString* error)>;
    void addControl(const QString& member, ControlHandler handler);

    // A file of the static-file host that a route file makes when it is asked for (a GET on the
    // primary port); a file of that path under --static-root takes precedence.
    using PageHandler = std::function<ApiReply()>;
    void addPage(const QString& path, PageHandler handler);

    // Runs before the route of every API request; a guard that answers takes the request over (a
    // refused token, say).
    using Guard = std::function<std::optional<ApiReply>(const ApiRequest& request)>;
    void addGuard(Guard guard);

    // A path outside the API on the primary port that a route file answers itself (the analytics
    // sink, say). The handler sees the request before it is logged and may change what the log
    // keeps of it.
    using EndpointHandler = std::function<ApiReply(LoggedRequest& request)>;
    void addEndpoint(const QString& method, const QString& path, EndpointHandler handler);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    ApiReply control(const QHttpServerRequest& request);
    ApiReply answer(const QHttpServerRequest& request, const LoggedRequest& logged, bool primaryPort) const;
    LoggedRequest read(const QHttpServerRequest& request, bool primaryPort) const;
    // Brings each port up or down as the script says; taking a port down also closes its open
    // connections, all but the spared one.
    void applyListeners(const QTcpSocket* spared = nullptr);
    bool setListening(QTcpServer* server, quint16 port, bool listening, const QTcpSocket* spared);
    static void respond(QTcpSocket* socket, const ApiReply& reply, int delayMs);

    PayloadCheck m_payload;
    RequestLog m_log;
    StaticFiles m_static;
    Script m_script;
    ApiRoutes m_routes;
    QHash<QString, ControlHandler> m_controls;
    QHash<QString, PageHandler> m_pages;
    QList<Guard> m_guards;
    QHash<QString, EndpointHandler> m_endpoints; // "METHOD path"
    QTcpServer* m_primary = nullptr;
    QTcpServer* m_secondary = nullptr;
    quint16 m_primaryPort = 0;
    quint16 m_secondaryPort = 0;
};
