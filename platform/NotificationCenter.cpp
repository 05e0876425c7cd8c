/*
 * Keeps observers in a vector in the order they were added and calls the matching ones directly
 * from post(). Each entry has a unique id and a guarded pointer to its owner; m_watched holds one
 * destroyed connection per owner, which purges that owner's entries through forget().
 */
#include "NotificationCenter.h"

#include <algorithm>

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(QObject* owner, const QString& name, Handler handler) {
    if (!owner || !handler) {
        return;
    }
    m_entries.push_back(Entry{m_nextId++, owner, name, std::move(handler)});
    // One connection serves all of an owner's entries. It stays when removeObserver() drops a
    // single name, even the owner's last.
    if (!m_watched.contains(owner)) {
        m_watched.insert(owner, connect(owner, &QObject::destroyed, this, [this, owner] { forget(owner); }));
    }
}

void NotificationCenter::removeObserver(QObject* owner, const QString& name) {
    if (name.isEmpty()) {
        forget(owner);
        return;
    }
    std::erase_if(m_entries, [&](const Entry& e) { return e.owner == owner && e.name == name; });
}

void NotificationCenter::forget(QObject* owner) {
    // QPointers are cleared before destroyed is emitted, so a dying owner's entries match by
    // isNull(); the comparison serves removal while the owner lives.
    std::erase_if(m_entries, [&](const Entry& e) { return e.owner.isNull() || e.owner == owner; });
    if (auto it = m_watched.find(owner); it != m_watched.end()) {
        disconnect(*it);
        m_watched.erase(it);
    }
}

void NotificationCenter::post(const QString& name, const QVariant& object, const QVariantMap& userInfo) {
    const Notification notification{name, object, userInfo};
    // Handlers may add or remove observers while we deliver: walk a snapshot of the ids and look each up.
    std::vector<quint64> ids;
    for (const Entry& e : m_entries) {
        if (e.name == name) {
            ids.push_back(e.id);
        }
    }
    // If the first handler removes the second observer, that id is no longer found and is skipped.
    // An observer added meanwhile is not in ids and first hears the next post.
    for (quint64 id : ids) {
        auto it =
            std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry& e) { return e.id == id; });
        if (it == m_entries.end() || it->owner.isNull()) {
            continue;
        }
        Handler handler = it->handler; // the entry may be erased by the handler itself
        handler(notification);
    }
}

int NotificationCenter::observerCount(const QString& name) const {
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return e.name == name && !e.owner.isNull();
    }));
}
