/*
 * Compares the tables and columns of a SQLite database with an object model and adds what is
 * absent, inside one write transaction. run() begins and ends the transaction; migrate() reads the
 * stored version and the table names, takes the entities in turn, then has the keys remade and the
 * version raised if the store is older. The table names are read once, before any table is made,
 * and decide whether migrateEntity() creates a table or extends it. A step that fails inside
 * migrate() leaves a message in the members and returns false, on which run() rolls back.
 */
#include "SchemaMigration.h"

#include "EntityStatements.h"
#include "KeyRemake.h"
#include "ObjectModel.h"
#include "SqliteDatabase.h"
#include "store/StoreLog.h"

#include <QDebug>
#include <QStringList>

namespace {

const QString rowKeyColumn = QStringLiteral("Z_PK");

} // namespace

SchemaMigration::SchemaMigration(SqliteDatabase& database, const ObjectModel& model)
    : m_database(database)
    , m_model(model) {}

QString SchemaMigration::columnDefinition(const EntityDescription& entity, int slot) {
    // Key slots are tested first, since one numbered past the attributes would otherwise be typed
    // as a relationship. With three attributes, slots 0 to 2 take their type from the attribute,
    // and slot 3, unless it is a key, is an INTEGER relationship.
    if (entity.keyOwner(slot) >= 0) {
        return QStringLiteral("TEXT"); // a sort or search key, or NULL with its text
    }
    if (slot >= int(entity.attributes().size())) {
        return QStringLiteral("INTEGER"); // a to-one relationship: the destination's row key, or NULL
    }
    // SQLite adds a NOT NULL column to an existing table only if it has a default other than NULL;
    // rows already stored then read as 0.
    switch (entity.attributes()[size_t(slot)].type) {
    case AttributeType::Int16:
    case AttributeType::Bool:
        return QStringLiteral("INTEGER NOT NULL DEFAULT 0");
    case AttributeType::Float:
        return QStringLiteral("REAL NOT NULL DEFAULT 0");
    case AttributeType::Text:
        break;
    }
    return QStringLiteral("TEXT");
}

bool SchemaMigration::run() {
    // IMMEDIATE takes the write lock at once, so no other connection can change the schema between
    // the reading of it in migrate() and the changes based on that reading.
    if (!execute(QStringLiteral("BEGIN IMMEDIATE"))) {
        return false;
    }
    if (!migrate()) {
        // Bypasses the execute() of this class, which would replace the recorded cause if the
        // rollback failed as well.
        m_database.execute(QStringLiteral("ROLLBACK"));
        return false;
    }
    if (!execute(QStringLiteral("COMMIT"))) {
        // A COMMIT refused because the database is busy leaves the transaction open, so it has to
        // be ended here.
        m_database.execute(QStringLiteral("ROLLBACK"));
        return false;
    }
    return true;
}

bool SchemaMigration::migrate() {
    // SQLite reports 0 for a database whose version was never set, so a new store counts as older
    // than a model of version 1 or above.
    const std::optional<qint64> storedVersion = m_database.queryInt64(QStringLiteral("PRAGMA user_version"));
    if (!storedVersion) {
        return fail(QStringLiteral("cannot read the schema version"));
    }
    SqliteStatement tables =
        m_database.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    if (!tables.isValid()) {
        return fail(QStringLiteral("cannot list the tables"));
    }
    SqliteStatement::Step step;
    while ((step = tables.step()) == SqliteStatement::Step::Row) {
        m_tables.append(tables.columnText(0));
    }
    // A list cut short by an error would make existing tables look absent, and creating them again
    // would fail.
    if (step == SqliteStatement::Step::Failed) {
        return fail(QStringLiteral("cannot list the tables"));
    }
    for (const EntityDescription& entity : m_model.entities()) {
        if (!migrateEntity(entity)) {
            return false;
        }
    }
    // The version only goes up: a store written by a newer program keeps its number.
    if (*storedVersion >= m_model.version()) {
        // The entities have been gone through by now, so a store of the same or a newer version
        // still gets its absent tables and columns.
        return true;
    }
    // The recorded version names the rule the store's keys were made by: keys an older rule made (or
    // none, in a key column just made) are made again, once, in the transaction that records this
    // rule. A store of this rule is never read for its keys.
    KeyRemake keys(m_database);
    if (!keys.run(m_model)) {
        m_errorCode = m_database.errorCode();
        m_errorMessage = keys.errorMessage();
        return false;
    }
    // At version 0 there is no recorded rule to name, as in a store just created, so nothing is
    // logged.
    if (*storedVersion > 0) {
        qCDebug(lcStore).noquote() << QStringLiteral(
                                          "Catalogue store: the keys of a store of version %1 were made "
                                          "again by the rule of version %2 (%3 rows written).")
                                          .arg(*storedVersion)
                                          .arg(m_model.version())
                                          .arg(keys.remade());
    }
    return execute(QStringLiteral("PRAGMA user_version = %1").arg(m_model.version()));
}

bool SchemaMigration::migrateEntity(const EntityDescription& entity) {
    const QString& table = entity.name();
    if (!m_tables.contains(table)) {
        // INTEGER PRIMARY KEY makes this column an alias of SQLite's rowid, so a row inserted
        // without a key is given one.
        QStringList columns{rowKeyColumn + QStringLiteral(" INTEGER PRIMARY KEY")};
        for (int slot = 0; slot < entity.slotCount(); ++slot) {
            columns.append(SqliteDatabase::quoted(entity.columns()[slot]) + QLatin1Char(' ') +
                           columnDefinition(entity, slot));
        }
        if (!execute(QStringLiteral("CREATE TABLE %1 (%2)")
                         .arg(SqliteDatabase::quoted(table), columns.join(QLatin1String(", "))))) {
            return false;
        }
    } else {
        QStringList existing;
        if (!columnsOf(table, existing)) {
            return false;
        }
        // ALTER TABLE cannot add a primary key column, so such a table is refused. No SQLite call
        // has failed here, and the error code stays 0.
        if (!existing.contains(rowKeyColumn)) {
            m_errorMessage = QStringLiteral("the table %1 has no row key").arg(table);
            return false;
        }
        // Columns are matched by name alone: one already there keeps its declared type, and one
        // the model does not know stays in the table.
        for (int slot = 0; slot < entity.slotCount(); ++slot) {
            const QString& column = entity.columns()[slot];
            if (existing.contains(column)) {
                continue;
            }
            if (!execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                             .arg(SqliteDatabase::quoted(table), SqliteDatabase::quoted(column),
                                  columnDefinition(entity, slot)))) {
                return false;
            }
        }
    }
    // Indexes come after the columns, because an index on a column just added needs that column to
    // exist. Existing tables pass through here on each run too.
    for (const QString& column : EntityStatements::indexedColumns(entity)) {
        if (!createIndex(table, column)) {
            return false;
        }
    }
    // The pairs of a to-many relationship are rows of a link table, indexed on both columns so
    // that it can be searched from either end.
    for (const RelationshipDescription& relationship : entity.relationships()) {
        if (!relationship.toMany) {
            continue;
        }
        const QString link = entity.linkTable(relationship.index);
        if (!m_tables.contains(link)) {
            if (!execute(QStringLiteral("CREATE TABLE %1 (owner INTEGER, member INTEGER)")
                             .arg(SqliteDatabase::quoted(link)))) {
                return false;
            }
        } else {
            QStringList existing;
            if (!columnsOf(link, existing)) {
                return false;
            }
            for (const QString& column : {QStringLiteral("owner"), QStringLiteral("member")}) {
                if (!existing.contains(column) &&
                    !execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 INTEGER")
                                 .arg(SqliteDatabase::quoted(link), column))) {
                    return false;
                }
            }
        }
        if (!createIndex(link, QStringLiteral("owner")) || !createIndex(link, QStringLiteral("member"))) {
            return false;
        }
    }
    return true;
}

bool SchemaMigration::createIndex(const QString& table, const QString& column) {
    return execute(EntityStatements::createIndex(table, column));
}

bool SchemaMigration::columnsOf(const QString& table, QStringList& columns) {
    SqliteStatement statement = m_database.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    if (!statement.isValid() || !statement.bindText(1, table)) {
        return fail(QStringLiteral("cannot read the columns of %1").arg(table));
    }
    SqliteStatement::Step step;
    while ((step = statement.step()) == SqliteStatement::Step::Row) {
        columns.append(statement.columnText(0));
    }
    return step == SqliteStatement::Step::Done ||
           fail(QStringLiteral("cannot read the columns of %1").arg(table));
}

bool SchemaMigration::execute(const QString& sql) {
    if (m_database.execute(sql)) {
        return true;
    }
    // Copied at once, as later statements, such as the rollback in run(), may change what the
    // database reports.
    m_errorCode = m_database.errorCode();
    m_errorMessage = m_database.errorMessage();
    return false;
}

// Returns false in every case, so that a caller can record the failure and return in one
// expression.
bool SchemaMigration::fail(const QString& message) {
    m_errorCode = m_database.errorCode();
    m_errorMessage = message + QStringLiteral(": ") + m_database.errorMessage();
    return false;
}
