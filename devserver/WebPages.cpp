/*
 * Registers fixed HTML pages with the server; each handler builds its page when called, through
 * one shared frame.
 */
#include "WebPages.h"

#include "DevServer.h"

namespace {

// The title fills both the head and the heading. Title and body go in unescaped, so they must
// already be valid HTML. One arg call fills both places, so a "%2" inside the title would stay as
// plain text.
ApiReply page(const char* title, const char* body) {
    const QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                                        "<style>body{font-family:sans-serif;margin:32px;color:#333}"
                                        "h1{color:#2393e2;font-size:24px}li{margin:6px 0}</style></head>"
                                        "<body><h1>%1</h1>%2</body></html>")
                             .arg(QString::fromUtf8(title), QString::fromUtf8(body));
    return ApiReply{200, html.toUtf8(), QByteArrayLiteral("text/html; charset=utf-8")};
}

} // namespace

void registerWebPages(DevServer& server) {
    // The handlers capture nothing, so they stay usable after registerWebPages has returned.
    server.addPage(QStringLiteral("/web/security_tools_app/"), [] {
        return page("Security tools",
                    "<p>Keep your devices safe beyond the VPN tunnel.</p>"
                    "<ul><li>Leak test: check that your address and DNS stay private.</li>"
                    "<li>Password check: see whether a password has appeared in a breach.</li>"
                    "<li>Safe browsing: block known harmful sites.</li></ul>");
    });
    server.addPage(QStringLiteral("/web/lookout-app"), [] {
        return page("Mobile security",
                    "<p>Our partner's app protects your phone from harmful apps and links.</p>");
    });
    server.addPage(QStringLiteral("/web/review"), [] {
        return page("Rate Tarvo", "<p>Thank you for taking the time to review Tarvo.</p>");
    });
}
