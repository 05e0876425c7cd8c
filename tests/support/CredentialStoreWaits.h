#pragma once

// The credential store answers from the event loop; these run it until the answer is in.
#include "TestSupport.h"
#include "platform/CredentialStore.h"

#include <optional>

namespace TestSupport {

// True when the Secret Service took the secret (false: kept for this run only, or no answer).
inline bool writeSecret(const QString& account, const QString& secret) {
    std::optional<bool> saved;
    CredentialStore::write(account, secret, [&saved](bool savedInService) { saved = savedInService; });
    waitUntil([&saved] { return saved.has_value(); }, 30000);
    return saved.value_or(false);
}

inline std::optional<QString> readSecret(const QString& account) {
    bool answered = false;
    std::optional<QString> value;
    CredentialStore::read(account, [&](const std::optional<QString>& secret) {
        value = secret;
        answered = true;
    });
    waitUntil([&answered] { return answered; }, 30000);
    return value;
}

// True when the service has no such item afterwards.
inline bool removeSecret(const QString& account) {
    std::optional<bool> removed;
    CredentialStore::remove(account, [&removed](bool gone) { removed = gone; });
    waitUntil([&removed] { return removed.has_value(); }, 30000);
    return removed.value_or(false);
}

} // namespace TestSupport
