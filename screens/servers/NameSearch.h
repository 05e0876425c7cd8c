#pragma once

#include "outside/text/ComposedForm.h"
#include "outside/text/OutsideText.h"

#include <QList>
#include <QString>
#include <optional>

// The search of the server screens: the entries whose name contains the text, each once and in the
// order of the full list. Name and text are compared composed and case folded (ComposedForm), so
// "Zür" typed with a dead key finds a name sent with its accent apart, and the other way round. It
// runs in memory over the names already loaded; the text never reaches a query.
namespace NameSearch {

template <class Entry, class NameOf>
QList<Entry> filter(const QList<Entry>& entries, const QString& text, NameOf nameOf) {
    const QString wanted = ComposedForm::folded(text);
    QList<Entry> matches;
    for (const Entry& entry : entries) {
        const std::optional<OutsideText> name = nameOf(entry);
        if (name && ComposedForm::folded(name->rawString()).contains(wanted)) {
            matches.append(entry);
        }
    }
    return matches;
}

} // namespace NameSearch
