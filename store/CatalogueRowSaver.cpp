#include "CatalogueRowSaver.h"

#include "FetchRequest.h"
#include "ManagedObject.h"
#include "ObjectContext.h"
#include "ObjectModel.h"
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

CatalogueRowSaver::CatalogueRowSaver(ObjectContext& context, const CatalogueRowTable& table)
    : m_context(context)
    , m_table(table) {
    m_entity = context.model().entity(table.entity);
    if (m_entity) {
        for (const CatalogueField& field : table.fields) {
            m_attributes.push_back(m_entity->attributeIndex(field.attribute));
        }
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
