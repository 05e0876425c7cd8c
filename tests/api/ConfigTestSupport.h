#pragma once

// Helpers of the configuration and token tests against devserver: a fixed JSON answer of its
// primary port, its logged requests of one path, and the payload cipher text of a value.

#include "DevServerProcess.h"
#include "LogCapture.h"
#include "api/CryptoHelper.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace ConfigTestSupport {

inline QString json(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The payload cipher's Base64 text of the text.
inline QString encipher(const QString& text) {
    return CryptoHelper::encrypt(text).value();
}

// Makes every answer of devserver's primary port this body; an empty text restores the routes.
inline bool answerWith(DevServerProcess& devserver, const QString& body,
                       const QString& contentType = QStringLiteral("application/json")) {
    if (body.isEmpty()) {
        return devserver.control({{"primary", QJsonObject{}}});
    }
    return devserver.control({{"primary", QJsonObject{{"body", body}, {"contentType", contentType}}}});
}

// The logged requests whose path is the given one.
inline QList<QJsonObject> requestsTo(const DevServerProcess& devserver, const QString& path) {
    QList<QJsonObject> found;
    for (const QJsonObject& entry : devserver.log()) {
        if (entry.value("path").toString() == path) {
            found.append(entry);
        }
    }
    return found;
}

} // namespace ConfigTestSupport
