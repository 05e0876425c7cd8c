/*
 * Formats dates through DateText, hashes texts into MD5 signatures and parses JSON objects, with
 * no state but two salts taken from Config on first use. Signatures are made from the date text
 * the caller passes, never from the clock, so the same text gives the same signature.
 */
#include "Misc.h"

#include "Config.h"
#include "DateText.h"
#include "api/ApiLog.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

QString Misc::currentDateTime() {
    return dateTimeText(QDateTime::currentDateTime());
}

QString Misc::dateTimeText(const QDateTime& local) {
    return DateText::format(local, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString Misc::md5Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// The salt is read once, on the first call, and kept until the program ends; a later change in
// Config would not be seen. The returned reference stays valid meanwhile.
const QString& Misc::signatureSalt() {
    static const QString salt = Config::signatureSalt();
    return salt;
}

const QString& Misc::peSalt() {
    static const QString salt = Config::uniSpe();
    return salt;
}

QString Misc::requestSignature(const QString& dateTime) {
    return md5Hex((dateTime + signatureSalt()).toUtf8());
}

QString Misc::peSignature(const QString& dateTime) {
    return md5Hex((dateTime + peSalt() + QLatin1Char('1')).toUtf8());
}

QString Misc::clientToken(qint64 clientId) {
    // "%d" of a 64-bit id prints its low 32 bits as a signed number; the back end expects exactly that.
    const auto low = static_cast<qint32>(static_cast<quint32>(static_cast<quint64>(clientId) & 0xffffffffu));
    // For example, id 4294967297 is hashed as "1" and 4294967295 as "-1", each followed by the
    // salt.
    return md5Hex((QString::number(low) + signatureSalt()).toUtf8());
}

QString Misc::analyticsDateTime() {
    return analyticsDateTimeText(QDateTime::currentDateTime());
}

QString Misc::analyticsDateTimeText(const QDateTime& local) {
    return DateText::format(local, QStringLiteral("dd-MM-yy hh:mm:ss"));
}

QString Misc::currentDate(const QString& format) {
    return DateText::format(QDateTime::currentDateTime(), format);
}

std::optional<QDateTime> Misc::utcDate(const QString& text) {
    return DateText::parseUtc(text);
}

std::optional<QVariantMap> Misc::convertToDictionary(const QString& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qCDebug(lcApi).noquote() << error.errorString();
        return std::nullopt;
    }
    // Valid JSON such as "[1]" gets here without a parse error, yet has no keys to return.
    if (!document.isObject()) {
        return std::nullopt;
    }
    return document.object().toVariantMap();
}
