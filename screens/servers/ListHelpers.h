#pragma once

#include "outside/text/OutsideText.h"
#include "platform/DefaultsKeys.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>

class Cities;
class Countries;
class Proxy_Channel;

// Small helpers that the server screens share for their lists.
namespace ListHelpers {

// The entry at index, or none when the index names no entry.
template <class T> std::shared_ptr<T> entryAt(const QList<std::shared_ptr<T>>& list, int index) {
    return index >= 0 && index < list.size() ? list.at(index) : nullptr;
}

// A star press on a favourite list: adds the id when absent, else removes its first occurrence.
void toggleId(QList<qint16>& ids, qint16 id);

// Reads a favourite list: its stored ids, the rows the catalogue has for them (rowsWithIds) and
// the rows shown, which start as all of them. Nothing stored (or a damaged list) empties all three.
template <class Row, class RowsWithIds>
void loadFavourites(const DefaultsKeys::IdListKey& key, RowsWithIds rowsWithIds, QList<qint16>& ids,
                    QList<std::shared_ptr<Row>>& total, QList<std::shared_ptr<Row>>& shown) {
    if (const auto stored = key.value()) {
        ids = *stored;
        total = rowsWithIds(*stored);
    } else {
        ids.clear();
        total.clear();
    }
    shown = total;
}

// The search keys of the names the searches match (NameSearch), made when the names were stored.
QStringView countrySearchKey(const std::shared_ptr<Countries>& country);
QStringView citySearchKey(const std::shared_ptr<Cities>& city);
QStringView channelSearchKey(const std::shared_ptr<Proxy_Channel>& channel);

} // namespace ListHelpers
