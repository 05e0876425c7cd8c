#pragma once

// The expansions of an entity's attribute list. Each entity writes its attributes once, as
// X(name, type) items of a list macro (type: Int16, Bool, Float or Text, as in AttributeType), and
// expands the list into its Attr enumerators, its accessors and the entries of its describe():
//
//     struct Attr { enum : int { CITIES_ATTRIBUTES(TARVO_ATTRIBUTE_ENUMERATOR) }; };
//     CITIES_ATTRIBUTES(TARVO_ATTRIBUTE_ACCESSORS)
//     ... {CITIES_ATTRIBUTES(TARVO_ATTRIBUTE_DESCRIPTION)} ...

#include "store/EntityDescription.h"

#include <QString>
#include <optional>

#define TARVO_ATTRIBUTE_ENUMERATOR(name, type) name,

#define TARVO_ATTRIBUTE_DESCRIPTION(name, type) {Attr::name, QStringLiteral(#name), AttributeType::type},

#define TARVO_ATTRIBUTE_ACCESSORS(name, type) TARVO_ATTRIBUTE_ACCESSORS_##type(name)

#define TARVO_ATTRIBUTE_ACCESSORS_Int16(name)                                                                \
    qint16 name() const {                                                                                    \
        return int16At(Attr::name);                                                                          \
    }                                                                                                        \
    void set_##name(qint16 value) {                                                                          \
        setInt16At(Attr::name, value);                                                                       \
    }

#define TARVO_ATTRIBUTE_ACCESSORS_Bool(name)                                                                 \
    bool name() const {                                                                                      \
        return boolAt(Attr::name);                                                                           \
    }                                                                                                        \
    void set_##name(bool value) {                                                                            \
        setBoolAt(Attr::name, value);                                                                        \
    }

#define TARVO_ATTRIBUTE_ACCESSORS_Float(name)                                                                \
    float name() const {                                                                                     \
        return floatAt(Attr::name);                                                                          \
    }                                                                                                        \
    void set_##name(float value) {                                                                           \
        setFloatAt(Attr::name, value);                                                                       \
    }

#define TARVO_ATTRIBUTE_ACCESSORS_Text(name)                                                                 \
    std::optional<QString> name() const {                                                                    \
        return textAt(Attr::name);                                                                           \
    }                                                                                                        \
    void set_##name(const std::optional<QString>& value) {                                                   \
        setTextAt(Attr::name, value);                                                                        \
    }
