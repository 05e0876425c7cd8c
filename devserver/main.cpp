// tarvo-devserver: a local stand-in for the VPN service's back end, for runs and integration tests.
//
//   tarvo-devserver [--port 8787] [--secondary-port 8788] [--secrets <plist>] [--log <jsonl>]
//                   [--static-root <dir>] [--down primary|secondary]... [--status <code>]
//                   [--body empty|non-json] [--delay <ms>] [--script-port primary|secondary|both]
//
// Port 0 picks a free port. Once both ports listen, one line goes to standard output:
//   tarvo-devserver listening primary=<port> secondary=<port>
// --status, --body and --delay shape the answers of the ports named by --script-port (default
// both). POST /__control with {"primary": {...}, "secondary": {...}} rescripts a port at run time
// (members: "down", "status", "body", "contentType", "delayMs"). The route files add their own
// options and control members (see AccountRoutes.h, ConfigRoutes.h).
#include "AccountRoutes.h"
#include "AnalyticsRoutes.h"
#include "CatalogueRoutes.h"
#include "ConfigRoutes.h"
#include "DevServer.h"
#include "WebPages.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace {

// Turns the command-line options into per-port settings. On a bad value it returns false with the
// error text set, and the script may already hold the down flags, so it must not be used after a
// failure.
bool parseScript(const QCommandLineParser& parser, Script* script, QString* error) {
    for (const QString& port : parser.values(QStringLiteral("down"))) {
        if (port != QLatin1String("primary") && port != QLatin1String("secondary")) {
            *error = QStringLiteral("--down takes primary or secondary");
            return false;
        }
        // Taking a port down does not depend on --script-port, and the option may be repeated to
        // take both down.
        script->forPort(port == QLatin1String("primary")).down = true;
    }
    const QString target = parser.value(QStringLiteral("script-port"));
    if (target != QLatin1String("both") && target != QLatin1String("primary") &&
        target != QLatin1String("secondary")) {
        *error = QStringLiteral("--script-port takes primary, secondary or both");
        return false;
    }
    // Collects the shared answer settings first; an option that is not given leaves the default of
    // PortScript in place.
    PortScript shape;
    bool ok = true;
    if (parser.isSet(QStringLiteral("status"))) {
        shape.status = parser.value(QStringLiteral("status")).toInt(&ok);
    }
    // Both conversions share one flag, and toInt overwrites it, so the delay is read only while
    // the status is good. Otherwise a valid delay would hide a bad status.
    if (ok && parser.isSet(QStringLiteral("delay"))) {
        shape.delayMs = parser.value(QStringLiteral("delay")).toInt(&ok);
    }
    if (!ok) {
        *error = QStringLiteral("--status and --delay take numbers");
        return false;
    }
    if (parser.isSet(QStringLiteral("body"))) {
        const QString kind = parser.value(QStringLiteral("body"));
        if (kind == QLatin1String("empty")) {
            shape.body = QByteArray();
        } else if (kind == QLatin1String("non-json")) {
            shape.body = QByteArrayLiteral("<html><body><h1>Internal Server Error</h1></body></html>");
        } else {
            *error = QStringLiteral("--body takes empty or non-json");
            return false;
        }
    }
    // With target secondary, the pass for true compares false with true and skips the primary
    // port, while the pass for false matches and shapes the secondary one.
    for (const bool primary : {true, false}) {
        if (target == QLatin1String("both") || (target == QLatin1String("primary")) == primary) {
            PortScript& port = script->forPort(primary);
            // Copied field by field because assigning the whole shape would reset the down flag
            // set above.
            port.status = shape.status;
            port.body = shape.body;
            port.delayMs = shape.delayMs;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvo-devserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in for the VPN service"));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("port"), QStringLiteral("Primary port (API, static files)."), QStringLiteral("port"),
         QStringLiteral("8787")},
        {QStringLiteral("secondary-port"), QStringLiteral("Secondary port (API)."), QStringLiteral("port"),
         QStringLiteral("8788")},
        {QStringLiteral("secrets"), QStringLiteral("Secrets property list."), QStringLiteral("plist"),
         QStringLiteral(TARVO_DEVSERVER_SECRETS)},
        {QStringLiteral("log"), QStringLiteral("Append every request as a JSON line to this file."),
         QStringLiteral("jsonl")},
        {QStringLiteral("static-root"), QStringLiteral("Folder of the static files."), QStringLiteral("dir")},
        {QStringLiteral("down"), QStringLiteral("Take a port down (primary or secondary)."),
         QStringLiteral("port")},
        {QStringLiteral("status"), QStringLiteral("Answer with this HTTP status."), QStringLiteral("code")},
        {QStringLiteral("body"), QStringLiteral("Answer with this body: empty or non-json."),
         QStringLiteral("kind")},
        {QStringLiteral("delay"), QStringLiteral("Answer after this many milliseconds."),
         QStringLiteral("ms")},
        {QStringLiteral("script-port"), QStringLiteral("Ports that --status, --body and --delay shape."),
         QStringLiteral("primary|secondary|both"), QStringLiteral("both")},
    });
    // The route options have to be added before process runs, since it ends the program on an
    // option it does not know. It also does so after printing the text for --help.
    parser.addOptions(accountRouteOptions());
    parser.addOptions(configRouteOptions());
    parser.addOptions(catalogueRouteOptions());
    parser.process(app);

    Script script;
    QString error;
    // Each conversion needs its own flag, because a second toUInt into the same one would
    // overwrite the first result.
    bool portsOk = false;
    bool secondaryOk = false;
    const uint primaryPort = parser.value(QStringLiteral("port")).toUInt(&portsOk);
    const uint secondaryPort = parser.value(QStringLiteral("secondary-port")).toUInt(&secondaryOk);
    // toUInt accepts values beyond 16 bits, and the casts at server.start would wrap them: 65536
    // would become 0 and ask for a free port instead of failing.
    if (!portsOk || !secondaryOk || primaryPort > 65535 || secondaryPort > 65535) {
        error = QStringLiteral("--port and --secondary-port take port numbers");
    }
    // The error string carries the outcome from step to step, so the return value is not needed
    // here. A port error is kept and reported rather than replaced by a later one.
    if (error.isEmpty()) {
        parseScript(parser, &script, &error);
    }
    // The secrets are read only if the options were good. Any earlier error leaves payload empty,
    // so the single check below covers the ports, the script and the secrets file.
    auto payload = error.isEmpty()
                       ? PayloadCheck::fromSecretsFile(parser.value(QStringLiteral("secrets")), &error)
                       : std::nullopt;
    if (!payload) {
        std::fprintf(stderr, "tarvo-devserver: %s\n", qPrintable(error));
        return 2;
    }

    DevServer server(*payload, parser.value(QStringLiteral("log")),
                     parser.value(QStringLiteral("static-root")), script);
    // Filled in by registerAccountRoutes and called only once the server has started. It must be
    // set whenever that function returns true, since calling an empty std::function throws.
    std::function<bool()> publishDemoAccount;
    // The routes are registered before the ports open. A failed registration ends with status 2,
    // like a bad option, and nothing is printed here.
    if (!registerAccountRoutes(server.routes(), server, parser, &publishDemoAccount)) {
        return 2;
    }
    if (!registerConfigRoutes(server.routes(), server, parser)) {
        return 2;
    }
    if (!registerAnalyticsRoutes(server, parser)) {
        return 2;
    }
    if (!registerCatalogueRoutes(server.routes(), server, parser)) {
        return 2;
    }
    registerWebPages(server);
    // From here on failures end with status 1, which sets them apart from the setup errors above.
    if (!server.start(static_cast<quint16>(primaryPort), static_cast<quint16>(secondaryPort), &error)) {
        std::fprintf(stderr, "tarvo-devserver: %s\n", qPrintable(error));
        return 1;
    }
    if (!publishDemoAccount()) {
        return 1;
    }
    // Asks the server for its ports instead of printing the options, because a requested 0 is
    // replaced by the port actually picked. The line comes after publishDemoAccount, so whoever
    // waits for it also knows that this step succeeded.
    std::printf("tarvo-devserver listening primary=%u secondary=%u\n", server.primaryPort(),
                server.secondaryPort());
    // Standard output is usually block-buffered when it is a pipe, and exec does not return while
    // the server runs, so without the flush a waiting test might not see the line.
    std::fflush(stdout);
    return app.exec();
}
