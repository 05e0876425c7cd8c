#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>

// Request dates and signatures, and small readers shared by the request models and managers.
class Misc {
public:
    Misc() = delete;

    // Local time as "yyyy-MM-dd hh:mm:ss" (12-hour clock, no marker: the back end's format).
    static QString currentDateTime();
    static QString dateTimeText(const QDateTime& local);

    // MD5 hex of the date text followed by the signature salt.
    static QString requestSignature(const QString& dateTime);
    // MD5 hex of the date text, the UNI_SPE salt and "1".
    static QString peSignature(const QString& dateTime);
    // MD5 hex of the client id (its low 32 bits as a signed decimal) followed by the signature salt.
    static QString clientToken(qint64 clientId);

    // Local time as "dd-MM-yy hh:mm:ss", the analytics service's format.
    static QString analyticsDateTime();
    static QString analyticsDateTimeText(const QDateTime& local);

    // The current local time in the given date pattern.
    static QString currentDate(const QString& format);

    // Reads a reminder text "yyyy-MM-dd HH:mm:ss" written in UTC; nothing when it does not match.
    static std::optional<QDateTime> utcDate(const QString& text);

    // The JSON object of the text; nothing for other JSON (no line written) or malformed text
    // (the parser's message written as one line to standard output).
    static std::optional<QVariantMap> convertToDictionary(const QString& text);

    // 32 lower-case hex digits of the MD5 digest of the bytes.
    static QString md5Hex(const QByteArray& bytes);

    static const QString& signatureSalt();
    static const QString& peSalt();
};
