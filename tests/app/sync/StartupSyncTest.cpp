// The launch data sync against devserver: the requests that follow the token and their order, the
// catalogue's fallbacks to the snapshot and the bundle's file, the location keys, the profile and
// the cut-off keys.
#include "app/sync/StartupSync.h"

#include "CredentialStoreWaits.h"
#include "DevServerProcess.h"
#include "EndpointDefaults.h"
#include "GatedText.h"
#include "LogCapture.h"
#include "api/AccessTokenState.h"
#include "api/EndpointRegistry.h"
#include "api/HttpRequestManager.h"
#include "api/services/AuthService.h"
#include "api/services/ForceUpdateService.h"
#include "api/services/IPLocationBeforeConnectionResponse.h"
#include "app/AppDelegate.h"
#include "app/cutoff/CutOffManager.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

using Endpoint = EndpointRegistry::Endpoint;

const QString kBundleStamp = QStringLiteral("2026-12-01 00:00:00"); // the bundle's Tarvo.json
const QString kSnapshotStamp = QStringLiteral("snapshot-stamp");
const QString kBackEndStamp = QStringLiteral("back-end-stamp");

QByteArray envelope(const QJsonObject& body) {
    return QJsonDocument(QJsonObject{{"header", QJsonObject{{"code", 0}, {"message", ""}}}, {"body", body}})
        .toJson(QJsonDocument::Compact);
}

QJsonObject catalogueStamped(const QString& stamp) {
    return QJsonObject{{"property", QJsonObject{{"sTimeStamp", stamp}}}};
}

QString apiPath(const QString& endpoint) {
    return QStringLiteral("/api/") + endpoint;
}

// Records the path of every request in the order the program issues it. Several network access
// managers send at once, each from a thread of its own, so the order in which devserver receives
// the requests is not the order of issue. Every request makes its reply as a child of its manager,
// on the main thread, and the manager is told at once: those notices come in the order of issue.
// The reply's address is read once the reply is fully made (at the next event).
class IssueOrder : public QObject {
public:
    IssueOrder() { QCoreApplication::instance()->installEventFilter(this); }
    ~IssueOrder() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        resolve();
        if (event->type() == QEvent::ChildAdded && qobject_cast<QNetworkAccessManager*>(watched)) {
            m_made.append(static_cast<QChildEvent*>(event)->child());
        }
        return false;
    }
    QStringList issued() {
        resolve();
        return m_paths;
    }

private:
    // Takes the made objects in their order, as far as they are finished replies.
    void resolve() {
        while (!m_made.isEmpty()) {
            if (!m_made.first()) {
                m_made.removeFirst(); // gone before it could be read
                continue;
            }
            auto* reply = qobject_cast<QNetworkReply*>(m_made.first().data());
            if (!reply && m_made.first()->metaObject() != &QObject::staticMetaObject) {
                m_made.removeFirst(); // another kind of child
                continue;
            }
            if (!reply || !reply->url().isValid()) {
                return; // still being made
            }
            m_paths.append(reply->url().path());
            m_made.removeFirst();
        }
    }

    QList<QPointer<QObject>> m_made;
    QStringList m_paths;
};

// The network replies made while it lives. The transport deletes a reply once its callbacks have
// run, and follow-up requests are made inside them: when every reply seen is gone, every reply has
// been handled, and nothing more is on its way.
class ReplyWatch : public QObject {
public:
    ReplyWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~ReplyWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ChildAdded && qobject_cast<QNetworkAccessManager*>(watched)) {
            m_made.append(static_cast<QChildEvent*>(event)->child());
        }
        return false;
    }
    // Waits until at least one reply was made and every one made is handled.
    [[nodiscard]] bool waitUntilHandled() {
        return TestSupport::waitUntil([this] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            bool anyReply = false;
            for (const QPointer<QObject>& made : m_made) {
                if (!made) {
                    anyReply = true; // a reply, handled and gone
                } else if (qobject_cast<QNetworkReply*>(made.data())) {
                    return false;
                }
            }
            return anyReply;
        });
    }

private:
    QList<QPointer<QObject>> m_made;
};

void clearToken() {
    AccessTokenState& state = AccessTokenState::shared();
    state.qrt_accessToken.clear();
    state.qrt_createdAt.reset();
}

class StartupSyncTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
        // One delegate for the whole program: the catalogue writer keeps its object store.
        delegate = new AppDelegate;
        delegate->service().loadServicesMap();
        for (const ServiceId id : AppDelegate::launchServices()) {
            delegate->service().loadService(id);
        }
        delegate->loadBundledSmartConnectServers(); // makes the delegate's sync
        sync = delegate->findChild<StartupSync*>();
    }
    static void TearDownTestSuite() {
        delete delegate;
        delegate = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(sync, nullptr);
        UserDefaults::standard().removePersistentDomain();
        clearToken();
        NotificationCenter::defaultCenter().addObserver(&observer, "RELOAD_DATA",
                                                        [this](const Notification&) {
                                                            ++reloads;
                                                            stampsAtReload.append(stamp());
                                                        });
    }
    void TearDown() override {
        NotificationCenter::defaultCenter().removeObserver(&observer);
        TestSupport::resetEndpointsWhenIdle();
        clearToken();
    }

    // Starts devserver with a static-file root of the test's own and points the program at it:
    // the API at the given port, the static-file host at the primary one.
    void start(bool apiOnSecondary = false) {
        ASSERT_TRUE(devserver.start({"--static-root", staticRoot.path()}));
        const QString api = devserver.baseURL(!apiOnSecondary);
        EndpointRegistry::resetToDefaults();
        ASSERT_TRUE(EndpointRegistry::setPrimaryBaseURL(api));
        ASSERT_TRUE(EndpointRegistry::setSecondaryBaseURL(api));
        ASSERT_TRUE(EndpointRegistry::setCurrentBaseURL(api));
        sync->setStaticBaseURL(devserver.origin());
    }
    // The snapshot: a file of the static root holding a reply envelope, or none at all (devserver
    // then answers 404 in place of its own sample catalogue).
    void setSnapshot(const std::optional<QByteArray>& content) {
        const QString path = staticRoot.path() + StartupSync::catalogueSnapshotPath;
        QDir().mkpath(QFileInfo(path).path());
        QFile::remove(path);
        if (content) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*content);
        }
        ASSERT_TRUE(
            devserver.control({{"catalogue", QJsonObject{{"snapshot", content ? "full" : "missing"}}}}));
    }
    QList<QJsonObject> requestsTo(const QString& path) const {
        QList<QJsonObject> found;
        for (const QJsonObject& entry : devserver.log()) {
            if (entry.value("path") == path) {
                found.append(entry);
            }
        }
        return found;
    }
    static QString stamp() { return UserDefaults::standard().string("sTimeStamp").value_or(QString()); }

    static inline AppDelegate* delegate = nullptr;
    static inline StartupSync* sync = nullptr;
    QTemporaryDir staticRoot;
    DevServerProcess devserver;
    QObject observer;
    int reloads = 0;
    QStringList stampsAtReload;
};

TEST_F(StartupSyncTest, TheLaunchRequestsFollowTheTokenInTheirOrder) {
    start();
    UserDefaults& defaults = UserDefaults::standard();
    defaults.set("isUserLoggedIn", true);
    defaults.set("iClientId", qint64(4242)); // devserver's demo account
    ASSERT_TRUE(devserver.control(
        {{"account", QJsonObject{{"cutOff", QJsonObject{
                                                {"pre_cutoff_datetime", "2030-01-02 03:04:05"},
                                                {"post_cutoff_datetime", "2030-03-01 00:00:00"},
                                                {"connection_count", 4},
                                                {"member_area_url", "https://members.example/"},
                                            }}}}}));
    IssueOrder order;
    ReplyWatch replies;

    Dispatch::toBackground([] { delegate->syncAtLaunch(); });
    const QString cutOffPath = apiPath(ForceUpdateService::cutOffTimePath());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !requestsTo(cutOffPath).isEmpty(); }));
    ASSERT_TRUE(TestSupport::waitUntil([] { return CutOffManager::shared().preCutOffDate().has_value(); }));
    ASSERT_TRUE(replies.waitUntilHandled());
    const QStringList issued = order.issued();

    const QStringList expected{
        apiPath(EndpointRegistry::accessTokenEndpoint()),
        apiPath(EndpointRegistry::endpoint(Endpoint::home_getAllData)),
        apiPath(EndpointRegistry::endpoint(Endpoint::home_smartConnect)),
        apiPath(EndpointRegistry::endpoint(Endpoint::home_getHelpContent)),
        apiPath(EndpointRegistry::endpoint(Endpoint::source_location)),
        apiPath(AuthService::profilePath(EndpointRegistry::endpoint(Endpoint::user_getProfile), 4242)),
        cutOffPath,
    };
    ASSERT_GE(issued.size(), expected.size()) << qPrintable(issued.join(' '));
    EXPECT_EQ(issued.mid(0, expected.size()), expected);

    // The catalogue, smart-connect and help requests carry the common fields, signed.
    for (const Endpoint endpoint :
         {Endpoint::home_getAllData, Endpoint::home_smartConnect, Endpoint::home_getHelpContent}) {
        const auto requests = requestsTo(apiPath(EndpointRegistry::endpoint(endpoint)));
        ASSERT_EQ(requests.size(), 1);
        const QJsonObject body = requests[0].value("body").toObject();
        EXPECT_EQ(body.value("sDeviceType"), "mac");
        EXPECT_EQ(body.value("sLocale"), "en");
        EXPECT_FALSE(body.value("sDateTime").toString().isEmpty());
        EXPECT_EQ(requests[0].value("signatureValid"), true);
    }

    // What the replies left: the location, the profile and the cut-off times.
    EXPECT_EQ(defaults.string("App_IsoCode"), "NL");
    EXPECT_EQ(defaults.string("App_SourceISP"), "Example Transit B.V.");
    EXPECT_EQ(defaults.string("App_SourceCountry"), "Netherlands");
    EXPECT_EQ(defaults.string("App_SourceCity"), "Amsterdam");
    EXPECT_EQ(defaults.string("sEmail"), "demo@example.com");
    CutOffManager& cutOff = CutOffManager::shared();
    EXPECT_EQ(cutOff.preCutOffDate(), QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5), Qt::LocalTime));
    EXPECT_EQ(cutOff.postCutOffDate(), QDateTime(QDate(2030, 3, 1), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(defaults.object(CutOffManager::connectionCountLimitKey.name()), QVariant(qint64(4)));
    EXPECT_EQ(cutOff.memberAreaURL(), "https://members.example/");
}

TEST_F(StartupSyncTest, NoProfileIsAskedForWithoutASignedInNumericClientId) {
    start();
    const QString profilePrefix = QStringLiteral("/api/users/");
    const struct {
        const char* name;
        QVariant loggedIn;
        QVariant clientId;
        bool asks;
    } cases[] = {
        {"signed out", false, qint64(4242), false},
        {"signed-in flag absent", QVariant(), qint64(4242), false},
        {"client id as text", true, "4242", false},
        {"client id as a real", true, 4242.0, false},
        {"no client id", true, QVariant(), false},
        {"signed in", true, qint64(4242), true},
    };
    for (const auto& c : cases) {
        UserDefaults::standard().removePersistentDomain();
        UserDefaults::standard().set("isUserLoggedIn", c.loggedIn);
        UserDefaults::standard().set("iClientId", c.clientId);
        const qsizetype cutOffsBefore = requestsTo(apiPath(ForceUpdateService::cutOffTimePath())).size();
        ReplyWatch replies;
        sync->fetchLaunchData();
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            return requestsTo(apiPath(ForceUpdateService::cutOffTimePath())).size() > cutOffsBefore;
        }));
        ASSERT_TRUE(replies.waitUntilHandled()) << c.name;
        qsizetype profiles = 0;
        for (const QJsonObject& entry : devserver.log()) {
            profiles += entry.value("path").toString().startsWith(profilePrefix) ? 1 : 0;
        }
        EXPECT_EQ(profiles > 0, c.asks) << c.name;
        // Each case's profile request would be the last one: forget the log's earlier ones.
        if (profiles > 0) {
            break;
        }
    }
}

TEST_F(StartupSyncTest, AProfileReplyWithoutTheAccountKeepsTheStoredOne) {
    start();
    UserDefaults& defaults = UserDefaults::standard();
    defaults.set("isUserLoggedIn", true);
    defaults.set("iClientId", qint64(4711)); // devserver knows no such client: an empty body
    defaults.set("sEmail", "kept@example.com");
    const bool passwordStored = TestSupport::writeSecret("sVPNPassword", "stored-enciphered-password");
    LogCapture log;
    sync->getProfile();
    // The reply has been handled once its debug line is there.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return !log.messages("StartupSync: the profile reply holds no account").isEmpty(); }));
    EXPECT_EQ(requestsTo("/api/users/4711/profile").size(), 1);
    EXPECT_EQ(defaults.string("sEmail"), "kept@example.com");
    EXPECT_EQ(defaults.object("iClientId"), QVariant(qint64(4711)));
    EXPECT_TRUE(defaults.boolValue("isUserLoggedIn"));
    if (passwordStored) {
        EXPECT_EQ(TestSupport::readSecret("sVPNPassword"), "stored-enciphered-password");
        EXPECT_TRUE(TestSupport::removeSecret("sVPNPassword"));
    }
}

// The user logs out while the launch's profile is on its way: saving it when it comes would sign
// the account back in, so it is dropped.
TEST_F(StartupSyncTest, AProfileThatComesAfterALogoutIsNotSaved) {
    start();
    UserDefaults& defaults = UserDefaults::standard();
    defaults.set("isUserLoggedIn", true);
    defaults.set("iClientId", qint64(4242)); // devserver's demo client: a whole account
    // "sUuid" is the account's and goes with it; the signed-out account's reply must not bring it back.
    defaults.set("sUuid", QStringLiteral("UUID-OF-AN-EARLIER-SESSION"));
    sync->getProfile();
    delegate->logoutUserFromApplication();
    ASSERT_FALSE(defaults.contains("iClientId"));
    // The reply has been handled once no call is in flight: from then on no callback can run.
    ASSERT_TRUE(TestSupport::waitUntil([] { return HttpRequestManager::callsInFlight() == 0; }));
    EXPECT_EQ(requestsTo("/api/users/4242/profile").size(), 1);
    for (const char* key : {"iClientId", "sEmail", "sVPNUserName", "sGUID", "isSavedPwdEnc"}) {
        EXPECT_FALSE(defaults.contains(QString::fromLatin1(key))) << key;
    }
    EXPECT_EQ(defaults.object("isUserLoggedIn"), QVariant(false));
    EXPECT_FALSE(defaults.contains("sUuid"));
}

TEST_F(StartupSyncTest, TheCatalogueFallsBackToTheSnapshotAndTheBundle) {
    enum class BackEnd { Catalogue, EmptyBody, Down };
    const struct {
        const char* name;
        BackEnd backEnd;
        std::optional<QByteArray> snapshot; // none: no such file
        QString storedStamp;                // empty: none stored
        bool asksForSnapshot;
        int reloads;
        QString stampAfter;
    } cases[] = {
        {"a catalogue", BackEnd::Catalogue, envelope(catalogueStamped(kSnapshotStamp)), "", false, 1,
         kBackEndStamp},
        {"an empty body", BackEnd::EmptyBody, envelope(catalogueStamped(kSnapshotStamp)), "", true, 1,
         kSnapshotStamp},
        {"an empty body, stamp stored", BackEnd::EmptyBody, envelope(catalogueStamped(kSnapshotStamp)), "old",
         true, 1, kSnapshotStamp},
        {"an empty body, empty snapshot", BackEnd::EmptyBody, envelope({}), "", true, 1, kBundleStamp},
        {"down, no stamp", BackEnd::Down, envelope(catalogueStamped(kSnapshotStamp)), "", true, 1,
         kSnapshotStamp},
        {"down, no stamp, no snapshot", BackEnd::Down, std::nullopt, "", true, 1, kBundleStamp},
        {"down, stamp stored", BackEnd::Down, envelope(catalogueStamped(kSnapshotStamp)), "old", false, 0,
         "old"},
    };
    start(/*apiOnSecondary=*/true);
    for (const auto& c : cases) {
        UserDefaults::standard().removePersistentDomain();
        if (!c.storedStamp.isEmpty()) {
            UserDefaults::standard().set("sTimeStamp", c.storedStamp);
        }
        setSnapshot(c.snapshot);
        const QJsonObject body =
            c.backEnd == BackEnd::Catalogue ? catalogueStamped(kBackEndStamp) : QJsonObject();
        ASSERT_TRUE(devserver.control({{"secondary", QJsonObject{{"down", c.backEnd == BackEnd::Down},
                                                                 {"body", QString::fromUtf8(envelope(body))},
                                                                 {"contentType", "application/json"}}}}));
        const qsizetype snapshotsBefore = requestsTo(StartupSync::catalogueSnapshotPath).size();
        reloads = 0;
        stampsAtReload.clear();

        ReplyWatch replies;
        sync->getAllData();
        if (c.stampAfter != c.storedStamp) {
            ASSERT_TRUE(TestSupport::waitUntil([&] { return stamp() == c.stampAfter; })) << c.name;
        }
        ASSERT_TRUE(replies.waitUntilHandled()) << c.name;
        EXPECT_EQ(stamp(), c.stampAfter) << c.name;
        EXPECT_EQ(requestsTo(StartupSync::catalogueSnapshotPath).size() > snapshotsBefore, c.asksForSnapshot)
            << c.name;
        EXPECT_EQ(reloads, c.reloads) << c.name;
        if (c.asksForSnapshot && reloads == 1) {
            // Posted right after asking for the snapshot, before its reply was imported.
            EXPECT_EQ(stampsAtReload.value(0), c.storedStamp) << c.name;
        }
    }

    // A snapshot that cannot be had leaves a catalogue imported before as it is.
    UserDefaults::standard().set("sTimeStamp", "old");
    setSnapshot(std::nullopt);
    ReplyWatch replies;
    sync->getStaticData();
    ASSERT_TRUE(replies.waitUntilHandled());
    EXPECT_EQ(stamp(), "old");
    EXPECT_EQ(reloads, 0); // the snapshot posts nothing itself
}

TEST_F(StartupSyncTest, TheSmartConnectListComesFromTheReplyOrTheBundle) {
    start(/*apiOnSecondary=*/true);
    sync->loadBundledSmartConnectServers();
    const qsizetype bundled = delegate->smartConnectServers().size();
    ASSERT_GT(bundled, 0);
    const QJsonObject server{{"protocol_number", 1}, {"dns", "smart.example"}, {"server_type", "smart"}};
    const auto answerWith = [&](const QJsonObject& body) {
        ASSERT_TRUE(devserver.control({{"secondary", QJsonObject{{"body", QString::fromUtf8(envelope(body))},
                                                                 {"contentType", "application/json"}}}}));
        const qsizetype before =
            requestsTo(apiPath(EndpointRegistry::endpoint(Endpoint::home_smartConnect))).size();
        ReplyWatch replies;
        sync->getSmartConnectServers();
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            return requestsTo(apiPath(EndpointRegistry::endpoint(Endpoint::home_smartConnect))).size() >
                   before;
        }));
        ASSERT_TRUE(replies.waitUntilHandled());
    };
    answerWith({{"smart_connect", QJsonArray{server}}});
    ASSERT_EQ(delegate->smartConnectServers().size(), 1);
    EXPECT_EQ(delegate->smartConnectServers()[0].dns, "smart.example");
    answerWith({{"other", 1}}); // a body without a list keeps the list
    EXPECT_EQ(delegate->smartConnectServers().size(), 1);
    answerWith({}); // an empty body reads the bundle's file again
    EXPECT_EQ(delegate->smartConnectServers().size(), bundled);
}

TEST_F(StartupSyncTest, TheLocationKeysFollowTheReply) {
    const auto storeLocation = [](const QVariantMap& location) {
        auto reply = std::make_shared<IPLocationBeforeConnectionResponse>();
        EXPECT_TRUE(reply->parse({{"header", QVariantMap{{"code", 0}}}, {"body", location}}));
        sync->storeSourceLocation(reply);
    };
    UserDefaults& defaults = UserDefaults::standard();
    storeLocation({{"iso2", "DE"}, {"isp", "Example ISP"}, {"city", "Berlin"}});
    EXPECT_EQ(defaults.string("App_IsoCode"), "DE");
    EXPECT_EQ(defaults.string("App_SourceCountry"), "Germany");
    EXPECT_EQ(defaults.string("App_SourceISP"), "Example ISP");
    EXPECT_EQ(defaults.string("App_SourceCity"), "Berlin");

    // An unknown code names itself; absent values remove their keys.
    storeLocation({{"iso2", "XQ"}});
    EXPECT_EQ(defaults.string("App_SourceCountry"), "XQ");
    EXPECT_FALSE(defaults.contains("App_SourceCity"));
    EXPECT_FALSE(defaults.contains("App_SourceISP"));
    storeLocation({{"city", 5}});
    for (const char* key : {"App_IsoCode", "App_SourceCountry", "App_SourceCity"}) {
        EXPECT_FALSE(defaults.contains(key)) << key;
    }
}

} // namespace
