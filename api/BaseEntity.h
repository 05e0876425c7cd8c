#pragma once

#include <QVariantMap>

// Base of the request models (names ending in "Input"), which build their own parameter
// dictionary, and of the records filled from reply dictionaries, which override parse().
class BaseEntity {
public:
    BaseEntity() = default;
    BaseEntity(const BaseEntity&) = default;
    BaseEntity& operator=(const BaseEntity&) = default;
    virtual ~BaseEntity() = default;

    // Fills the record's fields from a reply's object or a member of it. The base does nothing.
    virtual void parse(const QVariantMap& dictionary) { Q_UNUSED(dictionary); }
};
