// The analytics allow-list gate of the central track operation.
#include "app/analytics/MixpanelManager.h"

#include "app/platform/UserDefaults.h"

#include <QSize>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Replaces the shared manager's sink with one that records into the fixture, so the tests can see
// which events get past the stored list and with what properties. A test writes "mixpanel_events"
// to the defaults, calls track, then reads what the sink appended to sent. The manager and the
// defaults outlive every fixture, so TearDown takes back both the sink and the key.
struct Sent {
    QString event;
    QVariantMap properties;
};

class MixpanelManagerTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // A defaults store of this program alone.
        static QTemporaryDir dir;
        // The directory is static because QTemporaryDir deletes its folder when destroyed; a plain
        // local would leave the variable naming a folder that is gone.
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    }
    void SetUp() override {
        MixpanelManager::shared().setSink([this](const QString& event, const QVariantMap& properties) {
            sent.append({event, properties});
        });
    }
    void TearDown() override {
        // The sink captures this fixture, which is destroyed after its test, so it must not stay
        // set on the shared manager.
        MixpanelManager::shared().setSink({});
        UserDefaults::standard().remove("mixpanel_events");
    }
    QList<Sent> sent;
};

TEST_F(MixpanelManagerTest, OnlyNamesOnAStoredListOfTextsAreSent) {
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
        // Each row expects a total of 1 or 0, so events of earlier rows must not count.
        sent.clear();
        if (c.stored.isValid()) {
            UserDefaults::standard().set("mixpanel_events", c.stored);
        } else {
            UserDefaults::standard().remove("mixpanel_events");
        }
        EXPECT_EQ(MixpanelManager::shared().isEventEnabled("VPNApp_ApiError"), c.sends) << c.name;
        MixpanelManager::shared().track("VPNApp_ApiError", {{"App_EndPoint", "users/login"}});
        EXPECT_EQ(sent.size(), c.sends ? 1 : 0) << c.name;
    }
}

TEST_F(MixpanelManagerTest, PropertiesOfAKindTheClientCannotTakeAreAllDropped) {
    UserDefaults::standard().set("mixpanel_events", QVariantList{"VPNApp_AppLaunch"});
    const QVariantMap good{{"text", "a"}, {"flag", true}, {"count", qint64(3)}, {"ratio", 0.5}};
    MixpanelManager::shared().track("VPNApp_AppLaunch", good);
    QVariantMap bad = good;
    // A QSize fits in a QVariant but is no text, flag or number. This one entry costs the event
    // its four good properties too, yet the event itself is still sent.
    bad.insert("size", QSize(1, 1));
    MixpanelManager::shared().track("VPNApp_AppLaunch", bad);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].properties, good);
    EXPECT_TRUE(sent[1].properties.isEmpty());
    EXPECT_EQ(sent[1].event, "VPNApp_AppLaunch");
}

} // namespace
