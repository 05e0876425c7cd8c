// The connection manager over a small catalogue and the simulated tunnel: its creation (first
// asked for off the main thread), the network reachability it answers, the readers of the defaults
// store, the restore of the last selection, the choice-type reader of the pre-shared-key request,
// and the SDK set-up with the phases the tunnel's reports lead to.
#include "vpn/AppManager.h"

#include "GatedText.h"
#include "QuickTunnelScript.h"
#include "TestSupport.h"
#include "api/AccessTokenState.h"
#include "api/Service.h"
#include "api/services/GeneratePSKInput.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/UserDefaults.h"
#include "store/ObjectContext.h"
#include "store/ObjectStoreStack.h"
#include "store/entities/Countries.h"
#include "store/entities/Country_Protocols.h"
#include "store/entities/Proxy_Channel.h"
#include "vpn/MainScreenSwitch.h"
#include "vpn/tunnelsdk/TunnelManager.h"
#include "vpn/tunnelsdk/TunnelSimulator.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <vector>

using TestSupport::waitUntil;

namespace {

// What the program looks like when the tests begin: its own defaults and store folders, a small
// catalogue, and the manager made from the background queue, as the launch's token gate may.
struct Fixture {
    // The two folders are declared before the store and are therefore destroyed after it, so the
    // store is gone before its files are removed.
    QTemporaryDir configHome;
    QTemporaryDir dataHome;
    std::unique_ptr<ObjectStoreStack> stack;
    // Rows by id, kept alive so that the store answers these very objects.
    QHash<int, std::shared_ptr<Countries>> countries;
    QHash<int, std::shared_ptr<Proxy_Channel>> channels;

    // The manager as it was right after its creation.
    AppManager* madeOffMainThread = nullptr;
    // It starts as true, the value the test rejects, so a creation that was never recorded cannot
    // pass as one made off the main thread.
    bool madeOnMainThread = true;
    // A copy taken at creation, because the manager's live count rises with each connection that a
    // later test makes.
    std::optional<qint64> totalAtCreation;
};

// The instance is built on first use and shared by the environment, which fills it, and the tests,
// which read the expected rows from it.
Fixture& fixture() {
    static Fixture instance;
    return instance;
}

class AppManagerEnvironment : public testing::Environment {
public:
    void SetUp() override {
        Fixture& f = fixture();
        // Both variables have to be set before the first use of the defaults and the store.
        // Otherwise the tests could read and change the settings of the person running them.
        qputenv("XDG_CONFIG_HOME", f.configHome.path().toUtf8());
        qputenv("XDG_DATA_HOME", f.dataHome.path().toUtf8());
        // It is stored before the manager exists, since the manager takes its count from the
        // defaults when it is created.
        UserDefaults::standard().set(QStringLiteral("total_number_of_connections"), qint64(41));

        f.stack = std::make_unique<ObjectStoreStack>();
        // The stack is published by raw pointer while the fixture keeps ownership, so the
        // application-wide store is valid as long as the fixture is.
        ObjectStoreStack::setApplication(f.stack.get());
        ObjectContext& context = *f.stack->managedObjectContext();
        // Countries 7 and 8 are offered with protocol 1, country 9 with protocol 2 only.
        for (const auto& [id, name, slug, protocolId] :
             std::initializer_list<std::tuple<int, QString, QString, int>>{
                 {7, "Chad", "td", 1}, {8, "Albania", "al", 1}, {9, "Zambia", "zm", 2}}) {
            auto country = context.insertNewObject<Countries>();
            // Identifiers in the catalogue are 16 bits wide, which is why the restore cases below
            // try 70000, a number that fits an int but no row.
            country->set_country_id(qint16(id));
            country->set_country_name(GatedText::name(name));
            country->set_slug(GatedText::identifier(slug));
            f.countries.insert(id, country);
            auto offer = context.insertNewObject<Country_Protocols>();
            offer->set_country_protocol_id(qint16(id));
            offer->set_country_id(qint16(id));
            offer->set_protocol_id(qint16(protocolId));
        }
        for (const int id : {31, 32}) {
            auto channel = context.insertNewObject<Proxy_Channel>();
            channel->set_channel_id(qint16(id));
            channel->set_channel_name(GatedText::name(QStringLiteral("Channel %1").arg(id)));
            f.channels.insert(id, channel);
        }
        // The catalogue is saved before the manager is made, and a failure stops the set-up,
        // because the expectations on restored rows would mean nothing without it.
        ASSERT_TRUE(context.save());

        std::atomic<AppManager*> made = nullptr;
        std::atomic<bool> onMain = true;
        // The results are atomic because another thread writes them. The thread flag is stored
        // before the pointer, so once the wait sees a pointer, the flag is already valid as well.
        Dispatch::toBackground([&] {
            onMain = Dispatch::isMainThread();
            made = &AppManager::shared();
        });
        ASSERT_TRUE(waitUntil([&] { return made.load() != nullptr; }));
        f.madeOffMainThread = made;
        f.madeOnMainThread = onMain;
        f.totalAtCreation = made.load()->totalNumberofConnections;
    }
};

// The initialiser registers the environment before main starts the tests; the variable exists only
// to make that call happen. GoogleTest takes ownership of the object, so it is not deleted here.
[[maybe_unused]] const auto* const environment = testing::AddGlobalTestEnvironment(new AppManagerEnvironment);

// Every key the selection and protocol readers look at.
const QStringList kSelectionKeys = {"iClientId",
                                    "selected_country_automatic",
                                    "selected_country_id",
                                    "selected_channel_id",
                                    "selected_server_type",
                                    "App_SelectedPurpose",
                                    "selected_protocol_id",
                                    "default_protocol_id",
                                    "selected_country_name",
                                    "selected_country_flag",
                                    "App_SelectedCountry",
                                    "App_SelectedCountrySlug",
                                    "selected_country_slug"};

// An invalid QVariant stands for "remove this key", which lets a table of cases express an absent
// value. A second call on top of a first can thus take back one of its keys as well as change it.
void store(const QVariantMap& values) {
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.value().isValid()) {
            UserDefaults::standard().set(it.key(), it.value());
        } else {
            UserDefaults::standard().remove(it.key());
        }
    }
}

class AppManagerTest : public testing::Test {
protected:
    // Some tests also call this directly between the cases of a table, so it has to bring stored
    // keys and recorded phases back to the start each time, not just once per test.
    void SetUp() override {
        for (const QString& key : kSelectionKeys) {
            UserDefaults::standard().remove(key);
        }
        phases.clear();
        MainScreenSwitch::setHandler([this](ConnectionPhase phase) { phases.push_back(phase); });
    }
    // The handler captures this fixture, while the switch that holds it outlives the test. Left in
    // place, it would write into a destroyed vector at the next phase change.
    void TearDown() override { MainScreenSwitch::setHandler({}); }

    // This is the one manager of the whole process. SetUp clears the stored keys and the phases
    // but none of the manager's own fields, so a test has to set the fields it depends on.
    AppManager& manager = AppManager::shared();
    std::vector<ConnectionPhase> phases;
};

TEST_F(AppManagerTest, IsMadeOnceWithItsServicesAndTheStoredConnectionCount) {
    const Fixture& f = fixture();
    EXPECT_FALSE(f.madeOnMainThread);
    EXPECT_EQ(f.madeOffMainThread, &manager);
    EXPECT_EQ(f.totalAtCreation, 41);

    ASSERT_TRUE(manager.service);
    EXPECT_TRUE(manager.service->ipLocationService);
    EXPECT_TRUE(manager.service->tunnelAccessTokenService);
    EXPECT_TRUE(manager.service->connectionDetailService);
    // These two services are not created with the manager, so code that reaches them through it
    // has to expect null at this point.
    EXPECT_FALSE(manager.service->authService);
    EXPECT_FALSE(manager.service->generatePskService);

    // The token fields are the access-token state's own, not a copy.
    EXPECT_EQ(&manager.qrt_accessToken, &AccessTokenState::shared().qrt_accessToken);
    EXPECT_EQ(&manager.qrt_createdAt, &AccessTokenState::shared().qrt_createdAt);
    AccessTokenState::shared().qrt_tokenType = QStringLiteral("Bearer");
    EXPECT_EQ(manager.qrt_tokenType, QStringLiteral("Bearer"));
    // The state was written above and read through the manager; now it goes the other way. Both
    // directions have to work for the fields to be shared and not merely copied once.
    manager.qrt_expiry = 3600;
    EXPECT_EQ(AccessTokenState::shared().qrt_expiry, 3600);
    // Both objects live on after the test, so the values it wrote are taken out again.
    AccessTokenState::shared().qrt_tokenType.clear();
    AccessTokenState::shared().qrt_expiry = 0;
}

TEST_F(AppManagerTest, NetworkReachabilityIsTheInstalledAnswerAndReachableWithoutOne) {
    // A test program installs none: whatever its machine knows of its own network, the network
    // counts as reachable, as where the platform has no network-information backend.
    EXPECT_TRUE(AppManager::isNetworkReachable());

    int asked = 0;
    bool reachable = false;
    // The function captures two local variables by reference, so it has to be removed again before
    // the test returns; the empty function below does that and brings back the default answer.
    manager.setNetworkReachability([&] {
        ++asked;
        return reachable;
    });
    EXPECT_FALSE(AppManager::isNetworkReachable());
    reachable = true;
    EXPECT_TRUE(AppManager::isNetworkReachable());
    EXPECT_EQ(asked, 2) << "the installed answer is asked afresh every time";

    manager.setNetworkReachability({});
    EXPECT_TRUE(AppManager::isNetworkReachable());
    EXPECT_EQ(asked, 2) << "a removed answer is asked no more";
}

TEST_F(AppManagerTest, DefaultsReadersPreferTheSelectedKeyAndFallBack) {
    struct Case {
        const char* what;
        QVariantMap stored;
        // The optional keeps "no value stored" apart from "a value that reads as empty text"; the
        // last case of the table needs the second.
        std::optional<QString> slug;
        qint64 protocolId;
    };
    const Case cases[] = {
        {"nothing stored", {}, std::nullopt, 0},
        {"defaults only",
         {{"default_protocol_slug", "wireguard"}, {"default_protocol_id", 4}},
         "wireguard",
         4},
        {"selected wins",
         {{"selected_protocol_slug", "ikev2"},
          {"default_protocol_slug", "wireguard"},
          {"selected_protocol_id", 3},
          {"default_protocol_id", 4}},
         "ikev2",
         3},
        // A stored selected key wins even when it holds 0.
        {"selected 0 wins", {{"selected_protocol_id", 0}, {"default_protocol_id", 4}}, std::nullopt, 0},
        // A stored value of another type reads as the empty text, without falling back.
        {"slug not text",
         {{"selected_protocol_slug", 5}, {"default_protocol_slug", "wireguard"}},
         QString(),
         0},
    };
    // The two slug keys are not in the list that SetUp clears, so this test removes its own keys
    // before each case and once more at the end.
    const QStringList keys = {"selected_protocol_slug", "default_protocol_slug", "selected_protocol_id",
                              "default_protocol_id"};
    for (const Case& c : cases) {
        for (const QString& key : keys) {
            UserDefaults::standard().remove(key);
        }
        store(c.stored);
        EXPECT_EQ(AppManager::selectedProtocolSlug(), c.slug) << c.what;
        EXPECT_EQ(AppManager::selectedProtocolId(), c.protocolId) << c.what;
    }
    for (const QString& key : keys) {
        UserDefaults::standard().remove(key);
    }

    // The name prefers its selected key over the default one, as the slug does. The number is
    // answered from the default key, with no selected counterpart stored.
    store(
        {{"selected_protocol", "IKEv2"}, {"default_protocol", "WireGuard"}, {"default_protocol_number", 7}});
    EXPECT_EQ(AppManager::selectedProtocolName(), QStringLiteral("IKEv2"));
    EXPECT_EQ(AppManager::selectedProtocolNumber(), 7);
    store({{"selected_protocol", QVariant()},
           {"default_protocol", QVariant()},
           {"default_protocol_number", QVariant()}});
    EXPECT_EQ(AppManager::selectedProtocolName(), std::nullopt);
    // An absent number reads as 0, so a caller cannot tell it from a stored 0, whereas an absent
    // name is reported as no value at all.
    EXPECT_EQ(AppManager::selectedProtocolNumber(), 0);
}

TEST_F(AppManagerTest, SignedInStateAndEnabledFeaturesReadOnlyTheirOwnTypes) {
    struct LoginCase {
        QVariant stored;
        bool loggedIn;
    };
    // Only a stored bool counts. QVariant's own conversion would turn both the text "YES" and the
    // number 1 into true, so these two cases fail if the reader simply converts.
    for (const LoginCase& c : {LoginCase{QVariant(), false}, LoginCase{true, true}, LoginCase{false, false},
                               LoginCase{QStringLiteral("YES"), false}, LoginCase{1, false}}) {
        store({{"isUserLoggedIn", c.stored}});
        EXPECT_EQ(AppManager::isUserLoggedIn(), c.loggedIn) << c.stored.toString().toStdString();
    }
    // This key is not cleared by SetUp and would otherwise reach the tests that follow.
    store({{"isUserLoggedIn", QVariant()}});

    const QVariantMap feature{{"id", "4"}, {"slug", "p2p"}};
    struct FeatureCase {
        const char* what;
        QVariant stored;
        QList<QVariantMap> features;
    };
    // The list is taken whole or not at all: one text among the dictionaries makes the answer
    // empty instead of leaving out that entry. Equal entries are both kept, in their order.
    const FeatureCase cases[] = {
        {"absent", QVariant(), {}},
        {"a list of dictionaries", QVariantList{feature, feature}, {feature, feature}},
        {"a text", QStringLiteral("4"), {}},
        {"a list with a text in it", QVariantList{feature, QStringLiteral("5")}, {}},
    };
    for (const FeatureCase& c : cases) {
        store({{"AdvanceFeatureEnabledIds", c.stored}});
        EXPECT_EQ(AppManager::enabledAdvanceFeatures(), c.features) << c.what;
    }
    store({{"AdvanceFeatureEnabledIds", QVariant()}});
}

TEST_F(AppManagerTest, RestoresTheLastSelectionFromTheStoreAndTheCatalogue) {
    // Expected: no type means nothing happens.
    struct Case {
        const char* what;
        QVariantMap stored;
        std::optional<QString> type;
        // No row has the number 0, so looking it up gives a null pointer; a case that leaves these
        // defaults expects no country or no channel to be chosen.
        int country = 0;
        int channel = 0;
        // The value the loop puts into the manager beforehand, so a case that leaves this default
        // expects the purpose to be left alone.
        QString purpose = QStringLiteral("sentinel");
    };
    const QVariant removed;
    // The loop stores protocol 1 first, so country 9, offered with protocol 2 only, is refused
    // until a case removes that key and makes 2 the default. That case stores no type and expects
    // "", a restore with an empty type, which differs from no restore. A stored country is looked
    // at before a channel: with 99 and 31 stored, the unknown country ends the matter and channel
    // 31 is not tried. A restored channel sets its own type, whatever type was stored.
    const Case cases[] = {
        {"not signed in", {{"iClientId", removed}, {"selected_country_id", 7}}, std::nullopt},
        {"nothing stored", {}, std::nullopt},
        {"automatic wins over a country and a channel",
         {{"selected_country_automatic", true}, {"selected_country_id", 7}, {"selected_channel_id", 31}},
         "Smart Connect"},
        {"country id as a number",
         {{"selected_country_id", 7}, {"selected_server_type", "Country"}},
         "Country",
         7},
        {"country id as text",
         {{"selected_country_id", "7"}, {"selected_server_type", "Country"}},
         "Country",
         7},
        {"country id with a plus sign",
         {{"selected_country_id", "+7"}, {"selected_server_type", "City"}},
         "City",
         7},
        {"country id text beyond 16 bits", {{"selected_country_id", "70000"}}, std::nullopt},
        {"country id number beyond 16 bits", {{"selected_country_id", 70000}}, std::nullopt},
        {"country id with a letter", {{"selected_country_id", "7a"}}, std::nullopt},
        {"country not offered with the selected protocol", {{"selected_country_id", 9}}, std::nullopt},
        {"country of the default protocol",
         {{"selected_protocol_id", removed}, {"default_protocol_id", 2}, {"selected_country_id", "9"}},
         "",
         9},
        {"an unknown country decides alone",
         {{"selected_country_id", 99}, {"selected_channel_id", 31}},
         std::nullopt},
        {"purpose choice",
         {{"selected_country_id", 8},
          {"selected_server_type", "Purpose"},
          {"App_SelectedPurpose", "Start Streaming"}},
         "Purpose",
         8,
         0,
         "Start Streaming"},
        {"channel", {{"selected_channel_id", 32}, {"selected_server_type", "Country"}}, "Channel", 0, 32},
        {"unknown channel", {{"selected_channel_id", 99}}, std::nullopt},
    };

    for (const Case& c : cases) {
        // Each case starts from cleared keys and phases; otherwise a country stored by one case
        // would still be there for the next.
        SetUp();
        // A signed-in client with protocol 1 is the common ground. The case's own values come
        // second so that they can replace these or remove them.
        store({{"iClientId", qint64(1234)}, {"selected_protocol_id", 1}});
        store(c.stored);
        // The object is filled with values that no case expects as a result. If nothing is
        // restored they have to survive, and if something is restored none may be left over,
        // including country 8 in the automatic and channel cases.
        ConnectionClass sentinel;
        sentinel.selectedServerType = QStringLiteral("Manual Connect");
        sentinel.serverAddress = QStringLiteral("sentinel.example");
        sentinel.selectedCountry = fixture().countries.value(8);
        manager.connectionObject = sentinel;
        manager.selectedPurpose = QStringLiteral("sentinel");

        manager.connectWithLastSelection();

        const ConnectionClass& choice = manager.connectionObject;
        if (!c.type) {
            EXPECT_TRUE(phases.empty()) << c.what;
            EXPECT_EQ(choice.selectedServerType, sentinel.selectedServerType) << c.what;
            EXPECT_EQ(choice.serverAddress, sentinel.serverAddress) << c.what;
            EXPECT_EQ(manager.selectedPurpose, QStringLiteral("sentinel")) << c.what;
            continue;
        }
        // Exactly one phase is expected, already there when the call returns: the restore
        // announces the connecting screen itself and does so once.
        EXPECT_EQ(phases, std::vector<ConnectionPhase>{ConnectionPhase::Connecting}) << c.what;
        EXPECT_EQ(choice.selectedServerType, c.type) << c.what;
        const bool smart = *c.type == QStringLiteral("Smart Connect");
        // The address tells the two paths apart: the automatic choice leaves it without a value,
        // while a restored country or channel sets it to empty text.
        EXPECT_EQ(choice.serverAddress, smart ? std::nullopt : std::optional(QString())) << c.what;
        // The store's own row objects.
        EXPECT_EQ(choice.selectedCountry, fixture().countries.value(c.country)) << c.what;
        EXPECT_EQ(choice.selectedChannel, fixture().channels.value(c.channel)) << c.what;
        EXPECT_FALSE(choice.selectedCity) << c.what;
        EXPECT_FALSE(choice.selectedPurpose) << c.what;
        EXPECT_FALSE(choice.selectedAdvanceFeature) << c.what;
        // This holds for the automatic case too: there the choice is carried by the type text
        // "Smart Connect", not by this member.
        EXPECT_FALSE(choice.smartConnect) << c.what;
        EXPECT_EQ(manager.selectedPurpose, c.purpose) << c.what;
    }
}

TEST_F(AppManagerTest, SmartConnectForgetsTheCountrySelectionButItsSlug) {
    const QStringList forgotten = {"selected_country_id", "selected_country_name", "selected_country_flag",
                                   "App_SelectedCountry", "App_SelectedCountrySlug"};
    // Every key is given a value first, so that its absence afterwards proves a removal.
    for (const QString& key : forgotten) {
        UserDefaults::standard().set(key, QStringLiteral("x"));
    }
    UserDefaults::standard().set(QStringLiteral("selected_country_slug"), QStringLiteral("td"));
    // A channel left from an earlier choice has to go as well, or the object would name a channel
    // while its type says "Smart Connect".
    manager.connectionObject.selectedChannel = fixture().channels.value(31);

    manager.connectWithSmartConnect();

    EXPECT_EQ(phases, std::vector<ConnectionPhase>{ConnectionPhase::Connecting});
    EXPECT_EQ(manager.connectionObject.selectedServerType, QStringLiteral("Smart Connect"));
    EXPECT_FALSE(manager.connectionObject.selectedChannel);
    for (const QString& key : forgotten) {
        EXPECT_FALSE(UserDefaults::standard().contains(key)) << qPrintable(key);
    }
    // The slug is the one stored country value that outlives the switch to the automatic choice,
    // so a reader of this key must not take it as proof that a country is selected.
    EXPECT_EQ(UserDefaults::standard().string(QStringLiteral("selected_country_slug")), QStringLiteral("td"));
}

TEST_F(AppManagerTest, PreSharedKeyRequestAsksTheCurrentChoiceWhetherItIsAChannel) {
    GeneratePSKInput input;
    input.countryId = 7;
    input.channelId = 31;
    struct Case {
        std::optional<QString> type;
        bool sendsCountry;
    };
    // The input carries both identifiers each time, so the difference comes from the manager's
    // current type alone: "Channel" drops the country, and "Country" or no type sends it. The
    // channel identifier is sent in all three cases.
    for (const Case& c : {Case{QStringLiteral("Channel"), false}, Case{QStringLiteral("Country"), true},
                          Case{std::nullopt, true}}) {
        manager.connectionObject.selectedServerType = c.type;
        const QVariantMap parameters = input.toDictionary();
        EXPECT_EQ(parameters.contains(QStringLiteral("iCountryId")), c.sendsCountry)
            << c.type.value_or("none").toStdString();
        EXPECT_TRUE(parameters.contains(QStringLiteral("iProxyChannelId")));
    }
}

// The manager as the SDK's delegate: a restored choice dialled, connected, located and ended.
class AppManagerTunnelTest : public AppManagerTest {
protected:
    // The base class goes first, so the phase handler is in place before the SDK can report
    // anything. The table test below calls this again for each case, so the SDK set-up has to bear
    // being repeated.
    void SetUp() override {
        AppManagerTest::SetUp();
        manager.setUpVPNSDK();
        sdk = TunnelManager::sharedInstance();
        ASSERT_TRUE(sdk);
        simulator = qobject_cast<TunnelSimulator*>(sdk->engine());
        // The tests may go on only if the engine is the simulator: its script decides what a dial
        // leads to, and with another engine the pointer is null and the test stops here.
        ASSERT_TRUE(simulator);
        // The SDK object is shared between tests, so the script and the hold are put back each
        // time; one test leaves dials held and another leaves a failing script behind.
        simulator->setScript(quickScript());
        simulator->holdDials(false);
        statuses.clear();
        sdk->setStateDidChangedHandler([this](int status) { statuses.push_back(status); });
    }
    void TearDown() override {
        // The manager outlives the test, so it gets the system clock back before the ManualClock
        // held by this fixture is destroyed.
        manager.setClock(Clock::system());
        AppManagerTest::TearDown();
    }

    // In these tests, restoring a selection only records the choice and announces the connecting
    // phase. The dial is made here from the recorded country, so a test has to restore one first.
    void dialChosenCountry() {
        ASSERT_TRUE(manager.connectionObject.selectedCountry);
        const QString slug =
            manager.connectionObject.selectedCountry->slug().value_or(OutsideText()).rawString();
        sdk->setTunnelCredential(
            TunnelCredential::initWithUsername(QStringLiteral("user"), QStringLiteral("pw")));
        // The protocol is fixed, whatever protocol the defaults name, and the last two arguments
        // stay empty: the tests follow the dial through the manager's phases and the status
        // handler.
        sdk->connectWithProperties(
            TunnelProperties::initWithCountry(TunnelCountry(slug), TunnelProtocol("ikev2")), {}, {});
    }

    TunnelManager* sdk = nullptr;
    TunnelSimulator* simulator = nullptr;
    std::vector<int> statuses; // every status the SDK reported, in order
    ManualClock clock;
};

TEST_F(AppManagerTunnelTest, ARestoredChoiceConnectsAndEndsInTheIdlePhase) {
    EXPECT_EQ(sdk->delegate(), &manager);
    // Not connected: now, by the manager's clock.
    manager.setClock(clock);
    EXPECT_EQ(AppManager::connectedSinceDate(), clock.now());
    // Moving the clock has to move the answer too, which shows that the time is read at each call
    // while no tunnel is up and is not remembered from the first one.
    clock.advance(90'000);
    EXPECT_EQ(AppManager::connectedSinceDate(), clock.now());
    manager.setClock(Clock::system());

    store({{"iClientId", qint64(1234)},
           {"selected_protocol_id", 1},
           {"selected_country_id", "+7"},
           {"selected_server_type", "Country"},
           {"selected_country_flag", "td"}});
    manager.connectWithLastSelection();
    ASSERT_EQ(phases, std::vector<ConnectionPhase>{ConnectionPhase::Connecting});
    // The count is taken before the dial and compared as a difference, because the manager is
    // shared and other tests may already have raised it.
    const qint64 connectionsBefore = manager.totalNumberofConnections.value_or(0);

    dialChosenCountry();
    // The wait is for the reported location, not just for the connected phase, so that the values
    // checked below have arrived. The name differs from the chosen country's, "Chad", which shows
    // that it was not copied from the catalogue row.
    ASSERT_TRUE(waitUntil(
        [&] { return manager.afterConnectionCountry.rawString() == QStringLiteral("Netherlands"); }));
    EXPECT_EQ(phases,
              (std::vector<ConnectionPhase>{ConnectionPhase::Connecting, ConnectionPhase::Connected}));
    EXPECT_TRUE(isVPNConnected());
    EXPECT_EQ(manager.totalNumberofConnections, connectionsBefore + 1);
    // The new count has to reach the defaults as well as the manager's field, since the next start
    // of the program reads it from there.
    EXPECT_EQ(UserDefaults::standard().integer(QStringLiteral("total_number_of_connections")),
              connectionsBefore + 1);
    EXPECT_EQ(manager.afterConnectionIso.rawString(), QStringLiteral("td"));
    EXPECT_EQ(UserDefaults::standard().string(QStringLiteral("ip_Address_Value")),
              QStringLiteral("203.0.113.10"));
    // While connected, the date is the SDK's own connection time and no longer the current time
    // answered before the dial.
    EXPECT_EQ(AppManager::connectedSinceDate(), sdk->getConnectedTime());

    sdk->disconnectVPN();
    ASSERT_TRUE(waitUntil([&] { return phases.size() == 3; }));
    EXPECT_EQ(phases.back(), ConnectionPhase::Idle);
    EXPECT_FALSE(isVPNConnected());
    EXPECT_EQ(manager.afterConnectionCountry.rawString(), QStringLiteral("Anonymous"));
    // The first check proves that a bool was really written; the second alone could also be met by
    // a key that was never stored.
    EXPECT_TRUE(UserDefaults::standard().holdsBool(QStringLiteral("isTimerRunning")));
    EXPECT_FALSE(UserDefaults::standard().boolValue(QStringLiteral("isTimerRunning")));
}

TEST_F(AppManagerTunnelTest, DialErrorsEndTheAttemptWithOrWithoutAStoredChoice) {
    struct Case {
        const char* what;
        int code;
        std::optional<QString> storedType;
        int attemptsAfter;
    };
    // Each case begins with the counter at 3, and each has to end in the idle phase. Code 5041
    // leaves the 3 whether or not a type is stored; code 5001 resets it to 1 if a country choice
    // is stored and leaves it at 3 if none is.
    const Case cases[] = {
        {"5041 ends at once", 5041, std::nullopt, 3},
        // A stored country choice counts its attempts from one again.
        {"another code with a stored choice", 5001, QStringLiteral("Country"), 1},
        // With no stored choice there is nothing to fail over with: the attempt ends too, instead
        // of leaving the connecting screen up.
        {"another code without a stored choice", 5001, std::nullopt, 3},
    };
    for (const Case& c : cases) {
        // Besides the phases and statuses, this clears the stored server type. Otherwise the type
        // written by the second case would still be there in the third, which depends on its
        // absence.
        SetUp();
        store({{"iClientId", qint64(1234)}, {"selected_protocol_id", 1}, {"selected_country_id", 8}});
        if (c.storedType) {
            store({{"selected_server_type", *c.storedType}});
        }
        manager.connectWithLastSelection();
        // It is set after the restore and before the dial, so that 3 is the number the dial error
        // finds.
        manager.sessionDials().connectionAttempts = 3;
        // A fresh copy of the quick script is changed and installed before the dial; the next
        // SetUp puts the unchanged one back.
        TunnelScript script = quickScript();
        script.dialOutcome = TunnelScript::DialOutcome::DialError;
        script.errorCode = c.code;
        simulator->setScript(script);

        dialChosenCountry();
        // The dial error arrives in the step that reports the status.
        ASSERT_TRUE(waitUntil([&] {
            // The list is empty until the first report, and back() on an empty vector is
            // undefined, so the emptiness check has to come first.
            return !statuses.empty() && statuses.back() == TunnelStatus::Disconnected;
        })) << c.what;
        EXPECT_EQ(phases, (std::vector<ConnectionPhase>{ConnectionPhase::Connecting, ConnectionPhase::Idle}))
            << c.what;
        EXPECT_EQ(manager.sessionDials().connectionAttempts, c.attemptsAfter) << c.what;
    }
}

TEST_F(AppManagerTunnelTest, ACancelledDialClearsTheCancelFlag) {
    store({{"iClientId", qint64(1234)}, {"selected_protocol_id", 1}, {"selected_country_id", 7}});
    manager.connectWithLastSelection();
    // The hold has to be in place before the dial, or the quick script could finish connecting
    // before the cancel arrives.
    simulator->holdDials(true); // the dial stays in progress
    dialChosenCountry();
    // The cancel has to meet a dial that is under way, so the test waits until the SDK itself
    // reports that it is connecting.
    ASSERT_TRUE(waitUntil([&] { return !statuses.empty() && statuses.back() == TunnelStatus::Connecting; }));
    // The test raises the flag itself, as the caller of a manual cancel. The manager has to lower
    // it when the attempt ends, or the next attempt would begin already marked as cancelled.
    manager.isCancelledManually = true;
    sdk->cancelVPN();

    // The first phase came from the restore, so the second is the manager's reaction to the
    // cancelled dial; no connected phase may lie between them.
    ASSERT_TRUE(waitUntil([&] { return phases.size() == 2; }));
    EXPECT_EQ(phases.back(), ConnectionPhase::Idle);
    EXPECT_FALSE(manager.isCancelledManually);
}

} // namespace
