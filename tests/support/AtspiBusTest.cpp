// The suite's AT-SPI client and virtual display (AtspiBus.h, VirtualDisplay.h) against a window of the
// toolkit's own widgets (AtspiProbeWindow.cpp) on the accessibility bus of the test's session: the
// window joins, its objects answer the client's questions and actions, the events it sends come,
// keys typed through the display reach it, and the display's selections are read and offered.
#include "AtspiBus.h"

#include "TestSupport.h"
#include "VirtualDisplay.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

class AtspiBusTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.start());
        ASSERT_TRUE(bus.start(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), display.name()));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(Atspi::Bus::joiningEnvironment(display.name()));
        probe.setProcessEnvironment(environment);
        probe.setProcessChannelMode(QProcess::ForwardedChannels);
        probe.start(QStringLiteral(TARVO_ATSPI_PROBE_PATH), QStringList());
        ASSERT_TRUE(probe.waitForStarted(TestSupport::patienceMilliseconds));
    }
    void TearDown() override {
        probe.terminate();
        probe.waitForFinished(TestSupport::patienceMilliseconds);
    }

    VirtualDisplay display;
    Atspi::Bus bus;
    QProcess probe;
};

TEST_F(AtspiBusTest, AWindowOnTheBusAnswersAndActsAndTellsWhatChanged) {
    Atspi::Client client(bus);
    client.listen();
    const auto application = client.waitForApplication(QStringLiteral("AtspiProbe"));
    ASSERT_TRUE(application);
    const auto field = client.waitForObject(
        *application, [&](const Atspi::Object& object) { return client.name(object) == "Probe field"; });
    ASSERT_TRUE(field);
    EXPECT_EQ(client.roleName(*field), QStringLiteral("text"));
    EXPECT_TRUE(client.interfaces(*field).contains(QStringLiteral("org.a11y.atspi.EditableText")));
    EXPECT_TRUE(client.hasState(*field, Atspi::State::Editable));
    EXPECT_EQ(client.text(*field), QStringLiteral("probe text"));
    EXPECT_EQ(client.characterCount(*field), 10);
    EXPECT_EQ(client.textAtOffset(*field, 0, Atspi::Boundary::WordStart), (Atspi::Piece{"probe", 0, 5}));

    const auto button = client.waitForObject(
        *application, [&](const Atspi::Object& object) { return client.name(object) == "Change"; });
    ASSERT_TRUE(button);
    EXPECT_EQ(client.roleName(*button), QStringLiteral("push button"));
    ASSERT_TRUE(client.doAction(*button, QStringLiteral("Press")));
    // The toolkit's button animates the click it was asked for.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return client.text(*field) == "pressed"; }));
    EXPECT_TRUE(client.waitForEvent([&](const Atspi::Event& event) {
        return event.source == *field && event.member == "TextChanged" && event.detail == "insert" &&
               event.data.toString() == "pressed";
    }));

    ASSERT_TRUE(client.setTextContents(*field, QStringLiteral("dictated")));
    EXPECT_EQ(client.text(*field), QStringLiteral("dictated"));
}

TEST_F(AtspiBusTest, KeysTypedThroughTheDisplayReachTheFocusedField) {
    Atspi::Client client(bus);
    const auto application = client.waitForApplication(QStringLiteral("AtspiProbe"));
    ASSERT_TRUE(application);
    const auto field = client.waitForObject(
        *application, [&](const Atspi::Object& object) { return client.name(object) == "Probe field"; });
    ASSERT_TRUE(field);
    ASSERT_TRUE(client.waitForObject(*application, [&](const Atspi::Object& object) {
        return object == *field && client.hasState(object, Atspi::State::Focused);
    }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return display.focusWindow(QStringLiteral("Probe")); }));
    ASSERT_TRUE(display.typeKey(0x78 /* x */));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return client.text(*field) == "probe textx"; }))
        << qPrintable(client.text(*field));
}

TEST_F(AtspiBusTest, TheDisplaysSelectionsAreReadAndOfferedAndKeysWithModifiersPasteThem) {
    Atspi::Client client(bus);
    const auto application = client.waitForApplication(QStringLiteral("AtspiProbe"));
    ASSERT_TRUE(application);
    EXPECT_TRUE(
        TestSupport::waitUntil([&] { return display.selectionText("PRIMARY") == "probe selection"; }));

    // What the test offers is read as any client reads it: the text of UTF-8 text.
    ASSERT_TRUE(display.ownSelection("PRIMARY", {{"text/plain", "ours"}, {"UTF8_STRING", "ours too"}}));
    EXPECT_EQ(display.selectionText("PRIMARY"), QStringLiteral("ours too"));
    EXPECT_EQ(display.formatsHandedOut(), 1);

    // Ctrl+V in the focused field pastes what the test copied.
    const auto field = client.waitForObject(*application, [&](const Atspi::Object& object) {
        return client.name(object) == "Probe field" && client.hasState(object, Atspi::State::Focused);
    });
    ASSERT_TRUE(field);
    ASSERT_TRUE(display.ownSelection("CLIPBOARD", {{"UTF8_STRING", " copied"}}));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return display.focusWindow(QStringLiteral("Probe")); }));
    ASSERT_TRUE(display.typeKey(0x76 /* v */, {0xffe3 /* Control_L */}));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return display.formatsHandedOut() == 2; }));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return client.text(*field) == "probe text copied"; }))
        << qPrintable(client.text(*field));
}

} // namespace
