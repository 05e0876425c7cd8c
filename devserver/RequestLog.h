#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <utility>

// One request as devserver received it.
struct LoggedRequest {
    QString port; // "primary" or "secondary"
    QString method;
    QString url;                                      // the full URL, query included
    QString path;                                     // decoded
    QList<std::pair<QByteArray, QByteArray>> headers; // in the order received
    QByteArray rawBody;
    std::optional<QVariantMap> body; // the deciphered request JSON
    std::optional<bool> signatureValid;
    QString bodyError; // why an enciphered body could not be read
};

// Appends every request as one JSON line:
//   {"port", "method", "url", "path", "headers": [[name, value], ...], "rawBodyLength",
//    "body": deciphered object or null, "signatureValid": bool or null, "bodyError"?}
// Secrets stay out of the file: the token of an Authorization header, the text of every
// secret-bearing body member (at any depth) and the enciphered "body" query item are written as
// "<redacted>"; the raw body is not written. The file is readable by its owner only.
class RequestLog {
public:
    // No path: nothing is written.
    explicit RequestLog(const QString& path);

    bool isOpen() const { return m_file.isOpen(); }
    void append(const LoggedRequest& request);

    static QByteArray redactedAuthorization(const QByteArray& value);
    static QVariantMap redactedBody(const QVariantMap& body);
    static QString redactedUrl(const QString& url);

private:
    QFile m_file;
};
