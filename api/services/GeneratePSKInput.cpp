/*
 * Builds the parameters of the pre-shared-key call. The installed reader is asked during
 * toDictionary, not when the fields are set, so the same input can give different keys after the
 * user's choice changes.
 */
#include "GeneratePSKInput.h"

#include "RequestParameters.h"

using RequestParameters::add;

namespace {

// Returns a reference so that the setter can replace the one shared reader; the local static
// exists from its first use.
GeneratePSKInput::ChoiceTypeReader& choiceTypeReader() {
    static GeneratePSKInput::ChoiceTypeReader reader;
    return reader;
}

bool isChannelChoice() {
    const auto& reader = choiceTypeReader();
    // Calling an empty std::function throws, hence the test first. An empty optional compares
    // unequal to the text, so no type gives false.
    return reader && reader() == QStringLiteral("Channel");
}

} // namespace

void GeneratePSKInput::setChoiceTypeReader(ChoiceTypeReader reader) {
    choiceTypeReader() = std::move(reader);
}

QVariantMap GeneratePSKInput::toDictionary() const {
    QVariantMap parameters;
    add(parameters, QStringLiteral("iClientId"), clientId);
    add(parameters, QStringLiteral("sGUID"), GUID);
    add(parameters, QStringLiteral("iProxyChannelId"), channelId);
    // With "Channel" chosen, country, city and purpose are left out even when the input holds
    // them; iProxyChannelId is added in either case.
    if (!isChannelChoice()) {
        add(parameters, QStringLiteral("iCountryId"), countryId);
        add(parameters, QStringLiteral("iCityId"), cityId);
        add(parameters, QStringLiteral("iPurposeId"), purposeId);
    }
    add(parameters, QStringLiteral("iProtocolNumber1"), protocolNumber1);
    add(parameters, QStringLiteral("iProtocolNumber2"), protocolNumber2);
    add(parameters, QStringLiteral("sDeviceType"), deviceType);
    add(parameters, QStringLiteral("sEmail"), email);
    addSignedFields(parameters);
    add(parameters, QStringLiteral("sPE"), sPE);
    add(parameters, QStringLiteral("sExtras"), sExtras);
    add(parameters, QStringLiteral("sAppType"), sAppType);
    return parameters;
}
