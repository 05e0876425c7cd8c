#pragma once

#include "outside/text/OutsideText.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <variant>
#include <vector>

class ManagedObject;

// Attribute types of the catalogue. Int16 and Bool are stored as integers, Float as a real, Text as
// text that is absent (NULL) until it is set.
enum class AttributeType { Int16, Bool, Float, Text };

// What a value slot holds: nothing (absent text, no to-one destination), an integer (Int16, Bool,
// a row key), a real (Float), a text attribute (outside text, as the gate made it) or a sort key.
using StoredValue = std::variant<std::monostate, qint64, double, QString, OutsideText>;

// The bit that marks a slot as changed; slots past the 63rd share the last bit (a change of one of
// them writes them all).
constexpr quint64 changedSlotBit(int slot) {
    return quint64(1) << (slot < 63 ? slot : 63);
}

// How an attribute is stored and, for a text, what kind of outside text it holds (the gate bounds it
// as that kind when it is written and when it is read back), whether lists are sorted by it and
// whether the lists' searches look for it: a sorted text keeps its sort key (NameOrder::sortKey), a
// searched one its search key (ComposedForm::searchKey), each in a column of its own, made when the
// text is written.
struct AttributeKind {
    AttributeType type;
    OutsideText::Kind textKind = OutsideText::Kind::Name;
    bool sorted = false;
    bool searched = false;
};

// The kinds an entity's attribute list names (see EntityAttributes.h).
namespace AttributeKinds {
inline constexpr AttributeKind Int16{AttributeType::Int16};
inline constexpr AttributeKind Bool{AttributeType::Bool};
inline constexpr AttributeKind Float{AttributeType::Float};
inline constexpr AttributeKind Name{AttributeType::Text, OutsideText::Kind::Name};
// A name lists are sorted by and searched for.
inline constexpr AttributeKind ListedName{AttributeType::Text, OutsideText::Kind::Name, true, true};
// A name searched for in lists that keep the back end's order.
inline constexpr AttributeKind SearchedName{AttributeType::Text, OutsideText::Kind::Name, false, true};
inline constexpr AttributeKind Identifier{AttributeType::Text, OutsideText::Kind::Identifier};
inline constexpr AttributeKind Address{AttributeType::Text, OutsideText::Kind::Address};
inline constexpr AttributeKind SortedAddress{AttributeType::Text, OutsideText::Kind::Address, true};
inline constexpr AttributeKind Message{AttributeType::Text, OutsideText::Kind::Message};
inline constexpr AttributeKind Markup{AttributeType::Text, OutsideText::Kind::Markup};
} // namespace AttributeKinds

struct AttributeDescription {
    AttributeDescription(int position, QString attributeName, AttributeKind kind)
        : index(position)
        , name(std::move(attributeName))
        , type(kind.type)
        , textKind(kind.textKind)
        , sorted(kind.type == AttributeType::Text && kind.sorted)
        , searched(kind.type == AttributeType::Text && kind.searched) {}

    int index; // position in the entity's attribute list; checked when the entity is made
    QString name;
    AttributeType type;
    OutsideText::Kind textKind; // for a text
    bool sorted;                // a text with a stored sort key
    bool searched;              // a text with a stored search key
};

struct RelationshipDescription {
    int index; // position in the entity's relationship list; checked when the entity is made
    QString name;
    QString destination; // entity name
    bool toMany;
    QString inverse; // relationship of the destination that mirrors this one; empty when none
};

// One entity of the object model and its place in the store file:
// - a table named like the entity, with the row key Z_PK (insertion order);
// - one column per attribute, named like it;
// - one nullable column per to-one relationship, named like it, holding the destination's row key;
// - one nullable column per sorted text, "Z_SORTKEY_<attribute>", holding the text's sort key;
// - one nullable column per searched text, "Z_SEARCHKEY_<attribute>", holding its search key;
// - one link table "<Entity>_<relationship>" (owner, member) of row keys per to-many relationship.
// A row object keeps one value slot per column: the attributes first, then the to-one relationships,
// then the sort keys, then the search keys.
class EntityDescription {
public:
    using Factory = std::shared_ptr<ManagedObject> (*)(const EntityDescription&);

    EntityDescription(QString name, QString identityAttribute, std::vector<AttributeDescription> attributes,
                      std::vector<RelationshipDescription> relationships, Factory factory);

    const QString& name() const { return m_name; }
    // The attribute by which the catalogue import finds an existing row; empty when the entity has none.
    const QString& identityAttribute() const { return m_identityAttribute; }
    const std::vector<AttributeDescription>& attributes() const { return m_attributes; }
    const std::vector<RelationshipDescription>& relationships() const { return m_relationships; }

    // -1 when the entity has no attribute or relationship of that name.
    int attributeIndex(QStringView name) const;
    int relationshipIndex(QStringView name) const;

    // Position of the entity in its model; set by the model.
    int modelIndex() const { return m_modelIndex; }

    // Value slots: one per attribute, then one per to-one relationship.
    int slotCount() const { return int(m_columns.size()); }
    // The values of a new row: numbers 0, texts absent, no to-one destination.
    const std::vector<StoredValue>& defaultSlots() const { return m_defaultSlots; }
    const QStringList& columns() const { return m_columns; }
    // The slot of a to-one relationship; -1 for a to-many one.
    int toOneSlot(int relationship) const { return m_toOneSlots[size_t(relationship)]; }
    // The slot of a sorted text's sort key; -1 for any other attribute.
    int sortKeySlot(int attribute) const { return m_sortKeySlots[size_t(attribute)]; }
    // The slot of a searched text's search key; -1 for any other attribute.
    int searchKeySlot(int attribute) const { return m_searchKeySlots[size_t(attribute)]; }
    // The attribute whose key (either kind) a slot holds; -1 for any other slot.
    int keyOwner(int slot) const;
    // The key a key slot holds for the text, as the gate made it: its sort key or its search key.
    QString keyOf(int keySlot, const OutsideText& text) const;
    // The columns of a sorted text's sort key and of a searched text's search key.
    static QString sortKeyColumn(const QString& attribute);
    static QString searchKeyColumn(const QString& attribute);
    QString linkTable(int relationship) const;

    // Attributes whose values are catalogue ids (Int16 named "..._id" or "...ID"); the store indexes them.
    bool isIdAttribute(int attribute) const;

    std::shared_ptr<ManagedObject> makeObject() const { return m_factory(*this); }

private:
    friend class ObjectModel;

    QString m_name;
    QString m_identityAttribute;
    std::vector<AttributeDescription> m_attributes;
    std::vector<RelationshipDescription> m_relationships;
    Factory m_factory;
    QStringList m_columns;
    std::vector<int> m_toOneSlots;
    std::vector<int> m_sortKeySlots;   // per attribute
    std::vector<int> m_searchKeySlots; // per attribute
    std::vector<int> m_keyOwners;      // per slot: the attribute whose key it holds, or -1
    std::vector<StoredValue> m_defaultSlots;
    int m_modelIndex = -1;
};
