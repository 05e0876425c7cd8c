/*
 * Hands each stored value to a shared converter, the channel id to the one that takes numbers
 * only.
 */
#include "SelectionIds.h"

#include "api/Int16Value.h"
#include "platform/DefaultsKeys.h"

namespace SelectionIds {

std::optional<qint16> countryId(const QVariant& stored) {
    return DefaultsKeys::catalogueId(stored);
}

std::optional<qint16> channelId(const QVariant& stored) {
    return int16Value(stored);
}

} // namespace SelectionIds
