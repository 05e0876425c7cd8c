/*
 * Turns one pick into a series of writes to the defaults keys, so that they describe the new
 * choice. The functions begin with the server type, then write the keys their pick has values for
 * and remove others that would still describe an older pick. Two local helpers hold the country
 * and city parts that several picks share. A key that a function does not touch keeps its earlier
 * value.
 */
#include "SelectionKeys.h"

#include "api/OutsideTextKeys.h"
#include "platform/DefaultsKeys.h"
#include "store/entities/Cities.h"
#include "store/entities/Countries.h"
#include "store/entities/Proxy_Channel.h"

namespace SelectionKeys {
namespace {

using namespace DefaultsKeys;

// The keys that name the chosen country, from the country (all removed without one).
void writeCountryKeys(const Countries* country) {
    // The slug and the name are each kept under two keys, and both take the same value here.
    for (const OutsideTextKey* key : {&selectedCountrySlug, &appSelectedCountrySlug}) {
        key->set(country ? country->slug() : std::nullopt);
    }
    for (const OutsideTextKey* key : {&selectedCountryName, &appSelectedCountry}) {
        key->set(country ? country->country_name() : std::nullopt);
    }
    selectedCountryFlag.set(country ? country->country_iso_code() : std::nullopt);
}

void removeCityKeys() {
    selectedCityId.remove();
    selectedCityName.remove();
    appSelectedCity.remove();
}

} // namespace

void writeCountryPick(const Countries& country) {
    selectedServerType.set(QStringLiteral("Country"));
    selectedCountryId.setNumber(country.country_id());
    writeCountryKeys(&country);
    removeCityKeys();
}

void writeCityPick(const Cities& city) {
    selectedServerType.set(QStringLiteral("City"));
    // The id comes from the city itself, so it is written even when the lookup below yields no
    // country.
    selectedCountryId.setNumber(city.country_id());
    // Held in a local for the length of the call, since the helper takes a plain pointer; a null
    // one removes the country keys.
    const auto country = city.country();
    writeCountryKeys(country.get());
    selectedCityId.set(city.city_id());
    selectedCityName.set(city.city_name());
    appSelectedCity.set(city.city_name());
}

void writeAutomaticPick() {
    selectedServerType.set(QStringLiteral("Smart Connect"));
    selectedCountryAutomatic.set(true);
    // Spelled as a list of base pointers so that keys of different types can share one loop.
    for (const Key* key :
         std::initializer_list<const Key*>{&selectedCountryId, &selectedCountryName, &selectedCountryFlag,
                                           &appSelectedCountry, &appSelectedCountrySlug}) {
        key->remove();
    }
}

void writePurposePick(const Countries& country, const QString& purposeText, bool secureDownloading,
                      MissingSlug missingSlug) {
    selectedServerType.set(QStringLiteral("Purpose"));
    selectedCountryAutomatic.set(false);
    isSecureDownloadingEnabled.set(secureDownloading);
    selectedCountryId.setText(country.country_id());
    selectedCountryName.set(country.country_name());
    appSelectedCountry.set(country.country_name());
    selectedCountryFlag.set(country.country_iso_code());
    // With Keep, a country without a slug leaves the slug of the pick before it; with Remove, the
    // absent slug is passed on and takes the key away.
    if (country.slug() || missingSlug == MissingSlug::Remove) {
        appSelectedCountrySlug.set(country.slug());
    }
    removeCityKeys();
    selectedPurpose.set(purposeText);
}

void writeChannelPick(const Proxy_Channel& channel) {
    selectedServerType.set(QStringLiteral("Channel"));
    selectedCountryAutomatic.set(false);
    isSecureDownloadingEnabled.set(false);
    for (const Key* key :
         std::initializer_list<const Key*>{&selectedCountryId, &selectedCountryName, &selectedCountryFlag,
                                           &appSelectedCountry, &appSelectedCountrySlug}) {
        key->remove();
    }
    removeCityKeys();
    selectedChannelId.setNumber(channel.channel_id());
    selectedChannelName.set(channel.channel_name());
    selectedChannelFlag.set(channel.channel_icon_url());
    selectedChannelUrl.set(channel.channel_url());
    selectedPurpose.set(QStringLiteral("Start Streaming"));
}

} // namespace SelectionKeys
