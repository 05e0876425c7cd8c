#pragma once

#include <QList>
#include <QString>
#include <vector>

// How a field of a catalogue row is read from the JSON.
enum class CatalogueFieldType {
    Int16,       // a number with a whole value from -32768 to 32767
    Text,        // a string
    Boolean,     // true or false; the numbers 1 and 0 count as true and false
    WholeNumber, // a number with a whole value (true and false count as 1 and 0), stored as a Boolean
                 // that is true when the number is not 0
};

// What a field that is absent, null or of another type does to its row. JSON null is of no type.
enum class CatalogueFieldRule {
    Required,         // the row is skipped
    FalseWhenAbsent,  // absent: the attribute is set to false; present: of its type, else the row is skipped
    KeptWhenAbsent,   // absent: the attribute keeps its value; present: of its type, else the row is skipped
    WrittenWhenTyped, // written only when present and of its type; otherwise the attribute keeps its value
    ClearedWhenUntyped, // absent: kept; present: its value, or no value when it is not of its type (texts)
};

struct CatalogueField {
    QString key;       // the JSON field
    QString attribute; // the attribute that stores it
    CatalogueFieldType type;
    CatalogueFieldRule rule;
};

// The rows of one top-level key of the catalogue: the entity they go to, the field that carries each
// row's id (stored under the entity's identity attribute) and every field with its rule.
struct CatalogueRowTable {
    QString key;
    QString entity;
    QString identityKey;
    QString identityAttribute;
    QList<CatalogueField> fields; // the identity field first
    // The positions of the fields in the order of their keys, the order of a QVariantMap's keys, so
    // that a row's fields are found in one walk over its keys.
    std::vector<int> fieldsByKey;

    // The row tables of the catalogue's array keys, by key ("purpose", "country", ...; not
    // "external_link", "mixpanel_event" or "property"). Aborts on an unknown key.
    static const CatalogueRowTable& forKey(const QString& key);
    // The fields of "external_link": ten optional texts stored under their own names.
    static const QList<CatalogueField>& externalLinkFields();
    // The positions of the fields, in the order of their keys.
    static std::vector<int> orderByKey(const QList<CatalogueField>& fields);
};
