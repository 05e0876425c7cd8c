#pragma once

#include "outside/text/OutsideText.h"

#include <QList>
#include <QString>
#include <optional>

// The search of the server screens: the entries whose name contains the text, ignoring case, each
// once and in the order of the full list. It runs in memory over the names already loaded; the
// text never reaches a query.
namespace NameSearch {

template <class Entry, class NameOf>
QList<Entry> filter(const QList<Entry>& entries, const QString& text, NameOf nameOf) {
    QList<Entry> matches;
    for (const Entry& entry : entries) {
        const std::optional<OutsideText> name = nameOf(entry);
        if (name && name->rawString().contains(text, Qt::CaseInsensitive)) {
            matches.append(entry);
        }
    }
    return matches;
}

} // namespace NameSearch
