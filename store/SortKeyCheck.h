#pragma once

#include <QString>
#include <functional>
#include <optional>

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
    // Told of each key made again: the row's key and its new sort key (nothing for a row without text).
    using Remade = std::function<void(const EntityDescription& entity, int attribute, qint64 rowKey,
                                      const std::optional<QString>& key)>;

    explicit SortKeyCheck(SqliteDatabase& database, Remade remade = {});

    // Checks every sorted text of the model; false, with the reason, when the store failed.
    bool run(const ObjectModel& model);
    // Checks the keys of one sorted text of the entity.
    bool run(const EntityDescription& entity, int attribute);

    const QString& errorMessage() const { return m_errorMessage; }

private:
    bool fail(const QString& message);

    SqliteDatabase& m_database;
    Remade m_remade;
    QString m_errorMessage;
};
