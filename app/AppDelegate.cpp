#include "AppDelegate.h"

#include "app/platform/FatalError.h"
#include "store/ObjectContext.h"

#include <QDebug>

namespace {

AppDelegate* applicationDelegate = nullptr;

} // namespace

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent) {
    if (applicationDelegate) {
        fatalError(QStringLiteral("A second application delegate was made."));
    }
    applicationDelegate = this;
    ObjectStoreStack::setApplication(&m_objectStore);
}

AppDelegate::~AppDelegate() {
    if (applicationDelegate == this) {
        applicationDelegate = nullptr;
    }
}

AppDelegate* AppDelegate::shared() {
    return applicationDelegate;
}

void AppDelegate::saveObjectStore() {
    ObjectContext* context = managedObjectContext();
    if (!context || !context->hasChanges()) {
        return;
    }
    StoreError error;
    if (!context->save(&error)) {
        qDebug().noquote() << QStringLiteral("Unresolved error ") + error.description() +
                                  QStringLiteral(", ") + error.userInfoDescription();
    }
}
