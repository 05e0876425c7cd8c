#pragma once

#include "SqliteDatabase.h"

#include <QString>
#include <memory>

class ObjectModel;

// Holds the store of an object model: the SQLite file, opened in WAL mode with synchronous=NORMAL
// and migrated in place to the model. A file that is not a database, or is damaged, is set aside
// under a time-stamped name and a new store takes its place. When the file cannot be used at all
// (no folder, no permission, a schema that cannot be brought up to the model), the coordinator holds
// an in-memory store instead: everything works for the life of the process, but nothing can be saved.
class PersistentStoreCoordinator {
public:
    // Nothing when not even an in-memory store can be made.
    static std::unique_ptr<PersistentStoreCoordinator> make(const ObjectModel& model,
                                                            const QString& storePath);

    const ObjectModel& model() const { return m_model; }
    const QString& storePath() const { return m_storePath; }
    // False when the store lives in memory only.
    bool hasPersistentStore() const { return m_hasPersistentStore; }
    // Why the store file could not be used, when it could not.
    const QString& storeFailure() const { return m_storeFailure; }

    SqliteDatabase& database() { return *m_database; }

private:
    enum class Outcome { Ready, Damaged, Failed };

    PersistentStoreCoordinator(const ObjectModel& model, QString storePath);
    bool addStore();
    Outcome checkFile(QString& reason);
    Outcome openFile(QString& reason);
    Outcome failure(const QString& what, QString& reason);
    bool setAside(const QString& reason);

    const ObjectModel& m_model;
    const QString m_storePath;
    std::unique_ptr<SqliteDatabase> m_database;
    bool m_hasPersistentStore = false;
    QString m_storeFailure;
};
