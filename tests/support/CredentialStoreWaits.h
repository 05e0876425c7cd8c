#pragma once

// The credential store answers from the event loop; these run it until the answer is in.
#include "TestSupport.h"
#include "platform/CredentialStore.h"

#include <memory>
#include <optional>

namespace TestSupport {

// True when the Secret Service took the secret (false: kept for this run only, or no answer). Reads
// find it at once either way; this waits for the service's answer.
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

// Runs the event loop until the Secret Service has answered every call made before: a read of an
// item nobody writes is unknown to the run, so it goes to the service, after those calls.
inline bool waitForKeyringAnswers() {
    static int sentinels = 0;
    const auto answered = std::make_shared<bool>(false);
    CredentialStore::read(QStringLiteral("tarvo-test-sentinel-%1").arg(++sentinels),
                          [answered](const std::optional<QString>&) { *answered = true; });
    return waitUntil([answered] { return *answered; }, 30000);
}

} // namespace TestSupport
