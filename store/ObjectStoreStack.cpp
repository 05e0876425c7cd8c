/*
 * Builds the store lazily, as a chain: the context asks for the coordinator, which asks for the
 * model and the folder path, and what is built is kept for later reads. Separate flags record that
 * an attempt was made, so a coordinator or context that came out null is not tried again. A
 * file-level pointer names the application's stack without owning it.
 */
#include "ObjectStoreStack.h"

#include "ObjectContext.h"
#include "ObjectModel.h"
#include "PersistentStoreCoordinator.h"
#include "platform/Paths.h"
#include "platform/PrivateFiles.h"
#include "store/StoreLog.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {

ObjectStoreStack* applicationStack = nullptr;

} // namespace

ObjectStoreStack::ObjectStoreStack() = default;

ObjectStoreStack::~ObjectStoreStack() {
    // Another stack may be registered by now, and its registration must survive the end of this
    // one.
    if (applicationStack == this) {
        applicationStack = nullptr;
    }
    m_context.reset(); // the context goes before the connection it writes to
}

const QString& ObjectStoreStack::applicationDocumentsDirectory() {
    if (!m_directory) {
        m_directory = Paths::dataHome() + QStringLiteral("/Tarvo");
        PrivateFiles::makeFolder(*m_directory);
    }
    return *m_directory;
}

const ObjectModel& ObjectStoreStack::managedObjectModel() {
    return ObjectModel::catalogue();
}

PersistentStoreCoordinator* ObjectStoreStack::persistentStoreCoordinator() {
    if (!m_coordinatorMade) {
        // Set before the attempt, so a failure is remembered too: later reads return null without
        // logging again.
        m_coordinatorMade = true;
        const ObjectModel& model = managedObjectModel();
        const QString storePath = applicationDocumentsDirectory() + QLatin1Char('/') + storeFileName();
        m_coordinator = PersistentStoreCoordinator::make(model, storePath);
        if (!m_coordinator) {
            const StoreError error = StoreError::storeUnavailable();
            qCDebug(lcStore).noquote()
                << error.description() + QLatin1Char(' ') + error.userInfoDescription();
        }
    }
    return m_coordinator.get();
}

ObjectContext* ObjectStoreStack::managedObjectContext() {
    if (!m_contextMade) {
        m_contextMade = true;
        if (PersistentStoreCoordinator* coordinator = persistentStoreCoordinator()) {
            m_context = std::make_shared<ObjectContext>(*coordinator);
        }
    }
    return m_context.get();
}

std::weak_ptr<ObjectContext> ObjectStoreStack::sharedContext() {
    // Called for its effect of making the context on first use.
    managedObjectContext();
    return m_context;
}

ObjectStoreStack* ObjectStoreStack::application() {
    return applicationStack;
}

void ObjectStoreStack::setApplication(ObjectStoreStack* stack) {
    applicationStack = stack;
}
