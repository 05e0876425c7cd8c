#include "RequestLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

const QString kRedacted = QStringLiteral("<redacted>");

// Body members that carry a secret of the user or of the build (the client id belongs in the
// secrets file alone, like the client secret).
const QSet<QString>& secretMembers() {
    static const QSet<QString> members{
        QStringLiteral("client_id"),    QStringLiteral("client_secret"), QStringLiteral("sPassword"),
        QStringLiteral("password"),     QStringLiteral("refresh_token"), QStringLiteral("access_token"),
        QStringLiteral("sVPNPassword"),
    };
    return members;
}

} // namespace

RequestLog::RequestLog(const QString& path)
    : m_file(path) {
    if (!path.isEmpty()) {
        m_file.open(QIODevice::WriteOnly | QIODevice::Append);
    }
}

QByteArray RequestLog::redactedAuthorization(const QByteArray& value) {
    // "<type> <token>": the type stays, a token becomes "<redacted>"; a lone space stays a space.
    const qsizetype space = value.indexOf(' ');
    const QByteArray type = space < 0 ? QByteArray() : value.left(space);
    const QByteArray token = space < 0 ? value : value.mid(space + 1);
    if (token.isEmpty()) {
        return value;
    }
    return space < 0 ? kRedacted.toLatin1() : type + ' ' + kRedacted.toLatin1();
}

QVariantMap RequestLog::redactedBody(const QVariantMap& body) {
    QVariantMap out = body;
    for (auto it = out.begin(); it != out.end(); ++it) {
        if (secretMembers().contains(it.key())) {
            it.value() = kRedacted;
        }
    }
    return out;
}

void RequestLog::append(const LoggedRequest& request) {
    if (!m_file.isOpen()) {
        return;
    }
    QJsonArray headers;
    for (const auto& [name, value] : request.headers) {
        const bool isAuthorization = name.compare("authorization", Qt::CaseInsensitive) == 0;
        headers.append(QJsonArray{QString::fromLatin1(name),
                                  QString::fromUtf8(isAuthorization ? redactedAuthorization(value) : value)});
    }
    QJsonObject entry{
        {QStringLiteral("port"), request.port},
        {QStringLiteral("method"), request.method},
        {QStringLiteral("url"), request.url},
        {QStringLiteral("path"), request.path},
        {QStringLiteral("headers"), headers},
        {QStringLiteral("rawBody"), QString::fromUtf8(request.rawBody)},
        {QStringLiteral("body"), request.body
                                     ? QJsonValue(QJsonObject::fromVariantMap(redactedBody(*request.body)))
                                     : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("signatureValid"),
         request.signatureValid ? QJsonValue(*request.signatureValid) : QJsonValue(QJsonValue::Null)},
    };
    if (!request.bodyError.isEmpty()) {
        entry.insert(QStringLiteral("bodyError"), request.bodyError);
    }
    m_file.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
    m_file.flush();
}
