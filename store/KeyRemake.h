#pragma once

#include <QString>

class EntityDescription;
class ObjectModel;
class SqliteDatabase;

// Makes every stored key again by this build's rules: the sort key and the search key of each keyed
// text of every row, from the text as the gate makes it when the row is read (EntityDescription::
// keyOf), and a key for a text stored without one; a key is written only where it changes. For a
// store whose keys an older rule made (SchemaMigration runs it once, when the store's recorded
// version is older than the model's): one of a build that kept no keys, or no search keys, or made
// them another way. A store whose keys this rule made is never read for them again.
class KeyRemake {
public:
    explicit KeyRemake(SqliteDatabase& database);

    // Makes the keys of every keyed text of the model; false, with the reason, when the store failed.
    bool run(const ObjectModel& model);
    // Makes the keys of one keyed text of the entity.
    bool run(const EntityDescription& entity, int attribute);

    const QString& errorMessage() const { return m_errorMessage; }
    // How many rows' keys the remake has written.
    qsizetype remade() const { return m_remade; }

private:
    bool fail(const QString& message);

    SqliteDatabase& m_database;
    qsizetype m_remade = 0;
    QString m_errorMessage;
};
