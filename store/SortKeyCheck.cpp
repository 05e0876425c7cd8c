#include "SortKeyCheck.h"

#include "EntityDescription.h"
#include "NameOrder.h"
#include "ObjectModel.h"
#include "SqliteDatabase.h"

#include <optional>
#include <utility>
#include <vector>

SortKeyCheck::SortKeyCheck(SqliteDatabase& database)
    : m_database(database) {}

bool SortKeyCheck::run(const ObjectModel& model) {
    for (const EntityDescription& entity : model.entities()) {
        for (int attribute = 0; attribute < int(entity.attributes().size()); ++attribute) {
            if (entity.sortKeySlot(attribute) >= 0 && !run(entity, attribute)) {
                return false;
            }
        }
    }
    return true;
}

bool SortKeyCheck::run(const EntityDescription& entity, int attribute) {
    const AttributeDescription& text = entity.attributes()[size_t(attribute)];
    const QString table = SqliteDatabase::quoted(entity.name());
    const QString textColumn = SqliteDatabase::quoted(text.name);
    const QString keyColumn = SqliteDatabase::quoted(EntityDescription::sortKeyColumn(text.name));
    // A name stored as its own key is left alone: that is what a build that keeps keys writes for a
    // name in composed form (nearly every name), and reading only the others keeps the check cheap.
    SqliteStatement rows = m_database.prepare(
        QStringLiteral("SELECT Z_PK, %1, %2 FROM %3 WHERE %2 IS NOT %1").arg(textColumn, keyColumn, table));
    SqliteStatement update =
        m_database.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE Z_PK = ?").arg(table, keyColumn));
    if (!rows.isValid() || !update.isValid()) {
        return fail(QStringLiteral("cannot check the sort keys of %1.%2").arg(entity.name(), text.name));
    }
    struct Row {
        qint64 rowKey;
        std::optional<QString> key; // the key as it should be; nothing for a row without text
    };
    // All rows are read before the first key is written: a table is not changed under a reading of it.
    std::vector<Row> remade;
    SqliteStatement::Step step;
    while ((step = rows.step()) == SqliteStatement::Step::Row) {
        std::optional<QString> key;
        if (!rows.isNull(1)) {
            key = NameOrder::sortKey(OutsideText::admit(rows.columnText(1), text.textKind));
        }
        const bool agrees = key ? !rows.isNull(2) && rows.columnText(2) == *key : rows.isNull(2);
        if (!agrees) {
            remade.push_back({rows.columnInt64(0), std::move(key)});
        }
    }
    if (step != SqliteStatement::Step::Done) {
        return fail(QStringLiteral("cannot read the names of %1.%2").arg(entity.name(), text.name));
    }
    for (const Row& row : remade) {
        const bool bound = row.key ? update.bindText(1, *row.key) : update.bindNull(1);
        if (!bound || !update.bindInt64(2, row.rowKey) || !update.execute()) {
            return fail(QStringLiteral("cannot store the sort keys of %1.%2").arg(entity.name(), text.name));
        }
        update.reset();
        ++m_remade;
    }
    return true;
}

bool SortKeyCheck::fail(const QString& message) {
    m_errorMessage = message + QStringLiteral(": ") + m_database.errorMessage();
    return false;
}
