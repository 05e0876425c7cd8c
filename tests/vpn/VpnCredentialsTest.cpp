// The VPN credentials as each kind of dial reads them, over the test session's Secret Service: the
// stored pair, the enciphered password, a password kept in the clear, one that does not decipher,
// and missing credentials (which never give an earlier dial's).
#include "vpn/VpnCredentials.h"

#include "CredentialStoreWaits.h"
#include "KeyringItems.h"
#include "api/PasswordCipher.h"
#include "platform/UserDefaults.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Outcome = VpnCredentials::Outcome;
using Pair = std::optional<VpnCredentials::Pair>;

// Runs a read to its answer.
template <class Answer> Answer answerOf(void (*read)(std::function<void(const Answer&)>)) {
    std::optional<Answer> answer;
    read([&answer](const Answer& given) { answer = given; });
    EXPECT_TRUE(TestSupport::waitUntil([&answer] { return answer.has_value(); }));
    return answer.value_or(Answer{});
}

class VpnCredentialsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { qputenv("XDG_CONFIG_HOME", home().path().toUtf8()); }
    static QTemporaryDir& home() {
        static QTemporaryDir dir;
        return dir;
    }
    void TearDown() override {
        EXPECT_TRUE(TestSupport::removeSecret(QStringLiteral("sVPNPassword")));
        UserDefaults::standard().remove(QStringLiteral("sVPNUserName"));
        UserDefaults::standard().remove(QStringLiteral("isSavedPwdEnc"));
    }

    // Stores what the account record or a key reply leaves behind; an absent part is removed.
    static void store(std::optional<QString> username, std::optional<QString> password,
                      std::optional<bool> enciphered) {
        UserDefaults& defaults = UserDefaults::standard();
        username ? defaults.set(QStringLiteral("sVPNUserName"), *username)
                 : defaults.remove(QStringLiteral("sVPNUserName"));
        if (password) {
            ASSERT_TRUE(TestSupport::writeSecret(QStringLiteral("sVPNPassword"), *password));
        } else {
            ASSERT_TRUE(TestSupport::removeSecret(QStringLiteral("sVPNPassword")));
        }
        enciphered ? defaults.set(QStringLiteral("isSavedPwdEnc"), *enciphered)
                   : defaults.remove(QStringLiteral("isSavedPwdEnc"));
    }
};

TEST_F(VpnCredentialsTest, EachDialReadsTheStoredCredentialsItsOwnWay) {
    const QString enciphered = *PasswordCipher::encrypt(QStringLiteral("Vpn-Pass 1"));
    struct Case {
        const char* what;
        std::optional<QString> username;
        std::optional<QString> password;
        std::optional<bool> isEnciphered;
        Outcome smartOrManual;
        QString smartOrManualPassword;
        std::optional<QString> parameters;
        Outcome key;
        QString keyPassword;
    };
    const Case cases[] = {
        {"enciphered", "vpn-user", enciphered, true, Outcome::Ready, "Vpn-Pass 1", "Vpn-Pass 1",
         Outcome::Ready, "Vpn-Pass 1"},
        // Stored in the clear although marked enciphered: used as it is, everywhere.
        {"not Base64", "vpn-user", "plain pass!", true, Outcome::Ready, "plain pass!", "plain pass!",
         Outcome::Ready, "plain pass!"},
        // Not marked enciphered: the parameter dial refuses, the others use it as stored.
        {"not marked", "vpn-user", enciphered, false, Outcome::Ready, enciphered, std::nullopt,
         Outcome::Ready, enciphered},
        // Base64 that is no cipher text: kept by the smart and manual dials, refused by the others.
        {"does not decipher",
         "vpn-user",
         "c2VjcmV0",
         true,
         Outcome::Ready,
         "c2VjcmV0",
         std::nullopt,
         Outcome::Unreadable,
         {}},
        {"no password",
         "vpn-user",
         std::nullopt,
         true,
         Outcome::NoPassword,
         {},
         std::nullopt,
         Outcome::NoPassword,
         {}},
        {"no user name",
         std::nullopt,
         enciphered,
         true,
         Outcome::NoUserName,
         {},
         std::nullopt,
         Outcome::NoUserName,
         {}},
        {"neither",
         std::nullopt,
         std::nullopt,
         true,
         Outcome::NoPassword,
         {},
         std::nullopt,
         Outcome::NoPassword,
         {}},
    };
    for (const Case& c : cases) {
        store(c.username, c.password, c.isEnciphered);

        const VpnCredentials::Read smart = answerOf(VpnCredentials::forSmartOrManualDial);
        EXPECT_EQ(smart.outcome, c.smartOrManual) << c.what;
        EXPECT_EQ(smart.pair.password, c.smartOrManualPassword) << c.what;
        EXPECT_EQ(smart.pair.username,
                  c.smartOrManual == Outcome::Ready ? QStringLiteral("vpn-user") : QString())
            << c.what;

        const Pair parameters = answerOf(VpnCredentials::forParameterDial);
        ASSERT_EQ(parameters.has_value(), c.parameters.has_value()) << c.what;
        if (parameters) {
            EXPECT_EQ(parameters->password, *c.parameters) << c.what;
        }

        const VpnCredentials::Read key = answerOf(VpnCredentials::forKeyDial);
        EXPECT_EQ(key.outcome, c.key) << c.what;
        EXPECT_EQ(key.pair.password, c.keyPassword) << c.what;
        if (key.outcome != Outcome::Ready) {
            EXPECT_TRUE(key.pair.username.isEmpty()) << c.what;
        }
    }
}

// A pair from a key reply is whole before the call returns: the user name in the defaults store and
// the password for this run; the keyring then keeps the password for the next one.
TEST_F(VpnCredentialsTest, AStoredPairIsWholeAtOnce) {
    store(QStringLiteral("old-user"), QStringLiteral("old-password"), true);
    VpnCredentials::store(QStringLiteral("new-user"), QStringLiteral("new-password"));
    EXPECT_EQ(UserDefaults::standard().string(QStringLiteral("sVPNUserName")), QStringLiteral("new-user"));
    const Pair pair = answerOf(VpnCredentials::stored);
    ASSERT_TRUE(pair.has_value());
    EXPECT_EQ(pair->username, QStringLiteral("new-user"));
    EXPECT_EQ(pair->password, QStringLiteral("new-password"));
    ASSERT_TRUE(TestSupport::waitForKeyringAnswers());
    EXPECT_EQ(TestSupport::keyringItem(QStringLiteral("sVPNPassword")), QStringLiteral("new-password"));
}

} // namespace
