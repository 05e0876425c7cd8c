#pragma once

// The Secret Service schema of the credential store's items: the attribute "service" is always
// "com.tarvo.mac", "account" is the item's name ("sVPNPassword", "App_Psk"), "owner" the account the
// item was stored for (its client id as stored, empty while nobody is signed in). An item without
// "owner" was left by an older program: it belongs to nobody. Only the store and the tests that look
// at the keyring past it include this; they link libsecret themselves.

// libsecret's headers use "signals" as an identifier, which Qt defines as a macro.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace CredentialStoreSchema {

inline constexpr const char* kService = "com.tarvo.mac";
inline constexpr const char* kServiceAttribute = "service";
inline constexpr const char* kItemAttribute = "account";
inline constexpr const char* kOwnerAttribute = "owner";

inline const SecretSchema* schema() {
    static const SecretSchema kSchema = {"com.tarvo.mac.Credential",
                                         SECRET_SCHEMA_NONE,
                                         {
                                             {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                             {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                             {"owner", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                             {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         },
                                         0,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr};
    return &kSchema;
}

} // namespace CredentialStoreSchema
