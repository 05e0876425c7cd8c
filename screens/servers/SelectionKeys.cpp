#include "SelectionKeys.h"

#include "platform/DefaultsKeys.h"
#include "store/entities/Cities.h"
#include "store/entities/Countries.h"
#include "store/entities/Proxy_Channel.h"

namespace SelectionKeys {
namespace {

using namespace DefaultsKeys;

void setOrRemove(const TextKey& key, const std::optional<QString>& value) {
    if (value) {
        key.set(*value);
    } else {
        key.remove();
    }
}

// The keys that name the chosen country, from the country (all removed without one).
void writeCountryKeys(const Countries* country) {
    for (const TextKey* key : {&selectedCountrySlug, &appSelectedCountrySlug}) {
        setOrRemove(*key, country ? country->slug() : std::nullopt);
    }
    for (const TextKey* key : {&selectedCountryName, &appSelectedCountry}) {
        setOrRemove(*key, country ? country->country_name() : std::nullopt);
    }
    setOrRemove(selectedCountryFlag, country ? country->country_iso_code() : std::nullopt);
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
    selectedCountryId.setNumber(city.country_id());
    const auto country = city.country();
    writeCountryKeys(country.get());
    selectedCityId.set(city.city_id());
    setOrRemove(selectedCityName, city.city_name());
    setOrRemove(appSelectedCity, city.city_name());
}

void writeAutomaticPick() {
    selectedServerType.set(QStringLiteral("Smart Connect"));
    selectedCountryAutomatic.set(true);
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
    appIsSecureDownloadingEnabled.set(secureDownloading);
    selectedCountryId.setText(country.country_id());
    setOrRemove(selectedCountryName, country.country_name());
    setOrRemove(appSelectedCountry, country.country_name());
    setOrRemove(selectedCountryFlag, country.country_iso_code());
    if (country.slug() || missingSlug == MissingSlug::Remove) {
        setOrRemove(appSelectedCountrySlug, country.slug());
    }
    removeCityKeys();
    appSelectedPurpose.set(purposeText);
}

void writeChannelPick(const Proxy_Channel& channel) {
    selectedServerType.set(QStringLiteral("Channel"));
    selectedCountryAutomatic.set(false);
    appIsSecureDownloadingEnabled.set(false);
    for (const Key* key :
         std::initializer_list<const Key*>{&selectedCountryId, &selectedCountryName, &selectedCountryFlag,
                                           &appSelectedCountry, &appSelectedCountrySlug}) {
        key->remove();
    }
    removeCityKeys();
    selectedChannelId.setNumber(channel.channel_id());
    setOrRemove(selectedChannelName, channel.channel_name());
    setOrRemove(selectedChannelFlag, channel.channel_icon_url());
    setOrRemove(selectedChannelUrl, channel.channel_url());
    appSelectedPurpose.set(QStringLiteral("Start Streaming"));
}

} // namespace SelectionKeys
