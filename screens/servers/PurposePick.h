#pragma once

#include "SelectionKeys.h"

#include <memory>

class Advance_Features;
class Countries;
class Purposes;
struct PickEnvironment;

// The pick of a country on a purpose list (secure download, unblocking, the streaming screen's
// countries). No signed-in user is needed; the network must be reachable, else the no-internet
// sheet shows and nothing changes. Otherwise the choice becomes "Purpose" with the country, the
// purpose and (secure downloading) the advanced feature, the keys are written, the attempt counter
// is set to 1 and the connecting phase is asked for. No analytics event is sent.
struct PurposePick {
    std::shared_ptr<Countries> country;
    std::shared_ptr<Purposes> purpose;
    QString purposeText; // "Secure Downloading", "Start Unblocking", "Start Streaming"
    bool secureDownloading = false;
    std::shared_ptr<Advance_Features> advanceFeature;
    SelectionKeys::MissingSlug missingSlug = SelectionKeys::MissingSlug::Remove;
};

// True when the pick was made.
bool connectToPurposeCountry(const PurposePick& pick, const PickEnvironment& environment);
