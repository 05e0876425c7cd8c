#pragma once

#include <QString>

// The forms in which names are compared: the sort key's form, and the form search and type-ahead
// compare in. Canonically equivalent texts (a letter with its accent as one character, or as the
// letter followed by the accent) have one form, so a name is found and sorted however its accents
// were composed.
namespace ComposedForm {

// The text in Normalization Form C: the sort key's form.
QString of(const QString& text);

// The text in Normalization Form C, case folded: what a name and the text typed to find it are
// compared as.
QString folded(const QString& text);

} // namespace ComposedForm
