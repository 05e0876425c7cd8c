/*
 * Turns the JSON text of a simulator script into a TunnelScript, or rejects it as a whole with one
 * reason. fromEnvironment fetches the text and falls back to the defaults; fromJson refuses
 * unknown keys, then pulls the fields one by one through a Reader. The Reader keeps the first
 * problem while the remaining fields are still read, so the outcome is judged once at the end and
 * a half-filled script never leaves fromJson.
 */
#include "TunnelScript.h"

#include "vpn/tunnelsdk/TunnelSdkLog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSet>
#include <QtGlobal>
#include <cmath>

namespace {

// Longest time a script may give: a day keeps every timer within its range.
constexpr double kLongestSeconds = 86400.0;
// Largest byte count a JSON number carries exactly.
constexpr double kLargestExactCount = 9007199254740992.0;

// Typed access to one JSON object. A getter gives nothing both for an absent key and for a bad
// value, so the caller must ask failed() before it trusts the collected values.
class Reader {
public:
    explicit Reader(const QJsonObject& object)
        : m_object(object) {}

    // An empty text means no problem, so fail() must be given a text that is not empty.
    bool failed() const { return !m_problem.isEmpty(); }
    const QString& problem() const { return m_problem; }

    // The first problem wins: for {"sent":-1,"delay":-1} the reason names delay, because fromJson
    // reads delay before sent.
    void fail(const QString& problem) {
        if (m_problem.isEmpty()) {
            m_problem = problem;
        }
    }

    std::optional<QString> text(const char* key) {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined()) {
            return std::nullopt;
        }
        // A JSON null is not undefined, so "message": null is a fault and not the same as leaving
        // the key out.
        if (!value.isString()) {
            fail(QStringLiteral("\"%1\" must be text").arg(QLatin1String(key)));
            return std::nullopt;
        }
        return value.toString();
    }

    // A whole number in [minimum, maximum].
    std::optional<double> wholeNumber(const char* key, double minimum, double maximum) {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined()) {
            return std::nullopt;
        }
        const double number = value.toDouble(std::nan(""));
        // Both bounds are allowed. 5001.0 passes, while 5001.5 fails because its floor is 5001.
        // The range also keeps the callers' casts to int and quint64 within what those types hold.
        if (!value.isDouble() || std::floor(number) != number || number < minimum || number > maximum) {
            fail(QStringLiteral("\"%1\" must be a whole number from %2 to %3")
                     .arg(QLatin1String(key))
                     .arg(minimum, 0, 'f', 0)
                     .arg(maximum, 0, 'f', 0));
            return std::nullopt;
        }
        return number;
    }

    // Seconds in [minimum, a day], as milliseconds.
    std::optional<std::chrono::milliseconds> seconds(const char* key, double minimum) {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined()) {
            return std::nullopt;
        }
        const double number = value.toDouble(std::nan(""));
        // The negated comparison also turns away NaN, the default used for a value that is not a
        // number.
        if (!value.isDouble() || !(number >= minimum) || number > kLongestSeconds) {
            fail(QStringLiteral("\"%1\" must be seconds from %2 to %3")
                     .arg(QLatin1String(key))
                     .arg(minimum)
                     .arg(kLongestSeconds, 0, 'f', 0));
            return std::nullopt;
        }
        // Rounds to the nearest millisecond: 0.5 becomes 500, and 0.0004 becomes 0 where the
        // minimum allows it.
        return std::chrono::milliseconds(qRound64(number * 1000.0));
    }

private:
    QJsonObject m_object;
    QString m_problem;
};

// Gives nothing in two cases: for null, which is a valid script asking for a failed look-up, and
// for a bad value, which is also recorded in reader.
std::optional<TunnelLocation> readLocation(const QJsonValue& value, Reader& reader) {
    if (value.isNull()) {
        return std::nullopt;
    }
    if (!value.isObject()) {
        reader.fail(QStringLiteral("\"location\" must be an object or null"));
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    // Checked before the fields are read, so a misspelt key is reported instead of quietly leaving
    // its field out.
    for (const QString& key : object.keys()) {
        if (key != QLatin1String("ip") && key != QLatin1String("country") && key != QLatin1String("slug")) {
            reader.fail(QStringLiteral("unknown key \"location.%1\"").arg(key));
            return std::nullopt;
        }
    }
    // A second Reader for the inner object; its problem is passed to the outer one with a prefix,
    // for example: location: "ip" must be text.
    Reader fields(object);
    const std::optional<QString> ip = fields.text("ip");
    const std::optional<QString> name = fields.text("country");
    const std::optional<QString> slug = fields.text("slug");
    if (fields.failed()) {
        reader.fail(QStringLiteral("location: ") + fields.problem());
        return std::nullopt;
    }
    TunnelLocation location;
    location.ip = ip;
    // One of the two is enough for a country; the other is then empty. The slug comes first in the
    // constructor, the name second. An empty object still yields a location, unlike null.
    if (name || slug) {
        location.country = TunnelCountry(slug.value_or(QString()), name.value_or(QString()));
    }
    return location;
}

} // namespace

// Also the initial value of the location member, so a script without the "location" key connects
// from here.
TunnelLocation TunnelScript::defaultLocation() {
    TunnelLocation location;
    location.ip = QStringLiteral("203.0.113.10");
    location.country = TunnelCountry(QStringLiteral("nl"), QStringLiteral("Netherlands"));
    return location;
}

// On success problem is left as it was, so the caller goes by the returned value and not by the
// text.
std::optional<TunnelScript> TunnelScript::fromJson(const QByteArray& text, QString* problem) {
    const auto reject = [problem](const QString& reason) -> std::optional<TunnelScript> {
        if (problem) {
            *problem = reason;
        }
        return std::nullopt;
    };

    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return reject(parseError.errorString());
    }
    // An array such as [1] parses without error but has no keys to read.
    if (!document.isObject()) {
        return reject(QStringLiteral("not a JSON object"));
    }
    const QJsonObject object = document.object();
    // A new key must be added here as well as read below; otherwise it is rejected before its
    // reader runs.
    static const QSet<QString> known{QStringLiteral("dial"),
                                     QStringLiteral("code"),
                                     QStringLiteral("message"),
                                     QStringLiteral("delay"),
                                     QStringLiteral("redials"),
                                     QStringLiteral("dropAfter"),
                                     QStringLiteral("noInternetAfter"),
                                     QStringLiteral("interval"),
                                     QStringLiteral("received"),
                                     QStringLiteral("sent"),
                                     QStringLiteral("location"),
                                     QStringLiteral("trafficThread")};
    for (const QString& key : object.keys()) {
        if (!known.contains(key)) {
            return reject(QStringLiteral("unknown key \"%1\"").arg(key));
        }
    }

    // Starts with every default in place; the steps below overwrite a field only when its key gave
    // a valid value.
    TunnelScript script;
    Reader reader(object);
    if (const auto dial = reader.text("dial")) {
        if (*dial == QLatin1String("connect")) {
            script.dialOutcome = DialOutcome::Connect;
        } else if (*dial == QLatin1String("error")) {
            script.dialOutcome = DialOutcome::DialError;
        } else if (*dial == QLatin1String("refuse")) {
            script.dialOutcome = DialOutcome::Refuse;
        } else {
            reader.fail(QStringLiteral("\"dial\" must be \"connect\", \"error\" or \"refuse\""));
        }
    }
    // The limits are those of a 32-bit int, so the cast keeps the value.
    if (const auto code = reader.wholeNumber("code", -2147483648.0, 2147483647.0)) {
        script.errorCode = static_cast<int>(*code);
    }
    if (const auto message = reader.text("message")) {
        script.errorMessage = *message;
    }
    if (const auto delay = reader.seconds("delay", 0.0)) {
        script.dialDelay = *delay;
    }
    if (const auto redials = reader.wholeNumber("redials", 0.0, 100.0)) {
        script.redials = static_cast<int>(*redials);
    }
    if (const auto dropAfter = reader.seconds("dropAfter", 0.0)) {
        script.dropAfter = *dropAfter;
    }
    if (const auto noInternetAfter = reader.seconds("noInternetAfter", 0.0)) {
        script.noInternetAfter = *noInternetAfter;
    }
    // The minimum of 0.001 comes out as 1 ms. An interval of 0 would make the repeating traffic
    // timer fire on every pass of the event loop.
    if (const auto interval = reader.seconds("interval", 0.001)) {
        script.trafficInterval = *interval;
    }
    if (const auto received = reader.wholeNumber("received", 0.0, kLargestExactCount)) {
        script.receivedPerTick = static_cast<quint64>(*received);
    }
    if (const auto sent = reader.wholeNumber("sent", 0.0, kLargestExactCount)) {
        script.sentPerTick = static_cast<quint64>(*sent);
    }
    // Asks for the key itself because null has a meaning here: an absent key keeps the default
    // location, while null clears it.
    if (object.contains(QLatin1String("location"))) {
        script.location = readLocation(object.value(QLatin1String("location")), reader);
    }
    if (const auto thread = reader.text("trafficThread")) {
        if (*thread == QLatin1String("worker")) {
            script.trafficFromWorkerThread = true;
        } else if (*thread == QLatin1String("main")) {
            script.trafficFromWorkerThread = false;
        } else {
            reader.fail(QStringLiteral("\"trafficThread\" must be \"worker\" or \"main\""));
        }
    }
    // Must stay after the last read, since the readers above record a problem without leaving the
    // function.
    if (reader.failed()) {
        return reject(reader.problem());
    }
    return script;
}

TunnelScript TunnelScript::fromEnvironment() {
    const QByteArray text = qgetenv(kEnvironmentVariable);
    // A variable holding just blanks counts as unset, so it gives no debug line about a parse
    // error.
    if (text.trimmed().isEmpty()) {
        return TunnelScript();
    }
    QString problem;
    if (const std::optional<TunnelScript> script = fromJson(text, &problem)) {
        return *script;
    }
    qCDebug(lcTunnelSdk, "TunnelSDK: %s is not used (%s); the tunnel follows the default script",
            kEnvironmentVariable, qPrintable(problem));
    return TunnelScript();
}
