/*
 * Recomputes the derived keys of each keyed text from the stored text, compares them with the
 * stored keys and updates the rows that differ. The work goes attribute by attribute and stops at
 * the first failure, with the database's message kept for the caller. No transaction is opened
 * here, so whether earlier writes survive a failure depends on the caller.
 */
#include "KeyRemake.h"

#include "EntityDescription.h"
#include "ObjectModel.h"
#include "SqliteDatabase.h"

#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

KeyRemake::KeyRemake(SqliteDatabase& database)
    : m_database(database) {}

bool KeyRemake::run(const ObjectModel& model) {
    for (const EntityDescription& entity : model.entities()) {
        for (int attribute = 0; attribute < int(entity.attributes().size()); ++attribute) {
            if ((entity.sortKeySlot(attribute) >= 0 || entity.searchKeySlot(attribute) >= 0) &&
                !run(entity, attribute)) {
                return false;
            }
        }
    }
    return true;
}

bool KeyRemake::run(const EntityDescription& entity, int attribute) {
    const AttributeDescription& text = entity.attributes()[size_t(attribute)];
    std::vector<int> keySlots;
    // Sort key first, then search key: this order fixes both the columns read and the parameters
    // bound below. With both, the columns are 0 row key, 1 text, 2 sort key, 3 search key; with
    // one key, it is column 2.
    for (const int slot : {entity.sortKeySlot(attribute), entity.searchKeySlot(attribute)}) {
        if (slot >= 0) {
            keySlots.push_back(slot);
        }
    }
    QStringList keyColumns;
    QStringList assignments;
    for (const int slot : keySlots) {
        const QString column = SqliteDatabase::quoted(entity.columns()[slot]);
        keyColumns.append(column);
        assignments.append(column + QStringLiteral(" = ?"));
    }
    const QString table = SqliteDatabase::quoted(entity.name());
    SqliteStatement rows = m_database.prepare(
        QStringLiteral("SELECT Z_PK, %1, %2 FROM %3")
            .arg(SqliteDatabase::quoted(text.name), keyColumns.join(QLatin1String(", ")), table));
    SqliteStatement update = m_database.prepare(
        QStringLiteral("UPDATE %1 SET %2 WHERE Z_PK = ?").arg(table, assignments.join(QLatin1String(", "))));
    if (!rows.isValid() || !update.isValid()) {
        return fail(QStringLiteral("cannot make the keys of %1.%2").arg(entity.name(), text.name));
    }
    struct Row {
        qint64 rowKey;
        std::vector<std::optional<QString>> keys; // as they should be; nothing for a row without text
    };
    // All rows are read before the first key is written: a table is not changed under a reading of it.
    std::vector<Row> remade;
    // Declared outside the loop so that the end of the rows can be told from a read error
    // afterwards.
    SqliteStatement::Step step;
    while ((step = rows.step()) == SqliteStatement::Step::Row) {
        std::optional<OutsideText> gated;
        if (!rows.isNull(1)) {
            gated = OutsideText::admit(rows.columnText(1), text.textKind);
        }
        Row row{rows.columnInt64(0), {}};
        bool agrees = true;
        for (size_t k = 0; k < keySlots.size(); ++k) {
            const int column = int(k) + 2;
            std::optional<QString> key;
            if (gated) {
                key = entity.keyOf(keySlots[k], *gated);
            }
            // A stored null and an empty key count as different, and a row without text agrees
            // only if its key column is null.
            agrees = agrees &&
                     (key ? !rows.isNull(column) && rows.columnText(column) == *key : rows.isNull(column));
            // Kept even when this key agrees, because the update sets all the key columns of the
            // row together.
            row.keys.push_back(std::move(key));
        }
        if (!agrees) {
            remade.push_back(std::move(row));
        }
    }
    if (step != SqliteStatement::Step::Done) {
        return fail(QStringLiteral("cannot read the names of %1.%2").arg(entity.name(), text.name));
    }
    for (const Row& row : remade) {
        int parameter = 1;
        bool bound = true;
        for (const std::optional<QString>& key : row.keys) {
            bound = bound && (key ? update.bindText(parameter, *key) : update.bindNull(parameter));
            ++parameter;
        }
        // The parameter now stands just past the keys, at the row key: 3 with two keys, 2 with
        // one.
        if (!bound || !update.bindInt64(parameter, row.rowKey) || !update.execute()) {
            return fail(QStringLiteral("cannot store the keys of %1.%2").arg(entity.name(), text.name));
        }
        update.reset();
        // A row counts once for each attribute rewritten, however many of that attribute's keys
        // changed.
        ++m_remade;
    }
    return true;
}

bool KeyRemake::fail(const QString& message) {
    m_errorMessage = message + QStringLiteral(": ") + m_database.errorMessage();
    return false;
}
