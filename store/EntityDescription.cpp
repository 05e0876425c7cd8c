/*
 * Lays out an entity's value slots and the store columns behind them. The constructor does this
 * once, appending to a single column list whose current length is the next free slot number, so a
 * slot and its column share one index. Beside that list it fills tables that lead from an
 * attribute or relationship to its slot and from a key slot back to its text. The other methods
 * read these tables or derive names from them.
 */
#include "EntityDescription.h"

#include "NameOrder.h"
#include "outside/text/ComposedForm.h"
#include "platform/FatalError.h"

// For attributes id (Int16) and name (ListedName), a to-one country and a to-many cities, the
// columns become id, name, country, Z_SORTKEY_name, Z_SEARCHKEY_name. The to-one slots are then
// {2, -1}, the sort key slots {-1, 3}, the search key slots {-1, 4} and the key owners {-1, -1,
// -1, 1, 1}.
EntityDescription::EntityDescription(QString name, QString identityAttribute,
                                     std::vector<AttributeDescription> attributes,
                                     std::vector<RelationshipDescription> relationships, Factory factory)
    : m_name(std::move(name))
    , m_identityAttribute(std::move(identityAttribute))
    , m_attributes(std::move(attributes))
    , m_relationships(std::move(relationships))
    , m_factory(factory) {
    // The row classes address their values by these indexes: a list out of order is a programming fault.
    for (size_t i = 0; i < m_attributes.size(); ++i) {
        if (m_attributes[i].index != int(i)) {
            fatalError(QStringLiteral("Attribute %1.%2 is out of order").arg(m_name, m_attributes[i].name));
        }
        m_columns.append(m_attributes[i].name);
    }
    for (size_t i = 0; i < m_relationships.size(); ++i) {
        if (m_relationships[i].index != int(i)) {
            fatalError(
                QStringLiteral("Relationship %1.%2 is out of order").arg(m_name, m_relationships[i].name));
        }
        // A to-many relationship takes no column but still gets an entry, so the table stays
        // indexed by relationship.
        if (m_relationships[i].toMany) {
            m_toOneSlots.push_back(-1);
        } else {
            m_toOneSlots.push_back(int(m_columns.size()));
            m_columns.append(m_relationships[i].name);
        }
    }
    for (const AttributeDescription& attribute : m_attributes) {
        switch (attribute.type) {
        case AttributeType::Int16:
        case AttributeType::Bool:
            m_defaultSlots.emplace_back(qint64(0));
            break;
        case AttributeType::Float:
            m_defaultSlots.emplace_back(0.0);
            break;
        case AttributeType::Text:
            m_defaultSlots.emplace_back(std::monostate());
            break;
        }
    }
    // Attribute and to-one slots hold no key. Filling them with -1 first lets each key column
    // below append its owner at its own slot number.
    m_keyOwners.resize(m_columns.size(), -1);
    for (const AttributeDescription& attribute : m_attributes) {
        m_sortKeySlots.push_back(attribute.sorted ? int(m_columns.size()) : -1);
        if (attribute.sorted) {
            m_columns.append(sortKeyColumn(attribute.name));
            m_keyOwners.push_back(attribute.index);
        }
    }
    for (const AttributeDescription& attribute : m_attributes) {
        m_searchKeySlots.push_back(attribute.searched ? int(m_columns.size()) : -1);
        if (attribute.searched) {
            m_columns.append(searchKeyColumn(attribute.name));
            m_keyOwners.push_back(attribute.index);
        }
    }
    // To-one relationships start with no destination, texts with no keys.
    m_defaultSlots.resize(m_columns.size());
    // An empty name means the entity has no identity attribute and passes the check.
    if (!m_identityAttribute.isEmpty() && attributeIndex(m_identityAttribute) < 0) {
        fatalError(QStringLiteral("Entity %1 has no identity attribute %2").arg(m_name, m_identityAttribute));
    }
}

int EntityDescription::attributeIndex(QStringView name) const {
    for (const AttributeDescription& attribute : m_attributes) {
        if (attribute.name == name) {
            return attribute.index;
        }
    }
    return -1;
}

int EntityDescription::relationshipIndex(QStringView name) const {
    for (const RelationshipDescription& relationship : m_relationships) {
        if (relationship.name == name) {
            return relationship.index;
        }
    }
    return -1;
}

int EntityDescription::keyOwner(int slot) const {
    return m_keyOwners[size_t(slot)];
}

// The slot must be a key slot, since the owner -1 of other slots is no valid index. A text may
// have both keys, so comparing with its sort key slot tells which one is meant.
QString EntityDescription::keyOf(int keySlot, const OutsideText& text) const {
    const int attribute = keyOwner(keySlot);
    return m_sortKeySlots[size_t(attribute)] == keySlot ? NameOrder::sortKey(text)
                                                        : ComposedForm::searchKey(text.rawString());
}

QString EntityDescription::sortKeyColumn(const QString& attribute) {
    return QStringLiteral("Z_SORTKEY_") + attribute;
}

QString EntityDescription::searchKeyColumn(const QString& attribute) {
    return QStringLiteral("Z_SEARCHKEY_") + attribute;
}

QString EntityDescription::linkTable(int relationship) const {
    return m_name + QLatin1Char('_') + m_relationships[size_t(relationship)].name;
}

// The endings are case-sensitive: city_id and cityID match, cityId does not. A text with such a
// name is no id attribute.
bool EntityDescription::isIdAttribute(int attribute) const {
    const AttributeDescription& description = m_attributes[size_t(attribute)];
    return description.type == AttributeType::Int16 && (description.name.endsWith(QLatin1String("_id")) ||
                                                        description.name.endsWith(QLatin1String("ID")));
}
