#pragma once

#include "api/AccessTokenGate.h"
#include "api/Service.h"
#include "api/StaticConfigFetch.h"
#include "store/ObjectStoreStack.h"

#include <QObject>
#include <QString>

class ObjectContext;
class ObjectModel;
class PersistentStoreCoordinator;

// The application's delegate: one per process, made before launch and alive until the process ends;
// the rest of the program reaches it through AppDelegate::shared(). It owns the catalogue's object
// store, whose members are made on first read, and saves it at termination.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // The application's delegate; none before it is made.
    static AppDelegate* shared();

    // The object store: its folder, model, coordinator and context.
    const QString& applicationDocumentsDirectory() { return m_objectStore.applicationDocumentsDirectory(); }
    const ObjectModel& managedObjectModel() { return m_objectStore.managedObjectModel(); }
    PersistentStoreCoordinator* persistentStoreCoordinator() {
        return m_objectStore.persistentStoreCoordinator();
    }
    ObjectContext* managedObjectContext() { return m_objectStore.managedObjectContext(); }

    // Saves the object store's pending changes; without a context or without changes it does nothing,
    // and a failed save goes to the debug output (the changes stay unsaved).
    void saveObjectStore();

    // The delegate's service locator; the launch loads the services it uses.
    Service& service() { return m_service; }

    // The access-token gate: the continuation runs once a usable token is held.
    void createAccessToken(AccessTokenGate::Continuation completed) {
        m_accessTokenGate.createAccessToken(std::move(completed));
    }
    void generateAccessToken(bool withRefreshToken, AccessTokenGate::Continuation completed) {
        m_accessTokenGate.generateAccessToken(withRefreshToken, std::move(completed));
    }
    bool isAccessTokenExpired() const { return AccessTokenGate::isAccessTokenExpired(); }
    void refreshAccessToken() { m_accessTokenGate.refreshAccessToken(); }

    // The two static configuration files of the launch.
    void getAllApis() { m_staticConfig.getAllApis(); }
    void getGlobalConfig() { m_staticConfig.getGlobalConfig(); }

private:
    ObjectStoreStack m_objectStore;
    Service m_service;
    // Both keep a reference to the locator above.
    AccessTokenGate m_accessTokenGate{m_service};
    StaticConfigFetch m_staticConfig{m_service};
};
