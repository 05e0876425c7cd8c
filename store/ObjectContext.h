#pragma once

#include "EntityStatements.h"
#include "FetchRequest.h"
#include "IdentityMap.h"
#include "ManagedObject.h"
#include "StoreError.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ObjectModel;
class PersistentStoreCoordinator;
class SqliteStatement;

// The one context through which the program reads and writes the store, on the main thread.
//
// Row objects: a fetch answers live objects, one per row (an identity map); inserted, changed and
// deleted objects are pending until the context writes them. Fetches see every pending change: the
// context writes pending changes into the store's open transaction before it reads.
//
// Saving: the first change opens a write transaction; save() writes what is pending and commits, so a
// context with unsaved changes holds the store's write lock until it saves. A store kept in memory (no
// store file could be used) takes every change but fails every save with StoreError::storeUnavailable().
//
// Imports: beginTransaction() opens one write transaction; inside it save() only writes pending
// changes, and commitTransaction() makes the whole import durable at once (rollbackTransaction()
// leaves the store as it was). Savepoints (see ObjectStoreSavepoint) make parts of a transaction
// undoable: a rolled-back part leaves nothing in the store, and live objects return to the values
// the store then holds.
class ObjectContext {
public:
    explicit ObjectContext(PersistentStoreCoordinator& coordinator);
    ~ObjectContext();
    ObjectContext(const ObjectContext&) = delete;
    ObjectContext& operator=(const ObjectContext&) = delete;

    const ObjectModel& model() const { return m_model; }
    // False when the context works on a store kept in memory, whose saves fail.
    bool hasPersistentStore() const;

    // A new row of the entity, with every attribute at its default (numbers 0, texts absent). Its row
    // key is given at once and orders it after every row already stored. Nothing for an unknown entity.
    std::shared_ptr<ManagedObject> insertNewObject(QStringView entityName);
    // The same for an entity of the context's model, without looking it up by name.
    std::shared_ptr<ManagedObject> insertNewObject(const EntityDescription& entity);
    template <class T> std::shared_ptr<T> insertNewObject() {
        return std::static_pointer_cast<T>(insertNewObject(T::entityName()));
    }
    // A new row of the entity with the values given (one per slot, as a row object keeps them:
    // ManagedObject::assign sets them), written with the pending changes and never an object until a
    // fetch reads it: for writers of many new rows that no one reads meanwhile. Its row key is given
    // at once, as insertNewObject gives it.
    void insertValues(const EntityDescription& entity, std::vector<StoredValue> values);
    // Deletes the row: references to it are cleared (to-one) or dropped (to-many). The object stays
    // readable by whoever holds it.
    void deleteObject(const std::shared_ptr<ManagedObject>& object);

    // The rows the request selects; nothing (and the error) for an unknown entity or attribute or a
    // failure of the store.
    std::optional<QList<std::shared_ptr<ManagedObject>>> execute(const FetchRequest& request,
                                                                 StoreError* error = nullptr);
    // Reads the to-many sets of every live object of the entity that has not read them yet, one query
    // per relationship: the same sets as reading each object's on first use, without a query (and a
    // write of the pending changes) per object. For passes that set the sets of many rows.
    bool prefetchMembers(QStringView entityName, StoreError* error = nullptr);
    // The live object of a row, fetched when needed; nothing when there is no such row.
    std::shared_ptr<ManagedObject> existingObject(const EntityDescription& entity, qint64 rowKey);

    // Reads every stored row of the entity in row-key order without making objects of them, for passes
    // that compare many rows with values of their own and change only those that differ: visit gets
    // each row's key, the row's live object when it has one (whose values are those to compare, pending
    // changes included) and the row as stored (column 0 the row key, then one column per value slot).
    // Pending changes are written first; visit itself reads and writes nothing of the store (the rows
    // are being read). False (and the error) when the store fails.
    using RowVisitor = std::function<void(qint64 rowKey, ManagedObject* live, const SqliteStatement& row)>;
    // Whether the entity has a row, pending ones written first; nothing when the store fails.
    std::optional<bool> hasRows(const EntityDescription& entity, StoreError* error = nullptr);
    bool visitRows(const EntityDescription& entity, const RowVisitor& visit, StoreError* error = nullptr);
    // Whether setting the attribute of a row to the value, as ManagedObject::setValueAt would, could
    // change the row as visitRows read it: false only where the value surely is the stored one (a
    // text is compared as stored, before the gate), so that a row said unchanged needs no object.
    static bool couldChange(const EntityDescription& entity, int attribute, const QVariant& value,
                            const SqliteStatement& row);

    // Gives back memory the context no longer needs: the store's unused cache pages and the room of
    // row objects that have gone. For after a large write such as an import.
    void releaseMemory();

    // Inserted, changed or deleted rows that are not yet saved.
    bool hasChanges() const;
    // Writes the pending changes and, outside an import transaction, commits them. On failure the
    // changes stay pending for the next save.
    bool save(StoreError* error = nullptr);

    // The import transaction. Pending changes made before it becomes part of it.
    bool beginTransaction(StoreError* error = nullptr);
    bool commitTransaction(StoreError* error = nullptr);
    // Drops everything that is not saved: the open transaction and the pending changes.
    void rollbackTransaction();
    bool isInTransaction() const { return m_importTransaction; }

    // For writing many rows into an empty table inside the import transaction: the indexes of the
    // entity's own table are dropped until resumeIndexes() makes them again, once, over every row
    // (one sorted pass costs a fraction of updating each index row by row). The transaction holds
    // both, so a rollback brings the indexes back as they were. False (and the error) outside the
    // import transaction or when the store refuses.
    bool suspendIndexes(QStringView entityName, StoreError* error = nullptr);
    // Writes the pending changes, then makes the indexes again.
    bool resumeIndexes(QStringView entityName, StoreError* error = nullptr);

    // Savepoints inside the open (or a new) transaction; ObjectStoreSavepoint wraps them. Creating
    // one writes the pending changes first. Releasing keeps what was done since (it is committed with
    // the transaction); rolling back undoes it and drops the pending changes made since.
    std::optional<int> createSavepoint(StoreError* error = nullptr);
    bool releaseSavepoint(int savepoint, StoreError* error = nullptr);
    bool rollbackToSavepoint(int savepoint, StoreError* error = nullptr);

private:
    friend class ManagedObject;

    // Called by the row objects.
    void objectDidChange(ManagedObject& object, int slot);
    void forget(const ManagedObject& object);
    std::shared_ptr<ManagedObject> destination(const ManagedObject& object, int relationship);
    void setDestination(ManagedObject& object, int relationship,
                        const std::shared_ptr<ManagedObject>& target);
    QList<std::shared_ptr<ManagedObject>> members(const ManagedObject& object, int relationship);
    void setMembers(ManagedObject& object, int relationship,
                    const QList<std::shared_ptr<ManagedObject>>& targets);
    void setMemberRowKeys(ManagedObject& object, int relationship, std::vector<qint64> keys);

    bool isUsable(const std::shared_ptr<ManagedObject>& object, const QString& entityName) const;
    bool loadMembers(ManagedObject& object, int relationship);
    void membersDidChange(ManagedObject& object, int relationship);
    void queueUpdate(ManagedObject& object);
    void beginChange();
    bool ensureTransaction(StoreError* error);
    qint64 allocateRowKey(const EntityDescription& entity);

    bool flush(StoreError* error);
    bool writePending();
    // A new row to write: its entity, its row key and its values (one per slot).
    struct NewRow {
        const EntityDescription* entity;
        qint64 rowKey;
        const std::vector<StoredValue>* values;
    };
    // New rows of one entity: whole batches with one statement of its batch size, the rest one by one.
    bool insertRows(const EntityDescription& entity, const std::vector<NewRow>& rows);
    // Writes the changed values of a stored row: only their columns, so that SQLite updates only the
    // indexes of those columns.
    bool updateRow(const ManagedObject& object);
    // Links of one to-many relationship, as (owner, member) pairs one after the other.
    bool insertLinks(const EntityDescription& entity, int relationship, const std::vector<qint64>& links);
    bool deleteRow(const ManagedObject& object);
    bool runKeyed(const QString& sql, qint64 key);
    bool executeAll(QStringView entityName, const std::vector<QString> EntityStatements::*statements,
                    StoreError* error);
    bool bindSlots(SqliteStatement& statement, const std::vector<StoredValue>& values, int firstIndex);
    static bool bindSlot(SqliteStatement& statement, int index, const StoredValue& value);
    void loadSlots(ManagedObject& object, const SqliteStatement& statement);
    bool commit(StoreError* error);
    std::vector<int>::iterator findSavepoint(int savepoint, StoreError* error);
    void discardPendingAndReload();
    StoreError databaseError() const;

    PersistentStoreCoordinator& m_coordinator;
    const ObjectModel& m_model;
    std::vector<EntityStatements> m_sql; // per entity
    // Per entity: the UPDATE texts of the sets of changed slots met so far, by their bits.
    std::vector<QHash<quint64, QString>> m_updateTexts;
    IdentityMap m_identityMap;

    struct PendingRow {
        const EntityDescription* entity;
        qint64 rowKey;
        std::vector<StoredValue> values;
    };
    std::vector<PendingRow> m_pendingRows;                        // inserted without objects
    std::vector<std::shared_ptr<ManagedObject>> m_pendingInserts; // in insertion order
    std::vector<std::shared_ptr<ManagedObject>> m_pendingUpdates;
    std::vector<std::shared_ptr<ManagedObject>> m_pendingDeletes;
    std::vector<std::weak_ptr<ManagedObject>> m_deletedSinceCommit; // brought back by a rollback
    bool m_uncommitted = false;                                     // written, not yet committed

    std::vector<qint64> m_nextRowKey;     // per entity
    std::vector<bool> m_rowKeyNeedsCheck; // per entity: read the store's highest key first

    bool m_importTransaction = false;
    std::vector<int> m_savepoints;
    int m_lastSavepoint = 0;
};
