#include "SchemaMigration.h"

#include "EntityStatements.h"
#include "NameOrder.h"
#include "ObjectModel.h"
#include "SqliteDatabase.h"

#include <QStringList>
#include <utility>
#include <vector>

namespace {

const QString rowKeyColumn = QStringLiteral("Z_PK");

} // namespace

SchemaMigration::SchemaMigration(SqliteDatabase& database, const ObjectModel& model)
    : m_database(database)
    , m_model(model) {}

QString SchemaMigration::columnDefinition(const EntityDescription& entity, int slot) {
    if (entity.sortKeyOwner(slot) >= 0) {
        return QStringLiteral("TEXT"); // a sort key, or NULL with its text
    }
    if (slot >= int(entity.attributes().size())) {
        return QStringLiteral("INTEGER"); // a to-one relationship: the destination's row key, or NULL
    }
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
    if (!execute(QStringLiteral("BEGIN IMMEDIATE"))) {
        return false;
    }
    if (!migrate()) {
        m_database.execute(QStringLiteral("ROLLBACK"));
        return false;
    }
    if (!execute(QStringLiteral("COMMIT"))) {
        m_database.execute(QStringLiteral("ROLLBACK"));
        return false;
    }
    return true;
}

bool SchemaMigration::migrate() {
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
    if (step == SqliteStatement::Step::Failed) {
        return fail(QStringLiteral("cannot list the tables"));
    }
    for (const EntityDescription& entity : m_model.entities()) {
        if (!migrateEntity(entity)) {
            return false;
        }
    }
    // The version only goes up: a store written by a newer program keeps its number.
    if (*storedVersion < m_model.version()) {
        return execute(QStringLiteral("PRAGMA user_version = %1").arg(m_model.version()));
    }
    return true;
}

bool SchemaMigration::migrateEntity(const EntityDescription& entity) {
    const QString& table = entity.name();
    if (!m_tables.contains(table)) {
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
        if (!existing.contains(rowKeyColumn)) {
            m_errorMessage = QStringLiteral("the table %1 has no row key").arg(table);
            return false;
        }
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
            // A store written by a build that kept no sort keys gets them once, here.
            if (const int attribute = entity.sortKeyOwner(slot);
                attribute >= 0 && !fillSortKeys(entity, attribute)) {
                return false;
            }
        }
    }
    for (const QString& column : EntityStatements::indexedColumns(entity)) {
        if (!createIndex(table, column)) {
            return false;
        }
    }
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

bool SchemaMigration::fillSortKeys(const EntityDescription& entity, int attribute) {
    const AttributeDescription& text = entity.attributes()[size_t(attribute)];
    const QString table = SqliteDatabase::quoted(entity.name());
    SqliteStatement rows = m_database.prepare(QStringLiteral("SELECT Z_PK, %1 FROM %2 WHERE %1 IS NOT NULL")
                                                  .arg(SqliteDatabase::quoted(text.name), table));
    SqliteStatement update = m_database.prepare(
        QStringLiteral("UPDATE %1 SET %2 = ? WHERE Z_PK = ?")
            .arg(table, SqliteDatabase::quoted(EntityDescription::sortKeyColumn(text.name))));
    if (!rows.isValid() || !update.isValid()) {
        return fail(QStringLiteral("cannot make the sort keys of %1.%2").arg(entity.name(), text.name));
    }
    // All names are read before the first key is written: a table is not changed under a reading of it.
    std::vector<std::pair<qint64, QString>> names;
    SqliteStatement::Step step;
    while ((step = rows.step()) == SqliteStatement::Step::Row) {
        names.emplace_back(rows.columnInt64(0), rows.columnText(1));
    }
    if (step != SqliteStatement::Step::Done) {
        return fail(QStringLiteral("cannot read the names of %1.%2").arg(entity.name(), text.name));
    }
    for (const auto& [rowKey, name] : names) {
        // The key of the name as the gate makes it when the row is read.
        const QString key = NameOrder::sortKey(OutsideText::admit(name, text.textKind));
        if (!update.bindText(1, key) || !update.bindInt64(2, rowKey) || !update.execute()) {
            return fail(QStringLiteral("cannot store the sort keys of %1.%2").arg(entity.name(), text.name));
        }
        update.reset();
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
    m_errorCode = m_database.errorCode();
    m_errorMessage = m_database.errorMessage();
    return false;
}

bool SchemaMigration::fail(const QString& message) {
    m_errorCode = m_database.errorCode();
    m_errorMessage = message + QStringLiteral(": ") + m_database.errorMessage();
    return false;
}
