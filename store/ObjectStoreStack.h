#pragma once

#include <QString>
#include <memory>
#include <optional>

class ObjectContext;
class ObjectModel;
class PersistentStoreCoordinator;

// The catalogue's object store: the store folder, the object model, the coordinator holding the
// SQLite file "TarvoMac.sqlite" of the folder, and the one context. Each member is made on its first
// read and then kept (also when it comes out absent); reading the context builds the rest. The stack
// is never closed or rebuilt while the program runs, and nothing removes the store file.
class ObjectStoreStack {
public:
    ObjectStoreStack();
    ~ObjectStoreStack();
    ObjectStoreStack(const ObjectStoreStack&) = delete;
    ObjectStoreStack& operator=(const ObjectStoreStack&) = delete;

    // $XDG_DATA_HOME/Tarvo, created with its parents on first read (a failure shows when the store
    // file cannot be opened).
    const QString& applicationDocumentsDirectory();
    const ObjectModel& managedObjectModel();
    // None only when not even a store in memory could be made.
    PersistentStoreCoordinator* persistentStoreCoordinator();
    // None when there is no coordinator.
    ObjectContext* managedObjectContext();
    // The same context, for holders that must not outlive the stack's.
    std::weak_ptr<ObjectContext> sharedContext();

    static QString storeFileName() { return QStringLiteral("TarvoMac.sqlite"); }

    // The stack of the running application (the one the application delegate owns); none before the
    // delegate exists. The catalogue writer takes its context from here.
    static ObjectStoreStack* application();
    static void setApplication(ObjectStoreStack* stack);

private:
    std::optional<QString> m_directory;
    bool m_coordinatorMade = false;
    std::unique_ptr<PersistentStoreCoordinator> m_coordinator;
    bool m_contextMade = false;
    std::shared_ptr<ObjectContext> m_context;
};
