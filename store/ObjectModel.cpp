/*
 * Builds the fixed description of the store's entities and relationships, and answers look-ups of
 * an entity by name. The shared model is made on first use: each entity class describes itself,
 * and the constructor numbers the descriptions, resolves their relationships by name, checks that
 * inverses mirror each other and records for each entity which relationships point at it. A model
 * that fails these checks ends in fatalError while it is being built, so a mistake in a
 * description shows at the first call of catalogue().
 */
#include "ObjectModel.h"

#include "platform/FatalError.h"
#include "store/entities/Advance_Feature_Failovers.h"
#include "store/entities/Advance_Features.h"
#include "store/entities/Channels.h"
#include "store/entities/Cities.h"
#include "store/entities/City_Failovers.h"
#include "store/entities/City_Protocols.h"
#include "store/entities/Countries.h"
#include "store/entities/Country_Advance_Feature.h"
#include "store/entities/Country_Channels.h"
#include "store/entities/Country_Failovers.h"
#include "store/entities/Country_Protocols.h"
#include "store/entities/Country_Purposes.h"
#include "store/entities/Data_Centers.h"
#include "store/entities/External_Links.h"
#include "store/entities/Failovers.h"
#include "store/entities/HelpContent.h"
#include "store/entities/Protocol_Failovers.h"
#include "store/entities/Protocols.h"
#include "store/entities/Proxy_Channel.h"
#include "store/entities/Proxy_Channel_Failover.h"
#include "store/entities/Proxy_Channel_Failover_Relation.h"
#include "store/entities/Purpose_Failovers.h"
#include "store/entities/Purposes.h"

// The first call builds the model and later calls return the same one; C++ makes the
// initialisation of a local static safe when threads race to it. The order of the list decides
// each entity's model index: Countries gets 0, Cities 1, Data_Centers 2, so moving an entry
// renumbers those around it.
const ObjectModel& ObjectModel::catalogue() {
    // Never destroyed: rows, contexts and descriptions refer to it, and some of those may be released
    // during static destruction, in any order.
    static const ObjectModel* const model =
        new ObjectModel(catalogueVersion, {
                                              Countries::describe(),
                                              Cities::describe(),
                                              Data_Centers::describe(),
                                              Protocols::describe(),
                                              Purposes::describe(),
                                              Channels::describe(),
                                              Advance_Features::describe(),
                                              Proxy_Channel::describe(),
                                              Failovers::describe(),
                                              Proxy_Channel_Failover::describe(),
                                              HelpContent::describe(),
                                              External_Links::describe(),
                                              Country_Purposes::describe(),
                                              Country_Protocols::describe(),
                                              City_Protocols::describe(),
                                              Country_Channels::describe(),
                                              Country_Advance_Feature::describe(),
                                              Advance_Feature_Failovers::describe(),
                                              Country_Failovers::describe(),
                                              City_Failovers::describe(),
                                              Protocol_Failovers::describe(),
                                              Purpose_Failovers::describe(),
                                              Proxy_Channel_Failover_Relation::describe(),
                                          });
    return *model;
}

// m_references takes its size from m_entities, because the parameter is already moved from;
// m_entities must therefore stay declared before it in the class.
ObjectModel::ObjectModel(int version, std::vector<EntityDescription> entities)
    : m_version(version)
    , m_entities(std::move(entities))
    , m_references(m_entities.size()) {
    // Every index is set before any relationship is looked at, since a relationship may point at
    // an entity further down the list and its index is used below to file the reference.
    for (size_t i = 0; i < m_entities.size(); ++i) {
        m_entities[i].m_modelIndex = int(i);
    }
    // A relationship to an entity the model lacks, or an inverse that does not mirror, is a programming
    // fault. Inverses pair a to-one with a to-many relationship; the context keeps the two sides in step.
    for (const EntityDescription& source : m_entities) {
        for (const RelationshipDescription& relationship : source.relationships()) {
            const EntityDescription* destination = entity(relationship.destination);
            if (!destination) {
                fatalError(QStringLiteral("%1.%2 points at the unknown entity %3")
                               .arg(source.name(), relationship.name, relationship.destination));
            }
            // An empty inverse means a one-way relationship, which skips the mirror check but is
            // still recorded as a reference.
            if (!relationship.inverse.isEmpty()) {
                const int inverse = destination->relationshipIndex(relationship.inverse);
                // If A.x is to-many to B with inverse y, then B.y must exist, name x as its
                // inverse, point back at A and be to-one. A relationship naming itself as its
                // inverse fails, as both sides are then equally to-many.
                if (inverse < 0 ||
                    destination->relationships()[size_t(inverse)].inverse != relationship.name ||
                    destination->relationships()[size_t(inverse)].destination != source.name() ||
                    destination->relationships()[size_t(inverse)].toMany == relationship.toMany) {
                    fatalError(QStringLiteral("%1.%2 has no matching inverse")
                                   .arg(source.name(), relationship.name));
                }
            }
            // Filed under the entity pointed at, not the one that owns the relationship. The
            // stored pointer is to an element of m_entities, so that vector must not grow or be
            // reordered afterwards.
            m_references[size_t(destination->modelIndex())].push_back({&source, relationship.index});
        }
    }
}

// Compares names exactly, case included, one after the other; with a duplicate name the first
// entry wins. An unknown name gives null, which callers must check.
const EntityDescription* ObjectModel::entity(QStringView name) const {
    for (const EntityDescription& description : m_entities) {
        if (description.name() == name) {
            return &description;
        }
    }
    return nullptr;
}
