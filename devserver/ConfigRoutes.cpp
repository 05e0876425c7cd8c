/*
 * Serves two configuration files and issues access tokens. Registration checks the options and
 * secrets, fills one ConfigBackEnd and hands it by shared pointer to two pages, the token route, a
 * guard and a control handler. The first page is plain JSON, while the second and the token record
 * are enciphered with the payload key. authorize() records each access token with its end time in
 * a table, and checkToken(), which runs as a guard before the API routes, looks tokens up there.
 * Control requests change the settings that later answers read.
 */
#include "ConfigRoutes.h"

#include "DevServer.h"
#include "PayloadCheck.h"
#include "api/EndpointRegistry.h"
#include "platform/PropertyList.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStringList>
#include <cstdio>
#include <memory>

namespace {

const QString kGlobalConfigOption = QStringLiteral("global-config");
const QString kExpiresInOption = QStringLiteral("token-expires-in");
const QString kRequireTokenOption = QStringLiteral("require-token");
const QString kUpdateNoticeOption = QStringLiteral("update-notice");
const QString kStartPagePopupOption = QStringLiteral("start-page-popup");
const QStringList kUpdateNoticeStates{QStringLiteral("none"), QStringLiteral("optional"),
                                      QStringLiteral("mandatory")};
const QString kControlMember = QStringLiteral("config");
const QString kEndpointConfigurationPath = QStringLiteral("/premium/mac/6.3.0/config.json");
const QString kGlobalConfigurationPath = QStringLiteral("/premium/mac/global-config.json");
const QString kTokenPath = QStringLiteral("v2/token/authorize");

// Compares without an early exit, so the time taken tells nothing about where a secret differs.
bool sameSecret(const QByteArray& a, const QByteArray& b) {
    // A difference in length is noted at the start and cannot be undone, as the loop only adds
    // bits. For "ab" against "abc" the value starts at 1, both XORs give 0, and the result is
    // still 1, so the texts differ. The loop runs over the first argument, with the second padded
    // by zeros where it is shorter.
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    for (qsizetype i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ (i < b.size() ? b[i] : 0));
    }
    return difference == 0;
}

// The byte count must be a multiple of 4, because the generator fills whole 32-bit words and the
// buffer starts uninitialized. 32 bytes are 8 words and give 64 hex digits; 30 would fill only 28
// bytes and leave the last two undefined.
QString randomHex(int bytes) {
    QByteArray data(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(data.data()), bytes / 4);
    return QString::fromLatin1(data.toHex());
}

ApiReply jsonFile(const QJsonObject& object) {
    return ApiReply{200, QJsonDocument(object).toJson(QJsonDocument::Compact), "application/json"};
}

// The object does not own the server, which must outlive the handlers' use of it. "payload" is
// optional only because it is filled in after construction: the enciphering methods dereference it
// unchecked, so it must be set before a handler runs.
struct ConfigBackEnd {
    const DevServer* server = nullptr;
    std::optional<PayloadCheck> payload;
    QByteArray clientId;
    QByteArray clientSecret;
    std::optional<QJsonObject> globalConfig; // nothing: every switch at its default
    qint64 expiresIn = 3600;
    bool requireToken = false;
    std::optional<QString> updateNotice; // nothing: the file names no update notice
    bool startPagePopup = false;
    // The key has the exact form of the Authorization header that a client sends, so checkToken()
    // can look the header up as it came.
    QHash<QString, QDateTime> issued; // "<type> <token>" -> end of its lifetime

    // Asks the server for its ports at each call. The numbers are settled in DevServer::start(),
    // for instance when port 0 let the system choose, so an origin stored at registration could be
    // out of date.
    QString origin(bool primary) const {
        return QStringLiteral("http://127.0.0.1:%1")
            .arg(primary ? server->primaryPort() : server->secondaryPort());
    }

    // This file goes out as plain JSON, unlike the global configuration.
    QJsonObject endpointConfiguration() const {
        QJsonObject file{
            {EndpointRegistry::baseURLKey.name(), origin(true) + QStringLiteral("/api/")},
            {EndpointRegistry::secondaryBaseURLKey.name(), origin(false) + QStringLiteral("/api/")},
            {EndpointRegistry::userAgentKey.name(), QStringLiteral("tarvo-user-agent-mac-7.0.1")},
            {EndpointRegistry::getJsonKey.name(), QStringLiteral("notification/json")},
        };
        for (const auto endpoint : EndpointRegistry::allEndpoints) {
            file.insert(EndpointRegistry::configurationKey(endpoint).name(),
                        EndpointRegistry::defaultPath(endpoint));
        }
        return file;
    }

    // Works in layers: the given or default switches first, then the popup, then the update
    // notice, so the later ones override members of the same name. With startPagePopup false
    // nothing is written, and a "showStartPagePopup" of true in a given configuration stands.
    QJsonObject switches() const {
        // A given object replaces the defaults whole and is not merged with them: {"iLABL": 3}
        // serves that one switch and no other, unless a later layer adds some.
        QJsonObject file = globalConfig ? *globalConfig : defaultSwitches();
        if (startPagePopup) {
            file.insert(QStringLiteral("showStartPagePopup"), true);
        }
        if (updateNotice) {
            // "none" still names the notice, so that a program that had one pending drops it.
            const bool pending = *updateNotice != QLatin1String("none");
            file.insert(QStringLiteral("is_force_update"), pending);
            file.insert(QStringLiteral("is_force_update_mendatory"),
                        *updateNotice == QLatin1String("mandatory"));
            // Each arg() call fills the lowest marker left. The first must therefore be made even
            // for an optional notice, where its text is empty: it uses up %1, and the origin then
            // lands in %2.
            file.insert(QStringLiteral("force_update_html"),
                        QStringLiteral("<h3>Tarvo 7.2 is here</h3><p>This version brings faster connections "
                                       "and fixes. %1</p><img src=\"%2/web/tracker.png\">")
                            .arg(*updateNotice == QLatin1String("mandatory")
                                     ? QStringLiteral("<b>This update is required to keep using Tarvo.</b>")
                                     : QString())
                            .arg(origin(true)));
            file.insert(QStringLiteral("force_update_file_url"),
                        origin(true) + QStringLiteral("/web/download"));
        }
        return file;
    }

    QJsonObject defaultSwitches() const {
        return {
            {QStringLiteral("startPageUrl"), origin(true) + QStringLiteral("/web/start")},
            {QStringLiteral("showStartPagePopup"), false},
            {QStringLiteral("iLATIM"), 5},
            {QStringLiteral("iLABL"), 5},
            {QStringLiteral("bUseOptimization"), false},
            {QStringLiteral("bUsePskMechanism"), true},
            {QStringLiteral("iIsReferralEnabled"), false},
            {QStringLiteral("sendEventToNetworkFramework"), false},
        };
    }

    ApiReply globalConfiguration() const {
        const auto data =
            payload->encipher(QString::fromUtf8(QJsonDocument(switches()).toJson(QJsonDocument::Compact)));
        // When enciphering yields nothing, the file is still served with status 200 and an empty
        // "data".
        return jsonFile({{QStringLiteral("data"), data.value_or(QString())}});
    }

    // The checks run in a fixed order: readable body, client, grant type. A request with both a
    // wrong client and a wrong grant type thus gets 401, not 400. Each refusal carries the same
    // number as HTTP status and as envelope code.
    ApiReply authorize(const ApiRequest& request) {
        if (!request.body) {
            return ApiReply::envelope({}, 400, QStringLiteral("The request cannot be read."), 400);
        }
        const QVariantMap& body = *request.body;
        // A missing parameter becomes an empty text here and goes through the same comparison as a
        // wrong one.
        const QByteArray id = body.value(QStringLiteral("client_id")).toString().toUtf8();
        const QByteArray secret = body.value(QStringLiteral("client_secret")).toString().toUtf8();
        // Both are compared, whatever the first gives.
        const bool idMatches = sameSecret(id, clientId);
        const bool secretMatches = sameSecret(secret, clientSecret);
        if (!idMatches || !secretMatches) {
            return ApiReply::envelope({}, 401, QStringLiteral("The client could not be authenticated."), 401);
        }
        if (body.value(QStringLiteral("grant_type")) != QVariant(QStringLiteral("client_credentials"))) {
            return ApiReply::envelope({}, 400, QStringLiteral("The grant type is not supported."), 400);
        }
        const QVariant scope = body.value(QStringLiteral("scope"));
        const QString type = QStringLiteral("Bearer");
        const QString accessToken = randomHex(32);
        const QJsonObject record{
            {QStringLiteral("access_token"), accessToken},
            {QStringLiteral("expires_in"), expiresIn},
            {QStringLiteral("scope"),
             scope.typeId() == QMetaType::QString ? scope.toString() : QStringLiteral("Tarvo")},
            {QStringLiteral("refresh_token"), randomHex(32)},
            {QStringLiteral("token_type"), type},
        };
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Expired entries are dropped before each insert, so the table does not grow with tokens
        // that have run out.
        issued.removeIf([&now](const auto& entry) { return entry.value() <= now; });
        // The end time is fixed here, so a later change of expiresIn affects only tokens issued
        // after it. With 1 second, a token issued at 12:00:00 is refused from 12:00:01 on; with 0
        // it is never accepted. The refresh token is not recorded and so does not pass
        // checkToken().
        issued.insert(type + QLatin1Char(' ') + accessToken, now.addSecs(expiresIn));
        const auto data =
            payload->encipher(QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
        return ApiReply::envelope({{QStringLiteral("data"), data.value_or(QString())}});
    }

    // With requireToken: a request's Authorization must name a token issued here and still alive.
    std::optional<ApiReply> checkToken(const ApiRequest& request) const {
        // The token path is exempt so that a client still sending an expired token can get a new
        // one.
        if (!requireToken || !request.authorization || request.path == kTokenPath) {
            return std::nullopt;
        }
        // The match is exact, letter case included, so "bearer" in place of "Bearer" is refused.
        // Tokens are recorded even while requireToken is off, so those issued earlier still count
        // once it is switched on.
        const auto it = issued.constFind(QString::fromUtf8(*request.authorization));
        if (it != issued.cend() && QDateTime::currentDateTimeUtc() < *it) {
            return std::nullopt;
        }
        return ApiReply::envelope({}, 401, QStringLiteral("The access token is not valid."), 401);
    }

    // Checks names and types of all members before it assigns any, so a refused object changes
    // nothing. A new member needs both an entry in the check and an assignment below.
    bool control(const QJsonValue& value, QString* error) {
        if (!value.isObject()) {
            *error = QStringLiteral("\"config\" takes an object");
            return false;
        }
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const bool known = (it.key() == QLatin1String("globalConfig") && it->isObject()) ||
                               (it.key() == QLatin1String("tokenExpiresIn") && it->isDouble()) ||
                               (it.key() == QLatin1String("requireToken") && it->isBool()) ||
                               (it.key() == QLatin1String("updateNotice") && it->isString() &&
                                kUpdateNoticeStates.contains(it->toString())) ||
                               (it.key() == QLatin1String("startPagePopup") && it->isBool());
            if (!known) {
                *error = QStringLiteral("unknown \"config\" member or wrong type: ") + it.key();
                return false;
            }
        }
        if (object.contains(QStringLiteral("globalConfig"))) {
            // Replaces the earlier switches whole. Once set, a control request cannot bring the
            // defaults back: an empty object serves no switches of its own.
            globalConfig = object.value(QStringLiteral("globalConfig")).toObject();
        }
        if (object.contains(QStringLiteral("tokenExpiresIn"))) {
            expiresIn = object.value(QStringLiteral("tokenExpiresIn")).toInteger();
        }
        if (object.contains(QStringLiteral("requireToken"))) {
            requireToken = object.value(QStringLiteral("requireToken")).toBool();
        }
        if (object.contains(QStringLiteral("updateNotice"))) {
            // After this the notice cannot return to unset; "none" is the nearest, and it still
            // writes the notice's members.
            updateNotice = object.value(QStringLiteral("updateNotice")).toString();
        }
        if (object.contains(QStringLiteral("startPagePopup"))) {
            startPagePopup = object.value(QStringLiteral("startPagePopup")).toBool();
        }
        return true;
    }
};

} // namespace

QList<QCommandLineOption> configRouteOptions() {
    return {
        {kGlobalConfigOption,
         QStringLiteral("Serve these switches (a JSON object) in the global configuration."),
         QStringLiteral("json")},
        {kExpiresInOption, QStringLiteral("Lifetime in seconds of the access tokens issued."),
         QStringLiteral("seconds"), QStringLiteral("3600")},
        {kRequireTokenOption,
         QStringLiteral("Refuse API requests whose Authorization names no valid token.")},
        {kUpdateNoticeOption,
         QStringLiteral("Name an update notice in the global configuration: none, optional or mandatory."),
         QStringLiteral("state")},
        {kStartPagePopupOption, QStringLiteral("Offer the start-page sheet after a connection.")},
    };
}

// All checks come before the first page or route is added, so a false result leaves the table and
// the server as they were. The parser must also know "secrets", which configRouteOptions() does
// not list.
bool registerConfigRoutes(ApiRoutes& routes, DevServer& server, const QCommandLineParser& parser) {
    auto fail = [](const QString& error) {
        std::fprintf(stderr, "tarvo-devserver: %s\n", qPrintable(error));
        return false;
    };
    auto backEnd = std::make_shared<ConfigBackEnd>();
    backEnd->server = &server;
    const QString secretsPath = parser.value(QStringLiteral("secrets"));
    QString error;
    backEnd->payload = PayloadCheck::fromSecretsFile(secretsPath, &error);
    if (!backEnd->payload) {
        return fail(error);
    }
    const auto secrets = PropertyList::fromFile(secretsPath);
    // A file that cannot be read as a property list gives an empty map and so fails the type check
    // below, with the same message as missing entries.
    const QVariantMap values = secrets ? secrets->toMap() : QVariantMap();
    const QVariant id = values.value(QStringLiteral("QRT_CLIENT_ID"));
    const QVariant secret = values.value(QStringLiteral("QRT_CLIENT_SECRET"));
    if (id.typeId() != QMetaType::QString || secret.typeId() != QMetaType::QString) {
        return fail(QStringLiteral("the secrets lack the texts QRT_CLIENT_ID and QRT_CLIENT_SECRET"));
    }
    backEnd->clientId = id.toString().toUtf8();
    backEnd->clientSecret = secret.toString().toUtf8();

    bool ok = false;
    // toLongLong() refuses text and numbers out of range, but takes 0 and negative values, which
    // make tokens that have already expired when issued.
    backEnd->expiresIn = parser.value(kExpiresInOption).toLongLong(&ok);
    if (!ok) {
        return fail(QStringLiteral("--token-expires-in takes a number of seconds"));
    }
    // This option has no default value, so isSet() tells an absent option, which keeps the
    // built-in switches, from a given one that does not parse.
    if (parser.isSet(kGlobalConfigOption)) {
        const QJsonDocument document = QJsonDocument::fromJson(parser.value(kGlobalConfigOption).toUtf8());
        if (!document.isObject()) {
            return fail(QStringLiteral("--global-config takes a JSON object"));
        }
        backEnd->globalConfig = document.object();
    }
    backEnd->requireToken = parser.isSet(kRequireTokenOption);
    if (parser.isSet(kUpdateNoticeOption)) {
        const QString state = parser.value(kUpdateNoticeOption);
        if (!kUpdateNoticeStates.contains(state)) {
            return fail(QStringLiteral("--update-notice takes none, optional or mandatory"));
        }
        backEnd->updateNotice = state;
    }
    backEnd->startPagePopup = parser.isSet(kStartPagePopupOption);

    server.addPage(kEndpointConfigurationPath,
                   [backEnd] { return jsonFile(backEnd->endpointConfiguration()); });
    server.addPage(kGlobalConfigurationPath, [backEnd] { return backEnd->globalConfiguration(); });
    routes.add(QStringLiteral("POST"), kTokenPath,
               [backEnd](const ApiRequest& request) { return backEnd->authorize(request); });
    server.addGuard([backEnd](const ApiRequest& request) { return backEnd->checkToken(request); });
    server.addControl(kControlMember, [backEnd](const QJsonValue& value, QString* why) {
        return backEnd->control(value, why);
    });
    return true;
}
