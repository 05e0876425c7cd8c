#pragma once

#include "CatalogueRowTable.h"
#include "EntityDescription.h"
#include "StoreError.h"

#include <QHash>
#include <QList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class EntityDescription;
class ManagedObject;
class ObjectContext;
class SqliteStatement;

// One row of a catalogue key after its check: its id and the values to write, each for one attribute
// (an invalid value clears a text).
struct CatalogueRow {
    struct Write {
        const QString* attribute;
        int field; // the field's position in its list
        QVariant value;
    };
    qint16 id = 0;
    QList<Write> writes;

    // The checked value of a field that is written; nothing when the row does not write it.
    std::optional<QVariant> valueOf(const QString& attribute) const;
    // Writes the values to the object's attributes.
    void applyTo(ManagedObject& object) const;
    // The same with each field's attribute already looked up: attributes[field] is its position.
    void applyTo(ManagedObject& object, const std::vector<int>& attributes) const;
    // The same to the values of a row written without an object (ManagedObject::assign).
    void assignTo(const EntityDescription& entity, std::vector<StoredValue>& values,
                  const std::vector<int>& attributes) const;
};

// Writes the rows of one catalogue key into the context: each row is checked whole first (a row that
// fails leaves the store unchanged and writes one debug line naming the key and the row's index), then
// the first stored row with the row's id is updated, or a new row is inserted.
//
// The stored rows of the entity are read once and found by id from then on; rows the saver inserts or
// deletes are kept track of. That is the same as one fetch by id per row (the first match in store
// order, or an insert) as long as nothing else writes the entity meanwhile. They are read in one of
// two ways:
//   - as objects, when the saver is made (StoredRows::AsObjects): for the rows an import reads again
//     (a link pass) and for keys some of whose rows delete; upsert() and removeAll() then write them;
//   - compared where they are stored (StoredRows::Compared): saveAll() takes all the key's checked
//     rows, reads the stored rows once without making objects of them, and makes an object only of a
//     row that changes, then inserts the new ones; an import that brings the rows as they are stored
//     (nearly every row of every import after the first) makes no object at all.
class CatalogueRowSaver {
public:
    enum class StoredRows { AsObjects, Compared };

    CatalogueRowSaver(ObjectContext& context, const CatalogueRowTable& table,
                      StoredRows stored = StoredRows::AsObjects);

    // False when the stored rows could not be read (error says why); nothing can be saved then.
    bool isReady() const { return m_ready; }
    const StoreError& error() const { return m_error; }

    // How many rows of the entity were stored when they were read.
    qsizetype storedRowCount() const { return m_storedRowCount; }

    // Reads the element into row; false (after a debug line) when the row is to be skipped.
    bool check(const QVariant& element, qsizetype index, CatalogueRow& row) const;

    // Reads the fields of an object of the catalogue into writes (replacing what they held); false
    // (after a debug line naming the key, and the index when there is one) when a field fails its rule.
    static bool checkFields(const QList<CatalogueField>& fields, const QVariantMap& object,
                            const QString& key, std::optional<qsizetype> index,
                            QList<CatalogueRow::Write>& writes);

    // The same with the fields' positions in the order of their keys (CatalogueRowTable::fieldsByKey).
    // knownKeys, when given, holds per field the key string of an earlier object of the same reply
    // (empty until one is met): the reply reader gives every occurrence of a key one shared string,
    // so a key met again is recognised by its address instead of by comparing its text. It must not
    // outlive the objects it was filled from.
    static bool checkFields(const QList<CatalogueField>& fields, const std::vector<int>& fieldsByKey,
                            const QVariantMap& object, const QString& key, std::optional<qsizetype> index,
                            QList<CatalogueRow::Write>& writes,
                            std::vector<QStringView>* knownKeys = nullptr);

    // Updates the first stored row with the id, or inserts one (stored rows read as objects).
    void upsert(const CatalogueRow& row);
    // Deletes every stored row with the id (stored rows read as objects).
    void removeAll(qint16 id);

    // The rows of the key (its array's elements), each checked, in their order, as upsert() would
    // write them one by one (stored rows compared): first the stored rows they change, then, once
    // beforeInserts has run, a new row for each id that has no stored row, in the order of the id's
    // first row. False (and error()) when the store cannot be read.
    bool saveAll(const QVariantList& elements, const std::function<void()>& beforeInserts);

    // The saver's row objects (stored and inserted ones); the saver holds none afterwards.
    std::vector<std::shared_ptr<ManagedObject>> takeRows();

private:
    // saveAll() into a table without rows: each row is checked and written into its id's new row at
    // once.
    void insertAll(const QVariantList& elements, const std::function<void()>& beforeInserts);
    // saveAll() over stored rows, the rows checked.
    bool compareAndSave(const std::vector<CatalogueRow>& rows, const std::function<void()>& beforeInserts);
    // Whether writing the row could change the stored row.
    bool couldChange(const CatalogueRow& row, const SqliteStatement& stored) const;

    ObjectContext& m_context;
    const CatalogueRowTable& m_table;
    const EntityDescription* m_entity = nullptr; // nothing when the model lacks the table's entity
    std::vector<int> m_attributes; // per field of the table: the attribute's position in the entity
    mutable std::vector<QStringView> m_knownKeys; // see checkFields; the rows outlive the saver
    bool m_ready = false;
    qsizetype m_storedRowCount = 0;
    StoreError m_error;
    // The stored rows by id: the first in store order, and the others of an id that several rows share.
    QHash<qint16, std::shared_ptr<ManagedObject>> m_firstById;
    QHash<qint16, QList<std::shared_ptr<ManagedObject>>> m_othersById;
};
