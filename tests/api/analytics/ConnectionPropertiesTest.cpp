// The connection property set with the VPN SDK set up: what it takes from the SDK's status and
// connection details.
#include "AnalyticsTestSupport.h"
#include "TestSupport.h"
#include "api/analytics/MixpanelManager.h"
#include "app/AppManagerConnectionSource.h"
#include "vpn/AppManager.h"
#include "vpn/tunnelsdk/TunnelManager.h"
#include "vpn/tunnelsdk/TunnelStatus.h"

#include <gtest/gtest.h>

using namespace AnalyticsTestSupport;

namespace {

// The fake's answers, with the SDK's view read from the SDK as the program's own source reads it.
class SdkBackedSource : public FakeConnectionSource {
public:
    // Only the SDK's view comes from the real source. The other answers stay plain fields of the
    // fake, so a test can set the selected protocol without touching the connection manager.
    std::optional<AnalyticsSdkState> sdkState() const override {
        return AppManagerConnectionSource::shared().sdkState();
    }
};

// The SDK instance and the MixpanelManager are shared by all tests of the program. SetUp resets
// the analytics state and the store, but not the SDK, so a dial made in one test is still known to
// it in the next.
class ConnectionPropertiesTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        isolateDefaults();
        // The script is placed in the environment before the SDK instance is created, so it is
        // there whenever the SDK looks for it.
        qputenv("TARVO_TUNNEL_SCRIPT", R"({"delay": 0.01, "trafficThread": "main"})");
        TunnelManager::sharedInstanceWithSecretKey(QStringLiteral("test-secret"));
    }
    void SetUp() override {
        UserDefaults::standard().removePersistentDomain();
        // The manager is a shared object, so timings, flags and the chosen server type would
        // otherwise carry over from the previous test.
        resetFields(analytics);
        analytics.setConnectionSource(&source);
    }
    // The manager keeps a pointer to the source, which is a member of the fixture and dies with
    // it. It must be taken back first.
    void TearDown() override { analytics.setConnectionSource(nullptr); }

    // Dials and waits until the SDK reports the status.
    static bool dial(const TunnelProperties& properties) {
        TunnelManager* sdk = TunnelManager::sharedInstance();
        sdk->setTunnelCredential(TunnelCredential::initWithUsername("user", "password"));
        // Both callbacks are left empty on purpose: the wait below polls the SDK's status, which
        // is also what the properties are built from.
        sdk->connectWithProperties(
            properties, [](const std::optional<QString>&) {}, [](const std::optional<TunnelError>&) {});
        return TestSupport::waitUntil(
            [sdk] { return sdk->getCurrentVPNStatus() == TunnelStatus::Connected; });
    }
    // Waits only until the status is no longer Connected, so the SDK may still be on its way down
    // when this returns.
    static bool disconnect() {
        TunnelManager* sdk = TunnelManager::sharedInstance();
        sdk->disconnectVPN();
        return TestSupport::waitUntil(
            [sdk] { return sdk->getCurrentVPNStatus() != TunnelStatus::Connected; });
    }

    MixpanelManager& analytics = MixpanelManager::shared();
    SdkBackedSource source;
};

// Has to run before any dial in this program, because the SDK keeps its details afterwards. With
// the SDK set up but unused, the status and protocol keys are present, the protocols as empty
// texts, while the keys that need details of a dial are missing.
TEST_F(ConnectionPropertiesTest, BeforeTheFirstDialTheSdkHasNoDetails) {
    // A city choice is one of those that report the optimization setting, so its key is present
    // below while the dialed counterpart is not.
    analytics.sessionState().selectedServerType = "City";
    const QVariantMap p = analytics.connectionProperties();
    EXPECT_EQ(p.value("App_VpnStatus"), QVariant("Disconnected"));
    EXPECT_EQ(p.value("App_DialedProtocol"), QVariant(""));
    EXPECT_EQ(p.value("App_DialedProtocolSlug"), QVariant(""));
    EXPECT_EQ(p.value("App_IsDialedWithSelectedProtocol"), QVariant(true)); // two empty texts
    EXPECT_FALSE(p.contains("App_ServerAddress"));
    EXPECT_FALSE(p.contains("App_VPNServerType"));
    EXPECT_FALSE(p.contains("App_IsDialedWithOptimization"));
    EXPECT_EQ(p.value("App_IsOptimizationEnabled").typeId(), QMetaType::Bool);
}

TEST_F(ConnectionPropertiesTest, ADialReportsTheDetailsOfTheSdk) {
    TunnelProperties country =
        TunnelProperties::initWithCountry(TunnelCountry("de", "Germany"), TunnelProtocol("ikev2"));
    country.useOptimization = true;
    // The properties are read only after the SDK reports Connected; before that the address and
    // dialed protocol might not be there.
    ASSERT_TRUE(dial(country));
    analytics.sessionState().selectedServerType = "Country";
    // The selected protocol comes from the fake and the dialed one from the SDK, so the two can be
    // made to agree or differ without another dial.
    source.protocolName = "IKEV2";
    // Kept as it is until the end of the test, where its server address is compared with the one
    // in the did-it-work event.
    QVariantMap p = analytics.connectionProperties();
    EXPECT_EQ(p.value("App_VpnStatus"), QVariant("Connected"));
    EXPECT_EQ(p.value("App_VPNServerType"), QVariant("country"));
    EXPECT_TRUE(p.value("App_ServerAddress").toString().startsWith("de."));
    EXPECT_EQ(p.value("App_DialedProtocol"), QVariant("ikev2"));
    EXPECT_EQ(p.value("App_DialedProtocolSlug"), QVariant("ikev2"));
    EXPECT_EQ(p.value("App_IsDialedWithSelectedProtocol"), QVariant(true)); // letter case aside
    EXPECT_EQ(p.value("App_IsDialedWithOptimization"), QVariant(true));
    source.protocolName = "OpenVPN";
    EXPECT_EQ(analytics.connectionProperties().value("App_IsDialedWithSelectedProtocol"), QVariant(false));

    // Smart connect reports the server type the connect flow stored, when there is one.
    analytics.sessionState().selectedServerType = "Smart Connect";
    UserDefaults::standard().set("App_VPNServerType", "smart-stored");
    EXPECT_EQ(analytics.connectionProperties().value("App_VPNServerType"), QVariant("smart-stored"));
    UserDefaults::standard().set("App_VPNServerType", "");
    // An empty stored text counts as none, so the type falls back to the SDK's own "country".
    EXPECT_EQ(analytics.connectionProperties().value("App_VPNServerType"), QVariant("country"));

    // Did-it-work reads the same status and address.
    Recorder recorder;
    // connectionProperties() is called directly and needs no permission, but trackDidItWork()
    // passes the allow-list gate, so the event must be allowed for the recorder to see it.
    allow({"VPNApp_DidItWork"});
    analytics.trackDidItWork(true);
    ASSERT_EQ(recorder.sent.size(), 1);
    EXPECT_EQ(recorder.sent[0].properties.value("App_VpnStatus"), QVariant("Connected"));
    EXPECT_EQ(recorder.sent[0].properties.value("App_ServerAddress"), p.value("App_ServerAddress"));
    EXPECT_EQ(recorder.sent[0].properties.value("App_DidItWork"), QVariant("true"));
    // The SDK outlives this test, so the connection is closed here rather than left open for the
    // next one.
    ASSERT_TRUE(disconnect());
}

TEST_F(ConnectionPropertiesTest, TheConnectionManagerIsReadThroughItsSource) {
    // Swaps the fake for the program's own source, so the values below travel from AppManager and
    // the stored settings. TearDown removes it again.
    analytics.setConnectionSource(&AppManagerConnectionSource::shared());
    AppManager& manager = AppManager::shared();
    manager.sessionDials().connectionAttempts = 4;
    manager.sessionDials().isConnectedWithFailover = true;
    UserDefaults::standard().set("default_protocol", "IKEv2");
    UserDefaults::standard().set("default_protocol_slug", "ikev2");
    // Stored to show that it is overruled: a dial with failover reports "FO" in place of
    // "latency".
    UserDefaults::standard().set("App_VPNSpeedTestMethod", "latency");
    analytics.sessionState().selectedServerType = "Country";

    const QVariantMap p = analytics.connectionProperties();
    EXPECT_EQ(p.value("App_ConnectionAttempts"), QVariant("4"));
    EXPECT_EQ(p.value("App_IsDialedWithFailOver"), QVariant(true));
    EXPECT_EQ(p.value("App_VPNSpeedTestMethod"), QVariant("FO"));
    // Checked on the manager itself, since the reset has to get through the source's setter to the
    // real field.
    EXPECT_FALSE(manager.sessionDials().isConnectedWithFailover); // consumed
    QVariantMap common;
    // The selected protocol belongs to the common properties, not the connection set, so it is
    // read through a separate call that fills the given map.
    analytics.addCommonProperties(common);
    EXPECT_EQ(common.value("App_SelectedProtocol"), QVariant("IKEv2"));
    EXPECT_EQ(common.value("App_SelectedProtocolSlug"), QVariant("ikev2"));
}

} // namespace
