/*
 * Hands a usage event to a replaceable sink after two checks: its name must be in the stored
 * allow-list, and its property values must be of plain kinds. The list is read from the defaults
 * store on each call, so a changed list applies from the next event on.
 */
#include "MixpanelManager.h"

#include "app/platform/UserDefaults.h"

#include <QStringList>
#include <cstdio>
#include <optional>

namespace {

const QString kAllowListKey = QStringLiteral("mixpanel_events");

void debugSink(const QString& event, const QVariantMap& properties) {
    Q_UNUSED(properties); // may hold an e-mail address or a user name: never written out
    std::printf("Analytics event: %s\n", qPrintable(event));
    std::fflush(stdout);
}

// Matches the exact type id and converts nothing: a date, a list, a nested map or an invalid
// QVariant is refused even where Qt could turn it into text.
bool isClientValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

MixpanelManager::MixpanelManager()
    : m_sink(debugSink) {}

MixpanelManager& MixpanelManager::shared() {
    static MixpanelManager instance;
    return instance;
}

void MixpanelManager::setSink(Sink sink) {
    // track() calls m_sink without a check, and calling an empty std::function throws, so the
    // member must hold a callable at all times.
    m_sink = sink ? std::move(sink) : Sink(debugSink);
}

bool MixpanelManager::isEventEnabled(const QString& event) const {
    const QVariant stored = UserDefaults::standard().object(kAllowListKey);
    if (stored.typeId() == QMetaType::QStringList) {
        return stored.toStringList().contains(event);
    }
    if (stored.typeId() != QMetaType::QVariantList) {
        return false;
    }
    const QVariantList list = stored.toList();
    // The loop goes on after a match because a later item can still void the list: with "a"
    // followed by the number 5, even "a" is not enabled.
    bool found = false;
    for (const QVariant& item : list) {
        if (item.typeId() != QMetaType::QString) {
            return false; // not a list of texts: counts as an empty list
        }
        found = found || item.toString() == event;
    }
    return found;
}

std::optional<QVariantMap> MixpanelManager::clientProperties(const QVariantMap& properties) {
    for (const QVariant& value : properties) {
        if (!isClientValue(value)) {
            return std::nullopt;
        }
    }
    return properties;
}

void MixpanelManager::track(const QString& event, const QVariantMap& properties) {
    if (!isEventEnabled(event)) {
        return;
    }
    // The signed-in user's identity and the common properties join here with the analytics client.
    m_sink(event, clientProperties(properties).value_or(QVariantMap()));
}
