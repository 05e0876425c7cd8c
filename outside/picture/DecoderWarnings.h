#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

// The warnings of the image library's decoders reach the log at most once per picture. A decoder
// warns once per problem it meets (the PNG library once for each repeated chunk, say), so a picture
// of a megabyte could write tens of thousands of lines. While a picture decodes on a thread (a
// `Picture` lives there), that thread's messages are held: the first is kept and the others are
// counted, and when the picture ends one line is written, the first message with the count of the
// others. Messages of other threads, and of that thread between pictures, pass as they come.
//
// Qt has one message handler for the whole program, which this filter stands in front of: install()
// puts it before the handler in place, which every line then reaches, and leaves it there. Nothing
// is ever put back, so a handler installed later is never undone; one installed later in its place
// sees every message as it comes, until install() runs again. Messages are never held across
// threads, so no lock is taken while one is written.
class DecoderWarnings {
public:
    // Puts the filter before the message handler in place, unless it is already there. Call it on
    // the thread that installs handlers (the main thread), before pictures are decoded.
    static void install();

    // While it lives, the messages of its thread are held for its picture, and at its end the one
    // line is written. Made and ended on the thread that decodes; a picture within another one (a
    // decoder that reads a nested picture) adds its line to the outer one's.
    class Picture {
    public:
        Picture();
        ~Picture();
        Picture(const Picture&) = delete;
        Picture& operator=(const Picture&) = delete;

        // Takes a message of this thread: the first is kept whole, the rest are counted.
        void hold(QtMsgType type, const QMessageLogContext& context, const QString& message);

    private:
        Picture* m_outer;
        QtMsgType m_type = QtWarningMsg;
        std::optional<QByteArray> m_file;
        int m_line = 0;
        std::optional<QByteArray> m_function;
        std::optional<QByteArray> m_category;
        QString m_first;
        qint64 m_count = 0;
    };
};
