#pragma once

#include "outside/text/ComposedForm.h"

#include <QList>
#include <QString>
#include <QStringView>

// The search of the server screens: the entries whose name contains the text, each once and in the
// order of the full list. Names and text are compared as search keys (ComposedForm::searchKey:
// composed for compatibility, case folded in full, without what draws nothing), so "Zür" typed with a
// dead key finds a name sent with its accent apart, "istanbul" finds "İstanbul", "tok" finds
// "Ｔｏｋｙｏ" and "fin" "ﬁnland". A name's key was made once, when the name was stored (keyOf
// answers it; a null view for an entry without a name): a keystroke makes the key of the typed text
// and compares it with each stored key, so it costs what comparing plain names costs, whatever the
// names hold. It runs in memory over the names already loaded; the text never reaches a query.
namespace NameSearch {

template <class Entry, class KeyOf>
QList<Entry> filter(const QList<Entry>& entries, const QString& text, KeyOf keyOf) {
    const QString wanted = ComposedForm::searchKey(text);
    QList<Entry> matches;
    for (const Entry& entry : entries) {
        const QStringView key = keyOf(entry);
        if (!key.isNull() && key.contains(wanted)) {
            matches.append(entry);
        }
    }
    return matches;
}

} // namespace NameSearch
