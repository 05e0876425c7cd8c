#include "CatalogueRowSaver.h"

#include "FetchRequest.h"
#include "ManagedObject.h"
#include "ObjectContext.h"
#include "ObjectModel.h"
#include "SqliteStatement.h"
#include "api/Int16Value.h"
#include "api/ReplyValue.h"
#include "store/StoreLog.h"

#include <QDebug>
#include <QVarLengthArray>

namespace {

QString typeName(CatalogueFieldType type) {
    switch (type) {
    case CatalogueFieldType::Int16:
        return QStringLiteral("a 16-bit integer");
    case CatalogueFieldType::Text:
        return QStringLiteral("text");
    case CatalogueFieldType::Boolean:
        return QStringLiteral("a Boolean");
    case CatalogueFieldType::WholeNumber:
        return QStringLiteral("a whole number");
    }
    return QString();
}

// The value to store when it has the field's type; nothing otherwise (JSON null has no type).
std::optional<QVariant> read(CatalogueFieldType type, const QVariant& value) {
    switch (type) {
    case CatalogueFieldType::Int16:
        if (const auto number = int16Value(value)) {
            // As a 64-bit integer: the form the store reads numbers in without a conversion.
            return QVariant(qlonglong(*number));
        }
        break;
    case CatalogueFieldType::Text:
        if (const auto text = ReplyValue::opaqueText(value)) {
            return QVariant(*text);
        }
        break;
    case CatalogueFieldType::Boolean:
        if (const auto flag = ReplyValue::boolean(value)) {
            return QVariant(*flag);
        }
        break;
    case CatalogueFieldType::WholeNumber:
        if (value.typeId() == QMetaType::Bool) {
            return QVariant(value.toBool());
        }
        if (const auto number = ReplyValue::integer(value)) {
            return QVariant(*number != 0);
        }
        break;
    }
    return std::nullopt;
}

void skipped(const QString& key, std::optional<qsizetype> index, const QString& reason) {
    const QString where = index ? QStringLiteral("\"%1\" row at index %2").arg(key).arg(*index)
                                : QStringLiteral("\"%1\"").arg(key);
    qCDebug(lcStore).noquote() << QStringLiteral("Catalogue import: %1 skipped: %2").arg(where, reason);
}

} // namespace

std::optional<QVariant> CatalogueRow::valueOf(const QString& attribute) const {
    for (const Write& write : writes) {
        if (*write.attribute == attribute) {
            return write.value;
        }
    }
    return std::nullopt;
}

void CatalogueRow::applyTo(ManagedObject& object) const {
    for (const Write& write : writes) {
        object.setValue(*write.attribute, write.value);
    }
}

void CatalogueRow::applyTo(ManagedObject& object, const std::vector<int>& attributes) const {
    for (const Write& write : writes) {
        object.setValueAt(attributes[size_t(write.field)], write.value);
    }
}

void CatalogueRow::assignTo(const EntityDescription& entity, std::vector<StoredValue>& values,
                            const std::vector<int>& attributes) const {
    for (const Write& write : writes) {
        ManagedObject::assign(entity, values, attributes[size_t(write.field)], write.value);
    }
}

CatalogueRowSaver::CatalogueRowSaver(ObjectContext& context, const CatalogueRowTable& table,
                                     StoredRows stored)
    : m_context(context)
    , m_table(table) {
    m_entity = context.model().entity(table.entity);
    if (m_entity) {
        for (const CatalogueField& field : table.fields) {
            m_attributes.push_back(m_entity->attributeIndex(field.attribute));
        }
    }
    if (stored == StoredRows::Compared) {
        m_ready = m_entity != nullptr;
        return;
    }
    const auto rows = m_context.execute(FetchRequest{table.entity, std::nullopt, {}}, &m_error);
    if (!rows) {
        return;
    }
    m_storedRowCount = rows->size();
    m_firstById.reserve(rows->size());
    const int identity = m_entity ? m_entity->attributeIndex(table.identityAttribute) : -1;
    for (const auto& row : *rows) {
        const qint16 id = qint16(row->valueAt(identity).toInt());
        auto first = m_firstById.find(id);
        if (first == m_firstById.end()) {
            m_firstById.insert(id, row);
        } else {
            m_othersById[id].append(row);
        }
    }
    m_ready = true;
}

bool CatalogueRowSaver::checkFields(const QList<CatalogueField>& fields, const QVariantMap& object,
                                    const QString& key, std::optional<qsizetype> index,
                                    QList<CatalogueRow::Write>& writes) {
    return checkFields(fields, CatalogueRowTable::orderByKey(fields), object, key, index, writes);
}

bool CatalogueRowSaver::checkFields(const QList<CatalogueField>& fields, const std::vector<int>& fieldsByKey,
                                    const QVariantMap& object, const QString& key,
                                    std::optional<qsizetype> index, QList<CatalogueRow::Write>& writes,
                                    std::vector<QStringView>* knownKeys) {
    // One walk over the object's keys, in step with the fields sorted the same way: a row is read
    // with one comparison per key instead of a search of the object per field.
    QVarLengthArray<const QVariant*, 32> values(fields.size(), nullptr);
    if (knownKeys) {
        knownKeys->resize(size_t(fields.size()));
    }
    auto member = object.cbegin();
    for (const int position : fieldsByKey) {
        if (member == object.cend()) {
            break;
        }
        if (knownKeys) {
            const QStringView known = (*knownKeys)[size_t(position)];
            if (!known.isEmpty() && member.key().constData() == known.data() &&
                member.key().size() == known.size()) {
                values[position] = &member.value();
                ++member;
                continue;
            }
        }
        const QString& fieldKey = fields[position].key;
        while (member != object.cend() && member.key() < fieldKey) {
            ++member;
        }
        if (member != object.cend() && member.key() == fieldKey) {
            values[position] = &member.value();
            if (knownKeys) {
                (*knownKeys)[size_t(position)] = member.key();
            }
            ++member;
        }
    }
    writes.clear();
    for (int position = 0; position < int(fields.size()); ++position) {
        const CatalogueField& field = fields[position];
        const QVariant* found = values[position];
        if (!found) {
            if (field.rule == CatalogueFieldRule::Required) {
                skipped(key, index, QStringLiteral("\"%1\" is missing").arg(field.key));
                return false;
            }
            if (field.rule == CatalogueFieldRule::FalseWhenAbsent) {
                writes.append({&field.attribute, position, QVariant(false)});
            }
            continue;
        }
        if (auto value = read(field.type, *found)) {
            writes.append({&field.attribute, position, std::move(*value)});
            continue;
        }
        switch (field.rule) {
        case CatalogueFieldRule::Required:
        case CatalogueFieldRule::FalseWhenAbsent:
        case CatalogueFieldRule::KeptWhenAbsent:
            skipped(key, index, QStringLiteral("\"%1\" is not %2").arg(field.key, typeName(field.type)));
            return false;
        case CatalogueFieldRule::WrittenWhenTyped:
            break;
        case CatalogueFieldRule::ClearedWhenUntyped:
            writes.append({&field.attribute, position, QVariant()});
            break;
        }
    }
    return true;
}

bool CatalogueRowSaver::check(const QVariant& element, qsizetype index, CatalogueRow& row) const {
    if (element.typeId() != QMetaType::QVariantMap) {
        skipped(m_table.key, index, QStringLiteral("not an object"));
        return false;
    }
    if (!checkFields(m_table.fields, m_table.fieldsByKey, element.toMap(), m_table.key, index, row.writes,
                     &m_knownKeys)) {
        return false;
    }
    // The identity field comes first and is required, so it was read.
    row.id = qint16(qvariant_cast<qlonglong>(row.writes.front().value));
    return true;
}

void CatalogueRowSaver::upsert(const CatalogueRow& row) {
    std::shared_ptr<ManagedObject>& stored = m_firstById[row.id];
    if (!stored) {
        stored = m_entity ? m_context.insertNewObject(*m_entity) : nullptr;
        if (!stored) {
            m_firstById.remove(row.id);
            return;
        }
    }
    row.applyTo(*stored, m_attributes);
}

void CatalogueRowSaver::removeAll(qint16 id) {
    if (const auto first = m_firstById.take(id)) {
        m_context.deleteObject(first);
    }
    for (const auto& other : m_othersById.take(id)) {
        m_context.deleteObject(other);
    }
}

bool CatalogueRowSaver::saveAll(const QVariantList& elements, const std::function<void()>& beforeInserts) {
    const std::optional<bool> stored = m_context.hasRows(*m_entity, &m_error);
    if (!stored) {
        return false;
    }
    if (!*stored) {
        insertAll(elements, beforeInserts);
        return true;
    }
    std::vector<CatalogueRow> rows;
    rows.reserve(size_t(elements.size()));
    for (qsizetype index = 0; index < elements.size(); ++index) {
        CatalogueRow row;
        row.writes.reserve(m_table.fields.size());
        if (check(elements[index], index, row)) {
            rows.push_back(std::move(row));
        }
    }
    return compareAndSave(rows, beforeInserts);
}

void CatalogueRowSaver::insertAll(const QVariantList& elements, const std::function<void()>& beforeInserts) {
    // The new rows' values, in the order of their ids' first rows; later rows of an id write its row.
    std::vector<std::vector<StoredValue>> values;
    QHash<qint16, size_t> rowOfId;
    CatalogueRow row; // one buffer for every row of the key
    for (qsizetype index = 0; index < elements.size(); ++index) {
        if (!check(elements[index], index, row)) {
            continue;
        }
        const auto found = rowOfId.constFind(row.id);
        if (found != rowOfId.cend()) {
            row.assignTo(*m_entity, values[*found], m_attributes);
            continue;
        }
        rowOfId.insert(row.id, values.size());
        values.push_back(m_entity->defaultSlots());
        row.assignTo(*m_entity, values.back(), m_attributes);
    }
    beforeInserts();
    for (std::vector<StoredValue>& rowValues : values) {
        m_context.insertValues(*m_entity, std::move(rowValues));
    }
}

bool CatalogueRowSaver::compareAndSave(const std::vector<CatalogueRow>& rows,
                                       const std::function<void()>& beforeInserts) {
    // The rows of each id, in their order: the first and the last of each id, and after each row the
    // next of its id (-1 for none).
    QHash<qint16, std::pair<int, int>> rowsOfId;
    rowsOfId.reserve(qsizetype(rows.size()));
    std::vector<int> nextOfId(rows.size(), -1);
    for (int index = 0; index < int(rows.size()); ++index) {
        auto found = rowsOfId.find(rows[size_t(index)].id);
        if (found == rowsOfId.end()) {
            rowsOfId.insert(rows[size_t(index)].id, {index, index});
        } else {
            nextOfId[size_t(found->second)] = index;
            found->second = index;
        }
    }
    const auto applyRowsOfId = [&](int first, ManagedObject& object) {
        for (int index = first; index >= 0; index = nextOfId[size_t(index)]) {
            rows[size_t(index)].applyTo(object, m_attributes);
        }
    };
    // The first stored row of each id is the one its rows write; the first stored rows are read in
    // one pass and compared with the rows where they are stored, and only a row that changes becomes
    // an object (after the pass: the table is not written while it is read).
    const int identityColumn = m_entity->attributeIndex(m_table.identityAttribute) + 1;
    std::vector<bool> stored(size_t(1) << 16);   // by id
    std::vector<std::pair<qint64, int>> changed; // the row key, the id's first row
    const bool read = m_context.visitRows(
        *m_entity,
        [&](qint64 rowKey, ManagedObject* live, const SqliteStatement& row) {
            ++m_storedRowCount;
            const qint16 id = qint16(row.columnInt64(identityColumn));
            if (stored[quint16(id)]) {
                return;
            }
            stored[quint16(id)] = true;
            const auto found = rowsOfId.constFind(id);
            // A live object holds the row's values as they are now: it compares them itself, and so
            // does the object of a row that several rows of its id write in turn.
            if (found != rowsOfId.cend() && (live || nextOfId[size_t(found->first)] >= 0 ||
                                             couldChange(rows[size_t(found->first)], row))) {
                changed.emplace_back(rowKey, found->first);
            }
        },
        &m_error);
    if (!read) {
        return false;
    }
    // Every object is read before the first is written: a read writes what is pending first.
    std::vector<std::pair<std::shared_ptr<ManagedObject>, int>> objects;
    for (const auto& [rowKey, first] : changed) {
        if (std::shared_ptr<ManagedObject> object = m_context.existingObject(*m_entity, rowKey)) {
            objects.emplace_back(std::move(object), first);
        }
    }
    for (const auto& [object, first] : objects) {
        applyRowsOfId(first, *object);
    }
    beforeInserts();
    // A new row for each id that has none, in the order of the ids' first rows, written by every row
    // of its id in turn; no one reads it as an object before it is stored.
    for (int index = 0; index < int(rows.size()); ++index) {
        const qint16 id = rows[size_t(index)].id;
        if (stored[quint16(id)]) {
            continue;
        }
        stored[quint16(id)] = true;
        std::vector<StoredValue> values = m_entity->defaultSlots();
        for (int row = index; row >= 0; row = nextOfId[size_t(row)]) {
            rows[size_t(row)].assignTo(*m_entity, values, m_attributes);
        }
        m_context.insertValues(*m_entity, std::move(values));
    }
    return true;
}

bool CatalogueRowSaver::couldChange(const CatalogueRow& row, const SqliteStatement& stored) const {
    for (const CatalogueRow::Write& write : row.writes) {
        if (ObjectContext::couldChange(*m_entity, m_attributes[size_t(write.field)], write.value, stored)) {
            return true;
        }
    }
    return false;
}

std::vector<std::shared_ptr<ManagedObject>> CatalogueRowSaver::takeRows() {
    std::vector<std::shared_ptr<ManagedObject>> rows;
    rows.reserve(size_t(m_firstById.size()));
    for (const auto& first : std::as_const(m_firstById)) {
        rows.push_back(first);
    }
    for (const auto& others : std::as_const(m_othersById)) {
        rows.insert(rows.end(), others.cbegin(), others.cend());
    }
    m_firstById.clear();
    m_othersById.clear();
    return rows;
}
