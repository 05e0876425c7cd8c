#pragma once

#include "UserDefaults.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

// The keyring removals that did not happen yet, kept in the defaults so that they outlive the run:
// a removal is recorded when it is asked for and forgotten once the keyring has no such item, so a
// removal the keyring refused, or that a quit cut short, is still due at the next launch. Each names
// the item and the account it was stored for (its owner); neither is secret.
namespace PendingCredentialRemovals {

struct Removal {
    QString owner;
    QString item;
    bool operator==(const Removal&) const = default;
};

inline size_t qHash(const Removal& removal, size_t seed = 0) {
    return qHashMulti(seed, removal.owner, removal.item);
}

// The recorded removals, in the order they were asked for; entries that are not a dictionary of
// two texts are left out.
QList<Removal> all(const UserDefaults& defaults = UserDefaults::standard());
// Records the removal, once however often it is asked for.
void add(const Removal& removal, UserDefaults& defaults = UserDefaults::standard());
// Forgets the removal; an item removed for every owner forgets every removal of that item.
void drop(const Removal& removal, UserDefaults& defaults = UserDefaults::standard());
void dropEveryOwner(const QString& item, UserDefaults& defaults = UserDefaults::standard());

} // namespace PendingCredentialRemovals
