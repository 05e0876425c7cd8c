#pragma once

#include "ManagedObject.h"
#include "Predicate.h"
#include "SortDescriptor.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <type_traits>

class ObjectContext;

// The catalogue store's writer and owner of its context, and the store's one read primitive: the
// generic fetch that the writer and the query layer use for every entity they read.
class DataBaseManagar {
public:
    // The application's instance, made on first use with the context of the application delegate's
    // object store (which must exist by then); kept until the process ends.
    static DataBaseManagar& shared();

    explicit DataBaseManagar(std::weak_ptr<ObjectContext> context);

    // None when the store could not be set up.
    ObjectContext* context() const;

    // The rows of the entity named, as objects of T (ManagedObject for any entity): those matching the
    // predicate when one is given; sorted by sortDescriptors when given (an empty list does not sort),
    // else by sortDescriptor when given, else in insertion order. Empty when there is no context, when
    // T is not the entity's class, or when the fetch fails.
    template <class T = ManagedObject>
    QList<std::shared_ptr<T>>
    fetchRecords(const QString& entityName, const std::optional<Predicate>& predicate = std::nullopt,
                 const std::optional<SortDescriptor>& sortDescriptor = std::nullopt,
                 const std::optional<QList<SortDescriptor>>& sortDescriptors = std::nullopt) const {
        if constexpr (std::is_same_v<T, ManagedObject>) {
            return fetch(entityName, predicate, sortList(sortDescriptor, sortDescriptors));
        } else {
            if (entityName != T::entityName()) {
                reportWrongClass(entityName, T::entityName());
                return {};
            }
            return rowsAs<T>(fetch(entityName, predicate, sortList(sortDescriptor, sortDescriptors)));
        }
    }

    // The same fetch for T's own entity.
    template <class T>
    QList<std::shared_ptr<T>>
    fetchObjects(const std::optional<Predicate>& predicate = std::nullopt,
                 const std::optional<SortDescriptor>& sortDescriptor = std::nullopt,
                 const std::optional<QList<SortDescriptor>>& sortDescriptors = std::nullopt) const {
        return fetchRecords<T>(T::entityName(), predicate, sortDescriptor, sortDescriptors);
    }

private:
    static QList<SortDescriptor> sortList(const std::optional<SortDescriptor>& sortDescriptor,
                                          const std::optional<QList<SortDescriptor>>& sortDescriptors);
    static void reportWrongClass(const QString& entityName, const QString& className);
    QList<std::shared_ptr<ManagedObject>> fetch(const QString& entityName,
                                                const std::optional<Predicate>& predicate,
                                                const QList<SortDescriptor>& sortDescriptors) const;

    std::weak_ptr<ObjectContext> m_context;
};
