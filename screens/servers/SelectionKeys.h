#pragma once

#include <QString>

class Cities;
class Countries;
class Proxy_Channel;

// The selection keys that the server screens write to the defaults store when the user picks where
// to connect, one function per kind of pick. A text written from an absent attribute removes its
// key. The location list stores "selected_country_id" as a number, the purpose lists as decimal
// text; readers accept both.
namespace SelectionKeys {

// A country of the location list: type "Country", its id, slug, name and ISO code; the city keys
// removed.
void writeCountryPick(const Countries& country);
// A city of the location list: type "City", its country's keys (removed when it has no country) with
// the city's own country_id, and the city's id and name.
void writeCityPick(const Cities& city);
// "Automatic": type "Smart Connect", automatic on, the country keys removed; "selected_country_slug"
// and the city keys stay.
void writeAutomaticPick();

// What a purpose pick does with "App_SelectedCountrySlug" when the country has no slug.
enum class MissingSlug { Remove, Keep };
// A country of a purpose list (secure download, unblocking, streaming): type "Purpose", automatic
// off, the id as decimal text, name, ISO code and slug, the city keys removed, the purpose text and
// the secure-downloading flag. "selected_country_slug" and the channel keys stay.
void writePurposePick(const Countries& country, const QString& purposeText, bool secureDownloading,
                      MissingSlug missingSlug = MissingSlug::Remove);
// A streaming channel: type "Channel", automatic and secure downloading off, the country and city
// keys removed, the channel's id (a number), name, icon address and address, purpose "Start Streaming".
void writeChannelPick(const Proxy_Channel& channel);

} // namespace SelectionKeys
