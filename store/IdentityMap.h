#pragma once

#include <QHash>
#include <memory>
#include <vector>

class ManagedObject;

// The live row objects of a context, one per row: entity (by model index) and row key to object.
// Entries are weak, so an object that nobody holds goes away and its entry with it.
class IdentityMap {
public:
    explicit IdentityMap(int entityCount);

    std::shared_ptr<ManagedObject> find(int entity, qint64 rowKey) const;
    void insert(const std::shared_ptr<ManagedObject>& object);
    // Forgets the object's entry (and only when the entry is that object).
    void remove(const ManagedObject& object);

    std::vector<std::shared_ptr<ManagedObject>> liveObjects() const;
    std::vector<std::shared_ptr<ManagedObject>> liveObjects(int entity) const;

    // Sizes the tables to the objects still live (after many have gone, e.g. at the end of an import).
    void squeeze();

private:
    struct Entry {
        const ManagedObject* object;
        std::weak_ptr<ManagedObject> weak;
    };
    std::vector<QHash<qint64, Entry>> m_entities;
};
