#pragma once

#include "EntityDescription.h"

#include <vector>

// The object model: every entity of the store with its attributes and relationships. The catalogue's
// model is compiled in; its version is kept in the store file (PRAGMA user_version).
class ObjectModel {
public:
    // Raise with every change of the catalogue's entities, attributes or relationships, and with
    // every change of how the stored keys are made (the gate, NameOrder::sortKey,
    // ComposedForm::searchKey): the store records the version, and a store recorded at an older one
    // has its keys made again once, when it is opened (SchemaMigration).
    // 2: the sort keys of the sorted names; 3: the search keys of the searched names.
    static constexpr int catalogueVersion = 3;

    // The catalogue's 23 entities.
    static const ObjectModel& catalogue();

    ObjectModel(int version, std::vector<EntityDescription> entities);
    // References point into the entity list, so a model stays where it was made.
    ObjectModel(const ObjectModel&) = delete;
    ObjectModel& operator=(const ObjectModel&) = delete;

    int version() const { return m_version; }
    const std::vector<EntityDescription>& entities() const { return m_entities; }
    const EntityDescription* entity(QStringView name) const;

    // A relationship of some entity whose destination is a given entity.
    struct Reference {
        const EntityDescription* source;
        int relationship;
    };
    // Every relationship that points at the entity (used to nullify references to a deleted row).
    const std::vector<Reference>& referencesTo(const EntityDescription& entity) const {
        return m_references[size_t(entity.modelIndex())];
    }

private:
    int m_version;
    std::vector<EntityDescription> m_entities;
    std::vector<std::vector<Reference>> m_references;
};
