/*
 * Keeps owner and item pairs in the user defaults as a list of maps. Each change reads the whole
 * list with all(), edits that copy and hands it to store(), and only when the edit altered
 * something.
 */
#include "PendingCredentialRemovals.h"

#include "DefaultsKeys.h"

#include <QVariantList>
#include <QVariantMap>
#include <functional>

namespace PendingCredentialRemovals {

namespace {

const QString kOwner = QStringLiteral("owner");
const QString kItem = QStringLiteral("item");

void store(const QList<Removal>& removals, UserDefaults& defaults) {
    // An emptied list removes the key instead of leaving an empty list stored.
    if (removals.isEmpty()) {
        DefaultsKeys::pendingCredentialRemovals.remove(defaults);
        return;
    }
    QVariantList list;
    for (const Removal& removal : removals) {
        list.append(QVariantMap{{kOwner, removal.owner}, {kItem, removal.item}});
    }
    defaults.set(DefaultsKeys::pendingCredentialRemovals.name(), list);
}

void dropWhere(const std::function<bool(const Removal&)>& matches, UserDefaults& defaults) {
    QList<Removal> removals = all(defaults);
    if (removals.removeIf(matches) > 0) {
        store(removals, defaults);
    }
}

} // namespace

QList<Removal> all(const UserDefaults& defaults) {
    QList<Removal> removals;
    const QVariant stored = DefaultsKeys::pendingCredentialRemovals.object(defaults);
    // A missing value, or one that is not a list, reads as no removals.
    if (stored.typeId() != QMetaType::QVariantList) {
        return removals;
    }
    for (const QVariant& entry : stored.toList()) {
        const QVariantMap fields = entry.toMap();
        const QVariant owner = fields.value(kOwner);
        const QVariant item = fields.value(kItem);
        // An entry without both strings is skipped. As changes write back what all() returned, the
        // next one also erases such an entry from the defaults.
        if (owner.typeId() == QMetaType::QString && item.typeId() == QMetaType::QString) {
            removals.append(Removal{owner.toString(), item.toString()});
        }
    }
    return removals;
}

void add(const Removal& removal, UserDefaults& defaults) {
    QList<Removal> removals = all(defaults);
    // Keeps the pairs unique: adding a recorded pair again writes nothing.
    if (!removals.contains(removal)) {
        removals.append(removal);
        store(removals, defaults);
    }
}

void drop(const Removal& removal, UserDefaults& defaults) {
    dropWhere([&removal](const Removal& recorded) { return recorded == removal; }, defaults);
}

// With (a, x), (b, x) and (a, y) recorded, dropping item x leaves only (a, y).
void dropEveryOwner(const QString& item, UserDefaults& defaults) {
    dropWhere([&item](const Removal& recorded) { return recorded.item == item; }, defaults);
}

} // namespace PendingCredentialRemovals
