#pragma once

// Assistive technology on the bus, for the tests of what a program tells a screen reader over AT-SPI,
// as a screen reader gets it (not in-process): the accessibility bus of the test's own D-Bus session,
// the environment that makes a program join it, and a client that asks the program's objects what a
// screen reader asks, operates them and records the events the program sends.
//
// The bus is at-spi2-core's: at-spi-bus-launcher, started on the session bus the program uses, starts
// the accessibility bus, whose registry (at-spi2-registryd) is started on the first call. Keys are typed
// through the display (VirtualDisplay::typeKey): those the registry synthesized were seen to go missing
// now and then on a loaded machine. A program joins on Qt's xcb platform only (offscreen Qt has no
// bridge), on a display of the test's own (VirtualDisplay.h), with its bridge on
// (joiningEnvironment()). A test program that uses it compiles AtspiBus.cpp and links Qt6::DBus.
//
//     VirtualDisplay display;            ASSERT_TRUE(display.start());
//     TarvoProcess::PrivateBus session;  ASSERT_TRUE(session.start());
//     Atspi::Bus bus;                    ASSERT_TRUE(bus.start(session.address(), display.name()));
//     run.start(bundle, home, session.address(), bus.joiningEnvironment(display.name()));
//     Atspi::Client client(bus);
//     const auto tarvo = client.waitForApplication(QStringLiteral("Tarvo"));
//     const auto field = client.waitForObject(*tarvo, [&](const Atspi::Object& object) {
//         return client.name(object) == QLatin1String("Password"); }, Atspi::Client::Walk::ShownOnly);
//     client.setTextContents(*field, QStringLiteral("secret"));

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <optional>

namespace Atspi {

// An object of an application on the bus: the application's bus name and the object's path.
struct Object {
    QString service;
    QString path;
    bool operator==(const Object&) const = default;
};

// A piece of text as the Text interface answers it.
struct Piece {
    QString text;
    int start = -1;
    int end = -1;
    bool operator==(const Piece&) const = default;
};

// An event as it crossed the bus: "Object", "Window" or "Focus", its member ("StateChanged",
// "TextChanged", "PropertyChange", ...), its detail ("showing", "insert", "accessible-name"), its two
// numbers and its data (the text inserted, a new name), and the object that sent it.
struct Event {
    QString kind;
    QString member;
    QString detail;
    int detail1 = 0;
    int detail2 = 0;
    QVariant data;
    Object source;
};

// A few of AT-SPI's states (AtspiStateType), by their numbers on the bus.
enum class State {
    Active = 1,
    Editable = 7,
    Enabled = 8,
    Focusable = 11,
    Focused = 12,
    Modal = 16,
    Sensitive = 24,
    Showing = 25,
    Visible = 30,
    ReadOnly = 43,
};

// AT-SPI's kinds of text boundary (AtspiTextBoundaryType).
enum class Boundary : uint { Character = 0, WordStart = 1, SentenceStart = 3, LineStart = 5 };

// The accessibility bus: at-spi-bus-launcher on a session bus, ended with the object.
class Bus {
public:
    Bus() = default;
    ~Bus();
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;

    // Starts the launcher on the session bus at that address (the one the program will use), its
    // registry typing on the display named; true once the accessibility bus takes connections.
    [[nodiscard]] bool start(const QString& sessionBus, const QString& display);
    // The accessibility bus's own address, and the test's connection to it.
    const QString& address() const { return m_address; }
    QDBusConnection connection() const;
    // What a program needs in its environment to join the bus from that display: Qt's xcb platform
    // and its bridge on whatever the desktop's settings say.
    static QProcessEnvironment joiningEnvironment(const QString& display);

private:
    QTemporaryDir m_runtime; // the launcher's XDG_RUNTIME_DIR, where the bus's socket lies
    QProcess m_launcher;
    QString m_address;
    QString m_connectionName;
};

// A screen reader's questions and actions, asked over the bus, and the events it is sent. Every call
// waits for its answer with the suite's patience, running the event loop meanwhile (a program that
// asks the test for something, a display's selection, is answered); a call the program refuses or
// cannot answer gives the empty answer of its kind (no text, no objects, false).
class Client : public QObject {
    Q_OBJECT
public:
    explicit Client(const Bus& bus);

    // The applications the registry knows (the desktop's children).
    QList<Object> applications() const;
    // The application whose name is that (QCoreApplication::applicationName), once it has joined.
    std::optional<Object> waitForApplication(const QString& name);

    QString name(const Object& object) const;
    QString description(const Object& object) const;
    // The role's name as AT-SPI spells it: "push button", "password text", "text", "alert", ...
    QString roleName(const Object& object) const;
    QStringList interfaces(const Object& object) const;
    bool hasState(const Object& object, State state) const;
    QList<Object> children(const Object& object) const;
    // Every object below the root, depth first, as a screen reader walks the tree; or only those on
    // show (one that is not is passed over with everything below it: quicker, where lists on screens
    // not on show hold thousands of rows).
    enum class Walk { Everything, ShownOnly };
    QList<Object> descendants(const Object& root, Walk walk = Walk::Everything) const;
    // The first object below the root that the test accepts, once there is one.
    std::optional<Object> waitForObject(const Object& root, const std::function<bool(const Object&)>& accepts,
                                        Walk walk = Walk::Everything);

    // The Text interface: the whole text, its count, and the piece of a kind after, at or before an
    // offset.
    QString text(const Object& object) const;
    int characterCount(const Object& object) const;
    Piece textAfterOffset(const Object& object, int offset, Boundary boundary) const;
    Piece textAtOffset(const Object& object, int offset, Boundary boundary) const;
    Piece textBeforeOffset(const Object& object, int offset, Boundary boundary) const;
    // The EditableText interface: the object's text replaced, as dictation does.
    bool setTextContents(const Object& object, const QString& text) const;
    // The Action interface: the names of the object's actions, and one done by its name ("Press").
    QStringList actionNames(const Object& object) const;
    bool doAction(const Object& object, const QString& name) const;
    // The Component interface: the keyboard's focus asked for.
    bool grabFocus(const Object& object) const;

    // Asks the registry for the events of these kinds ("object:", "window:", "focus:", or narrower,
    // "object:state-changed:showing"), which the bridge sends only while somebody asked for them, and
    // records every event that comes from now on.
    void listen(const QStringList& kinds = {QStringLiteral("object:"), QStringLiteral("window:"),
                                            QStringLiteral("focus:")});
    const QList<Event>& events() const { return m_events; }
    void clearEvents() { m_events.clear(); }
    // The first event recorded (since the last clearEvents) that the test accepts, once there is one.
    std::optional<Event> waitForEvent(const std::function<bool(const Event&)>& accepts);

private slots:
    void record(const QDBusMessage& signal);

private:
    // The answer to the message, the event loop running meanwhile.
    QDBusMessage answerTo(const QDBusMessage& message) const;
    // The answer's values; none when the call failed or was refused.
    QVariantList call(const Object& object, const QString& interface, const QString& method,
                      const QVariantList& arguments = {}) const;
    QVariant property(const Object& object, const QString& interface, const QString& name) const;
    Piece piece(const Object& object, const char* method, int offset, Boundary boundary) const;

    QDBusConnection m_connection;
    QList<Event> m_events;
};

} // namespace Atspi
