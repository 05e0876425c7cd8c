#pragma once

// The expansions of an entity's attribute list. Each entity writes its attributes once, as
// X(name, kind) items of a list macro (kind: Int16, Bool, Float, or the kind of outside text a text
// holds: Name, Identifier, Address, Message or Markup, ListedName for a name lists are sorted by and
// searched for, SearchedName for one they are searched for, SortedAddress for an address they are
// sorted by; see AttributeKinds), and expands the list into its Attr enumerators, its accessors and
// the entries of its describe():
//
//     struct Attr { enum : int { CITIES_ATTRIBUTES(TARVO_ATTRIBUTE_ENUMERATOR) }; };
//     CITIES_ATTRIBUTES(TARVO_ATTRIBUTE_ACCESSORS)
//     ... {CITIES_ATTRIBUTES(TARVO_ATTRIBUTE_DESCRIPTION)} ...

#include "outside/text/OutsideText.h"
#include "store/EntityDescription.h"

#include <QString>
#include <QStringView>
#include <optional>

#define TARVO_ATTRIBUTE_ENUMERATOR(name, type) name,

#define TARVO_ATTRIBUTE_DESCRIPTION(name, type) {Attr::name, QStringLiteral(#name), AttributeKinds::type},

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

// A text is outside text: it is read as the gate made it, and written only once the gate made it.
#define TARVO_ATTRIBUTE_ACCESSORS_Text(name)                                                                 \
    std::optional<OutsideText> name() const {                                                                \
        return textAt(Attr::name);                                                                           \
    }                                                                                                        \
    void set_##name(const std::optional<OutsideText>& value) {                                               \
        setTextAt(Attr::name, value);                                                                        \
    }

// A searched text's search key (ComposedForm::searchKey), made when the text was written; a null view
// when the text is absent. Valid while the row object lives and its text stays.
#define TARVO_ATTRIBUTE_ACCESSORS_Searched(name)                                                             \
    TARVO_ATTRIBUTE_ACCESSORS_Text(name) QStringView name##_search_key() const {                             \
        return searchKeyAt(Attr::name);                                                                      \
    }

#define TARVO_ATTRIBUTE_ACCESSORS_Name(name) TARVO_ATTRIBUTE_ACCESSORS_Text(name)
#define TARVO_ATTRIBUTE_ACCESSORS_ListedName(name) TARVO_ATTRIBUTE_ACCESSORS_Searched(name)
#define TARVO_ATTRIBUTE_ACCESSORS_SearchedName(name) TARVO_ATTRIBUTE_ACCESSORS_Searched(name)
#define TARVO_ATTRIBUTE_ACCESSORS_Identifier(name) TARVO_ATTRIBUTE_ACCESSORS_Text(name)
#define TARVO_ATTRIBUTE_ACCESSORS_Address(name) TARVO_ATTRIBUTE_ACCESSORS_Text(name)
#define TARVO_ATTRIBUTE_ACCESSORS_SortedAddress(name) TARVO_ATTRIBUTE_ACCESSORS_Text(name)
#define TARVO_ATTRIBUTE_ACCESSORS_Message(name) TARVO_ATTRIBUTE_ACCESSORS_Text(name)
#define TARVO_ATTRIBUTE_ACCESSORS_Markup(name) TARVO_ATTRIBUTE_ACCESSORS_Text(name)
