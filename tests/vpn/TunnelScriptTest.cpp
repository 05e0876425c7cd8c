// The simulated tunnel's script: its JSON form, the environment variable and what bad text does.
#include "vpn/tunnelsdk/TunnelScript.h"

#include "vpn/tunnelsdk/TunnelSimulator.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Durations are written in seconds and read as milliseconds, fractions included: 0.25 gives 250ms
// and 12.5 gives 12500ms. The numbers all differ, so a key read into the wrong field shows up.
TEST(TunnelScript, ReadsEveryKey) {
    QString problem;
    const auto script = TunnelScript::fromJson(R"({"dial": "error", "code": 5043, "message": "No route",
        "delay": 0.25, "redials": 2, "dropAfter": 30, "noInternetAfter": 12.5, "interval": 0.5,
        "received": 4096, "sent": 512, "location": {"ip": "192.0.2.1", "country": "Germany", "slug": "de"},
        "trafficThread": "main"})",
                                               &problem);
    // Ends the test on a failed parse, since the lines below dereference the script, and prints
    // the parser's account of the problem.
    ASSERT_TRUE(script) << qPrintable(problem);
    EXPECT_EQ(script->dialOutcome, TunnelScript::DialOutcome::DialError);
    EXPECT_EQ(script->errorCode, 5043);
    EXPECT_EQ(script->errorMessage, QStringLiteral("No route"));
    EXPECT_EQ(script->dialDelay, 250ms);
    EXPECT_EQ(script->redials, 2);
    EXPECT_EQ(script->dropAfter, 30000ms);
    EXPECT_EQ(script->noInternetAfter, 12500ms);
    EXPECT_EQ(script->trafficInterval, 500ms);
    EXPECT_EQ(script->receivedPerTick, 4096u);
    EXPECT_EQ(script->sentPerTick, 512u);
    ASSERT_TRUE(script->location);
    EXPECT_EQ(script->location->ip, QStringLiteral("192.0.2.1"));
    EXPECT_EQ(script->location->country->name, QStringLiteral("Germany"));
    // The JSON key "country" fills the name, while "slug" fills the inner country field.
    EXPECT_EQ(script->location->country->country, QStringLiteral("de"));
    EXPECT_FALSE(script->trafficFromWorkerThread);
}

TEST(TunnelScript, LeftOutKeysKeepTheDefaults) {
    const auto script = TunnelScript::fromJson(R"({"dial": "refuse"})");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->dialOutcome, TunnelScript::DialOutcome::Refuse);
    EXPECT_EQ(script->errorCode, TunnelScript::kDefaultErrorCode);
    // Compared with a default-built script, so the test holds whatever that default is.
    EXPECT_EQ(script->dialDelay, TunnelScript().dialDelay);
    EXPECT_FALSE(script->dropAfter);
    EXPECT_TRUE(script->location);
    EXPECT_TRUE(script->trafficFromWorkerThread);

    // An explicit null differs from a left-out key: it takes the location away, where leaving it
    // out keeps the default one.
    const auto noLocation = TunnelScript::fromJson(R"({"location": null})");
    ASSERT_TRUE(noLocation);
    EXPECT_FALSE(noLocation->location);
}

TEST(TunnelScript, RejectsBadText) {
    // Each entry breaks one rule: text that is not JSON, an array for an object, a misspelt or
    // unknown key, an unknown word, a wrong type, a fraction for a whole number, or a number out
    // of range.
    const char* bad[] = {
        "dial: connect",
        "[1, 2]",
        R"({"dail": "connect"})",
        R"({"dial": "maybe"})",
        R"({"code": "5041"})",
        R"({"code": 50.5})",
        R"({"delay": -1})",
        R"({"dropAfter": 100000})",
        R"({"interval": 0})",
        R"({"received": -5})",
        R"({"redials": 1.5})",
        R"({"location": "Germany"})",
        R"({"location": {"ip": 1}})",
        R"({"location": {"city": "Berlin"}})",
        R"({"trafficThread": "gpu"})",
    };
    for (const char* text : bad) {
        QString problem;
        EXPECT_FALSE(TunnelScript::fromJson(text, &problem)) << text;
        EXPECT_FALSE(problem.isEmpty()) << text;
    }
}

TEST(TunnelScript, ComesFromTheEnvironment) {
    // Cleared first, since a value inherited from the shell would hide the default.
    qunsetenv(TunnelScript::kEnvironmentVariable);
    EXPECT_EQ(TunnelScript::fromEnvironment().dialOutcome, TunnelScript::DialOutcome::Connect);

    // Set before the simulator is built, which takes its script from the variable without being
    // handed one.
    qputenv(TunnelScript::kEnvironmentVariable, R"({"dial":"error","code":5041,"delay":0.5})");
    TunnelSimulator simulator;
    EXPECT_EQ(simulator.script().dialOutcome, TunnelScript::DialOutcome::DialError);
    EXPECT_EQ(simulator.script().errorCode, 5041);
    EXPECT_EQ(simulator.script().dialDelay, 500ms);

    qputenv(TunnelScript::kEnvironmentVariable, R"({"dial":"error","code":)");
    testing::internal::CaptureStderr();
    const TunnelScript fallback = TunnelScript::fromEnvironment();
    const std::string line = testing::internal::GetCapturedStderr();
    // Cut-off text gives the default dial, although "error" had already been written before the
    // break.
    EXPECT_EQ(fallback.dialOutcome, TunnelScript::DialOutcome::Connect);
    EXPECT_NE(line.find("TARVO_TUNNEL_SCRIPT"), std::string::npos) << line;
    // The variable belongs to the whole process, so it must not reach tests that run later.
    qunsetenv(TunnelScript::kEnvironmentVariable);
}

} // namespace
