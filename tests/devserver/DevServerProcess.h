#pragma once

// Runs tarvo-devserver for one test: free loopback ports chosen by the server itself, its own
// request log in a temporary folder, stopped when the object goes away. Test programs that use it
// define TARVO_DEVSERVER_PATH (tests/devserver/CMakeLists.txt shows how).

#include "TestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>

class DevServerProcess {
public:
    DevServerProcess() = default;
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    ~DevServerProcess() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Starts the server with extra arguments; true once it listens on both ports.
    [[nodiscard]] bool start(const QStringList& arguments = {}) {
        m_logPath = m_dir.path() + QStringLiteral("/requests.jsonl");
        m_process.setProgram(QStringLiteral(TARVO_DEVSERVER_PATH));
        m_process.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0"),
                                           QStringLiteral("--secondary-port"), QStringLiteral("0"),
                                           QStringLiteral("--log"), m_logPath} +
                               arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(TestSupport::patienceMilliseconds)) {
            return false;
        }
        static const QRegularExpression ready(QStringLiteral("listening primary=(\\d+) secondary=(\\d+)"));
        QByteArray output;
        const bool listening = TestSupport::waitUntil([&] {
            output += m_process.readAllStandardOutput();
            const auto match = ready.match(QString::fromUtf8(output));
            if (match.hasMatch()) {
                m_primaryPort = static_cast<quint16>(match.captured(1).toUInt());
                m_secondaryPort = static_cast<quint16>(match.captured(2).toUInt());
            }
            return match.hasMatch() || m_process.state() == QProcess::NotRunning;
        });
        return listening && m_primaryPort != 0;
    }

    quint16 primaryPort() const { return m_primaryPort; }
    quint16 secondaryPort() const { return m_secondaryPort; }
    QString origin(bool primary = true) const {
        return QStringLiteral("http://127.0.0.1:%1").arg(primary ? m_primaryPort : m_secondaryPort);
    }
    // The API base URL of a port, as the registry holds it.
    QString baseURL(bool primary = true) const { return origin(primary) + QStringLiteral("/api/"); }

    // Replaces the script of the ports named in the message (see devserver's Script); true when the
    // server took it, and then the ports are already up or down as asked. Sent to the primary port,
    // or to the secondary one when the primary is down.
    bool control(const QJsonObject& message) {
        for (const bool primary : {true, false}) {
            const auto status = post(origin(primary) + QStringLiteral("/__control"),
                                     QJsonDocument(message).toJson(QJsonDocument::Compact));
            if (status != 0) {
                // The server answers once its ports are up or down as the message asks.
                return status == 200;
            }
        }
        return false;
    }

    // The script (for control) under which the primary port answers every request with a JSON reply
    // whose header holds the code: the back end refusing what was asked.
    static QJsonObject refusingWith(int code) {
        const QByteArray reply =
            QJsonDocument(
                QJsonObject{{QStringLiteral("header"),
                             QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), "no"}}},
                            {QStringLiteral("body"), QJsonObject{}}})
                .toJson(QJsonDocument::Compact);
        return {
            {QStringLiteral("primary"), QJsonObject{{QStringLiteral("body"), QString::fromUtf8(reply)},
                                                    {QStringLiteral("contentType"), "application/json"}}}};
    }

    // The log's entries so far, oldest first.
    QList<QJsonObject> log() const {
        QFile file(m_logPath);
        QList<QJsonObject> entries;
        if (!file.open(QIODevice::ReadOnly)) {
            return entries;
        }
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty()) {
                entries.append(QJsonDocument::fromJson(line).object());
            }
        }
        return entries;
    }

    const QString& logPath() const { return m_logPath; }

    // Sends a request of the test's own (to the primary port, or to the secondary one when the
    // primary is down) and waits until the log holds that very request: a request that the program
    // sent before it is logged by then, so "nothing was sent" can be read from the log. Another
    // entry that comes meanwhile (a request of the program's) does not end the wait.
    [[nodiscard]] bool logSentinel(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
        const QString path = QStringLiteral("/api/sentinel-%1").arg(++m_sentinels);
        for (const bool primary : {true, false}) {
            if (post(origin(primary) + path, "{}") != 0) {
                break;
            }
        }
        return TestSupport::waitUntil(
            [&] {
                const QList<QJsonObject> entries = log();
                return std::any_of(entries.cbegin(), entries.cend(), [&](const QJsonObject& entry) {
                    return entry.value(QStringLiteral("path")).toString() == path;
                });
            },
            "the log to hold the sentinel request", file, line);
    }

    // The status of a POST to the URL; 0 when the server could not be reached.
    static int post(const QString& url, const QByteArray& body) {
        QNetworkAccessManager manager;
        QNetworkRequest request{QUrl(url)};
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply* reply = manager.post(request, body);
        const bool finished = TestSupport::waitUntil([reply] { return reply->isFinished(); });
        const int status = finished ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
        reply->deleteLater();
        return status;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_logPath;
    quint16 m_primaryPort = 0;
    quint16 m_secondaryPort = 0;
    int m_sentinels = 0;
};
