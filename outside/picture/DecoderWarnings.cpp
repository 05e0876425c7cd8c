#include "DecoderWarnings.h"

#include <atomic>
#include <mutex>

namespace {

// The handler the filter found in place, where every line goes on.
std::atomic<QtMessageHandler> decoderWarningsNext{nullptr};
// The picture decoding on this thread, if any.
thread_local DecoderWarnings::Picture* decoderWarningsPicture = nullptr;
// Set while this thread hands a message on: a handler beneath that hands it back to the one it
// replaced (this filter, installed again above it) would otherwise send it round for ever.
thread_local bool decoderWarningsPassing = false;

void passOn(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QtMessageHandler next = decoderWarningsNext.load();
    if (decoderWarningsPassing || !next) {
        // Called from within a handler, Qt writes the line to standard error itself.
        qt_message_output(type, context, message);
        return;
    }
    decoderWarningsPassing = true;
    next(type, context, message);
    decoderWarningsPassing = false;
}

void filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (DecoderWarnings::Picture* picture = decoderWarningsPicture; picture && type != QtFatalMsg) {
        picture->hold(type, context, message);
        return;
    }
    passOn(type, context, message);
}

std::optional<QByteArray> copied(const char* text) {
    return text ? std::optional<QByteArray>(QByteArray(text)) : std::nullopt;
}

const char* pointed(const std::optional<QByteArray>& text) {
    return text ? text->constData() : nullptr;
}

} // namespace

void DecoderWarnings::install() {
    static std::mutex installing;
    const std::lock_guard lock(installing);
    const QtMessageHandler found = qInstallMessageHandler(&filter);
    if (found != &filter) {
        decoderWarningsNext.store(found);
    }
}

DecoderWarnings::Picture::Picture()
    : m_outer(decoderWarningsPicture) {
    decoderWarningsPicture = this;
}

DecoderWarnings::Picture::~Picture() {
    decoderWarningsPicture = m_outer;
    if (m_count == 0) {
        return;
    }
    QString line = m_first;
    if (m_count > 1) {
        line += QStringLiteral(" (and %1 more while the picture decoded)").arg(m_count - 1);
    }
    const QMessageLogContext context(pointed(m_file), m_line, pointed(m_function), pointed(m_category));
    // Through the handler in place, as any line: to the outer picture's line when there is one.
    qt_message_output(m_type, context, line);
}

void DecoderWarnings::Picture::hold(QtMsgType type, const QMessageLogContext& context,
                                    const QString& message) {
    if (m_count++ > 0) {
        return;
    }
    m_type = type;
    m_file = copied(context.file);
    m_line = context.line;
    m_function = copied(context.function);
    m_category = copied(context.category);
    m_first = message;
}
