/*
 * Writes Qt's log messages to standard error once installMessageHandler() has made writeLine() the
 * process-wide handler.
 */
#include "Logging.h"

#include <cstdio>

Q_LOGGING_CATEGORY(lcPlatform, "tarvo.platform")

namespace {

void writeLine(QtMsgType, const QMessageLogContext& context, const QString& message) {
    const QByteArray text = message.toUtf8();
    // Plain qDebug() messages carry the category "default" and are printed without a prefix.
    if (context.category && qstrcmp(context.category, "default") != 0) {
        std::fprintf(stderr, "%s: %s\n", context.category, text.constData());
    } else {
        std::fprintf(stderr, "%s\n", text.constData());
    }
    std::fflush(stderr);
}

} // namespace

namespace Logging {

void installMessageHandler() {
    qInstallMessageHandler(writeLine);
}

} // namespace Logging
