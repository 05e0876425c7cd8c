#pragma once

// The Secret Service schema of the credential store's items: the attribute "service" is always
// "com.tarvo.mac", "account" is the item's name ("sVPNPassword", "App_Psk"). Only the store and the
// tests that look at the keyring past it include this; they link libsecret themselves.

// libsecret's headers use "signals" as an identifier, which Qt defines as a macro.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace CredentialStoreSchema {

inline constexpr const char* kService = "com.tarvo.mac";

inline const SecretSchema* schema() {
    static const SecretSchema kSchema = {"com.tarvo.mac.Credential",
                                         SECRET_SCHEMA_NONE,
                                         {
                                             {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                             {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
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
