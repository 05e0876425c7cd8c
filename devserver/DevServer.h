#pragma once

#include "ApiRoutes.h"
#include "PayloadCheck.h"
#include "RequestLog.h"
#include "Script.h"
#include "StaticFiles.h"

#include <QAbstractHttpServer>
#include <QPointer>

class QTcpServer;
class QTcpSocket;

// The local stand-in for the VPN service: two loopback ports (primary: API, static files; secondary:
// API), every request deciphered, checked and logged, API paths answered from the route table, and
// the outcomes shaped by the script. POST /__control on either port replaces the script of a port
// while the server runs (see Script::apply); control requests are not logged.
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

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    ApiReply control(const QHttpServerRequest& request);
    ApiReply answer(const QHttpServerRequest& request, const LoggedRequest& logged, bool primaryPort) const;
    LoggedRequest read(const QHttpServerRequest& request, bool primaryPort) const;
    void applyListeners();
    bool setListening(QTcpServer* server, quint16 port, bool listening);
    static void respond(QTcpSocket* socket, const ApiReply& reply, int delayMs);

    PayloadCheck m_payload;
    RequestLog m_log;
    StaticFiles m_static;
    Script m_script;
    ApiRoutes m_routes;
    QTcpServer* m_primary = nullptr;
    QTcpServer* m_secondary = nullptr;
    quint16 m_primaryPort = 0;
    quint16 m_secondaryPort = 0;
};
