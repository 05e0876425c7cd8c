#pragma once

#include <QVariant>
#include <QtGlobal>
#include <optional>

// Readers of the catalogue ids that the selection screens keep in the defaults store. Every
// catalogue id is a signed 16-bit integer; a value that is no such id reads as none, so it
// matches no row.
namespace SelectionIds {

// "selected_country_id": the location list stores it as a number, the purpose screens as decimal
// text, so both are read: a number with a whole value, or a text of ASCII digits with an optional
// leading sign ("+7" is 7); nothing else (no spaces, no letters, no fraction) and only within the
// 16-bit range.
std::optional<qint16> countryId(const QVariant& stored);

// "selected_channel_id": stored as a number only; a number with a whole value in the 16-bit range.
std::optional<qint16> channelId(const QVariant& stored);

} // namespace SelectionIds
