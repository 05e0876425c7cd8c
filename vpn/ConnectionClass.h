#pragma once

#include "api/services/SmartConnectServer.h"

#include <QString>
#include <memory>
#include <optional>

class Advance_Features;
class Cities;
class Countries;
class Proxy_Channel;
class Purposes;

// The user's current connection choice, as the selection screens and the restore of the last
// selection leave it and the connecting screen reads it. A value: assigning copies the choice.
// The catalogue rows are the store's own row objects (one live object per row), held shared, so a
// kept choice stays readable even when the catalogue is replaced under it. Everything is empty in
// a new choice.
class ConnectionClass {
public:
    // "Smart Connect", "Manual Connect", "Purpose", "Country", "City" or "Channel".
    std::optional<QString> selectedServerType;
    // The host name or IPv4 address of a "Manual Connect" choice; the empty text for country,
    // city, purpose and channel choices; absent for smart connect.
    std::optional<QString> serverAddress;
    std::shared_ptr<Countries> selectedCountry; // also the country of a "City" or "Purpose" choice
    std::shared_ptr<Cities> selectedCity;
    std::shared_ptr<Proxy_Channel> selectedChannel;
    std::optional<SmartConnectServer> smartConnect;
    std::shared_ptr<Advance_Features> selectedAdvanceFeature; // of a secure-downloading choice
    std::shared_ptr<Purposes> selectedPurpose;                // of a "Purpose" choice
};
