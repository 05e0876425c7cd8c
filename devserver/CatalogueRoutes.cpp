/*
 * Serves a catalogue, its snapshot, a few server entries and help articles. Registration reads the
 * options and files once into a CatalogueBackEnd held by a shared pointer; the handlers given to
 * the route table and to the server share that object, so it lives as long as they do. A control
 * request changes the two variant names in it, and the next answer reads them. The catalogue bytes
 * and the articles stay as they were at registration.
 */
#include "CatalogueRoutes.h"

#include "DevServer.h"

#include <QCommandLineParser>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <cstdio>
#include <memory>

namespace {

const QString kCatalogueOption = QStringLiteral("catalogue");
const QString kDataOption = QStringLiteral("catalogue-data");
const QString kSnapshotOption = QStringLiteral("catalogue-snapshot");
const QString kHelpOption = QStringLiteral("help-content");
const QString kControlMember = QStringLiteral("catalogue");
const QString kSnapshotPath = QStringLiteral("/apps-tarvo/premium/mac/6.3.0/data.json");

// Both the command-line options and control() check against these lists. A variant added here also
// needs a branch in the matching answer method, or it is answered with the full catalogue.
const QStringList kDataVariants{QStringLiteral("full"), QStringLiteral("empty"), QStringLiteral("error")};
const QStringList kSnapshotVariants{QStringLiteral("full"), QStringLiteral("empty"),
                                    QStringLiteral("missing")};

QJsonObject server(int protocolNumber, const char* host) {
    return {{QStringLiteral("protocol_number"), protocolNumber},
            {QStringLiteral("dns"), QString::fromLatin1(host)},
            {QStringLiteral("server_type"), QStringLiteral("smart")}};
}

// The back end sends each answer as a whole HTML document.
QString answerDocument(const char* body) {
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>%1</body></html>")
        .arg(QString::fromUtf8(body));
}

QJsonObject article(int id, int sortOrder, const char* title, const char* description) {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), QString::fromUtf8(title)},
            {QStringLiteral("description"), answerDocument(description)},
            {QStringLiteral("sort_order"), sortOrder},
            {QStringLiteral("is_updated"), 0},
            {QStringLiteral("is_deleted"), 0}};
}

QJsonObject smartConnectBody() {
    return {
        {QStringLiteral("smart_connect"), QJsonArray{server(1, "dev-smart-ikev2.vpn.tarvo.example"),
                                                     server(2, "dev-smart-openvpn-udp.vpn.tarvo.example"),
                                                     server(4, "dev-smart-wireguard.vpn.tarvo.example")}}};
}

// By "sort_order" the list runs 3, 1, 2, so a client that shows the articles as they come shows
// them out of order.
QJsonArray sampleArticles() {
    return QJsonArray{
        article(3, 3, "Can I use Tarvo on several devices?",
                "<p>Yes. Sign in with the same account on each of your devices.</p>"),
        article(1, 1, "How do I change my location?",
                "<p>Pick a country or a city in <b>Locations</b>, or let Smart Connect choose "
                "a fast server near you.</p>"),
        article(2, 2, "What does Premium add?",
                "<p>Premium opens every location and streaming channel.</p>"
                "<ul><li>All countries and cities</li><li>Streaming channels</li></ul>"),
    };
}

struct CatalogueBackEnd {
    QByteArray catalogue; // the file as it stands
    QString data = QStringLiteral("full");
    QString snapshot = QStringLiteral("full");

    static ApiReply json(const QByteArray& body, int status = 200) {
        return ApiReply{status, body, QByteArrayLiteral("application/json")};
    }

    ApiReply answerData() const {
        if (data == QLatin1String("empty")) {
            return ApiReply::envelope();
        }
        if (data == QLatin1String("error")) {
            // Built by hand because envelope() always writes a "body" member and this variant must
            // have none. The HTTP status stays 200; only the header's code 1 tells the client of
            // the failure.
            const QJsonObject header{
                {QStringLiteral("code"), 1},
                {QStringLiteral("message"), QStringLiteral("The catalogue is not available.")}};
            return json(QJsonDocument(QJsonObject{{QStringLiteral("header"), header}})
                            .toJson(QJsonDocument::Compact));
        }
        // The file's bytes go out without being parsed and written again, so member order, number
        // forms and spacing reach the client as they are on disk.
        return json(catalogue);
    }

    ApiReply answerSnapshot() const {
        if (snapshot == QLatin1String("empty")) {
            return ApiReply::envelope();
        }
        if (snapshot == QLatin1String("missing")) {
            return ApiReply{404, "Not Found", "text/plain"};
        }
        return json(catalogue);
    }

    // Checks every member before changing any, so a refused object leaves both variants as they
    // were. An empty object is accepted and changes nothing.
    bool control(const QJsonValue& value, QString* error) {
        if (!value.isObject()) {
            *error = QStringLiteral("\"catalogue\" takes an object");
            return false;
        }
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QStringList* variants = it.key() == QLatin1String("data")       ? &kDataVariants
                                          : it.key() == QLatin1String("snapshot") ? &kSnapshotVariants
                                                                                  : nullptr;
            // toString() gives an empty text for a value that is not a string, and neither list
            // holds one, so {"data": 1} is refused just as {"data": "none"} is.
            if (!variants || !variants->contains(it->toString())) {
                *error = QStringLiteral("unknown \"catalogue\" member or value: ") + it.key();
                return false;
            }
        }
        // The current value serves as the default for an absent member: with data at "empty",
        // {"snapshot": "missing"} leaves data at "empty".
        data = object.value(QStringLiteral("data")).toString(data);
        snapshot = object.value(QStringLiteral("snapshot")).toString(snapshot);
        return true;
    }
};

} // namespace

// The build must define TARVO_DEVSERVER_CATALOGUE as a string literal, since QStringLiteral takes
// nothing else. The help option has no default, and its empty value later selects the sample
// articles.
QList<QCommandLineOption> catalogueRouteOptions() {
    return {
        {kCatalogueOption,
         QStringLiteral("Serve this catalogue file (a JSON object with a \"body\" object)."),
         QStringLiteral("file"), QStringLiteral(TARVO_DEVSERVER_CATALOGUE)},
        {kDataOption, QStringLiteral("What applications/data answers: full, empty or error."),
         QStringLiteral("variant"), QStringLiteral("full")},
        {kSnapshotOption, QStringLiteral("What the catalogue snapshot answers: full, empty or missing."),
         QStringLiteral("variant"), QStringLiteral("full")},
        {kHelpOption, QStringLiteral("Serve these help articles (a JSON array) instead of the samples."),
         QStringLiteral("file")},
    };
}

// The parser must also know "static-root", which catalogueRouteOptions() does not list. The help
// file is checked after the first two routes are added, so a false result does not mean that the
// route table is untouched.
bool registerCatalogueRoutes(ApiRoutes& routes, DevServer& server, const QCommandLineParser& parser) {
    auto fail = [](const QString& error) {
        std::fprintf(stderr, "tarvo-devserver: %s\n", qPrintable(error));
        return false;
    };
    auto backEnd = std::make_shared<CatalogueBackEnd>();
    const QString path = parser.value(kCatalogueOption);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("cannot read the catalogue %1").arg(path));
    }
    backEnd->catalogue = file.readAll();
    // One test covers several failures: malformed JSON gives a null document, whose object() is
    // empty, and an empty object has no "body". The "header" is not checked, although the file is
    // served with whatever header it holds.
    if (!QJsonDocument::fromJson(backEnd->catalogue).object().value(QStringLiteral("body")).isObject()) {
        return fail(QStringLiteral("the catalogue %1 is not a JSON object with a \"body\" object").arg(path));
    }
    backEnd->data = parser.value(kDataOption);
    backEnd->snapshot = parser.value(kSnapshotOption);
    if (!kDataVariants.contains(backEnd->data) || !kSnapshotVariants.contains(backEnd->snapshot)) {
        return fail(QStringLiteral("--catalogue-data takes full, empty or error; --catalogue-snapshot full, "
                                   "empty or missing"));
    }

    routes.add(QStringLiteral("GET"), QStringLiteral("applications/data"),
               [backEnd](const ApiRequest&) { return backEnd->answerData(); });
    routes.add(QStringLiteral("GET"), QStringLiteral("applications/smart-connect-dns"),
               [](const ApiRequest&) { return ApiReply::envelope(smartConnectBody()); });
    QJsonArray articles = sampleArticles();
    if (const QString helpPath = parser.value(kHelpOption); !helpPath.isEmpty()) {
        QFile help(helpPath);
        const QJsonDocument read =
            help.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(help.readAll()) : QJsonDocument();
        // A file that does not open leaves a null document, so a missing file and malformed JSON
        // end in the same message. An empty array passes and is served.
        if (!read.isArray()) {
            return fail(QStringLiteral("the help articles %1 are not a JSON array").arg(helpPath));
        }
        articles = read.array();
    }
    routes.add(QStringLiteral("GET"), QStringLiteral("applications/help-content/list"),
               [articles](const ApiRequest&) {
                   return ApiReply::envelope(QJsonObject{{QStringLiteral("helpContent"), articles}});
               });
    // With --static-root the snapshot is whatever file the folder holds (a test lays out its own).
    if (parser.value(QStringLiteral("static-root")).isEmpty()) {
        // When this page is left out, a snapshot that the folder lacks is answered with 404, and
        // the "snapshot" variant has no reader.
        server.addPage(kSnapshotPath, [backEnd] { return backEnd->answerSnapshot(); });
    }
    server.addControl(kControlMember, [backEnd](const QJsonValue& value, QString* error) {
        return backEnd->control(value, error);
    });
    return true;
}
