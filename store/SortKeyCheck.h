#pragma once

#include <QString>

class EntityDescription;
class ObjectModel;
class SqliteDatabase;

// Makes again every stored sort key that disagrees with the key of its text as the gate makes it
// when the row is read (NameOrder::sortKey), and gives a key to a text stored without one. A store
// is written by whatever build the user ran last: one that did not know the key column renames a
// row and keeps its old key, and the list would sort "Echo" where "Bravo" was.
//
// Cheap by construction: the store itself passes over the rows whose key is their text as stored
// (nearly all), and only the others are read and their keys made; a key is written only where it
// changes.
class SortKeyCheck {
public:
    explicit SortKeyCheck(SqliteDatabase& database);

    // Checks every sorted text of the model; false, with the reason, when the store failed.
    bool run(const ObjectModel& model);
    // Checks the keys of one sorted text of the entity.
    bool run(const EntityDescription& entity, int attribute);

    const QString& errorMessage() const { return m_errorMessage; }
    // How many keys the check has written.
    qsizetype remade() const { return m_remade; }

private:
    bool fail(const QString& message);

    SqliteDatabase& m_database;
    qsizetype m_remade = 0;
    QString m_errorMessage;
};
