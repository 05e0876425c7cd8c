/*
 * Turns control messages into port scripts and swaps them in as a whole. Script::apply passes each
 * port's object to PortScript::fromJson and gathers the results in a copy, so one bad port leaves
 * both as they were. The error text is written only on failure.
 */
#include "Script.h"

std::optional<PortScript> PortScript::fromJson(const QJsonObject& object, QString* error) {
    PortScript script;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString& key = it.key();
        const QJsonValue value = it.value();
        if (key == QLatin1String("down") && value.isBool()) {
            script.down = value.toBool();
        } else if (key == QLatin1String("status") && value.isDouble()) {
            // toInt gives 0 for a number that is not whole, so 503.5 means the route's own status.
            script.status = value.toInt();
        } else if (key == QLatin1String("body") && value.isString()) {
            script.body = value.toString().toUtf8();
        } else if (key == QLatin1String("contentType") && value.isString()) {
            script.contentType = value.toString().toUtf8();
        } else if (key == QLatin1String("delayMs") && value.isDouble()) {
            script.delayMs = value.toInt();
        } else {
            *error = QStringLiteral("unknown script member or wrong type: ") + key;
            return std::nullopt;
        }
    }
    return script;
}

bool Script::apply(const QJsonObject& control, QString* error) {
    Script next = *this;
    for (auto it = control.begin(); it != control.end(); ++it) {
        const bool isPrimary = it.key() == QLatin1String("primary");
        if ((!isPrimary && it.key() != QLatin1String("secondary")) || !it.value().isObject()) {
            *error = QStringLiteral("expected \"primary\" or \"secondary\" objects, got: ") + it.key();
            return false;
        }
        const auto port = PortScript::fromJson(it.value().toObject(), error);
        if (!port) {
            return false;
        }
        // The whole PortScript is replaced: after {"delayMs": 500}, a later {"status": 503} puts
        // the delay back to 0.
        next.forPort(isPrimary) = *port;
    }
    *this = next;
    return true;
}
