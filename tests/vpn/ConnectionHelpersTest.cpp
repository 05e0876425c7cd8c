// The small helpers of the connection manager: the readers of the stored selection ids, the
// network reachability answer and the screen switch by connection phase.
#include "vpn/MainScreenSwitch.h"
#include "vpn/NetworkReachability.h"
#include "vpn/SelectionIds.h"

#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace {

// Text may carry one sign and leading zeros but otherwise consists of ASCII digits. A number of
// another type counts when it is whole and fits, so 7.0 is accepted and 7.5 is not.
TEST(SelectionIdsTest, CountryIdIsANumberOrDecimalTextWithin16Bits) {
    struct Case {
        QVariant stored;
        std::optional<qint16> id;
    };
    // The refused values are ones a plain conversion would turn into a plausible id: cut to 16
    // bits, 70000 becomes 4464 and 32768 becomes -32768, while 7.5 would be cut to 7 and true
    // would read as 1.
    const Case cases[] = {
        {7, 7},
        {qint64(7), 7},
        {7.0, 7},
        {QStringLiteral("7"), 7},
        {QStringLiteral("+7"), 7},
        {QStringLiteral("-7"), -7},
        {QStringLiteral("007"), 7},
        {QStringLiteral("32767"), 32767},
        {QStringLiteral("-32768"), -32768},
        {QStringLiteral("70000"), std::nullopt},
        {QStringLiteral("32768"), std::nullopt},
        {QStringLiteral("99999999999999999999"), std::nullopt},
        {QStringLiteral("7a"), std::nullopt},
        {QStringLiteral(" 7"), std::nullopt},
        {QStringLiteral("7.0"), std::nullopt},
        {QStringLiteral("+"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral("\u0667"), std::nullopt}, // a digit, but not an ASCII one
        {70000, std::nullopt},
        {7.5, std::nullopt},
        {true, std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SelectionIds::countryId(c.stored), c.id) << c.stored.toString().toStdString();
    }
}

TEST(SelectionIdsTest, ChannelIdIsANumberWithin16Bits) {
    EXPECT_EQ(SelectionIds::channelId(31), 31);
    EXPECT_EQ(SelectionIds::channelId(qint64(-2)), -2);
    EXPECT_EQ(SelectionIds::channelId(70000), std::nullopt);
    // Unlike countryId, channelId refuses text even when it spells a valid number.
    EXPECT_EQ(SelectionIds::channelId(QStringLiteral("31")), std::nullopt);
    EXPECT_EQ(SelectionIds::channelId(QVariant()), std::nullopt);
}

TEST(NetworkReachabilityTest, OnlyOnlineIsReachableAndNoBackendCountsAsReachable) {
    using R = QNetworkInformation::Reachability;
    const struct {
        const char* what;
        std::optional<R> reported;
        bool reachable;
    } cases[] = {
        {"no backend, or one that cannot tell", std::nullopt, true},
        {"online", R::Online, true},
        {"unknown", R::Unknown, false},
        {"disconnected", R::Disconnected, false},
        {"local network only", R::Local, false},
        {"site network only", R::Site, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NetworkReachability::isReachable(c.reported), c.reachable) << c.what;
    }
}

TEST(NetworkReachabilityTest, ThePlatformIsAskedThroughOneBackendLoadedOnce) {
    // The answer depends on the machine, so it is merely remembered and compared with the second
    // one. The instance is read after this call because asking is what loads the backend.
    const bool first = NetworkReachability::isReachable();
    const QNetworkInformation* loaded = QNetworkInformation::instance();
    EXPECT_EQ(NetworkReachability::isReachable(), first);
    EXPECT_EQ(QNetworkInformation::instance(), loaded) << "a second question loads nothing more";
    if (!loaded) {
        EXPECT_TRUE(first) << "where nothing can tell, the network counts as reachable";
    }
}

TEST(MainScreenSwitchTest, KeepsTheConnectedFlagAndTellsTheHandler) {
    // The phase is kept for the whole process, so this holds only while no earlier test has
    // switched the screen.
    EXPECT_EQ(MainScreenSwitch::lastRequestedPhase(), std::nullopt);
    // Without a handler the switch still keeps the flag and the phase.
    switchMainScreen(ConnectionPhase::Connected);
    EXPECT_TRUE(isVPNConnected());
    EXPECT_EQ(MainScreenSwitch::lastRequestedPhase(), ConnectionPhase::Connected);

    struct Seen {
        ConnectionPhase phase;
        bool connected;
    };
    std::vector<Seen> seen;
    // The handler reads the flag at the moment it is called, which lets the steps below tell the
    // value during the switch from the value after it.
    MainScreenSwitch::setHandler([&](ConnectionPhase phase) { seen.push_back({phase, isVPNConnected()}); });
    // {phase, flag while the handler shows the phase, flag afterwards}: the connected and idle
    // phases set or clear the flag as their last step, after the screens.
    const std::vector<std::tuple<ConnectionPhase, bool, bool>> steps = {
        {ConnectionPhase::Connecting, true, true},
        {ConnectionPhase::MenuLocked, true, true},
        {ConnectionPhase::Idle, true, false},
        {ConnectionPhase::MenuLocked, false, false},
        {ConnectionPhase::Connected, false, true}};
    // The flag enters the loop as true, from the switch to Connected above. Idle is therefore
    // shown with true and leaves false behind; the final Connected is shown with false and leaves
    // true.
    for (const auto& [phase, during, after] : steps) {
        switchMainScreen(phase);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().phase, phase);
        EXPECT_EQ(seen.back().connected, during) << int(phase);
        EXPECT_EQ(isVPNConnected(), after) << int(phase);
        EXPECT_EQ(MainScreenSwitch::lastRequestedPhase(), phase);
    }
    // Equal sizes mean that the handler ran once for each switch, with no repeats.
    EXPECT_EQ(seen.size(), steps.size());
    // The handler refers to the local vector, so it has to go before the vector does.
    MainScreenSwitch::setHandler({});
}

} // namespace
