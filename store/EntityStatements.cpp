/*
 * Builds the SQL texts for one entity's table, its link tables and its indexes. The constructor
 * walks the entity's columns in slot order, so values can be bound and read by slot, then its
 * relationships, then the indexed columns. Statements per relationship sit at the relationship's
 * own index. The UPDATE is made on request instead, because its column list depends on which slots
 * changed.
 */
#include "EntityStatements.h"

#include "EntityDescription.h"
#include "SqliteDatabase.h"

#include <QStringList>
#include <algorithm>

namespace {

// Takes plain names: the parts are joined first and quoted as one identifier. The table name is
// included because SQLite index names must be unique within a database, not just within a table.
QString indexName(const QString& table, const QString& column) {
    return SqliteDatabase::quoted(table + QLatin1Char('_') + column + QStringLiteral("_index"));
}

} // namespace

EntityStatements::EntityStatements(const EntityDescription& entity) {
    const QString table = SqliteDatabase::quoted(entity.name());
    QString columns;
    QString placeholders = QStringLiteral("?");
    // Each column brings its own leading comma, so the list can follow Z_PK directly, even when it
    // is empty. In a result row Z_PK is column 0 and slot n is column n + 1.
    for (const QString& column : entity.columns()) {
        columns += QStringLiteral(", ") + SqliteDatabase::quoted(column);
        placeholders += QStringLiteral(", ?");
    }
    select = QStringLiteral("SELECT Z_PK%1 FROM %2").arg(columns, table);
    selectRow = select + QStringLiteral(" WHERE Z_PK = ?");
    insert = QStringLiteral("INSERT INTO %1 (Z_PK%2) VALUES (%3)").arg(table, columns, placeholders);
    // Many rows per statement, within the 999 parameters that every SQLite build takes.
    insertBatch = std::clamp(999 / (int(entity.columns().size()) + 1), 1, 32);
    QStringList rows;
    // A row binds its key and every column. With 5 columns 999 / 6 gives 166, capped at 32 rows;
    // with 40 columns 999 / 41 gives 24 rows, or 984 parameters.
    for (int row = 0; row < insertBatch; ++row) {
        rows.append(QLatin1Char('(') + placeholders + QLatin1Char(')'));
    }
    insertRows = QStringLiteral("INSERT INTO %1 (Z_PK%2) VALUES %3")
                     .arg(table, columns, rows.join(QLatin1String(", ")));
    remove = QStringLiteral("DELETE FROM %1 WHERE Z_PK = ?").arg(table);
    // max() over no rows yields NULL, which coalesce turns into 0.
    highestKey = QStringLiteral("SELECT coalesce(max(Z_PK), 0) FROM %1").arg(table);
    anyRow = QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(table);
    for (const RelationshipDescription& relationship : entity.relationships()) {
        const QString link = SqliteDatabase::quoted(entity.linkTable(relationship.index));
        const bool toMany = relationship.toMany;
        // Gives an empty text when the condition fails. Something is still appended for each
        // relationship, which keeps the vectors aligned with the relationship indexes.
        auto when = [](bool condition, const QString& text) { return condition ? text : QString(); };
        selectMembers.push_back(
            when(toMany, QStringLiteral("SELECT member FROM %1 WHERE owner = ? ORDER BY member").arg(link)));
        selectAllLinks.push_back(
            when(toMany, QStringLiteral("SELECT owner, member FROM %1 ORDER BY owner, member").arg(link)));
        removeMembers.push_back(when(toMany, QStringLiteral("DELETE FROM %1 WHERE owner = ?").arg(link)));
        insertLink.push_back(
            when(toMany, QStringLiteral("INSERT INTO %1 (owner, member) VALUES (?, ?)").arg(link)));
        // A full batch binds 64 pairs, or 128 parameters, as owner, member, owner, member and so
        // on.
        QStringList pairs;
        for (int pair = 0; pair < linkBatch; ++pair) {
            pairs.append(QStringLiteral("(?, ?)"));
        }
        insertLinks.push_back(when(toMany, QStringLiteral("INSERT INTO %1 (owner, member) VALUES %2")
                                               .arg(link, pairs.join(QLatin1String(", ")))));
        removeAsMember.push_back(when(toMany, QStringLiteral("DELETE FROM %1 WHERE member = ?").arg(link)));
        clearReferences.push_back(when(!toMany, QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %2 = ?")
                                                    .arg(table, SqliteDatabase::quoted(relationship.name))));
    }
    for (const QString& column : indexedColumns(entity)) {
        createIndexes.push_back(createIndex(entity.name(), column));
        dropIndexes.push_back(dropIndex(entity.name(), column));
    }
}

// Values are bound in ascending slot order with the row key last, whereas the inserts take the key
// first. At least one slot's bit must be set, as an UPDATE without assignments is not valid SQL.
// With 66 slots, a change of slot 64 also writes 63 and 65, so values must be bound for all three.
QString EntityStatements::updateSlots(const EntityDescription& entity, quint64 changed) {
    QStringList assignments;
    for (int slot = 0; slot < int(entity.columns().size()); ++slot) {
        if (changed & changedSlotBit(slot)) {
            assignments.append(SqliteDatabase::quoted(entity.columns()[slot]) + QStringLiteral(" = ?"));
        }
    }
    return QStringLiteral("UPDATE %1 SET %2 WHERE Z_PK = ?")
        .arg(SqliteDatabase::quoted(entity.name()), assignments.join(QLatin1String(", ")));
}

QStringList EntityStatements::indexedColumns(const EntityDescription& entity) {
    QStringList columns;
    for (int attribute = 0; attribute < int(entity.attributes().size()); ++attribute) {
        if (entity.isIdAttribute(attribute)) {
            columns.append(entity.attributes()[size_t(attribute)].name);
        }
    }
    // To-one columns are searched by value when references to a row are cleared, which the index
    // spares a full table scan.
    for (const RelationshipDescription& relationship : entity.relationships()) {
        if (!relationship.toMany) {
            columns.append(relationship.name);
        }
    }
    return columns;
}

QString EntityStatements::createIndex(const QString& table, const QString& column) {
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
        .arg(indexName(table, column), SqliteDatabase::quoted(table), SqliteDatabase::quoted(column));
}

// SQLite drops an index by its name alone; the table serves only to form that name, which must
// match the one used at creation.
QString EntityStatements::dropIndex(const QString& table, const QString& column) {
    return QStringLiteral("DROP INDEX IF EXISTS %1").arg(indexName(table, column));
}
