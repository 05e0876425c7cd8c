/*
 * Edits favourite id lists and hands the searches each entry's ready-made key.
 */
#include "ListHelpers.h"

#include "store/entities/Cities.h"
#include "store/entities/Countries.h"
#include "store/entities/Proxy_Channel.h"

namespace ListHelpers {

// The other ids keep their order: toggling 5 in 3, 5, 9 leaves 3, 9, and toggling it again gives
// 3, 9, 5.
void toggleId(QList<qint16>& ids, qint16 id) {
    const qsizetype at = ids.indexOf(id);
    if (at >= 0) {
        ids.removeAt(at);
    } else {
        ids.append(id);
    }
}

// The entry must not be null.
QStringView countrySearchKey(const std::shared_ptr<Countries>& country) {
    return country->country_name_search_key();
}

QStringView citySearchKey(const std::shared_ptr<Cities>& city) {
    return city->city_name_search_key();
}

QStringView channelSearchKey(const std::shared_ptr<Proxy_Channel>& channel) {
    return channel->channel_name_search_key();
}

} // namespace ListHelpers
