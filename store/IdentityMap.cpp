/*
 * Keeps one hash per entity, picked by model index, from row key to a weak reference, so a lookup
 * yields an object only while someone still holds it. insert takes the index and the key from the
 * object itself, so both must be final before the call. remove identifies its entry by raw
 * address, which still works once the weak reference has expired.
 */
#include "IdentityMap.h"

#include "ManagedObject.h"

IdentityMap::IdentityMap(int entityCount)
    : m_entities(size_t(entityCount)) {}

std::shared_ptr<ManagedObject> IdentityMap::find(int entity, qint64 rowKey) const {
    const QHash<qint64, Entry>& rows = m_entities[size_t(entity)];
    const auto found = rows.constFind(rowKey);
    // Null covers both a row without an entry and an entry whose object has expired.
    return found == rows.constEnd() ? nullptr : found->weak.lock();
}

void IdentityMap::insert(const std::shared_ptr<ManagedObject>& object) {
    m_entities[size_t(object->entity().modelIndex())].insert(object->rowKey(), Entry{object.get(), object});
}

void IdentityMap::remove(const ManagedObject& object) {
    QHash<qint64, Entry>& rows = m_entities[size_t(object.entity().modelIndex())];
    const auto found = rows.find(object.rowKey());
    // insert replaces an entry with the same key, so a newer object may own it by now; that entry
    // must stay.
    if (found != rows.end() && found->object == &object) {
        rows.erase(found);
    }
}

void IdentityMap::squeeze() {
    for (QHash<qint64, Entry>& rows : m_entities) {
        rows.squeeze();
    }
}

std::vector<std::shared_ptr<ManagedObject>> IdentityMap::liveObjects() const {
    std::vector<std::shared_ptr<ManagedObject>> objects;
    for (int entity = 0; entity < int(m_entities.size()); ++entity) {
        std::vector<std::shared_ptr<ManagedObject>> live = liveObjects(entity);
        objects.insert(objects.end(), live.begin(), live.end());
    }
    return objects;
}

std::vector<std::shared_ptr<ManagedObject>> IdentityMap::liveObjects(int entity) const {
    std::vector<std::shared_ptr<ManagedObject>> objects;
    for (const Entry& entry : m_entities[size_t(entity)]) {
        if (auto object = entry.weak.lock()) {
            objects.push_back(std::move(object));
        }
    }
    return objects;
}
