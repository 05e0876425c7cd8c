#include "RequestLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

namespace {

const QString kRedacted = QStringLiteral("<redacted>");

// Members that carry a secret of the user or of the build, by name: any password, secret, token or
// pre-shared key, whatever its prefix ("sPassword", "sVPNPassword", "psk", "pskCode", "sToken",
// "access_token", "client_secret"), and the client id, which belongs in the secrets file alone.
bool isSecretMember(const QString& name) {
    static const QStringList fragments{QStringLiteral("password"), QStringLiteral("secret"),
                                       QStringLiteral("token"), QStringLiteral("psk")};
    const QString lower = name.toLower();
    if (lower == QLatin1String("client_id")) {
        return true;
    }
    return std::any_of(fragments.cbegin(), fragments.cend(),
                       [&lower](const QString& fragment) { return lower.contains(fragment); });
}

QVariant redactedValue(const QVariant& value);

QVariantMap redactedMap(const QVariantMap& map) {
    QVariantMap out;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // Flags and numbers that only name a secret ("bUsePskMechanism", "tokenExpiresIn") stay.
        const bool text = it.value().typeId() == QMetaType::QString;
        out.insert(it.key(),
                   isSecretMember(it.key()) && text ? QVariant(kRedacted) : redactedValue(it.value()));
    }
    return out;
}

QVariant redactedValue(const QVariant& value) {
    if (value.typeId() == QMetaType::QVariantMap) {
        return redactedMap(value.toMap());
    }
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList out;
        for (const QVariant& item : value.toList()) {
            out.append(redactedValue(item));
        }
        return out;
    }
    return value;
}

} // namespace

RequestLog::RequestLog(const QString& path)
    : m_file(path) {
    if (!path.isEmpty()) {
        // Only the owner reads it: the log holds request headers and parameters.
        const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        m_file.open(QIODevice::WriteOnly | QIODevice::Append, ownerOnly);
        m_file.setPermissions(ownerOnly); // a log left by an earlier run keeps its old mode otherwise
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
    return redactedMap(body);
}

QString RequestLog::redactedUrl(const QString& url) {
    // The enciphered parameters of a GET travel as the "body" query item: anyone with the
    // development secrets could read the password back from them. The deciphered, redacted
    // parameters are logged instead.
    QUrl address(url);
    QUrlQuery query(address);
    if (!query.hasQueryItem(QStringLiteral("body"))) {
        return url;
    }
    query.removeAllQueryItems(QStringLiteral("body"));
    query.addQueryItem(QStringLiteral("body"), kRedacted);
    address.setQuery(query);
    return QString::fromUtf8(address.toEncoded());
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
        {QStringLiteral("url"), redactedUrl(request.url)},
        {QStringLiteral("path"), request.path},
        {QStringLiteral("headers"), headers},
        // The raw body is not written: an enciphered one carries the parameters before redaction.
        {QStringLiteral("rawBodyLength"), request.rawBody.size()},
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
