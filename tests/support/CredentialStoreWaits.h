#pragma once

// The credential store answers from the event loop; these run it until the answer is in. An answer
// that never comes (a call held by the keyring's unlock prompt) fails the test at the caller's line,
// so "no answer came" never reads as "the answer was none".
#include "TestSupport.h"
#include "platform/CredentialStore.h"

#include <memory>
#include <optional>
#include <string>

namespace TestSupport {

// Runs the event loop until the call's continuation has run, and gives its answer: none (and the
// test fails, naming the call) when it never came. The answer is kept behind a shared pointer, since
// a continuation that comes after the wait gave up must not write into a finished frame.
template <class Answer, class Ask>
[[nodiscard]] std::optional<Answer> awaitCredentialStore(const Ask& ask, const char* call,
                                                         const QString& account, const char* file, int line) {
    const auto answer = std::make_shared<std::optional<Answer>>();
    ask([answer](const Answer& value) { *answer = value; });
    const std::string what =
        std::string("an answer to the credential store's ") + call + " of " + account.toStdString();
    if (!waitUntil([answer] { return answer->has_value(); }, what, file, line)) {
        return std::nullopt;
    }
    return *answer;
}

// True when the Secret Service took the secret (false: kept for this run only, or no answer came).
// Reads find it at once either way; this waits for the service's answer.
[[nodiscard]] inline bool writeSecret(const QString& account, const QString& secret,
                                      const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    const auto kept = awaitCredentialStore<bool>(
        [&](auto done) { CredentialStore::write(account, secret, done); }, "write", account, file, line);
    return kept.value_or(false);
}

// The secret, none when neither this run nor the service has it (or no answer came).
[[nodiscard]] inline std::optional<QString>
readSecret(const QString& account, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    const auto secret = awaitCredentialStore<std::optional<QString>>(
        [&](auto done) { CredentialStore::read(account, done); }, "read", account, file, line);
    return secret.value_or(std::nullopt);
}

// True when the service has no such item afterwards (false: it still has, or no answer came).
[[nodiscard]] inline bool removeSecret(const QString& account, const char* file = __builtin_FILE(),
                                       int line = __builtin_LINE()) {
    const auto removed = awaitCredentialStore<bool>(
        [&](auto done) { CredentialStore::remove(account, done); }, "removal", account, file, line);
    return removed.value_or(false);
}
// A read of an item this run wrote, read or removed: this run's memory answers it, on the next turn
// of the event loop and without the Secret Service. A read that waits on the service instead fails
// the test at once (a locked keyring would hold it for as long as its prompt stays open).
[[nodiscard]] inline std::optional<QString> readSecretFromMemory(const QString& account,
                                                                 const char* file = __builtin_FILE(),
                                                                 int line = __builtin_LINE()) {
    const auto answer = std::make_shared<std::optional<std::optional<QString>>>();
    CredentialStore::read(account, [answer](const std::optional<QString>& secret) { *answer = secret; });
    if (!processQueuedWork(file, line)) {
        return std::nullopt;
    }
    if (!answer->has_value()) {
        ADD_FAILURE_AT(file, line) << "the read of " << account.toStdString()
                                   << " was not answered from this run's memory: it waits on the Secret "
                                      "Service";
        return std::nullopt;
    }
    return **answer;
}

// Runs the event loop until the Secret Service has answered every call made before: a read of an
// item nobody writes is unknown to the run, so it goes to the service, after those calls.
[[nodiscard]] inline bool waitForKeyringAnswers(const char* file = __builtin_FILE(),
                                                int line = __builtin_LINE()) {
    static int sentinels = 0;
    const QString sentinel = QStringLiteral("tarvo-test-sentinel-%1").arg(++sentinels);
    return awaitCredentialStore<std::optional<QString>>(
               [&](auto done) { CredentialStore::read(sentinel, done); }, "read", sentinel, file, line)
        .has_value();
}

} // namespace TestSupport
