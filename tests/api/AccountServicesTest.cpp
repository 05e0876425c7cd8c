// Sign-in with devserver's demo account and the account record's save into the real defaults
// file and the real credential store (the Secret Service of the test session).
#include "CredentialStoreWaits.h"
#include "EndpointDefaults.h"
#include "GatedText.h"
#include "KeyringItems.h"
#include "ServiceWireSupport.h"
#include "api/PasswordCipher.h"
#include "api/services/AuthService.h"
#include "platform/PropertyList.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ServiceWireSupport;

namespace {

// The name serves twice: as the item looked up in the credential store and as a key that must be
// absent from the defaults file. SetUp() and TearDown() both remove the item, so a password left
// by one test cannot satisfy a check of the next.
const QString kPasswordItem = "sVPNPassword";

// Every defaults key that User::save() writes.
const QStringList kSavedKeys{"sEmail",    "sUserName",  "sFirstName",      "sLastName",      "sDeviceId",
                             "iClientId", "iIsPremium", "sExpiry",         "sPlan",          "sVPNUserName",
                             "sSKU",      "sGUID",      "iIsNewlyCreated", "iIsLifetimeUser"};

// Saves the record: every defaults key is written before the call returns. Then runs the event loop
// until the keyring has answered, so that it holds what the next run would find.
void saveAndWaitForTheKeyring(const User& user) {
    user.save();
    // An unset optional is expected as an invalid QVariant, which is what an absent key reads as.
    // The same check thus covers a value that was written and a key that was removed. It stands
    // before the wait, so it would fail if save() put off its defaults writes to the event loop.
    EXPECT_EQ(UserDefaults::standard().object("sVPNUserName"),
              user.sVPNUserName ? QVariant(*user.sVPNUserName) : QVariant());
    EXPECT_EQ(UserDefaults::standard().object("iIsNewlyCreated"),
              user.isNewlyCreated ? QVariant(*user.isNewlyCreated) : QVariant());
    // Expected for a record without a password too: the reply without a body below also passes
    // through here.
    EXPECT_EQ(UserDefaults::standard().object("isSavedPwdEnc"), QVariant(true));
    // A fatal assertion in a helper leaves just the helper. The calling test goes on, and its own
    // checks of the store then show what is missing.
    ASSERT_TRUE(TestSupport::waitForKeyringAnswers());
}

// Fixture that gives each test its own devserver process and demo account. The tests sign in
// through login(), save the returned record with saveAndWaitForTheKeyring(), and then compare
// three places: the model, the defaults file as defaultsFile() reads it, and the keyring item.
class AccountServicesTest : public testing::Test {
protected:
    // Runs once for the suite, not once per test, so it does not clear what an earlier test saved.
    // A test that needs a key to be absent removes it itself, as the first one does with "sUuid".
    static void SetUpTestSuite() { TransportTestSupport::isolateDefaults(); }

    void SetUp() override {
        // The server must be up before demo.json is opened, because the temporary folder starts
        // out empty. A fatal failure in SetUp() skips the test body, but TearDown() still runs.
        ASSERT_TRUE(devserver.start({"--demo-account", dir.path() + "/demo.json"}));
        useDevServer(devserver);
        QFile file(dir.path() + "/demo.json");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        demo = QJsonDocument::fromJson(file.readAll()).object();
        // Malformed JSON yields an empty object instead of an error. Without this check, the
        // sign-ins would go out with an empty password and fail far from the cause.
        ASSERT_FALSE(demo.value("password").toString().isEmpty());
        ASSERT_TRUE(TestSupport::removeSecret(kPasswordItem));
    }
    void TearDown() override {
        // The members are destroyed after TearDown(), so devserver is still running while the
        // endpoints are reset.
        TestSupport::resetEndpointsWhenIdle();
        EXPECT_TRUE(TestSupport::removeSecret(kPasswordItem));
    }

    // Builds a complete sign-in request with new device identifiers on each call. The password is
    // a parameter so that the refusal test can send a wrong or an empty one.
    AuthInput loginInput(const QString& password) const {
        AuthInput input;
        input.email = demo.value("email").toString();
        input.password = password;
        input.deviceId = Uuid::makeString();
        input.deviceToken = Uuid::makeString();
        input.deviceType = "mac";
        // The clock is read once and both signatures are made from the stored value. A second
        // reading could fall in another second, and the signatures would then not match the time
        // sent.
        input.dateTime = Misc::currentDateTime();
        input.signature = Misc::requestSignature(*input.dateTime);
        input.sPE = Misc::peSignature(*input.dateTime);
        input.locale = "en";
        return input;
    }

    // Waits for the reply and returns its model. A refusal by the server also counts as a success
    // here, since the verdict is in the header's code. The checks are non-fatal because a fatal
    // one cannot be used in a function that returns a value, so callers assert the pointer.
    std::shared_ptr<AuthResponse> login(const AuthInput& input) {
        Call<AuthResponse> call;
        service.login(input, call.success(), call.failure());
        EXPECT_TRUE(call.wait());
        EXPECT_EQ(call.successes, 1);
        return call.model;
    }

    // The defaults file as it is on disk.
    static QVariantMap defaultsFile() {
        // Synchronizing first brings pending changes to disk before the file is read directly. An
        // unreadable file gives an empty map.
        EXPECT_TRUE(UserDefaults::standard().synchronize());
        return PropertyList::fromFile(UserDefaults::standardFilePath()).value_or(QVariant()).toMap();
    }

    // Declared before devserver and therefore destroyed after it: the folder outlasts the process
    // that was given a path in it.
    QTemporaryDir dir;
    DevServerProcess devserver;
    QJsonObject demo;
    AuthService service;
};

TEST_F(AccountServicesTest, SignInSavesTheAccountToTheDefaultsFileAndThePasswordToTheCredentialStore) {
    // A value left by an earlier save would spoil the later check that reading the reply stores
    // nothing.
    UserDefaults::standard().remove("sUuid");
    const AuthInput input = loginInput(demo.value("password").toString());
    const auto reply = login(input);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->header.value("code").toInt(), 0);
    const User& user = reply->user;
    EXPECT_EQ(user.email, demo.value("email").toString());
    EXPECT_EQ(user.clientId, demo.value("clientId").toInteger());
    EXPECT_EQ(user.deviceId, input.deviceId);
    ASSERT_TRUE(user.sVPNPassword);
    EXPECT_EQ(reply->response->value("header"), QVariant(reply->header));
    // The reply is read without a side effect: nothing is stored before the record is saved.
    ASSERT_TRUE(user.uuid);
    EXPECT_FALSE(UserDefaults::standard().contains("sUuid"));

    // The password crossed the socket (the log names it without its value).
    const auto entry = lastRequest(devserver, "users/login");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->value("body").toObject().value("sPassword"), "<redacted>");

    saveAndWaitForTheKeyring(user);
    const QVariantMap stored = defaultsFile();
    EXPECT_EQ(stored.value("sEmail"), QVariant(user.email->rawString()));
    // The type is checked apart from the value because toLongLong() would convert the text "42" to
    // 42 as well.
    EXPECT_EQ(stored.value("iClientId").typeId(), QMetaType::LongLong);
    EXPECT_EQ(stored.value("iClientId").toLongLong(), *user.clientId);
    EXPECT_EQ(stored.value("iIsPremium").typeId(), QMetaType::LongLong);
    EXPECT_EQ(stored.value("iIsNewlyCreated"), QVariant(false));
    EXPECT_EQ(stored.value("iIsLifetimeUser"), QVariant(false));
    EXPECT_EQ(stored.value("isSavedPwdEnc"), QVariant(true));
    EXPECT_EQ(stored.value("sVPNUserName"), QVariant("tarvo-demo"));
    EXPECT_EQ(stored.value("sUuid"), QVariant(user.uuid->rawString()));
    for (const QString& key : kSavedKeys) {
        EXPECT_TRUE(stored.contains(key)) << key.toStdString();
    }
    // The password lives in the credential store only, as received (enciphered).
    EXPECT_FALSE(stored.contains(kPasswordItem));
    EXPECT_EQ(TestSupport::readSecret(kPasswordItem), user.sVPNPassword);
    EXPECT_EQ(TestSupport::keyringItem(kPasswordItem), user.sVPNPassword); // kept for the next run
    const auto password = PasswordCipher::decrypt(*user.sVPNPassword);
    ASSERT_EQ(password.outcome, PasswordCipher::Deciphered::Outcome::Deciphered);
    QFile file(UserDefaults::standardFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_FALSE(text.contains(user.sVPNPassword->toUtf8()));
    // Searching the raw file finds the password under any key, not just under its own name. The
    // line above does the same for the enciphered form.
    EXPECT_FALSE(text.contains(password.password.toUtf8()));

    // The profile of the same client answers the same record, with the registered device.
    Call<AuthResponse> registered;
    // The sign-in's input is used again, so the device registered here has the same deviceId that
    // the profile must return below.
    service.registerDevice(input, *user.clientId, AccountSession::current(), registered.success(),
                           registered.failure());
    ASSERT_TRUE(registered.wait());
    EXPECT_EQ(registered.code(), 0);
    Call<AuthResponse> profile;
    GetProfileInput profileInput;
    profileInput.clientId = user.clientId;
    service.getProfile(profileInput, *user.clientId, AccountSession::current(), profile.success(),
                       profile.failure());
    ASSERT_TRUE(profile.wait());
    ASSERT_EQ(profile.code(), 0);
    EXPECT_EQ(profile.model->user.email, user.email);
    EXPECT_EQ(profile.model->user.deviceId, input.deviceId);
}

TEST_F(AccountServicesTest, WrongCredentialsAreARefusalWithAMessage) {
    // An empty password is sent like any other and must be refused by the server's answer, not by
    // a failure of the call.
    for (const QString& password : {QString("not the password"), QString()}) {
        const auto reply = login(loginInput(password));
        ASSERT_TRUE(reply);
        EXPECT_NE(reply->header.value("code").toInt(), 0);
        EXPECT_FALSE(reply->header.value("message").toString().isEmpty());
        EXPECT_EQ(reply->user.clientId, std::nullopt);
        EXPECT_EQ(reply->user.sVPNPassword, std::nullopt);
    }
}

TEST_F(AccountServicesTest, SavingALaterRecordRemovesTheKeysOfMissingOrWrongTypedMembers) {
    // The full record is saved first, so keys absent later were removed and not merely never
    // written.
    const auto first = login(loginInput(demo.value("password").toString()));
    ASSERT_TRUE(first && first->user.clientId);
    saveAndWaitForTheKeyring(first->user);
    ASSERT_TRUE(TestSupport::readSecret(kPasswordItem));

    // A profile whose client id is text and which lacks most members.
    ASSERT_TRUE(devserver.control(
        {{"primary",
          QJsonObject{{"contentType", "application/json"},
                      {"body",
                       R"({"header":{"code":0,"message":""},)"
                       R"("body":{"sEmail":"new@example.com","iClientId":"4242","sUuid":"U-2"}})"}}}}));
    Call<AuthResponse> profile;
    service.getProfile(GetProfileInput(), 4242, AccountSession::current(), profile.success(),
                       profile.failure());
    ASSERT_TRUE(profile.wait());
    ASSERT_EQ(profile.successes, 1);
    saveAndWaitForTheKeyring(profile.model->user);
    QVariantMap stored = defaultsFile();
    EXPECT_EQ(stored.value("sEmail"), QVariant("new@example.com"));
    EXPECT_FALSE(stored.contains("iClientId")); // wrong type: removed
    EXPECT_FALSE(stored.contains("sGUID"));
    EXPECT_FALSE(stored.contains("iIsLifetimeUser"));
    // The reply has no such member, yet false is stored. The reply without a body further down
    // leaves the member unset instead, and its key is removed.
    EXPECT_EQ(stored.value("iIsNewlyCreated"), QVariant(false));
    EXPECT_EQ(stored.value("sUuid"), QVariant("U-2"));
    EXPECT_EQ(TestSupport::readSecret(kPasswordItem), std::nullopt);
    EXPECT_EQ(TestSupport::keyringItem(kPasswordItem), std::nullopt);

    // A reply without a body: the record is empty, saving it clears every key and the item, and
    // "sUuid" stays as it was (the sign-in's, which saving its record wrote again).
    saveAndWaitForTheKeyring(first->user);
    // The profile had stored "U-2". Finding the sign-in's value here shows that a record with a
    // uuid overwrites the key, whereas the empty record saved next must leave it alone.
    const QVariant uuidBefore = defaultsFile().value("sUuid");
    EXPECT_EQ(uuidBefore, QVariant(first->user.uuid->rawString()));
    ASSERT_TRUE(
        devserver.control({{"primary", QJsonObject{{"contentType", "application/json"},
                                                   {"body", R"({"header":{"code":0,"message":""}})"}}}}));
    Call<AuthResponse> bare;
    service.getProfile(GetProfileInput(), 4242, AccountSession::current(), bare.success(), bare.failure());
    ASSERT_TRUE(bare.wait());
    ASSERT_EQ(bare.successes, 1);
    saveAndWaitForTheKeyring(bare.model->user);
    stored = defaultsFile();
    for (const QString& key : kSavedKeys) {
        EXPECT_FALSE(stored.contains(key)) << key.toStdString();
    }
    EXPECT_EQ(stored.value("isSavedPwdEnc"), QVariant(true));
    EXPECT_EQ(stored.value("sUuid"), uuidBefore);
    EXPECT_EQ(TestSupport::readSecret(kPasswordItem), std::nullopt);
    EXPECT_EQ(TestSupport::keyringItem(kPasswordItem), std::nullopt);
}

TEST_F(AccountServicesTest, UnreadableAccountRepliesReachTheFailureCallback) {
    // Both texts are valid JSON objects, so the refusal comes from the layout: first a body that
    // is text, then a header that is an array.
    for (const char* body : {R"({"header":{"code":0},"body":"x"})", R"({"header":[1],"body":{}})"}) {
        ASSERT_TRUE(devserver.control(
            {{"primary", QJsonObject{{"contentType", "application/json"}, {"body", QString(body)}}}}));
        Call<AuthResponse> call;
        service.login(loginInput(demo.value("password").toString()), call.success(), call.failure());
        ASSERT_TRUE(call.wait());
        EXPECT_EQ(call.successes, 0) << body;
        // Checking both counters shows that exactly one callback ran, and makes the error safe to
        // read below.
        ASSERT_EQ(call.failures, 1) << body;
        EXPECT_EQ(call.error->domain(), ApiError::transportDomain);
        EXPECT_EQ(call.error->code(), ApiError::CannotParseResponse);
    }
}

} // namespace
