// The analytics client against devserver's sink: the batches that cross the socket, the people
// records, a batch the service did not take, and an event's road from the event layer.
#include "api/analytics/AnalyticsClient.h"

#include "AnalyticsTestSupport.h"
#include "DevServerProcess.h"
#include "api/Config.h"
#include "api/analytics/MixpanelManager.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace AnalyticsTestSupport;

namespace {

// The fixture owns a devserver process, and googletest builds a new fixture for each test, so
// counts taken from the log concern one test only. The client runs inside the test program and its
// batches cross a real socket; the tests then read back what devserver logged.
class AnalyticsClientTest : public testing::Test {
protected:
    // Runs once, ahead of the first SetUp, because SetUp already uses UserDefaults::standard() and
    // the folder must be chosen before that.
    static void SetUpTestSuite() { isolateDefaults(); }
    void SetUp() override {
        // The store outlives a single test, so an allow-list or client id left by the test before
        // would change what is sent here. A failed ASSERT in SetUp makes googletest skip the test
        // body, so no test runs without its server.
        UserDefaults::standard().removePersistentDomain();
        ASSERT_TRUE(devserver.start());
    }
    // Built from the running server's origin, so it is of use only after SetUp has started
    // devserver.
    QUrl trackAddress() const { return QUrl(devserver.origin() + "/analytics/track"); }
    // The entries devserver logged for a sink path.
    QList<QJsonObject> received(const QString& path) const {
        // The log is asked for anew on every call, so a test can call this again after a later
        // flush. Entries keep the order of the log.
        QList<QJsonObject> entries;
        for (const QJsonObject& entry : devserver.log()) {
            if (entry.value("path") == path) {
                entries.append(entry);
            }
        }
        return entries;
    }
    // Joins the events of all logged track requests into one list, in log order, so a test can
    // check order across batches. An entry without a body or events list adds nothing, since the
    // JSON conversions then give empty values.
    QJsonArray events() const {
        QJsonArray all;
        for (const QJsonObject& entry : received("/analytics/track")) {
            for (const QJsonValue& event : entry.value("body").toObject().value("events").toArray()) {
                all.append(event);
            }
        }
        return all;
    }

    DevServerProcess devserver;
};

// The first event is queued before identify() and the second after it. The identity is therefore
// fixed when an event is tracked, not when the batch is sent.
TEST_F(AnalyticsClientTest, EventsReachTheSinkInOneBatchWithTokenIdentityAndTime) {
    AnalyticsClient client(Config::analyticsToken(), 60, "instance", trackAddress());
    client.track("VPNApp_AppLaunch", {{"App_Text", "a"}, {"App_Flag", true}, {"App_Number", 1.23}});
    client.identify("4711");
    client.track("VPNApp_VPNConnected", {{"time", "1709596800.000000"}});
    // Nothing has been flushed yet, so both events must still be waiting. The 60 passed to the
    // constructor does not get in the way of this count.
    EXPECT_EQ(client.queuedEvents(), 2);
    ASSERT_TRUE(client.flushAndWait(10000));

    // One request for two events shows that they travelled as a batch; events() alone would hide a
    // split, as it joins the requests.
    ASSERT_EQ(received("/analytics/track").size(), 1);
    const QJsonArray sent = events();
    ASSERT_EQ(sent.size(), 2);
    const QJsonObject first = sent[0].toObject().value("properties").toObject();
    EXPECT_EQ(sent[0].toObject().value("event"), "VPNApp_AppLaunch");
    EXPECT_EQ(first.value("App_Text"), "a");
    EXPECT_EQ(first.value("App_Flag"), true);
    EXPECT_EQ(first.value("App_Number").toDouble(), 1.23);
    EXPECT_EQ(first.value("tokenValid"), true);
    // A UUID text without braces has 32 hex digits and 4 hyphens, 36 characters in all.
    EXPECT_EQ(first.value("distinct_id").toString().size(), 36); // anonymous until identified
    EXPECT_LE(std::abs(first.value("time").toDouble() - QDateTime::currentSecsSinceEpoch()), 60);
    const QJsonObject second = sent[1].toObject().value("properties").toObject();
    EXPECT_EQ(second.value("distinct_id"), "4711");
    EXPECT_EQ(second.value("time"), "1709596800.000000"); // the event's own day start stays

    // The project token never reaches devserver's log.
    QFile log(devserver.logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The raw file is searched, not the parsed entries, so the token would be found in any field.
    // What the log holds about it is the tokenValid flag checked above.
    EXPECT_FALSE(log.readAll().contains(Config::analyticsToken().toUtf8()));
}

// The client is given only the track address and works out the engage address itself. Both updates
// arrive in a single request, in the order they were made.
TEST_F(AnalyticsClientTest, PeopleRecordsGoToTheEngageAddress) {
    AnalyticsClient client(Config::analyticsToken(), 60, "instance", trackAddress());
    client.identify("4242");
    client.peopleSet("name", " ");
    // The two bytes 0a and ff must arrive as the lowercase hex text "0aff", added to a list with
    // $union rather than replacing it with $set.
    client.addPushDeviceToken(QByteArray::fromHex("0aff"));
    ASSERT_TRUE(client.flushAndWait(10000));
    const QList<QJsonObject> entries = received("/analytics/engage");
    ASSERT_EQ(entries.size(), 1);
    const QJsonArray updates = entries[0].value("body").toObject().value("updates").toArray();
    ASSERT_EQ(updates.size(), 2);
    EXPECT_EQ(updates[0].toObject().value("$distinct_id"), "4242");
    EXPECT_EQ(updates[0].toObject().value("$set").toObject().value("name"), " ");
    EXPECT_EQ(updates[0].toObject().value("tokenValid"), true);
    EXPECT_EQ(updates[1].toObject().value("$union").toObject().value("$push_tokens").toArray(),
              QJsonArray{"0aff"});
}

// Tells two failures apart: a service that is down leaves the batch queued for a later flush,
// while a refusal ends it.
TEST_F(AnalyticsClientTest, ABatchTheServiceDidNotTakeWaitsForTheNextFlush) {
    AnalyticsClient client(Config::analyticsToken(), 60, "instance", trackAddress());
    // The server goes down before the event is tracked, so the first flush cannot succeed: it
    // returns false and the queue still holds 1 event.
    ASSERT_TRUE(devserver.control({{"primary", QJsonObject{{"down", true}}}}));
    client.track("VPNApp_AppExit", {});
    EXPECT_FALSE(client.flushAndWait(10000));
    EXPECT_EQ(client.queuedEvents(), 1);

    ASSERT_TRUE(devserver.control({{"primary", QJsonObject{{"down", false}}}}));
    client.track("VPNApp_AppLaunch", {});
    ASSERT_TRUE(client.flushAndWait(10000));
    const QJsonArray sent = events();
    // The event kept from the failed flush and the new one make 2. A third entry would mean that
    // the first had been delivered twice.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].toObject().value("event"), "VPNApp_AppExit"); // the older one first
    EXPECT_EQ(sent[1].toObject().value("event"), "VPNApp_AppLaunch");

    // A batch the sink refuses is not sent again.
    AnalyticsClient wrongPath(Config::analyticsToken(), 60, "instance",
                              QUrl(devserver.origin() + "/analytics/other"));
    wrongPath.track("VPNApp_AppLaunch", {});
    // True here means that nothing is left to send, not that the service accepted the batch.
    // Keeping a refused batch would block the queue with events that fail at every flush.
    EXPECT_TRUE(wrongPath.flushAndWait(10000));
    EXPECT_EQ(wrongPath.queuedEvents(), 0);
}

// A client with an unacceptable address can still be built and called; it drops events at track()
// instead of letting a queue grow that could never be sent.
TEST_F(AnalyticsClientTest, AnAddressBreakingTheAddressRuleSendsNothing) {
    AnalyticsClient client(Config::analyticsToken(), 60, "instance",
                           QUrl("http://analytics.example.com/track"));
    EXPECT_FALSE(client.isSending());
    client.track("VPNApp_AppLaunch", {});
    EXPECT_EQ(client.queuedEvents(), 0);
    // Only the last part of the path changes; scheme, host and the leading path stay. The function
    // is static, so it can be checked without a client.
    EXPECT_EQ(AnalyticsClient::engageAddress(QUrl("https://a.example/analytics/track")),
              QUrl("https://a.example/analytics/engage"));
}

// Follows an event through the whole chain: MixpanelManager checks the allow-list, adds the common
// properties and hands the event to the client, whose flush brings it to devserver.
TEST_F(AnalyticsClientTest, AllowedEventsOfTheEventLayerAreRecordedBySink) {
    // start() also registers the client as the main instance, the one the event layer feeds. The
    // test deletes it below.
    AnalyticsClient* client = AnalyticsClient::start(Config::analyticsToken(), 60, "main", trackAddress());
    ASSERT_EQ(AnalyticsClient::mainInstance(), client);
    allow({"VPNApp_AppLaunch"});
    // Stored as a number, which the event layer requires of a client id. It leaves as the text
    // "4711" twice: as the client's distinct_id and as App_UserClientId.
    UserDefaults::standard().set("iClientId", qint64(4711));
    MixpanelManager::shared().track("VPNApp_AppLaunch", {{"App_ApplicationLaunchTime", "05-03-24 08:00:00"}});
    MixpanelManager::shared().track("VPNApp_LoginFailed", {}); // not allowed
    ASSERT_TRUE(client->flushAndWait(10000));
    const QJsonArray sent = events();
    // Only the allowed event was sent; the other one was stopped before it reached the client's
    // queue.
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject properties = sent[0].toObject().value("properties").toObject();
    EXPECT_EQ(sent[0].toObject().value("event"), "VPNApp_AppLaunch");
    EXPECT_EQ(properties.value("distinct_id"), "4711");
    EXPECT_EQ(properties.value("App_UserClientId"), "4711");
    EXPECT_EQ(properties.value("App_ApplicationLaunchTime"), "05-03-24 08:00:00");
    EXPECT_EQ(properties.value("App_AppType"), "Premium");
    EXPECT_EQ(properties.value("tokenValid"), true);
    delete client;
    // Deleting the client must also clear the registration, or later users of mainInstance() would
    // get a dangling pointer.
    EXPECT_EQ(AnalyticsClient::mainInstance(), nullptr);
}

} // namespace
