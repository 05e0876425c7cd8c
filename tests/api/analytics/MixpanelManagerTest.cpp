// The central track operation (allow-list gate, identity, common properties) and the event
// operations' own properties, with no VPN SDK set up.
#include "api/analytics/MixpanelManager.h"

#include "AnalyticsTestSupport.h"
#include "api/analytics/AnalyticsValueForms.h"
#include "platform/UserDefaults.h"

#include <QRegularExpression>
#include <QSize>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace AnalyticsTestSupport;

namespace {

// Works on the one shared MixpanelManager with both of its ends replaced: the fake source answers
// for the connection manager, and the recorder takes the place of the client. A test stores
// settings, calls an event operation and reads what the recorder received. No SDK is created, so
// values that need one are missing or empty.
class MixpanelManagerTest : public testing::Test {
protected:
    static void SetUpTestSuite() { isolateDefaults(); }
    void SetUp() override {
        // This removes the allow-list as well, so nothing is sent until a test calls allow() or
        // stores a list itself.
        UserDefaults::standard().removePersistentDomain();
        resetFields(analytics);
        analytics.setConnectionSource(&source);
    }
    void TearDown() override {
        // The source is a member of the fixture, so the shared manager must not keep its address
        // once the test is over.
        analytics.setConnectionSource(nullptr);
        UserDefaults::standard().removePersistentDomain();
    }
    // The properties of the one event sent since the recorder was made.
    QVariantMap onlyEvent(const QString& name) {
        EXPECT_EQ(recorder.sent.size(), 1);
        // ASSERT macros cannot be used in a function that returns a value, so the count is tested
        // by hand. Without this return, reading sent[0] from an empty list would end the whole
        // program instead of failing one test.
        if (recorder.sent.size() != 1) {
            return {};
        }
        EXPECT_EQ(recorder.sent[0].event, name);
        return recorder.sent[0].properties;
    }

    MixpanelManager& analytics = MixpanelManager::shared();
    FakeConnectionSource source;
    // Constructed with the fixture, before SetUp, and destroyed after TearDown, so the sinks are
    // in place for the whole test. Its destructor clears them, as their lambdas hold its address.
    Recorder recorder;
};

// The gate compares whole names with letter case and trusts only a list made up of texts. One
// wrong element makes the whole list void, even when the name itself is on it.
TEST_F(MixpanelManagerTest, OnlyNamesOnAStoredListOfTextsAreSent) {
    // With a numeric client id, each event that is sent also identifies the user, so the identify
    // calls can be counted beside the events.
    UserDefaults::standard().set("iClientId", qint64(4711));
    const struct {
        const char* name;
        QVariant stored; // invalid: absent
        bool sends;
    } cases[] = {
        {"absent", QVariant(), false},
        {"empty list", QVariantList{}, false},
        {"on the list", QVariantList{"VPNApp_Other", "VPNApp_ApiError"}, true},
        {"other letter case", QVariantList{"vpnapp_apierror"}, false},
        {"prefix only", QVariantList{"VPNApp_Api"}, false},
        {"a text, not a list", QVariant("VPNApp_ApiError"), false},
        {"a list holding a non-text", QVariantList{"VPNApp_ApiError", 5}, false},
    };
    for (const auto& c : cases) {
        recorder.sent.clear();
        recorder.identified.clear();
        // An invalid variant stands for a missing key, which is a case of its own beside a stored
        // empty list.
        if (c.stored.isValid()) {
            UserDefaults::standard().set("mixpanel_events", c.stored);
        } else {
            UserDefaults::standard().remove("mixpanel_events");
        }
        // The query and track() are checked side by side, because callers may ask first and must
        // get the answer that track() acts on.
        EXPECT_EQ(analytics.isEventEnabled("VPNApp_ApiError"), c.sends) << c.name;
        analytics.track("VPNApp_ApiError", {{"App_EndPoint", "users/login"}});
        EXPECT_EQ(recorder.sent.size(), c.sends ? 1 : 0) << c.name;
        // A dropped event identifies nobody.
        EXPECT_EQ(recorder.identified.size(), c.sends ? 1 : 0) << c.name;
    }
}

// The map is taken whole or not at all: one value of an unsupported kind empties it, but the event
// itself is still sent.
TEST_F(MixpanelManagerTest, PropertiesOfAKindTheClientCannotTakeAreAllDropped) {
    allow({"VPNApp_AppLaunch"});
    // One value each of the kinds that pass: text, Boolean, integer and floating point.
    const QVariantMap good{{"text", "a"}, {"flag", true}, {"count", qint64(3)}, {"ratio", 0.5}};
    analytics.track("VPNApp_AppLaunch", good);
    QVariantMap bad = good;
    bad.insert("size", QSize(1, 1));
    analytics.track("VPNApp_AppLaunch", bad);
    ASSERT_EQ(recorder.sent.size(), 2);
    // Compared key by key, because the sent map also holds the common properties.
    for (auto it = good.cbegin(); it != good.cend(); ++it) {
        EXPECT_EQ(recorder.sent[0].properties.value(it.key()), it.value()) << qPrintable(it.key());
    }
    // The common properties are gone too, so the check of kinds takes place after they have been
    // added.
    EXPECT_TRUE(recorder.sent[1].properties.isEmpty());
    EXPECT_EQ(recorder.sent[1].event, "VPNApp_AppLaunch");
}

TEST_F(MixpanelManagerTest, ANumericClientIdIdentifiesTheUserBeforeEachAllowedEvent) {
    allow({"VPNApp_AppLaunch"});
    UserDefaults::standard().set("iClientId", qint64(4711));
    analytics.track("VPNApp_AppLaunch", {});
    analytics.track("VPNApp_AppLaunch", {});
    // Nothing remembers the last identity; it is handed over again for each event, so a changed
    // client id takes effect at the next one.
    EXPECT_EQ(recorder.identified, (QStringList{"4711", "4711"}));
    ASSERT_EQ(recorder.sent.size(), 2);
    EXPECT_EQ(recorder.sent[1].properties.value("App_UserClientId"), QVariant("4711"));

    // A client id stored as text is no number: no identity, no property.
    recorder.sent.clear();
    recorder.identified.clear();
    UserDefaults::standard().set("iClientId", "4711");
    analytics.track("VPNApp_AppLaunch", {});
    EXPECT_TRUE(recorder.identified.isEmpty());
    ASSERT_EQ(recorder.sent.size(), 1);
    // The stored type decides, not the look of the value: "4711" as text is ignored although it
    // reads as a number.
    EXPECT_FALSE(recorder.sent[0].properties.contains("App_UserClientId"));

    // The sign-in identifies even when its event is not allowed.
    recorder.sent.clear();
    // VPNApp_Login is not on the list here, so identify is the only trace. The id is the argument
    // 4242, not the stored text "4711".
    analytics.trackLogin(4242);
    EXPECT_EQ(recorder.identified, QStringList{"4242"});
    EXPECT_TRUE(recorder.sent.isEmpty());
}

// Sets every source of the common properties once: stored settings, session state, the manager's
// own fields and the connection source. The map below then fixes the name and the kind of each
// value.
TEST_F(MixpanelManagerTest, CommonPropertiesCarryTheirValuesAndTypes) {
    allow({"VPNApp_AppLaunch"});
    UserDefaults& d = UserDefaults::standard();
    d.set("sEmail", "user@example.com");
    d.set("sVPNUserName", "vpn-user");
    // The two settings are stored as Booleans but leave as the texts "false" and "true", whereas
    // isSecureEnable below stays a Boolean. Services that group by kind would see a change here as
    // a new property.
    d.set("setting_redial_check", false);
    d.set("setting_launch_startup_check", true);
    d.set("App_IsoCode", "NL");
    d.set("App_LaunchSessionId", "LAUNCH-ID");
    d.set("App_SelectedCountry", "Germany");
    d.set("App_SelectedCountrySlug", "de");
    d.set("App_SelectedCity", "Berlin");
    d.set("App_SourceCountry", "Netherlands");
    d.set("App_SourceCity", "Amsterdam");
    d.set("iIsPremium", qint64(-1));
    d.set("sExpiry", "2030-01-01");
    d.set("selected_channel_name", "Channel One"); // not reported: the choice is no channel
    analytics.tunnelSDKVersion = "1.0.0";
    // The choice decides which selection keys are reported: Country brings the country and city
    // keys and leaves out the stored channel.
    analytics.sessionState().selectedServerType = "Country";
    analytics.sessionState().sessionID = "SESSION-ID";
    analytics.sessionState().isSecureEnable = true;
    source.protocolName = "IKEv2";
    source.protocolSlug = "ikev2";

    // The common properties are laid over the caller's, so App_Username is replaced while App_Own,
    // which has no common counterpart, survives. The second event is there for the device id
    // comparison at the end.
    analytics.track("VPNApp_AppLaunch", {{"App_Username", "caller's"}, {"App_Own", "kept"}});
    analytics.track("VPNApp_AppLaunch", {});
    ASSERT_EQ(recorder.sent.size(), 2);
    const QVariantMap p = recorder.sent[0].properties;

    const QVariantMap texts{
        {"App_UserEmail", "user@example.com"},
        {"App_Username", "vpn-user"}, // replaces the caller's
        {"App_VPNUsername", "vpn-user"},
        {"App_IsAutoReconnectEnabled", "false"},
        {"App_IsApplicationLaunchStartup", "true"},
        {"App_IsoCode", "NL"},
        {"App_LaunchSessionId", "LAUNCH-ID"},
        {"App_TunnelSDKVersion", "1.0.0"},
        {"App_SelectedServerType", "Country"},
        {"App_AppState", "Premium"},
        {"App_SelectedCountry", "Germany"},
        {"App_SelectedCountrySlug", "de"},
        {"App_SelectedCity", "Berlin"},
        {"App_SourceCountry", "Netherlands"},
        {"App_SourceCity", "Amsterdam"},
        {"App_IsUserExpired", "true"},
        {"App_UserPackageExpiryDate", "2030-01-01"},
        {"App_SessionId", "SESSION-ID"},
        {"App_DeviceType", "mac"},
        {"App_VersionMac", "6.3.0"},
        {"App_BuildVersionMac", "1"},
        {"App_SelectedProtocol", "IKEv2"},
        {"App_SelectedProtocolSlug", "ikev2"},
        {"App_AppType", "Premium"},
        {"App_Own", "kept"},
    };
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        // The kind is checked on its own, so a failure tells a wrong type from a wrong value.
        EXPECT_EQ(p.value(it.key()).typeId(), QMetaType::QString) << qPrintable(it.key());
        EXPECT_EQ(p.value(it.key()), it.value()) << qPrintable(it.key());
    }
    EXPECT_EQ(p.value("App_IsSecureDownloadingEnabled").typeId(), QMetaType::Bool);
    EXPECT_EQ(p.value("App_IsSecureDownloadingEnabled"), QVariant(true));
    // The date and the system version depend on when and where the test runs, so only their form
    // is checked.
    EXPECT_TRUE(
        QRegularExpression("^\\d{4}-\\d{2}-\\d{2}$").match(p.value("App_DateOfEvent").toString()).hasMatch());
    EXPECT_TRUE(
        QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(p.value("App_OSVersionMac").toString()).hasMatch());
    EXPECT_TRUE(p.value("App_OperatingSystem").toString().startsWith("Mac OS "));
    // Each key is missing for a reason: the first two settings and the client id were never
    // stored, and the channel and purpose keys belong to other choices.
    for (const char* absent :
         {"App_IsAutoConnectOnRebootEnabled", "App_IsDisconnectOnAppTerminateEnabled",
          "App_SelectedChannelName", "App_SelectedChannelId", "App_SelectedPurpose", "App_UserClientId"}) {
        EXPECT_FALSE(p.contains(absent)) << absent;
    }
    // A new device id for every event.
    EXPECT_EQ(p.value("App_DeviceId").toString().size(), 36);
    EXPECT_NE(p.value("App_DeviceId"), recorder.sent[1].properties.value("App_DeviceId"));
}

// Runs the same stored values through different server types, then varies single stored types, to
// show which of the two decides about a key.
TEST_F(MixpanelManagerTest, CommonPropertiesFollowTheChoiceAndTheStoredTypes) {
    allow({"VPNApp_AppLaunch"});
    const auto sendWith = [&](const QString& serverType, const QVariantMap& stored,
                              const QVariantMap& caller = {}) {
        // Every call starts from an empty store so that nothing leaks from the previous case. That
        // wipes the allow-list as well, which is why it is written again straight after.
        UserDefaults::standard().removePersistentDomain();
        allow({"VPNApp_AppLaunch"});
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            UserDefaults::standard().set(it.key(), it.value());
        }
        analytics.sessionState().selectedServerType = serverType;
        recorder.sent.clear();
        analytics.track("VPNApp_AppLaunch", caller);
        // value(0) gives an empty record when nothing was sent, so a blocked event shows up as
        // failed checks and not as a crash.
        return recorder.sent.value(0).properties;
    };
    // All selections are stored together, so the server type alone decides which of them are
    // reported.
    const QVariantMap selection{{"App_SelectedCountry", "Germany"},
                                {"App_SelectedCountrySlug", "de"},
                                {"App_SelectedCity", "Berlin"},
                                {"selected_channel_name", "Channel One"},
                                {"selected_channel_id", qint64(70000)}, // 70000 as a 16-bit number
                                {"App_SelectedPurpose", "Start Streaming"}};

    QVariantMap p = sendWith("Manual Connect", selection);
    for (const char* key : {"App_SelectedCountry", "App_SelectedCountrySlug", "App_SelectedCity",
                            "App_SelectedChannelName", "App_SelectedPurpose"}) {
        EXPECT_FALSE(p.contains(key)) << key;
    }
    p = sendWith("Channel", selection);
    EXPECT_EQ(p.value("App_SelectedChannelName"), QVariant("Channel One"));
    // The id is cut to 16 bits before it becomes a text: 70000 - 65536 = 4464.
    EXPECT_EQ(p.value("App_SelectedChannelId"), QVariant("4464"));
    EXPECT_EQ(p.value("App_SelectedPurpose"), QVariant("Start Streaming"));
    // A channel choice reports the country as well, so the selection keys are not exclusive to one
    // server type.
    EXPECT_EQ(p.value("App_SelectedCountry"), QVariant("Germany"));
    p = sendWith("Purpose", selection);
    EXPECT_EQ(p.value("App_SelectedPurpose"), QVariant("Start Streaming"));
    // A purpose choice shares the purpose key with the channel choice but leaves the channel's
    // name out.
    EXPECT_FALSE(p.contains("App_SelectedChannelName"));

    // Empty texts and absent settings add nothing; the user is expired only at -1.
    p = sendWith("", {{"sEmail", ""}, {"sVPNUserName", ""}, {"iIsPremium", qint64(0)}});
    for (const char* key : {"App_UserEmail", "App_Username", "App_VPNUsername", "App_IsAutoReconnectEnabled",
                            "App_SelectedServerType", "App_TunnelSDKVersion", "App_SessionId"}) {
        EXPECT_FALSE(p.contains(key)) << key;
    }
    EXPECT_EQ(p.value("App_IsUserExpired"), QVariant("false"));
    // With no stored value the answer is still "false"; the key is not left out as other absent
    // settings are.
    EXPECT_EQ(sendWith("", {}).value("App_IsUserExpired"), QVariant("false"));
    EXPECT_EQ(sendWith("", {{"iIsPremium", qint64(1)}}).value("App_IsUserExpired"), QVariant("false"));

    // An expiry that is not text removes even the caller's property.
    p = sendWith("", {{"sExpiry", qint64(5)}}, {{"App_UserPackageExpiryDate", "caller's"}});
    // A stored value of the wrong type and a missing one differ: the number 5 removes the key,
    // while an absent setting leaves the caller's value in place, as the next case shows.
    EXPECT_FALSE(p.contains("App_UserPackageExpiryDate"));
    p = sendWith("", {}, {{"App_UserPackageExpiryDate", "caller's"}});
    EXPECT_EQ(p.value("App_UserPackageExpiryDate"), QVariant("caller's"));
}

// Goes through the operations one by one, clearing the recorder in between because onlyEvent()
// accepts exactly one event.
TEST_F(MixpanelManagerTest, EventsCarryTheirOwnProperties) {
    allow({"VPNApp_Install", "VPNApp_AppExit", "VPNApp_Login", "VPNApp_LoginFailed", "VPNApp_CountrySelected",
           "VPNApp_UpdateNow", "VPNApp_Rating"});
    // Two-digit groups throughout, the year included, as in "05-03-24 08:00:00".
    const QRegularExpression analyticsTime("^\\d{2}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$");

    analytics.trackInstall();
    EXPECT_TRUE(
        analyticsTime.match(onlyEvent("VPNApp_Install").value("App_InstallTime").toString()).hasMatch());

    recorder.sent.clear();
    analytics.applicationEndTime = analytics.applicationStartTime.addMSecs(41500);
    UserDefaults::standard().set("App_IsConnectionMadeInThisSession", true);
    analytics.trackAppExit();
    QVariantMap p = onlyEvent("VPNApp_AppExit");
    // 41.5 s is reported as "42.0": the session length is rounded to whole seconds before it
    // becomes a text. With two places it would read "41.5".
    EXPECT_EQ(p.value("App_TotalSessionLength"), QVariant("42.0"));
    EXPECT_EQ(p.value("App_IsConnectionMadeInThisSession"), QVariant("true"));
    EXPECT_TRUE(analyticsTime.match(p.value("App_ApplicationLaunchTime").toString()).hasMatch());
    recorder.sent.clear();
    UserDefaults::standard().set("App_IsConnectionMadeInThisSession", "YES"); // not a Boolean
    analytics.trackAppExit();
    // Anything but a stored Boolean counts as false, so the text "YES" does too.
    EXPECT_EQ(onlyEvent("VPNApp_AppExit").value("App_IsConnectionMadeInThisSession"), QVariant("false"));

    recorder.sent.clear();
    UserDefaults::standard().set("App_IsInstallEventFired", true);
    analytics.trackLogin(4242);
    p = onlyEvent("VPNApp_Login");
    // The id comes from the argument; nothing is stored under iClientId in this test, so the
    // common properties do not supply it.
    EXPECT_EQ(p.value("App_UserClientId"), QVariant("4242"));
    // Stays a Boolean, unlike App_IsConnectionMadeInThisSession, which leaves as a text.
    EXPECT_EQ(p.value("App_IsInstallEventFired"), QVariant(true));

    recorder.sent.clear();
    UserDefaults::standard().set("App_LoginErrorMessage", "stored message");
    analytics.trackLoginFailed({{"App_HttpStatusCode", qint64(401)}, {"App_Email", "a@b.c"}});
    p = onlyEvent("VPNApp_LoginFailed");
    // The stored message only fills a gap. When the caller brings its own, as in the next call,
    // that one wins, the reverse of how App_Username is handled.
    EXPECT_EQ(p.value("App_LoginErrorMessage"), QVariant("stored message"));
    // Extra properties of the caller keep their kind: the status code stays an integer.
    EXPECT_EQ(p.value("App_HttpStatusCode"), QVariant(qint64(401)));
    recorder.sent.clear();
    analytics.trackLoginFailed({{"App_LoginErrorMessage", "caller's"}});
    EXPECT_EQ(onlyEvent("VPNApp_LoginFailed").value("App_LoginErrorMessage"), QVariant("caller's"));

    recorder.sent.clear();
    analytics.trackCountrySelected();
    // With no country stored the key is still present and holds an empty text; a missing key would
    // give an invalid variant, which is not equal to it.
    EXPECT_EQ(onlyEvent("VPNApp_CountrySelected").value("App_SelectedCountry"), QVariant(""));

    recorder.sent.clear();
    analytics.trackUpdate("1.1", "1.2");
    p = onlyEvent("VPNApp_UpdateNow");
    EXPECT_EQ(p.value("App_VersionFrom"), QVariant("1.1"));
    EXPECT_EQ(p.value("App_VersionTo"), QVariant("1.2"));

    recorder.sent.clear();
    analytics.trackRating(3.7);
    // The rating is cut to its whole part, not rounded: 3.7 gives "3".
    EXPECT_EQ(onlyEvent("VPNApp_Rating").value("App_Rating"), QVariant("3"));
    recorder.sent.clear();
    analytics.trackRating(std::numeric_limits<double>::quiet_NaN());
    analytics.trackRating(std::numeric_limits<double>::infinity());
    analytics.trackRating(1e300);
    // NaN, infinity and 1e300 have no 64-bit integer form, so no event is sent at all rather than
    // one with a made-up rating.
    EXPECT_TRUE(recorder.sent.isEmpty());
}

// Covers the events around a connection. Timings are differences between two stored times or SDK
// seconds, and the flags come from arguments and from the source.
TEST_F(MixpanelManagerTest, ConnectionEventsCarryTheirTimingsAndFlags) {
    allow({"VPNApp_VPNConnected", "VPNApp_VPNDisconnected", "VPNApp_VPNConnectionCancelled",
           "VPNApp_VPNUnableToConnect", "VPNApp_VPNUnableToBrowse", "VPNApp_DidItWork"});
    analytics.timeTakenToConnectEnd = analytics.timeTakenToConnectStart.addMSecs(3456);
    analytics.sdkTotalTimeTakenToConnect = 2.5;
    analytics.trackConnected();
    QVariantMap p = onlyEvent("VPNApp_VPNConnected");
    // 3456 ms is 3.456 s, rounded to 3.46. The app's own share is what remains after the SDK's
    // time: 3.456 - 2.5 = 0.956, reported as 0.96.
    EXPECT_EQ(p.value("App_TotalTimeTakenToConnect"), QVariant(3.46));
    EXPECT_EQ(p.value("App_SDKTotalTimeTakenToConnect"), QVariant(2.5));
    EXPECT_EQ(p.value("App_ExtraTimeTakenByApp"), QVariant(0.96));
    EXPECT_EQ(p.value("App_ConnectionAttempts"), QVariant("1")); // the connection set is there

    recorder.sent.clear();
    analytics.connectionEndTime = analytics.connectionStartTime.addMSecs(125678);
    // The three answers are chosen so that a mix-up shows: the popup and redirect flags differ and
    // pass through unchanged.
    source.popupShown = false;
    source.redirected = true;
    source.canShow = false;
    analytics.trackDisconnected(true);
    p = onlyEvent("VPNApp_VPNDisconnected");
    // Also rounded to two places, from 125.678 s, but sent as a text, while the connect timings
    // above are numbers.
    EXPECT_EQ(p.value("App_ConnectionSessionLength"), QVariant("125.68"));
    EXPECT_EQ(p.value("App_IsDisconnectedManually"), QVariant(true));
    EXPECT_EQ(p.value("App_IsStartPagePopupShown"), QVariant(false));
    EXPECT_EQ(p.value("App_IsRedirectedToStartPage"), QVariant(true));
    // This flag is the opposite of what the source answers: canShow is false, so "do not show" is
    // true.
    EXPECT_EQ(p.value("App_IsDoNotShowStartPagePopup"), QVariant(true));

    recorder.sent.clear();
    // 1.005 is stored slightly below the half, so two-place rounding takes it down to 1.0.
    analytics.sdkTimeElapsedSinceConnect = 1.005;
    analytics.trackConnectionCancelled();
    EXPECT_EQ(onlyEvent("VPNApp_VPNConnectionCancelled").value("App_SdkTimeElapsedSinceConnect"),
              QVariant(1.0));

    recorder.sent.clear();
    analytics.trackUnableToConnect("Dial failed: No Internet", 5041, true);
    // The text alone holds this event back: the same code and flag are sent further down with
    // "Dial failed". The match minds letter case, as "no internet here" goes through.
    EXPECT_TRUE(recorder.sent.isEmpty());
    analytics.trackUnableToConnect("no internet here", 0, false);
    p = onlyEvent("VPNApp_VPNUnableToConnect");
    EXPECT_EQ(p.value("App_VPNErrorMessage"), QVariant("no internet here"));
    // The code 0 means that there is none, so the key is left out instead of being sent as 0.
    EXPECT_FALSE(p.contains("App_VPNErrorCode"));
    EXPECT_EQ(p.value("App_IsUTCShownToUser"), QVariant("false"));
    recorder.sent.clear();
    analytics.trackUnableToConnect("Dial failed", 5041, true);
    p = onlyEvent("VPNApp_VPNUnableToConnect");
    // The code is a number, whereas the flag beside it is the text "true" or "false".
    EXPECT_EQ(p.value("App_VPNErrorCode").typeId(), QMetaType::LongLong);
    EXPECT_EQ(p.value("App_VPNErrorCode"), QVariant(qint64(5041)));
    EXPECT_EQ(p.value("App_IsUTCShownToUser"), QVariant("true"));

    recorder.sent.clear();
    analytics.trackUnableToBrowse("unreachable");
    EXPECT_EQ(onlyEvent("VPNApp_VPNUnableToBrowse").value("App_VPNErrorMessage"), QVariant("unreachable"));

    // Did-it-work carries texts only, without the connection set.
    recorder.sent.clear();
    UserDefaults::standard().set("App_VPNSpeedTestMethod", "ping");
    analytics.trackDidItWork(false);
    p = onlyEvent("VPNApp_DidItWork");
    EXPECT_EQ(p.value("App_DidItWork"), QVariant("false"));
    // Without the SDK the address is an empty text while the status key is missing altogether, so
    // the two gaps look different to a reader of the data.
    EXPECT_EQ(p.value("App_ServerAddress"), QVariant(""));
    EXPECT_EQ(p.value("App_VPNSpeedTestMethod"), QVariant("ping"));
    EXPECT_FALSE(p.contains("App_VPNServerType"));
    EXPECT_FALSE(p.contains("App_VpnStatus")); // no SDK is set up here
    // The connected event above did carry this key, so its absence shows that the connection set
    // was not merged in.
    EXPECT_FALSE(p.contains("App_ConnectionAttempts"));
}

// Calls connectionProperties() directly, so the allow-list plays no part. Each part of the set is
// traced to its source: stored settings, session state, timings or the fake source.
TEST_F(MixpanelManagerTest, ConnectionSetWithoutTheSdk) {
    UserDefaults& d = UserDefaults::standard();
    d.set("App_ServerIP", "198.51.100.7");
    d.set("App_SourceISP", "Example ISP");
    d.set("App_VPNSpeedTestMethod", "latency");
    d.set("App_ConnectionMethod", "Params");
    // A map has to be flattened before it can be a property; it arrives as compact JSON text.
    d.set("App_VPNSpeedTestResponse", QVariantMap{{"server", "a"}});
    // A purpose choice is used first because it leaves the optimization key out; the Country case
    // below brings it in.
    analytics.sessionState().selectedServerType = "Purpose";
    analytics.timeTakenToFindFastestServerEnd = analytics.timeTakenToFindFastestServerStart.addMSecs(1235);
    analytics.sessionState().isReconnectOnUTB = true;
    source.attempts = 3;

    QVariantMap p = analytics.connectionProperties();
    for (const char* fromSdk :
         {"App_VpnStatus", "App_ServerAddress", "App_DialedProtocol", "App_DialedProtocolSlug",
          "App_IsDialedWithSelectedProtocol", "App_VPNServerType"}) {
        // These keys are left out entirely without an SDK; with one that has not dialed yet, the
        // status and protocol keys are there.
        EXPECT_FALSE(p.contains(fromSdk)) << fromSdk;
    }
    EXPECT_EQ(p.value("App_ServerIP"), QVariant("198.51.100.7"));
    EXPECT_EQ(p.value("App_IsReconnectOnUTB"), QVariant(true));
    EXPECT_EQ(p.value("App_IsDialedWithFailOver"), QVariant(false));
    EXPECT_EQ(p.value("App_ConnectionAttempts"), QVariant("3"));
    EXPECT_EQ(p.value("App_SourceISP"), QVariant("Example ISP"));
    EXPECT_EQ(p.value("App_VPNSpeedTestMethod"), QVariant("latency"));
    EXPECT_EQ(p.value("App_ConnectionMethod"), QVariant("Params"));
    EXPECT_EQ(p.value("App_VPNSpeedTestResponse"), QVariant("{\"server\":\"a\"}"));
    // 1235 ms is 1.235 s, stored slightly above the half, so it rounds up to 1.24.
    EXPECT_EQ(p.value("App_TotalTimeTakenToFindFastestServer"), QVariant(1.24));
    // The start of the current UTC day as a text, not the moment of the event.
    EXPECT_EQ(p.value("time"), QVariant(AnalyticsValueForms::utcDayStartText()));
    EXPECT_FALSE(p.contains("App_IsOptimizationEnabled")); // only for country, city and channel choices

    // A failover dial is reported once as "FO": building the set consumes the mark.
    analytics.sessionState().selectedServerType = "Country";
    source.failover = true;
    // Building the set has a side effect: it reads the failover mark and clears it through the
    // source. Building it twice for one event would lose the "FO" report, as the second call below
    // shows.
    p = analytics.connectionProperties();
    EXPECT_EQ(p.value("App_IsDialedWithFailOver"), QVariant(true));
    EXPECT_EQ(p.value("App_VPNSpeedTestMethod"), QVariant("FO"));
    EXPECT_FALSE(source.failover);
    EXPECT_EQ(p.value("App_IsOptimizationEnabled"), QVariant(false));
    EXPECT_FALSE(p.contains("App_IsDialedWithOptimization")); // no details
    p = analytics.connectionProperties();
    EXPECT_EQ(p.value("App_IsDialedWithFailOver"), QVariant(false));
    // With the mark gone, the stored method is reported again; "FO" never overwrote it in the
    // store.
    EXPECT_EQ(p.value("App_VPNSpeedTestMethod"), QVariant("latency"));

    // Smart connect keeps the mark; a connection method of another type is left out.
    analytics.sessionState().selectedServerType = "Smart Connect";
    source.failover = true;
    d.set("App_ConnectionMethod", qint64(2));
    p = analytics.connectionProperties();
    // Smart connect reports no speed test method at all, although "latency" is still stored, and
    // it leaves the mark for a later dial of another type.
    EXPECT_FALSE(p.contains("App_VPNSpeedTestMethod"));
    EXPECT_TRUE(source.failover);
    EXPECT_FALSE(p.contains("App_ConnectionMethod"));
}

// The session keeps the property set of the last connection event that was sent, so later code can
// read what was reported. A blocked event must not disturb it.
TEST_F(MixpanelManagerTest, AllowedConnectionEventsLeaveTheirWholePropertySet) {
    // A marker that shows whether the kept set was left alone, extended or replaced.
    analytics.sessionState().connectionDetailDict = {{"earlier", "set"}};
    analytics.trackDisconnected(false); // not allowed
    EXPECT_EQ(analytics.sessionState().connectionDetailDict, (QVariantMap{{"earlier", "set"}}));

    allow({"VPNApp_VPNDisconnected", "VPNApp_VPNConnect"});
    analytics.trackDisconnected(false);
    ASSERT_EQ(recorder.sent.size(), 1);
    // The kept set equals what the recorder received, common properties included, so it is taken
    // after they have been added. It replaces the former set and is not merged with it, which is
    // why "earlier" is gone.
    EXPECT_EQ(analytics.sessionState().connectionDetailDict, recorder.sent[0].properties);
    EXPECT_FALSE(analytics.sessionState().connectionDetailDict.contains("earlier"));

    analytics.track("VPNApp_VPNConnect", analytics.connectionProperties());
    // The set is kept by track() itself, so an event sent without its own operation counts too.
    // The device id is new for each event, so a match shows that the kept set belongs to this very
    // one.
    EXPECT_EQ(analytics.sessionState().connectionDetailDict.value("App_DeviceId"),
              recorder.sent.last().properties.value("App_DeviceId"));
}

} // namespace
