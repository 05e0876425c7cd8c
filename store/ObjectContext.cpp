/*
 * Keeps one live object per stored row and carries changes between those objects and an SQLite
 * database. A change takes the write transaction if it can, then waits in lists of pending rows,
 * inserts, updates and deletes. Fetches, lookups that miss the identity map and reads of member
 * sets flush those lists first, so that SQL sees the same state as the objects. A flush writes
 * everything under its own savepoint or leaves it all pending, and save commits unless an import
 * transaction or a savepoint is still open. A rollback drops the pending lists and reloads the
 * objects from their rows.
 */
#include "ObjectContext.h"

#include "EntityStatements.h"
#include "NameOrder.h"
#include "ObjectModel.h"
#include "PersistentStoreCoordinator.h"
#include "SqliteDatabase.h"
#include "store/StoreLog.h"

#include <QDebug>
#include <QStringList>
#include <algorithm>
#include <map>

namespace {

// Differs from the names savepointName makes, so the rollback inside flush cannot reach a
// savepoint that a caller has open.
const QString flushSavepoint = QStringLiteral("tarvo_flush");

// Number 3 gives tarvo_savepoint_3. The name holds only a fixed prefix and digits, so it can go
// into the SQL text unquoted.
QString savepointName(int savepoint) {
    return QStringLiteral("tarvo_savepoint_") + QString::number(savepoint);
}

// For requests that the context itself refuses. Failures of the database go through databaseError,
// which carries SQLite's own code and message.
StoreError invalidRequest(const QString& message) {
    return {QStringLiteral("ObjectStore"), 1, message, QString(), QString()};
}

// Callers that do not need the reason pass null, and the value is dropped.
void report(StoreError* error, StoreError value) {
    if (error) {
        *error = std::move(value);
    }
}

// Ids as a JSON array, bound as one parameter of "IN (SELECT value FROM json_each(?))".
QString jsonArray(const std::vector<qint64>& values) {
    // The values 3 and 7 give [3,7], and no values give []. However many ids there are, the SQL
    // keeps one parameter, so its text stays the same and the cached statement fits again.
    QString text(QLatin1Char('['));
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            text += QLatin1Char(',');
        }
        text += QString::number(values[i]);
    }
    return text + QLatin1Char(']');
}

// Member sets stay ascending and without repeats; comparing two sets with == and the binary
// searches in setMembers depend on it. Adding 4 to {2, 5} gives {2, 4, 5}, and adding 5 changes
// nothing.
void insertSorted(std::vector<qint64>& keys, qint64 key) {
    const auto position = std::lower_bound(keys.begin(), keys.end(), key);
    if (position == keys.end() || *position != key) {
        keys.insert(position, key);
    }
}

// A key that is not in the set is no error, so callers need not check first.
void eraseSorted(std::vector<qint64>& keys, qint64 key) {
    const auto position = std::lower_bound(keys.begin(), keys.end(), key);
    if (position != keys.end() && *position == key) {
        keys.erase(position);
    }
}

} // namespace

// The per-entity vectors are all indexed by modelIndex(). Row keys start at 1, and every entity is
// marked for a check, so the first key given out is compared with what the store already holds.
ObjectContext::ObjectContext(PersistentStoreCoordinator& coordinator)
    : m_coordinator(coordinator)
    , m_model(coordinator.model())
    , m_updateTexts(m_model.entities().size())
    , m_identityMap(int(m_model.entities().size()))
    , m_nextRowKey(m_model.entities().size(), 1)
    , m_rowKeyNeedsCheck(m_model.entities().size(), true) {
    // Appended in the order of the model's entities, because every lookup uses
    // m_sql[modelIndex()].
    for (const EntityDescription& entity : m_model.entities()) {
        m_sql.emplace_back(entity);
    }
}

// Nothing is flushed or committed here: changes that should be kept have to be saved before the
// context goes.
ObjectContext::~ObjectContext() {
    // Objects that callers still hold outlive the context: they keep their values and stop reaching it.
    auto detach = [](const std::shared_ptr<ManagedObject>& object) {
        if (object) {
            object->m_context = nullptr;
        }
    };
    for (const auto& object : m_identityMap.liveObjects()) {
        detach(object);
    }
    // Deleted objects have left the identity map, so they need a walk of their own. An expired
    // entry locks to null, which detach accepts.
    for (const auto& weak : m_deletedSinceCommit) {
        detach(weak.lock());
    }
    // An object can be in several of these lists and be detached more than once, which changes
    // nothing further.
    for (const auto* list : {&m_pendingInserts, &m_pendingUpdates, &m_pendingDeletes}) {
        for (const auto& object : *list) {
            detach(object);
        }
    }
}

bool ObjectContext::hasPersistentStore() const {
    return m_coordinator.hasPersistentStore();
}

// Rows --------------------------------------------------------------------------------------------

std::shared_ptr<ManagedObject> ObjectContext::insertNewObject(QStringView entityName) {
    const EntityDescription* entity = m_model.entity(entityName);
    if (!entity) {
        qCDebug(lcStore).noquote() << QStringLiteral("The store has no entity %1.").arg(entityName);
        return nullptr;
    }
    return insertNewObject(*entity);
}

// The change begins before the key is allocated: opening the transaction marks the keys for a
// check, so the highest stored key is read under the write lock. The row itself is written at the
// next flush, with the values the object has by then.
std::shared_ptr<ManagedObject> ObjectContext::insertNewObject(const EntityDescription& entity) {
    beginChange();
    std::shared_ptr<ManagedObject> object = entity.makeObject();
    object->m_context = this;
    object->m_rowKey = allocateRowKey(entity);
    m_identityMap.insert(object);
    m_pendingInserts.push_back(object);
    return object;
}

// Queues a row without making an object for it; a later read creates one if it is wanted. The
// values must be one per slot, in slot order, since bindSlots binds them by position alone.
void ObjectContext::insertValues(const EntityDescription& entity, std::vector<StoredValue> values) {
    beginChange();
    const qint64 rowKey = allocateRowKey(entity);
    m_pendingRows.push_back({&entity, rowKey, std::move(values)});
}

// Null, an object of another context and an object already deleted are ignored. The object stays
// with its holders, marked as deleted, and a rollback before the commit can bring it back.
void ObjectContext::deleteObject(const std::shared_ptr<ManagedObject>& object) {
    if (!object || object->m_context != this || object->m_deleted) {
        return;
    }
    beginChange();
    const qint64 key = object->m_rowKey;
    // Other live objects stop pointing at the row now; the store's links go when the delete is written.
    for (const ObjectModel::Reference& reference : m_model.referencesTo(object->entity())) {
        const RelationshipDescription& relationship =
            reference.source->relationships()[size_t(reference.relationship)];
        for (const auto& live : m_identityMap.liveObjects(reference.source->modelIndex())) {
            if (relationship.toMany) {
                // A set that has not been read stays unread; its later read flushes this delete
                // first. A loaded set is edited without membersDidChange, because deleteRow
                // removes the same links from the store.
                if (auto& members = live->m_members[size_t(reference.relationship)]) {
                    eraseSorted(*members, key);
                }
            } else {
                const int slot = reference.source->toOneSlot(reference.relationship);
                // The type is tested as well as the number, so that a slot holding no key is not
                // taken for a reference.
                if (live->integerSlot(slot) == key &&
                    std::holds_alternative<qint64>(live->m_values[size_t(slot)])) {
                    live->m_values[size_t(slot)] = std::monostate();
                }
            }
        }
    }
    // From here a lookup by key misses the map, and existingObject flushes the delete before it
    // asks the store, so the row cannot come back as a second object.
    m_identityMap.remove(*object);
    object->m_deleted = true;
    for (auto& members : object->m_members) {
        members.reset();
    }
    // An object that was never written is queued too. The flush then skips both its insert,
    // because it is deleted, and its delete, because it is not persisted.
    m_pendingDeletes.push_back(object);
    // Kept until the commit, longer than the pending list, so that a rollback after a flush still
    // finds the object.
    m_deletedSinceCommit.push_back(object);
}

// The request is checked in full before the flush, so a bad one writes nothing. SQL does the
// filtering and the sorting happens here in memory, because texts are ordered by NameOrder on
// their stored keys.
std::optional<QList<std::shared_ptr<ManagedObject>>> ObjectContext::execute(const FetchRequest& request,
                                                                            StoreError* error) {
    const EntityDescription* entity = m_model.entity(request.entityName);
    if (!entity) {
        report(error, invalidRequest(QStringLiteral("no entity %1").arg(request.entityName)));
        return std::nullopt;
    }
    // Conditions and sort keys name attributes of the model; anything else fails the fetch.
    int conditionAttribute = -1;
    if (request.predicate) {
        conditionAttribute = entity->attributeIndex(request.predicate->attribute());
        // Conditions are bound as whole numbers, either one integer or a JSON array of them, so a
        // text attribute cannot be used in one.
        if (conditionAttribute < 0 ||
            entity->attributes()[size_t(conditionAttribute)].type == AttributeType::Text) {
            report(error, invalidRequest(QStringLiteral("no number attribute %1 in %2")
                                             .arg(request.predicate->attribute(), entity->name())));
            return std::nullopt;
        }
    }
    std::vector<int> sortAttributes;
    for (const SortDescriptor& descriptor : request.sortDescriptors) {
        const int attribute = entity->attributeIndex(descriptor.key);
        if (attribute < 0) {
            report(error, invalidRequest(
                              QStringLiteral("no attribute %1 in %2").arg(descriptor.key, entity->name())));
            return std::nullopt;
        }
        // Texts sort by the keys stored with them; a text without one is not a sort key.
        if (entity->attributes()[size_t(attribute)].type == AttributeType::Text &&
            entity->sortKeySlot(attribute) < 0) {
            report(error,
                   invalidRequest(
                       QStringLiteral("no sort key for %1 in %2").arg(descriptor.key, entity->name())));
            return std::nullopt;
        }
        sortAttributes.push_back(attribute);
    }
    // No row can match an empty list, so the answer is an empty result, not an error, and needs
    // neither flush nor query. It comes after the checks above, so an unknown sort key still
    // fails.
    if (request.predicate && request.predicate->kind() == Predicate::Kind::In &&
        request.predicate->values().empty()) {
        return QList<std::shared_ptr<ManagedObject>>();
    }
    // The SELECT below sees only what has been written; without this, new rows would be missing
    // and deleted ones would still appear.
    if (!flush(error)) {
        return std::nullopt;
    }

    const EntityStatements& sql = m_sql[size_t(entity->modelIndex())];
    QString text = sql.select;
    if (request.predicate) {
        // The column name comes from the model, not from the request, and the value is bound
        // separately, so requests of one kind on one attribute share a cached statement.
        const QString column = SqliteDatabase::quoted(entity->attributes()[size_t(conditionAttribute)].name);
        text += request.predicate->kind() == Predicate::Kind::Equal
                    ? QStringLiteral(" WHERE %1 = ?").arg(column)
                    : QStringLiteral(" WHERE %1 IN (SELECT value FROM json_each(?))").arg(column);
    }
    // Gives results without sort descriptors a fixed order, and is the order in which equal rows
    // remain after the stable sort.
    text += QStringLiteral(" ORDER BY Z_PK");
    SqliteStatement* statement = m_coordinator.database().cached(text);
    if (!statement) {
        report(error, databaseError());
        return std::nullopt;
    }
    if (request.predicate) {
        const bool bound = request.predicate->kind() == Predicate::Kind::Equal
                               ? statement->bindInt64(1, request.predicate->value())
                               : statement->bindText(1, jsonArray(request.predicate->values()));
        if (!bound) {
            report(error, databaseError());
            return std::nullopt;
        }
    }

    QList<std::shared_ptr<ManagedObject>> objects;
    SqliteStatement::Step step;
    while ((step = statement->step()) == SqliteStatement::Step::Row) {
        const qint64 key = statement->columnInt64(0);
        // Asking the map first keeps one object per row: two fetches that meet the same row return
        // the same object.
        std::shared_ptr<ManagedObject> object = m_identityMap.find(entity->modelIndex(), key);
        if (!object) {
            // A live object already holds the row's current values; only new objects read them.
            object = entity->makeObject();
            object->m_context = this;
            object->m_rowKey = key;
            // Marks the object as having a row, so later changes are queued as updates and its
            // member sets are read from the store.
            object->m_persisted = true;
            loadSlots(*object, *statement);
            m_identityMap.insert(object);
        }
        objects.append(std::move(object));
    }
    if (step == SqliteStatement::Step::Failed) {
        report(error, databaseError());
        statement->reset();
        return std::nullopt;
    }
    if (sortAttributes.empty()) {
        return objects;
    }

    // Sort keys are read once per row; the sort is stable, so equal keys keep row-key order. Texts
    // compare the keys stored with them, made when they were written.
    struct Key {
        // Points into the object's own key slot, which stays in place because the result list
        // holds the object and nothing is changed during the sort. It is null when the slot holds
        // no text.
        const QString* text = nullptr;
        double number = 0;
    };
    const size_t count = size_t(objects.size());
    // Indexed by descriptor first, then by row, so keys[1][4] is the second sort key of the fifth
    // row.
    std::vector<std::vector<Key>> keys(sortAttributes.size(), std::vector<Key>(count));
    for (size_t d = 0; d < sortAttributes.size(); ++d) {
        const int attribute = sortAttributes[d];
        const AttributeType type = entity->attributes()[size_t(attribute)].type;
        for (size_t row = 0; row < count; ++row) {
            const ManagedObject& object = *objects[qsizetype(row)];
            if (type == AttributeType::Text) {
                keys[d][row].text =
                    std::get_if<QString>(&object.m_values[size_t(entity->sortKeySlot(attribute))]);
            } else if (type == AttributeType::Float) {
                keys[d][row].number = object.floatAt(attribute);
            } else {
                // A double holds whole numbers exactly up to 2^53, far beyond 16 bits, so one
                // number field serves integers, booleans and floats.
                keys[d][row].number = double(object.integerSlot(attribute));
            }
        }
    }
    // The sort moves row numbers and not the objects, so the keys stay where they are. Values 30,
    // 10, 20 in ascending order give 1, 2, 0.
    std::vector<size_t> order(count);
    for (size_t row = 0; row < count; ++row) {
        order[row] = row;
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        for (size_t d = 0; d < sortAttributes.size(); ++d) {
            const bool isText = entity->attributes()[size_t(sortAttributes[d])].type == AttributeType::Text;
            int comparison = 0;
            if (isText) {
                comparison = NameOrder::compare(keys[d][a].text, keys[d][b].text);
            } else if (keys[d][a].number != keys[d][b].number) {
                comparison = keys[d][a].number < keys[d][b].number ? -1 : 1;
            }
            // The first descriptor that differs decides. For 3 against 5 the comparison is -1,
            // which puts 3 first when ascending and not when descending.
            if (comparison != 0) {
                return request.sortDescriptors[qsizetype(d)].ascending ? comparison < 0 : comparison > 0;
            }
        }
        // Rows equal on every descriptor are never "less", whatever the direction, so a descending
        // sort does not turn their row-key order round.
        return false;
    });
    QList<std::shared_ptr<ManagedObject>> sorted;
    sorted.reserve(objects.size());
    for (const size_t row : order) {
        sorted.append(objects[qsizetype(row)]);
    }
    return sorted;
}

// A live object is returned without touching the database. Null stands for a missing row and for a
// failed flush or read alike; callers that need the reason cannot get it here.
std::shared_ptr<ManagedObject> ObjectContext::existingObject(const EntityDescription& entity, qint64 rowKey) {
    if (auto object = m_identityMap.find(entity.modelIndex(), rowKey)) {
        return object;
    }
    // The row may still be waiting in m_pendingRows, where it has no object, or its delete may be
    // waiting.
    if (!flush(nullptr)) {
        return nullptr;
    }
    SqliteStatement* statement =
        m_coordinator.database().cached(m_sql[size_t(entity.modelIndex())].selectRow);
    if (!statement || !statement->bindInt64(1, rowKey) || statement->step() != SqliteStatement::Step::Row) {
        // The cached statement is used again by later calls, so it is not left standing on a row.
        if (statement) {
            statement->reset();
        }
        return nullptr;
    }
    std::shared_ptr<ManagedObject> object = entity.makeObject();
    object->m_context = this;
    object->m_rowKey = rowKey;
    object->m_persisted = true;
    loadSlots(*object, *statement);
    // Only after loadSlots, because a reset gives up the current row and its columns.
    statement->reset();
    m_identityMap.insert(object);
    return object;
}

// Goes through all rows in key order without making objects. The visitor gets the live object, or
// null if there is none, and the statement on its current row, whose columns can be read only
// until the visitor returns.
bool ObjectContext::visitRows(const EntityDescription& entity, const RowVisitor& visit, StoreError* error) {
    if (!flush(error)) {
        return false;
    }
    SqliteStatement* statement = m_coordinator.database().cached(m_sql[size_t(entity.modelIndex())].select +
                                                                 QStringLiteral(" ORDER BY Z_PK"));
    if (!statement) {
        report(error, databaseError());
        return false;
    }
    SqliteStatement::Step step;
    while ((step = statement->step()) == SqliteStatement::Step::Row) {
        const qint64 rowKey = statement->columnInt64(0);
        const std::shared_ptr<ManagedObject> live = m_identityMap.find(entity.modelIndex(), rowKey);
        visit(rowKey, live.get(), *statement);
    }
    if (step == SqliteStatement::Step::Failed) {
        report(error, databaseError());
        statement->reset();
        return false;
    }
    return true;
}

// An empty optional means that the question could not be answered, which is different from false,
// an entity without rows.
std::optional<bool> ObjectContext::hasRows(const EntityDescription& entity, StoreError* error) {
    if (!flush(error)) {
        return std::nullopt;
    }
    SqliteStatement* statement = m_coordinator.database().cached(m_sql[size_t(entity.modelIndex())].anyRow);
    // The query answers with a row even when the entity has none, so getting no row counts as a
    // failure.
    if (!statement || statement->step() != SqliteStatement::Step::Row) {
        report(error, databaseError());
        if (statement) {
            statement->reset();
        }
        return std::nullopt;
    }
    const bool any = statement->columnInt64(0) != 0;
    statement->reset();
    return any;
}

// Compares a new value with a stored row without making an object. True can mean "not known", so
// it calls for a closer look; false means that the value would not alter the row.
bool ObjectContext::couldChange(const EntityDescription& entity, int attribute, const QVariant& value,
                                const SqliteStatement& row) {
    const AttributeDescription& description = entity.attributes()[size_t(attribute)];
    // Column 0 is the row key, so attribute 0 is read from column 1.
    const int column = attribute + 1;
    switch (description.type) {
    case AttributeType::Int16:
    case AttributeType::Bool: {
        // Read as loadSlots reads it: a missing number is 0.
        const std::optional<qint64> number = ManagedObject::storedInteger(description.type, value);
        // A value that gives no number counts as no change. A null column reads as 0, so writing 0
        // over it is no change either.
        return number && *number != row.columnInt64(column);
    }
    case AttributeType::Float: {
        const std::optional<double> number = ManagedObject::storedReal(value);
        return number && *number != row.columnDouble(column);
    }
    case AttributeType::Text:
        // A missing text changes the row only if the row has one.
        if (!value.isValid() || value.isNull()) {
            return !row.isNull(column);
        }
        if (value.typeId() == QMetaType::QString) {
            // Any string over a null column is a change, even an empty one: null and empty are
            // kept apart.
            return row.isNull(column) || !row.columnTextEquals(column, value.toString());
        }
        // Anything else (a text that has passed the gate) is left to the row's object to compare.
        return true;
    }
    return true;
}

// Relationships -----------------------------------------------------------------------------------

bool ObjectContext::prefetchMembers(QStringView entityName, StoreError* error) {
    const EntityDescription* entity = m_model.entity(entityName);
    if (!entity) {
        report(error, invalidRequest(QStringLiteral("no entity %1").arg(entityName)));
        return false;
    }
    // Written first, as a read of one set would: rows inserted until now are stored rows from here on.
    if (!flush(error)) {
        return false;
    }
    // Holds the objects for the whole call, which keeps the plain pointers in the waiting table
    // valid.
    const std::vector<std::shared_ptr<ManagedObject>> live = m_identityMap.liveObjects(entity->modelIndex());
    for (const RelationshipDescription& relationship : entity->relationships()) {
        if (!relationship.toMany) {
            continue;
        }
        const size_t index = size_t(relationship.index);
        // Only stored rows that have not read the set; an unwritten row's set is empty and known.
        QHash<qint64, ManagedObject*> waiting;
        for (const auto& object : live) {
            if (!object->m_members[index] && object->m_persisted && !object->m_deleted) {
                waiting.insert(object->m_rowKey, object.get());
            }
        }
        if (waiting.isEmpty()) {
            continue;
        }
        // One query reads the links of all owners, and those not waited for are skipped below.
        // This replaces a query per object in loadMembers.
        SqliteStatement* statement =
            m_coordinator.database().cached(m_sql[size_t(entity->modelIndex())].selectAllLinks[index]);
        if (!statement) {
            report(error, databaseError());
            return false;
        }
        QHash<qint64, std::vector<qint64>> sets;
        SqliteStatement::Step step;
        while ((step = statement->step()) == SqliteStatement::Step::Row) {
            const qint64 owner = statement->columnInt64(0);
            if (waiting.contains(owner)) {
                std::vector<qint64>& keys = sets[owner];
                const qint64 member = statement->columnInt64(1);
                // Only the last key is compared, so this relies on each owner's members arriving
                // in order. Rows (4, 7), (4, 7), (4, 9) give owner 4 the set {7, 9}.
                if (keys.empty() || keys.back() != member) {
                    keys.push_back(member);
                }
            }
        }
        if (step == SqliteStatement::Step::Failed) {
            report(error, databaseError());
            statement->reset();
            return false;
        }
        for (auto it = waiting.cbegin(); it != waiting.cend(); ++it) {
            // An owner without links takes an empty vector here. Its set then counts as read and
            // empty, and no later call queries for it.
            it.value()->m_members[index] = sets.take(it.key());
        }
    }
    return true;
}

// Loads the target on demand. The result is null when the slot holds no key, and also when the row
// for that key is gone or cannot be read.
std::shared_ptr<ManagedObject> ObjectContext::destination(const ManagedObject& object, int relationship) {
    const EntityDescription& entity = object.entity();
    const StoredValue& value = object.m_values[size_t(entity.toOneSlot(relationship))];
    const auto* key = std::get_if<qint64>(&value);
    if (!key) {
        return nullptr;
    }
    const EntityDescription* target =
        m_model.entity(entity.relationships()[size_t(relationship)].destination);
    return existingObject(*target, *key);
}

// The members come in ascending row-key order. A deleted object has none, and a set that cannot be
// read also gives an empty list.
QList<std::shared_ptr<ManagedObject>> ObjectContext::members(const ManagedObject& object, int relationship) {
    QList<std::shared_ptr<ManagedObject>> result;
    if (object.m_deleted) {
        return result;
    }
    // Reading the set only fills in what the object has not loaded yet; its values and change
    // marks stay as they are.
    auto& owner = const_cast<ManagedObject&>(object);
    if (!loadMembers(owner, relationship)) {
        return result;
    }
    const EntityDescription* target =
        m_model.entity(object.entity().relationships()[size_t(relationship)].destination);
    const std::vector<qint64> keys =
        *owner.m_members[size_t(relationship)]; // a copy: reads below may change it
    for (const qint64 key : keys) {
        // A key without a row is left out. This can happen because setMemberRowKeys takes keys
        // without looking for their rows.
        if (auto member = existingObject(*target, key)) {
            result.append(std::move(member));
        }
    }
    return result;
}

// Links are stored as bare row keys, which mean something only within one context and one entity,
// so both have to match.
bool ObjectContext::isUsable(const std::shared_ptr<ManagedObject>& object, const QString& entityName) const {
    return object && object->m_context == this && !object->m_deleted && object->entity().name() == entityName;
}

// Changes a to-one link and keeps both inverse sets in step. If row 8 moves from owner 2 to owner
// 5, its slot goes from 2 to 5, 8 leaves the set of 2 and joins the set of 5. A null target clears
// the link.
void ObjectContext::setDestination(ManagedObject& object, int relationship,
                                   const std::shared_ptr<ManagedObject>& target) {
    const EntityDescription& entity = object.entity();
    const RelationshipDescription& description = entity.relationships()[size_t(relationship)];
    if (target && !isUsable(target, description.destination)) {
        qCDebug(lcStore).noquote()
            << QStringLiteral("%1.%2 cannot point at that object.").arg(entity.name(), description.name);
        return;
    }
    const int slot = entity.toOneSlot(relationship);
    const StoredValue newValue = target ? StoredValue(target->m_rowKey) : StoredValue(std::monostate());
    // Setting the same destination again opens no transaction and queues no update.
    if (object.m_values[size_t(slot)] == newValue) {
        return;
    }
    // The inverse to-many sets of the old and the new destination change with it; read them first.
    std::shared_ptr<ManagedObject> previous;
    int inverse = -1;
    if (!description.inverse.isEmpty()) {
        const EntityDescription* targetEntity = m_model.entity(description.destination);
        inverse = targetEntity->relationshipIndex(description.inverse);
        if (const auto* key = std::get_if<qint64>(&object.m_values[size_t(slot)])) {
            previous = existingObject(*targetEntity, *key);
        }
        // These reads can flush. They run before the slot is written, so a flush never stores half
        // of the move, and a failed read leaves all three objects unchanged.
        if ((previous && !loadMembers(*previous, inverse)) || (target && !loadMembers(*target, inverse))) {
            return;
        }
    }
    object.m_values[size_t(slot)] = newValue;
    objectDidChange(object, slot);
    if (inverse >= 0) {
        if (previous) {
            eraseSorted(*previous->m_members[size_t(inverse)], object.m_rowKey);
            membersDidChange(*previous, inverse);
        }
        if (target) {
            insertSorted(*target->m_members[size_t(inverse)], object.m_rowKey);
            membersDidChange(*target, inverse);
        }
    }
}

// Replaces the whole set. Objects that cannot be used are skipped and the others still count, and
// a set equal to the present one changes nothing.
void ObjectContext::setMembers(ManagedObject& object, int relationship,
                               const QList<std::shared_ptr<ManagedObject>>& targets) {
    const EntityDescription& entity = object.entity();
    const RelationshipDescription& description = entity.relationships()[size_t(relationship)];
    std::vector<std::shared_ptr<ManagedObject>> added;
    std::vector<qint64> keys;
    for (const auto& target : targets) {
        if (!isUsable(target, description.destination)) {
            qCDebug(lcStore).noquote()
                << QStringLiteral("%1.%2 cannot hold that object.").arg(entity.name(), description.name);
            continue;
        }
        keys.push_back(target->m_rowKey);
    }
    // Brings the keys into the form loadMembers gives, so that == compares them as sets: 7, 3, 7
    // becomes {3, 7}.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    if (!loadMembers(object, relationship)) {
        return;
    }
    // A copy, because the set is replaced below while both versions are needed to tell who leaves
    // and who joins.
    const std::vector<qint64> previousKeys = *object.m_members[size_t(relationship)];
    if (previousKeys == keys) {
        return;
    }

    // With a to-one inverse, a member leaving the set loses its owner, and a member joining it leaves
    // its previous owner's set. Everything that is read is read before anything changes.
    struct Move {
        std::shared_ptr<ManagedObject> member;
        // Null for a member that leaves, and for one that joins without having had another owner.
        std::shared_ptr<ManagedObject> previousOwner;
        bool joins;
    };
    std::vector<Move> moves;
    // Stays -1 without an inverse. No moves are collected then, so it is never used as an index.
    int inverseSlot = -1;
    if (!description.inverse.isEmpty()) {
        const EntityDescription* targetEntity = m_model.entity(description.destination);
        inverseSlot = targetEntity->toOneSlot(targetEntity->relationshipIndex(description.inverse));
        for (const qint64 key : previousKeys) {
            // From {1, 2, 3} to {2, 3, 4}, member 1 leaves here and member 4 joins in the next
            // loop. Members 2 and 3 need no move.
            if (!std::binary_search(keys.begin(), keys.end(), key)) {
                if (auto member = existingObject(*targetEntity, key)) {
                    moves.push_back({std::move(member), nullptr, false});
                }
            }
        }
        // Walks the objects, not the merged keys, so a target given twice makes two moves. The
        // second one finds the owner already set and the key already gone from the old set.
        for (const auto& target : targets) {
            if (!isUsable(target, description.destination) ||
                std::binary_search(previousKeys.begin(), previousKeys.end(), target->m_rowKey)) {
                continue;
            }
            std::shared_ptr<ManagedObject> previousOwner;
            if (const auto* owner = std::get_if<qint64>(&target->m_values[size_t(inverseSlot)]);
                owner && *owner != object.m_rowKey) {
                // Looked up in this object's own entity, because the inverse of this relationship
                // points back to it.
                previousOwner = existingObject(entity, *owner);
                if (previousOwner && !loadMembers(*previousOwner, relationship)) {
                    return;
                }
            }
            moves.push_back({target, std::move(previousOwner), true});
        }
    }

    object.m_members[size_t(relationship)] = keys;
    membersDidChange(object, relationship);
    for (const Move& move : moves) {
        StoredValue& owner = move.member->m_values[size_t(inverseSlot)];
        if (!move.joins) {
            // The slot is cleared only while it still names this object; a link to another owner
            // is not lost.
            if (owner == StoredValue(object.m_rowKey)) {
                owner = std::monostate();
                objectDidChange(*move.member, inverseSlot);
            }
            continue;
        }
        // If member 4 of owner 9 joins object 5, the set of 9 loses 4 here, and the slot goes from
        // 9 to 5 below. Both sides are marked, so both are written.
        if (move.previousOwner) {
            eraseSorted(*move.previousOwner->m_members[size_t(relationship)], move.member->m_rowKey);
            membersDidChange(*move.previousOwner, relationship);
        }
        if (owner != StoredValue(object.m_rowKey)) {
            owner = object.m_rowKey;
            objectDidChange(*move.member, inverseSlot);
        }
    }
}

// Sets members by key alone, without loading them or checking that their rows exist. This works
// only without an inverse, since an inverse would need a slot changed in each member.
void ObjectContext::setMemberRowKeys(ManagedObject& object, int relationship, std::vector<qint64> keys) {
    const EntityDescription& entity = object.entity();
    const RelationshipDescription& description = entity.relationships()[size_t(relationship)];
    if (!description.inverse.isEmpty()) {
        qCDebug(lcStore).noquote() << QStringLiteral("%1.%2 has an inverse: its members are set as objects.")
                                          .arg(entity.name(), description.name);
        return;
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    if (!loadMembers(object, relationship) || *object.m_members[size_t(relationship)] == keys) {
        return;
    }
    object.m_members[size_t(relationship)] = std::move(keys);
    membersDidChange(object, relationship);
}

// Afterwards the set is present, ascending and without repeats, or the call has returned false. An
// absent set means "not read", which is not the same as an empty one.
bool ObjectContext::loadMembers(ManagedObject& object, int relationship) {
    auto& members = object.m_members[size_t(relationship)];
    if (members) {
        return true;
    }
    if (!object.m_persisted) {
        members.emplace(); // nothing of an unwritten row is in the store
        return true;
    }
    // A row whose delete is only queued still has its links in the store, and would be read back
    // as a member.
    if (!flush(nullptr)) {
        return false;
    }
    SqliteStatement* statement = m_coordinator.database().cached(
        m_sql[size_t(object.entity().modelIndex())].selectMembers[size_t(relationship)]);
    if (!statement || !statement->bindInt64(1, object.m_rowKey)) {
        return false;
    }
    std::vector<qint64> keys;
    SqliteStatement::Step step;
    while ((step = statement->step()) == SqliteStatement::Step::Row) {
        keys.push_back(statement->columnInt64(0));
    }
    if (step == SqliteStatement::Step::Failed) {
        statement->reset();
        return false;
    }
    // Only neighbouring repeats are dropped, so the query has to return the keys in order.
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    // Assigned only after a complete read; a failed one leaves the set unread, and the next call
    // tries again.
    members = std::move(keys);
    return true;
}

// Change tracking ---------------------------------------------------------------------------------

void ObjectContext::objectDidChange(ManagedObject& object, int slot) {
    beginChange();
    // Marks add up until the flush, and updateRow then writes just the marked slots, in one
    // statement.
    object.m_changedSlots |= changedSlotBit(slot);
    // A row not yet written is waiting to be inserted, with whatever values it has then.
    if (object.m_persisted) {
        queueUpdate(object);
    }
}

// One bit per relationship, so index 3 sets the value 8, and indexes have to stay below 64. An
// unwritten object is queued as well, unlike in objectDidChange: its insert carries only the
// slots, and its links are written through the update list.
void ObjectContext::membersDidChange(ManagedObject& object, int relationship) {
    beginChange();
    object.m_changedMembers |= quint64(1) << relationship;
    queueUpdate(object);
}

// The flag keeps an object in the list once, however often it changes. The list owns a reference,
// so a changed object is still written after its last holder lets go.
void ObjectContext::queueUpdate(ManagedObject& object) {
    if (!object.m_queuedForUpdate) {
        object.m_queuedForUpdate = true;
        m_pendingUpdates.push_back(object.shared_from_this());
    }
}

void ObjectContext::forget(const ManagedObject& object) {
    m_identityMap.remove(object);
}

void ObjectContext::beginChange() {
    // The write lock is taken with the first change, so that row keys given out stay unique. When the
    // store is busy, the next write tries again.
    ensureTransaction(nullptr);
}

bool ObjectContext::ensureTransaction(StoreError* error) {
    SqliteDatabase& database = m_coordinator.database();
    if (database.isInTransaction()) {
        return true;
    }
    // IMMEDIATE takes the write lock at once. A plain BEGIN would leave room for another
    // connection to write before the first statement here does.
    if (!database.execute(QStringLiteral("BEGIN IMMEDIATE"))) {
        report(error, databaseError());
        return false;
    }
    // Other connections may have added rows since the last transaction, so the highest keys are
    // read again under the new lock.
    std::fill(m_rowKeyNeedsCheck.begin(), m_rowKeyNeedsCheck.end(), true);
    return true;
}

// With 5 as the next key and 11 as the highest stored one, 12 is given out and 13 comes next. With
// 3 stored, 5 is kept, since keys already given to pending rows are not in the store yet.
qint64 ObjectContext::allocateRowKey(const EntityDescription& entity) {
    const size_t index = size_t(entity.modelIndex());
    if (m_rowKeyNeedsCheck[index]) {
        const std::optional<qint64> highest = m_coordinator.database().queryInt64(m_sql[index].highestKey);
        m_nextRowKey[index] = std::max(m_nextRowKey[index], highest.value_or(0) + 1);
        // When the query fails, the entity stays marked and the next allocation asks again.
        m_rowKeyNeedsCheck[index] = !highest.has_value();
    }
    return m_nextRowKey[index]++;
}

void ObjectContext::releaseMemory() {
    m_identityMap.squeeze();
    m_coordinator.database().releaseMemory();
}

// Rows that are flushed but not committed count too. A transaction that is merely open, with
// nothing queued or written, does not.
bool ObjectContext::hasChanges() const {
    return !m_pendingRows.empty() || !m_pendingInserts.empty() || !m_pendingUpdates.empty() ||
           !m_pendingDeletes.empty() || m_uncommitted;
}

// Writing -----------------------------------------------------------------------------------------

bool ObjectContext::flush(StoreError* error) {
    // With nothing pending no transaction is started, so plain reads do not take the write lock.
    if (m_pendingRows.empty() && m_pendingInserts.empty() && m_pendingUpdates.empty() &&
        m_pendingDeletes.empty()) {
        return true;
    }
    if (!ensureTransaction(error)) {
        return false;
    }
    // All or nothing: a failed write leaves the store as it was and every change pending.
    SqliteDatabase& database = m_coordinator.database();
    // Nests inside whatever transaction and savepoints are open, so undoing this write leaves
    // earlier ones alone.
    if (!database.execute(QStringLiteral("SAVEPOINT ") + flushSavepoint)) {
        report(error, databaseError());
        return false;
    }
    if (!writePending()) {
        // The error is taken first, because the statements that follow would replace it in the
        // connection.
        report(error, databaseError());
        database.execute(QStringLiteral("ROLLBACK TO ") + flushSavepoint);
        // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE removes it.
        database.execute(QStringLiteral("RELEASE ") + flushSavepoint);
        return false;
    }
    if (!database.execute(QStringLiteral("RELEASE ") + flushSavepoint)) {
        report(error, databaseError());
        database.execute(QStringLiteral("ROLLBACK TO ") + flushSavepoint);
        database.execute(QStringLiteral("RELEASE ") + flushSavepoint);
        return false;
    }
    // Marks and lists are touched only after the savepoint is released. After a failure they still
    // describe everything that has to be written.
    for (const auto& object : m_pendingInserts) {
        // An object deleted before its first write was never inserted, so it must not count as
        // persisted.
        if (!object->m_deleted) {
            object->m_persisted = true;
            object->m_changedSlots = 0;
        }
    }
    for (const auto& object : m_pendingUpdates) {
        object->m_changedSlots = 0;
        object->m_changedMembers = 0;
        object->m_queuedForUpdate = false;
    }
    for (const auto& object : m_pendingDeletes) {
        object->m_persisted = false;
    }
    m_pendingRows.clear();
    m_pendingInserts.clear();
    m_pendingUpdates.clear();
    m_pendingDeletes.clear();
    // The rows are in the open transaction only; this tells save that a commit is still due.
    m_uncommitted = true;
    return true;
}

// Writes new rows first, then updates with their links, and deletes last. It stops at the first
// failure and cleans nothing up, because flush rolls back the savepoint.
bool ObjectContext::writePending() {
    // New rows of one entity that follow each other go in by whole batches, one statement each: the
    // rows written without objects first, then those of new objects.
    std::vector<NewRow> batch;
    const auto writeBatch = [&] {
        // An empty batch counts as written, which covers a flush without new rows.
        const bool written = batch.empty() || insertRows(*batch.front().entity, batch);
        batch.clear();
        return written;
    };
    const auto add = [&](const NewRow& row) {
        // A batch holds one entity. Rows of entities A, A, B, A therefore go in as three batches
        // and keep their order.
        if (!batch.empty() && batch.front().entity != row.entity && !writeBatch()) {
            return false;
        }
        batch.push_back(row);
        return true;
    };
    for (const PendingRow& row : m_pendingRows) {
        // The batch only points at the values. They stay valid because flush clears the lists
        // after this method has returned.
        if (!add({row.entity, row.rowKey, &row.values})) {
            return false;
        }
    }
    for (const auto& object : m_pendingInserts) {
        if (!object->m_deleted && !add({&object->entity(), object->m_rowKey, &object->m_values})) {
            return false;
        }
    }
    // The last batch is still in hand when the loops end.
    if (!writeBatch()) {
        return false;
    }
    // The links of every changed set: each set's old links go, then all the new links of one
    // relationship are written together, many to a statement (a statement per set cost more than its
    // links).
    std::map<std::pair<int, int>, std::vector<qint64>> newLinks; // (entity, relationship): owner, member, ...
    for (const auto& object : m_pendingUpdates) {
        if (object->m_deleted) {
            continue;
        }
        // A row inserted by this write already carries its values.
        if (object->m_changedSlots && object->m_persisted && !updateRow(*object)) {
            return false;
        }
        const EntityDescription& entity = object->entity();
        for (int relationship = 0; relationship < int(entity.relationships().size()); ++relationship) {
            if (!(object->m_changedMembers & (quint64(1) << relationship))) {
                continue;
            }
            if (!runKeyed(m_sql[size_t(entity.modelIndex())].removeMembers[size_t(relationship)],
                          object->m_rowKey)) {
                return false;
            }
            // A set that has become empty needs nothing more: its old links are gone and there are
            // none to add.
            if (const auto& members = object->m_members[size_t(relationship)]; members && !members->empty()) {
                std::vector<qint64>& links = newLinks[{entity.modelIndex(), relationship}];
                for (const qint64 member : *members) {
                    // Owners and members alternate in one flat list: owner 4 with members 7 and 9
                    // adds 4, 7, 4, 9, the order in which insertLinks binds them.
                    links.push_back(object->m_rowKey);
                    links.push_back(member);
                }
            }
        }
    }
    for (const auto& [relationship, links] : newLinks) {
        if (!insertLinks(m_model.entities()[size_t(relationship.first)], relationship.second, links)) {
            return false;
        }
    }
    // Deletes come last so that deleteRow also clears links to the row that were written just
    // above. An object without a row has nothing to delete.
    for (const auto& object : m_pendingDeletes) {
        if (object->m_persisted && !deleteRow(*object)) {
            return false;
        }
    }
    return true;
}

// Full batches share one statement and the rest go in singly. With a batch size of 10, 23 rows
// take two batches and three single inserts.
bool ObjectContext::insertRows(const EntityDescription& entity, const std::vector<NewRow>& rows) {
    const EntityStatements& sql = m_sql[size_t(entity.modelIndex())];
    // One parameter for the row key and one for each slot.
    const int parameters = entity.slotCount() + 1;
    size_t first = 0;
    // Also keeps a size of 0 out of the loop below, which would then never advance.
    if (sql.insertBatch > 1) {
        SqliteStatement* batch = nullptr;
        for (; rows.size() - first >= size_t(sql.insertBatch); first += size_t(sql.insertBatch)) {
            batch = batch ? batch : m_coordinator.database().cached(sql.insertRows);
            if (!batch) {
                return false;
            }
            for (size_t row = 0; row < size_t(sql.insertBatch); ++row) {
                // Parameters count from 1. With 4 slots a row takes 5 of them, so row 2 has its
                // key at 2 * 5 + 1 = 11 and its values from 12 on.
                const int firstIndex = int(row) * parameters + 1;
                if (!batch->bindInt64(firstIndex, rows[first + row].rowKey) ||
                    !bindSlots(*batch, *rows[first + row].values, firstIndex + 1)) {
                    return false;
                }
            }
            if (!batch->execute()) {
                return false;
            }
            // SQLite accepts new bindings only on a statement that has been reset.
            batch->reset();
        }
    }
    for (; first < rows.size(); ++first) {
        SqliteStatement* statement = m_coordinator.database().cached(sql.insert);
        if (!statement || !statement->bindInt64(1, rows[first].rowKey) ||
            !bindSlots(*statement, *rows[first].values, 2) || !statement->execute()) {
            return false;
        }
    }
    return true;
}

// Writes just the changed slots. The SQL text depends only on the entity and the set of changed
// bits, so it is built once for each combination and kept in m_updateTexts.
bool ObjectContext::updateRow(const ManagedObject& object) {
    const EntityDescription& entity = object.entity();
    const quint64 changed = object.m_changedSlots;
    QString& text = m_updateTexts[size_t(entity.modelIndex())][changed];
    if (text.isEmpty()) {
        text = EntityStatements::updateSlots(entity, changed);
    }
    SqliteStatement* statement = m_coordinator.database().cached(text);
    if (!statement) {
        return false;
    }
    // Changed slots are bound in ascending order and the row key last, which has to match the text
    // from updateSlots. With slots 1 and 4 changed, they are parameters 1 and 2, and the key is 3.
    int parameter = 1;
    for (int slot = 0; slot < entity.slotCount(); ++slot) {
        // The counter moves only for a changed slot, because the right side is not evaluated
        // otherwise.
        if ((changed & changedSlotBit(slot)) &&
            !bindSlot(*statement, parameter++, object.m_values[size_t(slot)])) {
            return false;
        }
    }
    return statement->bindInt64(parameter, object.m_rowKey) && statement->execute();
}

// The list must hold whole pairs of owner and member. If linkBatch were 50, 130 links would be 260
// values: two statements of 100 values each, then 30 single inserts.
bool ObjectContext::insertLinks(const EntityDescription& entity, int relationship,
                                const std::vector<qint64>& links) {
    const EntityStatements& sql = m_sql[size_t(entity.modelIndex())];
    const size_t batch = size_t(EntityStatements::linkBatch) * 2;
    size_t first = 0;
    SqliteStatement* many = nullptr;
    for (; links.size() - first >= batch; first += batch) {
        many = many ? many : m_coordinator.database().cached(sql.insertLinks[size_t(relationship)]);
        if (!many) {
            return false;
        }
        for (size_t at = 0; at < batch; ++at) {
            if (!many->bindInt64(int(at) + 1, links[first + at])) {
                return false;
            }
        }
        if (!many->execute()) {
            return false;
        }
        many->reset();
    }
    for (; first < links.size(); first += 2) {
        SqliteStatement* one = m_coordinator.database().cached(sql.insertLink[size_t(relationship)]);
        if (!one || !one->bindInt64(1, links[first]) || !one->bindInt64(2, links[first + 1]) ||
            !one->execute()) {
            return false;
        }
    }
    return true;
}

// Removes the row, then the links of its own sets, then what other rows hold on it. deleteObject
// has changed only live objects, so rows without an object lose their references here.
bool ObjectContext::deleteRow(const ManagedObject& object) {
    const EntityDescription& entity = object.entity();
    const EntityStatements& sql = m_sql[size_t(entity.modelIndex())];
    const qint64 key = object.m_rowKey;
    if (!runKeyed(sql.remove, key)) {
        return false;
    }
    for (const RelationshipDescription& relationship : entity.relationships()) {
        if (relationship.toMany && !runKeyed(sql.removeMembers[size_t(relationship.index)], key)) {
            return false;
        }
    }
    for (const ObjectModel::Reference& reference : m_model.referencesTo(entity)) {
        const EntityStatements& source = m_sql[size_t(reference.source->modelIndex())];
        const bool toMany = reference.source->relationships()[size_t(reference.relationship)].toMany;
        // A to-many source holds the row as a member of its sets, a to-one source holds its key in
        // a column, so each needs its own statement.
        const QString& text = toMany ? source.removeAsMember[size_t(reference.relationship)]
                                     : source.clearReferences[size_t(reference.relationship)];
        if (!runKeyed(text, key)) {
            return false;
        }
    }
    return true;
}

// For statements whose only parameter is a row key.
bool ObjectContext::runKeyed(const QString& sql, qint64 key) {
    SqliteStatement* statement = m_coordinator.database().cached(sql);
    return statement && statement->bindInt64(1, key) && statement->execute();
}

// Binds the values to consecutive parameters from firstIndex on, so their order must be that of
// the columns in the statement.
bool ObjectContext::bindSlots(SqliteStatement& statement, const std::vector<StoredValue>& values,
                              int firstIndex) {
    int index = firstIndex;
    for (const StoredValue& value : values) {
        if (!bindSlot(statement, index++, value)) {
            return false;
        }
    }
    return true;
}

bool ObjectContext::bindSlot(SqliteStatement& statement, int index, const StoredValue& value) {
    if (const auto* number = std::get_if<qint64>(&value)) {
        return statement.bindInt64(index, *number);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        return statement.bindDouble(index, *real);
    }
    if (const auto* text = std::get_if<OutsideText>(&value)) {
        return statement.bindText(index, text->rawString());
    }
    if (const auto* key = std::get_if<QString>(&value)) {
        // Plain strings in the slots are the sort and search keys that go with a text.
        return statement.bindText(index, *key);
    }
    // SQLite keeps bindings across a reset, so a missing value is bound as null and not skipped;
    // otherwise the previous row's value could be written again.
    return statement.bindNull(index);
}

// The statement must stand on a row of a select with the key in column 0 and slot n in column n +
// 1. Attributes fill the first slots; to-one keys and text keys follow.
void ObjectContext::loadSlots(ManagedObject& object, const SqliteStatement& statement) {
    const EntityDescription& entity = object.entity();
    const int attributes = int(entity.attributes().size());
    for (int slot = 0; slot < entity.slotCount(); ++slot) {
        const int column = slot + 1;
        StoredValue& value = object.m_values[size_t(slot)];
        if (slot >= attributes) {
            if (entity.keyOwner(slot) >= 0) {
                continue; // read with its text, below
            }
            // A null link stays empty. Read as a number it would look like a link to row 0.
            value = statement.isNull(column) ? StoredValue(std::monostate())
                                             : StoredValue(statement.columnInt64(column));
            continue;
        }
        const AttributeDescription& attribute = entity.attributes()[size_t(slot)];
        switch (attribute.type) {
        case AttributeType::Int16:
        case AttributeType::Bool:
            // Numbers are read without a test for null, and couldChange compares in the same way;
            // the two have to stay alike.
            value = statement.columnInt64(column);
            break;
        case AttributeType::Float:
            value = statement.columnDouble(column);
            break;
        case AttributeType::Text: {
            // A stored text passes the gate again: the file may have been written by an earlier build.
            const QString stored = statement.isNull(column) ? QString() : statement.columnText(column);
            value = statement.isNull(column) ? StoredValue(std::monostate())
                                             : StoredValue(OutsideText::admit(stored, attribute.textKind));
            // A text can have a sort key, a search key, both or neither; a negative slot means
            // that there is none.
            for (const int keySlot : {entity.sortKeySlot(slot), entity.searchKeySlot(slot)}) {
                if (keySlot < 0) {
                    continue;
                }
                // Most names are their own sort key, and many their own search key: the key shares
                // the name's text then.
                const int keyColumn = keySlot + 1;
                StoredValue& key = object.m_values[size_t(keySlot)];
                if (statement.isNull(keyColumn)) {
                    // A name stored without its key (by a build that kept none, after this one made
                    // the column) gets one, as its writer would have made it.
                    const auto* text = std::get_if<OutsideText>(&value);
                    key = text ? StoredValue(entity.keyOf(keySlot, *text)) : StoredValue(std::monostate());
                } else if (statement.columnTextsEqual(column, keyColumn)) {
                    key = stored;
                } else {
                    key = statement.columnText(keyColumn);
                }
            }
            break;
        }
        }
    }
}

// Saving and transactions -------------------------------------------------------------------------

bool ObjectContext::save(StoreError* error) {
    if (!hasChanges()) {
        return true;
    }
    // After a failure here every change is still pending, so save can be called again.
    if (!flush(error)) {
        return false;
    }
    // Inside an import (or a savepoint) the changes become durable with the transaction's commit.
    if (m_importTransaction || !m_savepoints.empty()) {
        return true;
    }
    return commit(error);
}

bool ObjectContext::commit(StoreError* error) {
    // Returns before COMMIT, so the transaction and what was written in it stay as they are.
    if (!m_coordinator.hasPersistentStore()) {
        report(error, StoreError::storeUnavailable(m_coordinator.storeFailure()));
        return false;
    }
    SqliteDatabase& database = m_coordinator.database();
    // Without an open transaction there is nothing to commit, and the call succeeds.
    if (database.isInTransaction() && !database.execute(QStringLiteral("COMMIT"))) {
        report(error, databaseError());
        // If the transaction is still open after the failure, nothing is lost and a later commit
        // can succeed, so no state is touched in that case.
        if (!database.isInTransaction()) {
            // The library gave the transaction up: what was written is gone.
            m_uncommitted = false;
            m_deletedSinceCommit.clear();
            discardPendingAndReload();
        }
        return false;
    }
    m_uncommitted = false;
    // A committed delete can no longer be rolled back, so these objects need not be found again.
    m_deletedSinceCommit.clear();
    return true;
}

// A transaction that earlier changes have opened is taken over, not nested. Those changes then
// belong to it, and rollbackTransaction drops them too.
bool ObjectContext::beginTransaction(StoreError* error) {
    if (m_importTransaction) {
        report(error, invalidRequest(QStringLiteral("a transaction is already open")));
        return false;
    }
    if (!ensureTransaction(error)) {
        return false;
    }
    m_importTransaction = true;
    return true;
}

bool ObjectContext::commitTransaction(StoreError* error) {
    if (!m_importTransaction) {
        report(error, invalidRequest(QStringLiteral("no transaction is open")));
        return false;
    }
    // If the pending changes cannot be written, the transaction stays open and the caller decides
    // whether to try again or roll back.
    if (!flush(error)) {
        return false;
    }
    m_importTransaction = false;
    m_savepoints.clear(); // the commit releases them
    return commit(error);
}

void ObjectContext::rollbackTransaction() {
    SqliteDatabase& database = m_coordinator.database();
    if (database.isInTransaction()) {
        database.execute(QStringLiteral("ROLLBACK"));
    }
    m_importTransaction = false;
    m_savepoints.clear();
    m_uncommitted = false;
    // Runs after the ROLLBACK, so it reads the restored rows. The list of deleted objects is
    // cleared only afterwards, because the reload uses it to bring them back.
    discardPendingAndReload();
    m_deletedSinceCommit.clear();
}

// Pending rows are not flushed here; they go in later, without the indexes. SQLite undoes schema
// changes with the transaction, so a rollback restores the dropped indexes.
bool ObjectContext::suspendIndexes(QStringView entityName, StoreError* error) {
    return executeAll(entityName, &EntityStatements::dropIndexes, error);
}

bool ObjectContext::resumeIndexes(QStringView entityName, StoreError* error) {
    // Queued rows are written first, while the indexes are still absent, and are then covered when
    // the indexes are built.
    return flush(error) && executeAll(entityName, &EntityStatements::createIndexes, error);
}

// The member pointer picks the list of statements, so dropping and creating share the same checks.
// Execution stops at the first failure, and undoing the statements before it takes a rollback.
bool ObjectContext::executeAll(QStringView entityName,
                               const std::vector<QString> EntityStatements::*statements, StoreError* error) {
    const EntityDescription* entity = m_model.entity(entityName);
    if (!entity) {
        report(error, invalidRequest(QStringLiteral("no entity %1").arg(entityName)));
        return false;
    }
    if (!m_importTransaction) {
        report(error, invalidRequest(QStringLiteral("no transaction is open")));
        return false;
    }
    for (const QString& sql : m_sql[size_t(entity->modelIndex())].*statements) {
        if (!m_coordinator.database().execute(sql)) {
            report(error, databaseError());
            return false;
        }
    }
    return true;
}

std::optional<int> ObjectContext::createSavepoint(StoreError* error) {
    // Flushing first puts earlier changes outside the savepoint, so rolling back to it keeps them.
    // A flush with nothing pending opens no transaction, hence the second call: a SAVEPOINT on its
    // own would start one without the write lock.
    if (!flush(error) || !ensureTransaction(error)) {
        return std::nullopt;
    }
    // Numbers are not used again, even after a failure, so an old number cannot name a newer
    // savepoint.
    const int savepoint = ++m_lastSavepoint;
    if (!m_coordinator.database().execute(QStringLiteral("SAVEPOINT ") + savepointName(savepoint))) {
        report(error, databaseError());
        return std::nullopt;
    }
    m_savepoints.push_back(savepoint);
    return savepoint;
}

// Returns end() for a number that is unknown, released or rolled back, and reports it.
std::vector<int>::iterator ObjectContext::findSavepoint(int savepoint, StoreError* error) {
    const auto position = std::find(m_savepoints.begin(), m_savepoints.end(), savepoint);
    if (position == m_savepoints.end()) {
        report(error, invalidRequest(QStringLiteral("no such savepoint")));
    }
    return position;
}

// Keeps the changes and hands them to the enclosing savepoint or transaction; nothing becomes
// durable yet.
bool ObjectContext::releaseSavepoint(int savepoint, StoreError* error) {
    const auto position = findSavepoint(savepoint, error);
    if (position == m_savepoints.end()) {
        return false;
    }
    // The position found above stays valid, because flush does not touch m_savepoints.
    if (!flush(error)) {
        return false;
    }
    if (!m_coordinator.database().execute(QStringLiteral("RELEASE ") + savepointName(savepoint))) {
        report(error, databaseError());
        return false;
    }
    // SQLite releases inner savepoints with the outer one, and the list follows: releasing 2 from
    // {1, 2, 3} leaves {1}.
    m_savepoints.erase(position, m_savepoints.end());
    return true;
}

// Pending changes are not flushed, since they were made after the savepoint and are dropped with
// it.
bool ObjectContext::rollbackToSavepoint(int savepoint, StoreError* error) {
    const auto position = findSavepoint(savepoint, error);
    if (position == m_savepoints.end()) {
        return false;
    }
    SqliteDatabase& database = m_coordinator.database();
    const QString name = savepointName(savepoint);
    const bool rolledBack = database.execute(QStringLiteral("ROLLBACK TO ") + name);
    if (!rolledBack) {
        report(error, databaseError());
    }
    // The savepoint outlives ROLLBACK TO, so it is released as well and its number is finished.
    database.execute(QStringLiteral("RELEASE ") + name);
    m_savepoints.erase(position, m_savepoints.end());
    // m_uncommitted and m_deletedSinceCommit keep their state, because writes and deletes from
    // before the savepoint still wait for a commit or an outer rollback.
    discardPendingAndReload();
    return rolledBack;
}

void ObjectContext::discardPendingAndReload() {
    // Pending changes are dropped; every live object (and every object deleted since the last
    // commit) takes the values its row now has in the store, or counts as deleted when the row is gone.
    std::vector<std::shared_ptr<ManagedObject>> objects = m_identityMap.liveObjects();
    for (const auto& weak : m_deletedSinceCommit) {
        if (auto object = weak.lock()) {
            objects.push_back(std::move(object));
        }
    }
    // The lists hold objects already collected above as well; the repeats are removed below.
    for (const auto* list : {&m_pendingInserts, &m_pendingUpdates, &m_pendingDeletes}) {
        objects.insert(objects.end(), list->begin(), list->end());
    }
    m_pendingRows.clear();
    m_pendingInserts.clear();
    m_pendingUpdates.clear();
    m_pendingDeletes.clear();
    // The stored rows may be different now, so the highest keys are read again. m_nextRowKey does
    // not go back, so keys already given out are not used twice.
    std::fill(m_rowKeyNeedsCheck.begin(), m_rowKeyNeedsCheck.end(), true);

    // The order by address has no meaning of its own; it brings repeats together for unique.
    std::sort(objects.begin(), objects.end());
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    for (const auto& object : objects) {
        object->m_changedSlots = 0;
        object->m_changedMembers = 0;
        object->m_queuedForUpdate = false;
        for (auto& members : object->m_members) {
            // The sets become unread, not empty, and are read again when next asked for.
            members.reset();
        }
        const EntityDescription& entity = object->entity();
        SqliteStatement* statement =
            m_coordinator.database().cached(m_sql[size_t(entity.modelIndex())].selectRow);
        const bool found = statement && statement->bindInt64(1, object->m_rowKey) &&
                           statement->step() == SqliteStatement::Step::Row;
        if (found) {
            loadSlots(*object, *statement);
            object->m_persisted = true;
            // A deleted object comes back only if no other live object stands for its row, which
            // keeps one object per row.
            if (object->m_deleted && !m_identityMap.find(entity.modelIndex(), object->m_rowKey)) {
                object->m_deleted = false;
                m_identityMap.insert(object);
            }
        } else {
            // An insert that was rolled back ends here: its object leaves the map and counts as
            // deleted, while its holders keep its values.
            if (!object->m_deleted) {
                m_identityMap.remove(*object);
                object->m_deleted = true;
            }
            object->m_persisted = false;
        }
        if (statement) {
            statement->reset();
        }
    }
}

// Reads the connection's latest error, so it has to be called before any further statement runs.
StoreError ObjectContext::databaseError() const {
    SqliteDatabase& database = m_coordinator.database();
    return StoreError::sqlite(database.errorCode(), database.errorMessage());
}
