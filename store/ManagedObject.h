#pragma once

#include "EntityDescription.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class ObjectContext;

// One row of the store as a live object. A context holds at most one live object per row (its
// identity map), so every fetch that answers the row answers this object. Callers may keep it as
// long as they like: once the row is deleted the object stays readable with its last values, answers
// isDeleted() and ignores changes; the same holds after its context has gone.
class ManagedObject : public std::enable_shared_from_this<ManagedObject> {
public:
    explicit ManagedObject(const EntityDescription& entity);
    virtual ~ManagedObject();
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;

    const EntityDescription& entity() const { return *m_entity; }
    // The row key (Z_PK): its order is the order of insertion.
    qint64 rowKey() const { return m_rowKey; }
    bool isDeleted() const { return m_deleted; }
    // The context the object lives in; none once it is deleted or the context has gone.
    ObjectContext* managedObjectContext() const { return m_deleted ? nullptr : m_context; }

    // An attribute by name: Int16 as int, Bool as bool, Float as float, Text as QString (the text as
    // the gate made it; an invalid QVariant when absent). Invalid for a name the entity lacks.
    QVariant value(QStringView attribute) const;
    // The same by the attribute's position in the entity (EntityDescription::attributeIndex).
    QVariant valueAt(int attribute) const;
    // Sets an attribute by name. A number must be a whole number in range for Int16 and Bool. A text
    // is a QString, which passes the gate as the attribute's kind of outside text (this is where the
    // catalogue's texts enter the store), or an OutsideText; an invalid QVariant clears it. False
    // (and no change) for a name the entity lacks or a value of the wrong kind.
    bool setValue(QStringView attribute, const QVariant& value);
    // The same by the attribute's position in the entity (EntityDescription::attributeIndex), for
    // writers that set the same attributes of many rows.
    bool setValueAt(int attribute, const QVariant& value);

    // What setValueAt stores for a value of an Int16 or Bool attribute (type), and of a Float one (as
    // the double of its float); nothing when it refuses the value.
    static std::optional<qint64> storedInteger(AttributeType type, const QVariant& value);
    static std::optional<double> storedReal(const QVariant& value);
    // What setValueAt stores for a value of a text attribute of the kind: the text as the gate makes
    // it, or none; nothing when it refuses the value.
    static std::optional<std::optional<OutsideText>> storedText(OutsideText::Kind kind,
                                                                const QVariant& value);
    // Sets an attribute in the values of a row (one per slot, as a row object keeps them) as
    // setValueAt sets it in a row object, a text's keys with it; false (and no change) where setValueAt
    // refuses the value. For rows written without an object (ObjectContext::insertValues).
    static bool assign(const EntityDescription& entity, std::vector<StoredValue>& values, int attribute,
                       const QVariant& value);

protected:
    qint16 int16At(int attribute) const;
    void setInt16At(int attribute, qint16 value);
    bool boolAt(int attribute) const;
    void setBoolAt(int attribute, bool value);
    float floatAt(int attribute) const;
    void setFloatAt(int attribute, float value);
    std::optional<OutsideText> textAt(int attribute) const;
    // Writes a sorted text's sort key and a searched text's search key with it.
    void setTextAt(int attribute, const std::optional<OutsideText>& value);
    // A searched text's search key; a null view when the text is absent.
    QStringView searchKeyAt(int attribute) const;

    std::shared_ptr<ManagedObject> toOneAt(int relationship) const;
    void setToOneAt(int relationship, const std::shared_ptr<ManagedObject>& destination);
    // Members in row-key order.
    QList<std::shared_ptr<ManagedObject>> toManyAt(int relationship) const;
    // Replaces the whole set; duplicates count once.
    void setToManyAt(int relationship, const QList<std::shared_ptr<ManagedObject>>& members);
    // The same by the members' row keys, each of a stored row of the destination, for a relationship
    // without an inverse: for passes that link many rows without making objects of them.
    void setToManyRowKeysAt(int relationship, std::vector<qint64> rowKeys);

    template <class T>
    static QList<std::shared_ptr<ManagedObject>> baseListOf(const QList<std::shared_ptr<T>>& objects) {
        return QList<std::shared_ptr<ManagedObject>>(objects.begin(), objects.end());
    }

private:
    friend class ObjectContext;

    void storeSlot(int slot, StoredValue value);
    void storeInteger(int slot, qint64 value);
    qint64 integerSlot(int slot) const;

    const EntityDescription* m_entity;
    ObjectContext* m_context = nullptr;
    qint64 m_rowKey = 0;
    std::vector<StoredValue> m_values;
    // Member row keys of each to-many relationship, sorted; nothing until first read.
    std::vector<std::optional<std::vector<qint64>>> m_members;
    bool m_deleted = false;
    bool m_persisted = false;       // the row has been written to the store
    quint64 m_changedSlots = 0;     // values to write, one bit per slot (see changedSlotBit)
    quint64 m_changedMembers = 0;   // to-many relationships to write, one bit each
    bool m_queuedForUpdate = false; // in the context's list of changed objects
};

// Row objects of one entity as their own class (T must be the class of every object's entity).
template <class T> QList<std::shared_ptr<T>> rowsAs(const QList<std::shared_ptr<ManagedObject>>& objects) {
    QList<std::shared_ptr<T>> rows;
    rows.reserve(objects.size());
    for (const auto& object : objects) {
        rows.append(std::static_pointer_cast<T>(object));
    }
    return rows;
}
