#pragma once

// Each way assistive technology changes a text (a screen reader's or dictation's calls over the
// bus), for tests that check which texts take them.

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QString>
#include <functional>

namespace AccessibleEdits {

struct Edit {
    const char* name;
    // Does nothing where the interface offers no editing.
    std::function<void(QAccessibleInterface*)> apply;
};

inline const Edit kEdits[] = {
    {"set text contents",
     [](QAccessibleInterface* a) {
         if (a->editableTextInterface() && a->textInterface()) {
             a->editableTextInterface()->replaceText(0, a->textInterface()->characterCount(),
                                                     QStringLiteral("x"));
         }
     }},
    {"insert",
     [](QAccessibleInterface* a) {
         if (a->editableTextInterface()) {
             a->editableTextInterface()->insertText(0, QStringLiteral("x"));
         }
     }},
    {"delete",
     [](QAccessibleInterface* a) {
         if (a->editableTextInterface()) {
             a->editableTextInterface()->deleteText(0, 2);
         }
     }},
    {"replace",
     [](QAccessibleInterface* a) {
         if (a->editableTextInterface()) {
             a->editableTextInterface()->replaceText(1, 3, QStringLiteral("x"));
         }
     }},
    {"value", [](QAccessibleInterface* a) { a->setText(QAccessible::Value, QStringLiteral("x")); }},
};

} // namespace AccessibleEdits
