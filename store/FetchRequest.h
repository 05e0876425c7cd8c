#pragma once

#include "Predicate.h"
#include "SortDescriptor.h"

#include <QList>
#include <QString>
#include <optional>

// What to fetch: the rows of one entity, optionally those matching a condition, sorted by a list of
// descriptors. With an empty list the rows come in insertion order (row-key order).
struct FetchRequest {
    QString entityName;
    std::optional<Predicate> predicate;
    QList<SortDescriptor> sortDescriptors;
};
