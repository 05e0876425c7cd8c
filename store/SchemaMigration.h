#pragma once

#include <QString>
#include <QStringList>

class EntityDescription;
class ObjectModel;
class SqliteDatabase;

// Brings a store file's schema up to the object model, in place: missing tables, link tables and
// indexes are created, missing columns are added with their default values, and every stored row is
// kept. The model's version is recorded in PRAGMA user_version (never lowered); it names the rule the
// store's keys are made by too, so a store recorded at an older version has every key made again
// (KeyRemake), once. All or nothing.
class SchemaMigration {
public:
    SchemaMigration(SqliteDatabase& database, const ObjectModel& model);

    bool run();
    // Why run() failed: the SQLite result code (0 when the schema itself cannot be brought up to
    // the model) and a text.
    int errorCode() const { return m_errorCode; }
    const QString& errorMessage() const { return m_errorMessage; }

    // The column's type and constraints, as created: "INTEGER NOT NULL DEFAULT 0", "TEXT", ...
    static QString columnDefinition(const EntityDescription& entity, int slot);

private:
    bool migrate();
    bool migrateEntity(const EntityDescription& entity);
    bool createIndex(const QString& table, const QString& column);
    bool columnsOf(const QString& table, QStringList& columns);
    bool execute(const QString& sql);
    bool fail(const QString& message);

    SqliteDatabase& m_database;
    const ObjectModel& m_model;
    QStringList m_tables;
    int m_errorCode = 0;
    QString m_errorMessage;
};
