#pragma once

#include <QString>

// One sort key of a fetch: an attribute by name and a direction. Texts sort in name order (see
// NameOrder), numbers by value; rows with equal keys keep the order in which the store answered them.
struct SortDescriptor {
    QString key;
    bool ascending = true;
};
