/*
 * Takes in batches of analytics events and people updates and records whether each carried the
 * expected project token, without keeping the token itself. Both endpoints run the same handler
 * from sink(), which differs only in the check applied to an entry and the name its entries are
 * logged under. A batch is accepted or refused as a whole.
 */
#include "AnalyticsRoutes.h"

#include "DevServer.h"
#include "platform/PropertyList.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <memory>

namespace {

// These endpoints answer with a bare JSON object and a real HTTP status.
ApiReply jsonAnswer(const QJsonObject& object, int status) {
    return ApiReply{status, QJsonDocument(object).toJson(QJsonDocument::Compact), "application/json"};
}

// Checks one entry and swaps its token for "tokenValid"; an empty text when the entry is usable,
// else why not.
using EntryCheck = QString (*)(QJsonObject& entry, const QString& token);

// Only the presence of the three properties is tested, not their type. A wrong token does not
// refuse the event: it is logged with "tokenValid" false.
QString checkEvent(QJsonObject& entry, const QString& token) {
    if (!entry.value(QStringLiteral("event")).isString() ||
        !entry.value(QStringLiteral("properties")).isObject()) {
        return QStringLiteral("an event lacks its name or its properties");
    }
    QJsonObject properties = entry.value(QStringLiteral("properties")).toObject();
    for (const char* required : {"token", "distinct_id", "time"}) {
        if (!properties.contains(QLatin1String(required))) {
            return QStringLiteral("an event lacks the property ") + QLatin1String(required);
        }
    }
    // take() removes the token while reading it, so it cannot remain beside the verdict.
    properties.insert(QStringLiteral("tokenValid"),
                      properties.take(QStringLiteral("token")).toString() == token);
    // toObject() gave a copy, so the changed properties must be put back into the entry.
    entry.insert(QStringLiteral("properties"), properties);
    return QString();
}

QString checkPeopleUpdate(QJsonObject& entry, const QString& token) {
    if (!entry.contains(QStringLiteral("$token")) ||
        !entry.value(QStringLiteral("$distinct_id")).isString()) {
        return QStringLiteral("a people update lacks its token or its distinct id");
    }
    entry.insert(QStringLiteral("tokenValid"), entry.take(QStringLiteral("$token")).toString() == token);
    return QString();
}

DevServer::EndpointHandler sink(const QString& member, EntryCheck check,
                                std::shared_ptr<const QString> token) {
    return [member, check, token](LoggedRequest& request) {
        const QJsonDocument document = QJsonDocument::fromJson(request.rawBody);
        // The raw body holds the project token: the log keeps only the checked entries.
        request.rawBody.clear();
        // A body that does not parse gives a null document, which is no array either; the loop
        // below then has nothing to visit.
        QString error = document.isArray() ? QString() : QStringLiteral("the body is not a JSON array");
        QJsonArray entries;
        for (const QJsonValue& value : document.array()) {
            QJsonObject entry = value.toObject();
            // The first error is kept and later entries go unchecked. If the second of three
            // events lacks "time", that is the message sent, and no entry reaches the log.
            if (error.isEmpty()) {
                error = value.isObject() ? check(entry, *token) : QStringLiteral("an entry is not an object");
            }
            entries.append(entry);
        }
        if (!error.isEmpty()) {
            request.bodyError = error;
            return jsonAnswer({{QStringLiteral("status"), 0}, {QStringLiteral("error"), error}}, 400);
        }
        // Set only on success; an empty array passes too and logs an empty list.
        request.body = QJsonObject{{member, entries}}.toVariantMap();
        return jsonAnswer({{QStringLiteral("status"), 1}}, 200);
    };
}

} // namespace

bool registerAnalyticsRoutes(DevServer& server, const QCommandLineParser& parser) {
    const auto secrets = PropertyList::fromFile(parser.value(QStringLiteral("secrets")));
    const QVariant token = secrets ? secrets->toMap().value(QStringLiteral("MIXPANEL_LIVE")) : QVariant();
    // Also covers an unreadable secrets file, which leaves the variant invalid.
    if (token.typeId() != QMetaType::QString) {
        std::fprintf(stderr, "tarvo-devserver: the secrets lack the text MIXPANEL_LIVE\n");
        return false;
    }
    // One constant copy serves both handlers and outlives this call.
    const auto shared = std::make_shared<const QString>(token.toString());
    const QString post = QStringLiteral("POST");
    server.addEndpoint(post, QStringLiteral("/analytics/track"),
                       sink(QStringLiteral("events"), checkEvent, shared));
    server.addEndpoint(post, QStringLiteral("/analytics/engage"),
                       sink(QStringLiteral("updates"), checkPeopleUpdate, shared));
    return true;
}
