/*
 * Keeps the process's one application delegate reachable and ties the main window controller and
 * the object store to it. Construction publishes the instance and registers its store stack;
 * destruction deletes the controller while the instance can still be found, then withdraws it. In
 * between, the code here answers reopening, push registration and requests to save the store.
 */
#include "AppDelegate.h"

#include "MainWindowInterface.h"
#include "app/AppLog.h"
#include "platform/DefaultsKeys.h"
#include "platform/FatalError.h"
#include "platform/UserDefaults.h"
#include "store/ObjectContext.h"

#include <QDebug>

namespace {

AppDelegate* applicationDelegate = nullptr;

} // namespace

AppDelegate::AppDelegate(QObject* parent, Clock& clock)
    : QObject(parent)
    , m_clock(clock) {
    if (applicationDelegate) {
        fatalError(QStringLiteral("A second application delegate was made."));
    }
    applicationDelegate = this;
    ObjectStoreStack::setApplication(&m_objectStore);
}

AppDelegate::~AppDelegate() {
    // The window controller goes first: its screens may still reach the delegate while they close.
    delete m_tarvoWindowController.data();
    if (applicationDelegate == this) {
        applicationDelegate = nullptr;
    }
}

AppDelegate* AppDelegate::shared() {
    return applicationDelegate;
}

void AppDelegate::setTarvoWindowController(MainWindowInterface* controller) {
    // Setting the same controller again must stop here: a second connect would make one quit
    // request emit quitRequested twice.
    if (controller == m_tarvoWindowController) {
        return;
    }
    if (controller) {
        controller->setParent(this);
        connect(controller, &MainWindowInterface::quitRequested, this, &AppDelegate::quitRequested);
    }
    m_tarvoWindowController = controller;
}

bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows) {
    Q_UNUSED(hasVisibleWindows);
    // The QPointer turns null when the controller is destroyed elsewhere, so this test covers that
    // case too.
    if (m_tarvoWindowController && m_tarvoWindowController->hasWindow()) {
        qCDebug(lcApp, "AppDelegate: reopened; the main window comes to the front");
        m_tarvoWindowController->showWindow();
    }
    return true;
}

void AppDelegate::didRegisterForRemoteNotifications(const QByteArray& deviceToken) {
    // The bytes 0x0A 0xFF, for example, are stored as "0aff", while the analytics side gets the
    // raw bytes.
    DefaultsKeys::deviceToken.set(QString::fromLatin1(deviceToken.toHex()));
    addPushDeviceToken(deviceToken);
}

void AppDelegate::saveObjectStore() {
    ObjectContext* context = managedObjectContext();
    if (!context || !context->hasChanges()) {
        return;
    }
    StoreError error;
    if (!context->save(&error)) {
        qCDebug(lcApp).noquote() << QStringLiteral("Unresolved error ") + error.description() +
                                        QStringLiteral(", ") + error.userInfoDescription();
    }
}
