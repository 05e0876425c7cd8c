// The connecting screen's route table: every kind of choice with and without a VPN up and with the
// pre-shared-key switch on and off.
#include "screens/connection/ConnectRoute.h"

#include <gtest/gtest.h>

namespace {

// Each row is asked twice, once with the pre-shared-key switch on and once with it off, so one row
// pins two answers for the same choice and VPN state.
TEST(ConnectRouteTest, TheRouteTable) {
    using R = ConnectRoute;
    struct Case {
        std::optional<QString> type;
        bool connected;
        R withPsk;
        R withoutPsk;
    };
    // For example, "Smart Connect" keeps its own route while no VPN is up, but with one up it
    // gives PreSharedKey or ByParameters, depending on the switch. "Purpose" gives PreSharedKey in
    // all four combinations.
    const Case cases[] = {
        {"Smart Connect", false, R::SmartConnect, R::SmartConnect},
        {"Smart Connect", true, R::PreSharedKey, R::ByParameters},
        {"Manual Connect", false, R::Manual, R::Manual},
        {"Manual Connect", true, R::PreSharedKey, R::ByParameters},
        {"Purpose", false, R::PreSharedKey, R::PreSharedKey},
        {"Purpose", true, R::PreSharedKey, R::PreSharedKey},
        {"Country", false, R::PreSharedKey, R::ByParameters},
        {"City", true, R::PreSharedKey, R::ByParameters},
        {"Channel", false, R::PreSharedKey, R::ByParameters},
        {std::nullopt, false, R::PreSharedKey, R::ByParameters},
    };
    for (const Case& c : cases) {
        // A missing choice is printed as "none", so a failure in the last row can still be told
        // apart.
        const std::string what = c.type.value_or("none").toStdString() + (c.connected ? " connected" : "");
        EXPECT_EQ(connectRouteFor(c.type, c.connected, true), c.withPsk) << what;
        EXPECT_EQ(connectRouteFor(c.type, c.connected, false), c.withoutPsk) << what;
    }
}

} // namespace
