// The request builders, the reply models and the stored-password cipher of the account,
// connection, notice, referral and support services, without a network.
#include "GatedText.h"
#include "TransportTestSupport.h"
#include "api/CryptoHelper.h"
#include "api/PasswordCipher.h"
#include "api/StandardReply.h"
#include "api/services/AppFeedbackInput.h"
#include "api/services/AuthInput.h"
#include "api/services/AuthResponse.h"
#include "api/services/AuthService.h"
#include "api/services/ConnectionDetailInput.h"
#include "api/services/GeneratePSKInput.h"
#include "api/services/GetProfileInput.h"
#include "api/services/Help_SupportTicketInput.h"
#include "api/services/IPLocationBeforeConnectionResponse.h"
#include "api/services/IPLocationResponse.h"
#include "api/services/RandomResponse.h"
#include "api/services/ReferFriendInput.h"
#include "api/services/ReferFriendResponse.h"
#include "api/services/RequestChannelInput.h"
#include "api/services/ResetPasswordInput.h"
#include "api/services/TunnelAccessTokenResponse.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

QStringList keysOf(const QVariantMap& map) {
    return map.keys();
}

// Takes its own copy, so a literal or a joined list can be passed; sorting both sides makes a
// comparison ignore order.
QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

class ServiceModelsTest : public testing::Test {
protected:
    static void SetUpTestSuite() { TransportTestSupport::isolateDefaults(); }
    // The reader is static and would outlive its test. One test installs a lambda that refers to a
    // local variable, so leaving it in place would let a later toDictionary() call read a dead
    // object.
    void TearDown() override { GeneratePSKInput::setChoiceTypeReader({}); }
};

TEST_F(ServiceModelsTest, BuildersLeaveAbsentFieldsOutAndSendEmptyTexts) {
    // A field that was never set adds no key, so an untouched input gives an empty map rather than
    // one full of empty texts or zeros.
    EXPECT_TRUE(AuthInput().loginParameters().isEmpty());
    EXPECT_TRUE(AuthInput().tokenParameters().isEmpty());
    EXPECT_TRUE(GetProfileInput().toDictionary().isEmpty());
    EXPECT_TRUE(ResetPasswordInput().toDictionary().isEmpty());
    EXPECT_TRUE(Help_SupportTicketInput().toDictionary().isEmpty());
    EXPECT_TRUE(RequestChannelInput().toDictionary().isEmpty());
    EXPECT_TRUE(GeneratePSKInput().toDictionary().isEmpty());
    EXPECT_TRUE(ConnectionDetailInput().toDictionary().isEmpty());
    EXPECT_TRUE(ReferFriendInput().toDictionary().isEmpty());
    EXPECT_TRUE(AppFeedbackInput().toDictionary().isEmpty());

    AuthInput login;
    login.email = "a@example.com";
    login.password = "pw";
    login.clientId = 9; // never sent by a builder
    EXPECT_EQ(login.loginParameters(), (QVariantMap{{"sEmail", "a@example.com"}, {"sPassword", "pw"}}));
    // The email and password belong to the login alone; the device part stays empty although both
    // are set.
    EXPECT_TRUE(login.deviceParameters().isEmpty());

    AuthInput full;
    // The list of pointers compiles only while all these fields share one type. A new text field
    // has to be added here as well, or the key lists below will not cover it.
    for (auto* field : {&full.email, &full.password, &full.deviceId, &full.deviceToken, &full.deviceType,
                        &full.dateTime, &full.signature, &full.locale, &full.token, &full.sAppType, &full.sPE,
                        &full.sPEnt, &full.gdprStatus, &full.sFttpUuID, &full.userUDID}) {
        *field = "x";
    }
    full.clientId = 1;
    const QStringList device{"sAppType",    "sDateTime", "sDeviceId", "sDeviceToken",
                             "sDeviceType", "sLocale",   "sSignature"};
    // With every field set, the three builders differ only in what they pick: seven device keys,
    // those seven plus sToken, and those seven plus seven login keys. sToken stays out of the
    // login, and the client id stays out of all three.
    EXPECT_EQ(sorted(keysOf(full.deviceParameters())), device);
    EXPECT_EQ(sorted(keysOf(full.tokenParameters())), sorted(device + QStringList{"sToken"}));
    EXPECT_EQ(sorted(keysOf(full.loginParameters())),
              sorted(device + QStringList{"sEmail", "sPassword", "sPE", "sPEnt", "gdprStatus", "sFttpUuID",
                                          "sUserUDID"}));

    AuthInput partial;
    partial.deviceId = "D";
    partial.token = "T";
    partial.email = "a@example.com";
    EXPECT_EQ(partial.deviceParameters(), (QVariantMap{{"sDeviceId", "D"}}));
    // The email is set too, but the token request does not carry it.
    EXPECT_EQ(partial.tokenParameters(), (QVariantMap{{"sDeviceId", "D"}, {"sToken", "T"}}));

    RequestChannelInput channel;
    // An empty text is a value, not an absence, so its key is sent. Were the key missing, value()
    // would return an invalid QVariant, which does not equal an empty string.
    channel.location = "";
    channel.clientId = 7;
    const QVariantMap channelParameters = channel.toDictionary();
    EXPECT_EQ(channelParameters.value("sLocation"), QVariant(QString("")));
    // The id travels as a 64-bit integer, not as text.
    EXPECT_EQ(channelParameters.value("iClientId").typeId(), QMetaType::LongLong);

    Help_SupportTicketInput ticket;
    ticket.body = "help";
    // An id that was not set is left out, not sent as 0.
    EXPECT_FALSE(ticket.toDictionary().contains("iClientId"));

    AppFeedbackInput feedback;
    feedback.message = "fine";
    feedback.clientId = 3;
    EXPECT_EQ(sorted(keysOf(feedback.toDictionary())), (QStringList{"iClientId", "sMessage"}));
}

TEST_F(ServiceModelsTest, PreSharedKeyBodyDropsLocationKeysOnlyForAChannelChoice) {
    // Every field the cases look at is filled, so a key missing below is missing because of the
    // rule and not because its value was absent.
    GeneratePSKInput input;
    input.clientId = 1;
    input.channelId = 12;
    input.countryId = 34;
    input.cityId = 56;
    input.purposeId = "7";
    input.protocolNumber1 = 2;
    input.protocolNumber2 = 2;
    input.protocolNumber3 = 2;
    input.latitude = "52.1";
    input.longitude = "4.3";

    const struct {
        const char* name;
        std::optional<QString> type; // nothing: no reader installed
        bool installReader;
        bool locationKeys;
    } cases[] = {
        {"no reader", std::nullopt, false, true},
        {"no type", std::nullopt, true, true},
        {"Country", QString("Country"), true, true},
        {"City", QString("City"), true, true},
        {"channel in lower case", QString("channel"), true, true},
        {"Channel", QString("Channel"), true, false},
    };
    for (const auto& c : cases) {
        // A null function stands for no reader at all, which must act like a reader that returns
        // nothing: the location keys stay. The lambda captures its own copy of the type, so it
        // does not depend on the table row.
        GeneratePSKInput::setChoiceTypeReader(
            c.installReader ? GeneratePSKInput::ChoiceTypeReader([type = c.type] { return type; }) : nullptr);
        const QVariantMap parameters = input.toDictionary();
        EXPECT_EQ(parameters.value("iProxyChannelId"), QVariant::fromValue<qint64>(12)) << c.name;
        // The match is exact and case-sensitive: "Channel" drops the country, city and purpose,
        // while "channel" keeps them.
        EXPECT_EQ(parameters.contains("iCountryId"), c.locationKeys) << c.name;
        EXPECT_EQ(parameters.contains("iCityId"), c.locationKeys) << c.name;
        EXPECT_EQ(parameters.contains("iPurposeId"), c.locationKeys) << c.name;
        EXPECT_EQ(parameters.value("iProtocolNumber1"), QVariant::fromValue<qint64>(2)) << c.name;
        EXPECT_EQ(parameters.value("iProtocolNumber2"), QVariant::fromValue<qint64>(2)) << c.name;
        // The third protocol number and the coordinates were filled above but are not sent for any
        // choice; both spellings of the coordinate keys are checked.
        for (const char* never : {"iProtocolNumber3", "sLatitude", "sLongitude", "latitude", "longitude"}) {
            EXPECT_FALSE(parameters.contains(never)) << c.name << " " << never;
        }
    }
    // The rule is read when the dictionary is built, not when the input is filled.
    QString current = "Channel";
    // Captured by reference, so assigning to current changes what the installed reader returns.
    // The same input then gives a different dictionary without being touched.
    GeneratePSKInput::setChoiceTypeReader([&current] { return std::optional<QString>(current); });
    EXPECT_FALSE(input.toDictionary().contains("iCountryId"));
    current = "Country";
    EXPECT_TRUE(input.toDictionary().contains("iCountryId"));
}

TEST_F(ServiceModelsTest, ProfilePathReplacesThePlaceholderAsText) {
    EXPECT_EQ(AuthService::profilePath("users/%d/profile", 42), "users/42/profile");
    EXPECT_EQ(AuthService::profilePath("users/%d/profile", -7), "users/-7/profile");
    // Other format directives of a remote template stay as they are.
    EXPECT_EQ(AuthService::profilePath("u/%s/%n/%d/%d", 5), "u/%s/%n/5/5");
    // Without a placeholder the template comes back unchanged and the id is not appended.
    EXPECT_EQ(AuthService::profilePath("users/profile", 5), "users/profile");
}

TEST_F(ServiceModelsTest, UserReadsEachMemberOnlyWhenItHasItsType) {
    auto& defaults = UserDefaults::standard();
    // A value stored beforehand shows two things: a reply without sUuid does not pick it up, and a
    // reply with one does not overwrite it.
    defaults.set("sUuid", "OLD");
    User user;
    user.parse({
        {"sEmail", "a@example.com"},
        {"sUserName", 5},             // not text
        {"iClientId", "42"},          // text, not an integer
        {"iIsPremium", 1.0},          // a whole number
        {"sExpiry", QVariant()},      // null
        {"iIsLifetimeUser", 1},       // the back end's 0/1 flag
        {"sVPNPassword", "c2VjcmV0"}, // kept as received
        {"sGUID", QVariantList{"x"}}, // not text
        {"iIsNewlyCreated", "yes"},   // not a Boolean
        {"sPlan", 2.5},               // not text
    });
    EXPECT_EQ(user.email, "a@example.com");
    EXPECT_EQ(user.username, std::nullopt);
    EXPECT_EQ(user.clientId, std::nullopt);
    // A JSON number may arrive as a double, so 1.0 is taken as the integer 1; the 1.5 parsed
    // further down has a fraction and is left absent.
    EXPECT_EQ(user.isPremium, 1);
    EXPECT_EQ(user.expiry, std::nullopt);
    // The flag accepts 1 as true. The 2 in the second reply is neither 0 nor 1 and leaves the
    // field absent instead of counting as true.
    EXPECT_EQ(user.iIsLifetimeUser, true);
    EXPECT_EQ(user.sVPNPassword, "c2VjcmV0");
    EXPECT_EQ(user.GUID, std::nullopt);
    EXPECT_EQ(user.isNewlyCreated, false); // absent or wrong: false, never absent
    EXPECT_EQ(user.plan, std::nullopt);
    // The reply had no sUuid, and the stored "OLD" is not used in its place.
    EXPECT_EQ(user.uuid, std::nullopt);
    // A parse stores nothing: what a reply holds is stored only once it is judged (User::save).
    EXPECT_EQ(defaults.object("sUuid"), QVariant("OLD"));

    User other;
    other.parse({{"iIsPremium", 1.5}, {"iIsLifetimeUser", 2}, {"iIsNewlyCreated", true}, {"sUuid", "U-1"}});
    EXPECT_EQ(other.isPremium, std::nullopt);
    EXPECT_EQ(other.iIsLifetimeUser, std::nullopt);
    EXPECT_EQ(other.isNewlyCreated, true);
    EXPECT_EQ(other.uuid, "U-1");
    // This reply did carry "U-1", which reached the model but not the defaults.
    EXPECT_EQ(defaults.object("sUuid"), QVariant("OLD"));
}

TEST_F(ServiceModelsTest, AuthResponseRefusesHeaderOrBodyThatIsNotAnObject) {
    AuthResponse noBody;
    // A missing body is accepted, while a body of the wrong type is refused below: absence and a
    // bad shape are different cases.
    ASSERT_TRUE(noBody.parse({{"header", QVariantMap{{"code", 0}}}}));
    EXPECT_EQ(noBody.header.value("code"), 0);
    EXPECT_EQ(noBody.body, QVariantMap()); // keeps its initial value
    EXPECT_EQ(noBody.user.email, std::nullopt);
    // The reply is also kept whole, as it was received, beside the parts read from it.
    EXPECT_EQ(noBody.response->value("header"), QVariant(QVariantMap{{"code", 0}}));

    AuthResponse full;
    ASSERT_TRUE(full.parse({{"header", QVariantMap{{"code", 0}}}, {"body", QVariantMap{{"sEmail", "e"}}}}));
    EXPECT_EQ(full.user.email, "e");

    AuthResponse badBody;
    EXPECT_FALSE(badBody.parse({{"header", QVariantMap{}}, {"body", "x"}}));
    EXPECT_EQ(badBody.user.email, std::nullopt);
    AuthResponse badHeader;
    // The body is good here, yet the user stays empty: a bad header stops the parse before
    // anything is taken from the body.
    EXPECT_FALSE(badHeader.parse({{"header", QVariantList{}}, {"body", QVariantMap{{"sEmail", "e"}}}}));
    EXPECT_EQ(badHeader.user.email, std::nullopt);
}

TEST_F(ServiceModelsTest, StandardReadingNeedsAHeaderObjectAndKeepsOnlyAnObjectBody) {
    StandardResponse withBody;
    ASSERT_TRUE(withBody.parse({{"header", QVariantMap{{"code", 3}}}, {"body", QVariantMap{{"a", 1}}}}));
    EXPECT_EQ(withBody.header.value("code"), 3);
    EXPECT_EQ(withBody.body, (QVariantMap{{"a", 1}}));

    StandardResponse listBody;
    // A list as body does not fail the parse; it is only left out. AuthResponse is stricter and
    // refuses such a reply, so the two cannot be swapped freely.
    ASSERT_TRUE(listBody.parse({{"header", QVariantMap{}}, {"body", QVariantList{1}}}));
    EXPECT_EQ(listBody.body, std::nullopt);

    StandardResponse noHeader;
    EXPECT_FALSE(noHeader.parse({{"body", QVariantMap{}}}));
}

TEST_F(ServiceModelsTest, LocationReadsTheBackEndsSpellingAndTypes) {
    IPLocationBeforeConnectionResponse reply;
    ASSERT_TRUE(reply.parse({{"header", QVariantMap{{"code", 0}}},
                             {"body", QVariantMap{{"success", 1},
                                                  {"ip", "203.0.113.7"},
                                                  {"iso2", "NL"},
                                                  {"latitude", 52.37},
                                                  {"longitude", "4.88"},
                                                  {"city", "Amsterdam"}}}}));
    const IPLocation& location = reply.ipLocationDict;
    // The number 1 reads as true, but the text "true" in the second parse leaves the status
    // absent.
    EXPECT_EQ(location.status, true);
    EXPECT_EQ(location.ip, "203.0.113.7");
    EXPECT_EQ(location.iso, "NL");
    EXPECT_EQ(location.city, "Amsterdam");
    EXPECT_EQ(location.latitude, std::nullopt);  // a number, not text
    EXPECT_EQ(location.longitude, std::nullopt); // only "longituge" fills it

    // The misspelt key is the one that is read. Correcting it in the model would lose the
    // longitude of replies that use it.
    IPLocation spelt;
    spelt.parse({{"longituge", "4.88"}, {"success", "true"}});
    EXPECT_EQ(spelt.longitude, "4.88");
    EXPECT_EQ(spelt.status, std::nullopt);

    IPLocationBeforeConnectionResponse noBody;
    // Unlike AuthResponse, this model needs a body: both a missing one and a text one fail the
    // parse.
    EXPECT_FALSE(noBody.parse({{"header", QVariantMap{}}}));
    EXPECT_FALSE(noBody.parse({{"header", QVariantMap{}}, {"body", "x"}}));
}

TEST_F(ServiceModelsTest, ReferFriendFieldsAreReadOnlyForCodeZero) {
    const QVariantMap body{{"title", "T"},         {"description", "D"}, {"button_text", "B"},
                           {"share_message", "S"}, {"invite_url", "I"},  {"referral_url", "R"},
                           {"status", "1"}};
    ReferFriendResponse accepted;
    ASSERT_TRUE(accepted.parse({{"header", QVariantMap{{"code", 0}}}, {"body", body}}));
    EXPECT_EQ(accepted.title, "T");
    EXPECT_EQ(accepted.desc, "D");
    EXPECT_EQ(accepted.buttonText, "B");
    EXPECT_EQ(accepted.shareMessage, "S");
    EXPECT_EQ(accepted.inviteURL, "I");
    EXPECT_EQ(accepted.referralURL, "R");
    // One field of the wrong type is left absent without costing the others, which were all read.
    EXPECT_EQ(accepted.status, std::nullopt); // text, not an integer

    // An invalid QVariant stands for a header with no code. The text "0" is refused as well: only
    // the integer zero counts as acceptance.
    for (const QVariant& code : {QVariant(7), QVariant("0"), QVariant()}) {
        ReferFriendResponse refused;
        QVariantMap header;
        if (code.isValid()) {
            header.insert("code", code);
        }
        // A refused reply still parses, so a true result does not mean the fields are filled; a
        // caller has to look at the code or at the fields.
        ASSERT_TRUE(refused.parse({{"header", header}, {"body", body}}));
        EXPECT_EQ(refused.title, std::nullopt) << code.toString().toStdString();
    }
}

TEST_F(ServiceModelsTest, DeclaredModelsReadTheirOwnShapes) {
    IPLocationResponse location;
    // The country's name has a default before any parse, so a caller that shows it early gets this
    // text and not an empty one.
    EXPECT_EQ(location.countryName, "Anonymous");
    EXPECT_FALSE(location.parse({{"header", QVariantMap{}}}));
    // No header is needed here. The name and the code are both read from the nested "country"
    // object, whose inner "country" member is the ISO code.
    ASSERT_TRUE(location.parse(
        {{"body", QVariantMap{{"country", QVariantMap{{"name", "Spain"}, {"country", "ES"}}}}}}));
    EXPECT_EQ(location.countryName, "Spain");
    EXPECT_EQ(location.iso, "ES");

    TunnelAccessTokenResponse token;
    // A token reply also fails without a body, and succeeds without a header.
    EXPECT_FALSE(token.parse({{"header", QVariantMap{}}}));
    ASSERT_TRUE(token.parse({{"body", QVariantMap{{"accessToken", "t"}, {"expiry", 3600}}}}));
    EXPECT_EQ(token.accesstoken, "t");
    EXPECT_EQ(token.expiry, 3600);

    RandomResponse random;
    const QVariantMap reply{{"header", QVariantMap{{"code", 0}}}, {"x", 1}};
    ASSERT_TRUE(random.parse(reply));
    // The whole reply becomes the body, its "header" member included, while the model's own header
    // stays empty. Code that looks for a result code must therefore read it from the body.
    EXPECT_EQ(random.body, reply);
    EXPECT_TRUE(random.header.isEmpty());
}

TEST_F(ServiceModelsTest, PasswordCipherIsAes128CbcWithTheKeyAsVector) {
    // Known answers of AES-128-CBC with PKCS#7 padding, key and vector "0123456789abcdef" (the test
    // bundle's UNI_SPE).
    const QString key = "0123456789abcdef";
    // The known answers below hold for this key alone, so the test stops here if the bundle has
    // another one.
    ASSERT_EQ(CryptoHelper::passwordKey(), key);
    // Ten bytes are padded by six to one 16-byte block, which is 24 characters of Base64.
    EXPECT_EQ(PasswordCipher::encrypt("Vpn-Pass 1"), "jjrY0P/RLTADdzQs5q9VBB==");
    // Padding is added even to nothing: the empty password becomes a full block of padding, so its
    // cipher text is not empty.
    EXPECT_EQ(PasswordCipher::encrypt(""), "7Uh+2ZDmU8kaMi1XbB0F5B==");
    // The password has 16 characters but 18 bytes in UTF-8, because ä and ö take two each. It
    // needs two blocks, so this case fails if lengths are counted in characters.
    const auto deciphered = PasswordCipher::decrypt("ct9qPmJBbcigLc9ngKu88FfZzz/3edundCbvkoEM74m=");
    EXPECT_EQ(deciphered.outcome, PasswordCipher::Deciphered::Outcome::Deciphered);
    EXPECT_EQ(deciphered.password, QString::fromUtf8("pässwörd-0123456"));

    // Not Base64: the text itself is the password.
    const auto plain = PasswordCipher::decrypt("not base64!");
    EXPECT_EQ(plain.outcome, PasswordCipher::Deciphered::Outcome::NotBase64);
    EXPECT_EQ(plain.password, "not base64!");

    // Base64 that does not decipher, a wrong key, and a key that is not 16 bytes.
    EXPECT_EQ(PasswordCipher::decrypt("c2VjcmV0").outcome, PasswordCipher::Deciphered::Outcome::Failed);
    EXPECT_EQ(PasswordCipher::decrypt("jjrY0P/RLTADdzQs5q9VBB==", "fedcba9876543210").outcome,
              PasswordCipher::Deciphered::Outcome::Failed);
    // Only a key of 16 bytes is accepted. The second key has 32 bytes, a length AES itself allows,
    // and is refused all the same rather than switching to AES-256.
    EXPECT_EQ(PasswordCipher::encrypt("x", "short"), std::nullopt);
    EXPECT_EQ(PasswordCipher::encrypt("x", "0123456789abcdef0123456789abcdef"), std::nullopt);
    // The cipher text is a good one, so the short key alone causes the failure; decrypt reports it
    // through the outcome where encrypt returns nothing.
    EXPECT_EQ(PasswordCipher::decrypt("jjrY0P/RLTADdzQs5q9VBB==", "short").outcome,
              PasswordCipher::Deciphered::Outcome::Failed);
}

} // namespace
