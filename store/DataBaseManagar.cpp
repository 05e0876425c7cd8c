#include "DataBaseManagar.h"

#include "FetchRequest.h"
#include "ObjectContext.h"
#include "ObjectStoreStack.h"

#include <QDebug>

DataBaseManagar& DataBaseManagar::shared() {
    static DataBaseManagar instance([] {
        ObjectStoreStack* stack = ObjectStoreStack::application();
        if (!stack) {
            qDebug().noquote() << QStringLiteral(
                "The catalogue store was used before the application delegate "
                "existed; it has no context.");
            return std::weak_ptr<ObjectContext>();
        }
        return stack->sharedContext();
    }());
    return instance;
}

DataBaseManagar::DataBaseManagar(std::weak_ptr<ObjectContext> context)
    : m_context(std::move(context)) {}

ObjectContext* DataBaseManagar::context() const {
    return m_context.lock().get();
}

QList<SortDescriptor> DataBaseManagar::sortList(const std::optional<SortDescriptor>& sortDescriptor,
                                                const std::optional<QList<SortDescriptor>>& sortDescriptors) {
    if (sortDescriptors) {
        return *sortDescriptors; // a given list wins, even an empty one
    }
    if (sortDescriptor) {
        return {*sortDescriptor};
    }
    return {};
}

void DataBaseManagar::reportWrongClass(const QString& entityName, const QString& className) {
    qDebug().noquote() << QStringLiteral("A fetch of %1 asked for rows of %2.").arg(entityName, className);
}

QList<std::shared_ptr<ManagedObject>>
DataBaseManagar::fetch(const QString& entityName, const std::optional<Predicate>& predicate,
                       const QList<SortDescriptor>& sortDescriptors) const {
    const std::shared_ptr<ObjectContext> context = m_context.lock();
    if (!context) {
        return {};
    }
    StoreError error;
    auto objects = context->execute(FetchRequest{entityName, predicate, sortDescriptors}, &error);
    if (!objects) {
        qDebug().noquote()
            << QStringLiteral("A fetch of %1 failed: %2").arg(entityName, error.localizedDescription);
        return {};
    }
    return *objects;
}
