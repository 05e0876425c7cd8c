// The credential store's waits themselves, against a gnome-keyring of this program's own: while the
// keyring answers, every wait passes; once it is locked and nobody answers its unlock prompt, every
// wait for the keyring fails its test once, naming the call it waited for, and a read of an item this
// run has not seen fails the check that it was answered from memory. Without these failures a test
// of a credential-store fault would read "no answer came" as "no secret". Runs in a session of its
// own: the keyring stays locked until the session ends.
#include "CredentialStoreWaits.h"

#include "LockedKeyring.h"
#include "ReportedFailures.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(CredentialStoreWaits, AnAnswerThatComesPassesAndOneHeldByTheLockedKeyringFails) {
    using TestSupport::expectHolds;
    using TestSupport::expectRunsOut;
    const QString account = QStringLiteral("tarvo-waits-answered");
    const QString secret = QStringLiteral("answered-3f1c");

    expectHolds("writeSecret", [&] { return TestSupport::writeSecret(account, secret); });
    expectHolds("readSecret", [&] { return TestSupport::readSecret(account) == secret; });
    expectHolds("readSecretFromMemory", [&] { return TestSupport::readSecretFromMemory(account) == secret; });
    expectHolds("waitForKeyringAnswers", [] { return TestSupport::waitForKeyringAnswers(); });
    expectHolds("removeSecret", [&] { return TestSupport::removeSecret(account); });

    TestSupport::LockedKeyring keyring;
    ASSERT_TRUE(keyring.lock());
    struct Case {
        const char* helper;
        std::function<bool()> wait; // true: it gave an answer as if one came
        std::string waitedFor;
    };
    const std::vector<Case> cases{
        {"writeSecret",
         [] { return TestSupport::writeSecret(QStringLiteral("held-write"), QStringLiteral("x")); },
         "an answer to the credential store's write of held-write"},
        {"readSecret", [] { return TestSupport::readSecret(QStringLiteral("held-read")).has_value(); },
         "an answer to the credential store's read of held-read"},
        {"removeSecret", [] { return TestSupport::removeSecret(QStringLiteral("held-removal")); },
         "an answer to the credential store's removal of held-removal"},
        {"waitForKeyringAnswers", [] { return TestSupport::waitForKeyringAnswers(); },
         "an answer to the credential store's read of tarvo-test-sentinel-"},
        {"readSecretFromMemory",
         [] { return TestSupport::readSecretFromMemory(QStringLiteral("held-unseen")).has_value(); },
         "the read of held-unseen was not answered from this run's memory"},
    };
    {
        const TestSupport::PatienceOverride patience(100);
        for (const Case& c : cases) {
            expectRunsOut(c.helper, c.wait, c.waitedFor, __FILE__);
        }
    }

    // The prompt ends unanswered: the calls held by it are answered, and none is left behind.
    keyring.endPrompts();
    EXPECT_TRUE(TestSupport::waitForKeyringAnswers());
}

} // namespace
