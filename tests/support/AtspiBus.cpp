/*
 * Runs an accessibility bus of a test's own and lets the test read and operate programs on it as
 * assistive technology does. Bus starts the launcher, learns the new bus's address over the
 * session bus and opens a connection under a name unique to that object; Client takes that
 * connection, so start() has to succeed before a Client is made. Questions to a program go through
 * call(), which turns a failed or late answer into an empty list, and the readers turn that into
 * an empty value. Events travel the other way: listen() subscribes, record() appends each signal
 * to a list, and waitForEvent() searches that list.
 */
#include "AtspiBus.h"

#include "TestSupport.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QSet>
#include <QUuid>

namespace Atspi {

namespace {

const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kText = QStringLiteral("org.a11y.atspi.Text");
// An absolute path, so PATH plays no part: where no program can be run from here, start() returns
// false.
const QString kLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");

// The events each kind of AT-SPI event signal carries: a connection to a signal needs its member.
const struct {
    // The last part of the signal's interface name, after "org.a11y.atspi.Event."; record() cuts
    // the same part out again as the event's kind.
    const char* kind;
    QStringList members;
} kEventSignals[] = {
    {"Object",
     {QStringLiteral("PropertyChange"),
      QStringLiteral("BoundsChanged"),
      QStringLiteral("LinkSelected"),
      QStringLiteral("StateChanged"),
      QStringLiteral("ChildrenChanged"),
      QStringLiteral("VisibleDataChanged"),
      QStringLiteral("SelectionChanged"),
      QStringLiteral("ModelChanged"),
      QStringLiteral("ActiveDescendantChanged"),
      QStringLiteral("Announcement"),
      QStringLiteral("AttributesChanged"),
      QStringLiteral("RowInserted"),
      QStringLiteral("RowReordered"),
      QStringLiteral("RowDeleted"),
      QStringLiteral("ColumnInserted"),
      QStringLiteral("ColumnReordered"),
      QStringLiteral("ColumnDeleted"),
      QStringLiteral("TextBoundsChanged"),
      QStringLiteral("TextSelectionChanged"),
      QStringLiteral("TextChanged"),
      QStringLiteral("TextAttributesChanged"),
      QStringLiteral("TextCaretMoved")}},
    {"Window",
     {QStringLiteral("Minimize"), QStringLiteral("Maximize"), QStringLiteral("Restore"),
      QStringLiteral("Close"), QStringLiteral("Create"), QStringLiteral("Reparent"),
      QStringLiteral("Destroy"), QStringLiteral("Activate"), QStringLiteral("Deactivate"),
      QStringLiteral("Raise"), QStringLiteral("Lower"), QStringLiteral("Move"), QStringLiteral("Resize"),
      QStringLiteral("Shade"), QStringLiteral("Restyle")}},
    {"Focus", {QStringLiteral("Focus")}},
};

// An array of (bus name, path) structures: objects.
QList<Object> objectsIn(const QVariant& value) {
    // QtDBus hands over an array of structures undecoded, as a QDBusArgument, so a value of any
    // other type is taken as no objects. The reads have to follow the wire layout exactly: array,
    // structure, string, object path.
    QList<Object> objects;
    if (value.metaType() != QMetaType::fromType<QDBusArgument>()) {
        return objects;
    }
    const auto argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        Object object;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> object.service >> path;
        argument.endStructure();
        object.path = path.path();
        objects.append(object);
    }
    argument.endArray();
    return objects;
}

// The first item of the list (made again at each turn of the wait) that the test accepts, once there
// is one.
template <class Item>
std::optional<Item> firstAccepted(const std::function<QList<Item>()>& items,
                                  const std::function<bool(const Item&)>& accepts, const std::string& what) {
    // Stays empty unless an item is accepted, and holds a copy, since the list it came from is
    // gone after that turn. Where making the list or testing an item calls the bus, each turn
    // costs those calls again.
    std::optional<Item> found;
    const bool there = TestSupport::waitUntil(
        [&] {
            for (const Item& item : items()) {
                if (accepts(item)) {
                    found = item;
                    return true;
                }
            }
            return false;
        },
        what);
    return there ? found : std::nullopt;
}

// A value as the bus handed it: a variant's content unwrapped.
QVariant unwrapped(const QVariant& value) {
    // Property values and event data arrive wrapped in a D-Bus variant. One layer is taken off; a
    // value that is not wrapped passes through as it is.
    return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
}

} // namespace

// The connection is closed before the launcher is stopped, while the bus is still there. The
// launcher is first asked to end and is killed only if it outlasts the wait, so the destructor can
// take up to two such waits.
Bus::~Bus() {
    if (!m_connectionName.isEmpty()) {
        QDBusConnection::disconnectFromBus(m_connectionName);
    }
    if (m_launcher.state() != QProcess::NotRunning) {
        m_launcher.terminate(); // it ends the bus it started
        if (!m_launcher.waitForFinished(TestSupport::patienceMilliseconds)) {
            m_launcher.kill();
            m_launcher.waitForFinished(TestSupport::patienceMilliseconds);
        }
    }
}

// Returns true only once the connection to the new bus is open. The launcher gets the caller's
// environment with three entries replaced, which keeps it on the given session bus and display and
// puts its runtime files in this object's own folder.
bool Bus::start(const QString& sessionBus, const QString& display) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), sessionBus);
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    m_launcher.setProcessEnvironment(environment);
    // What it and the bus it starts say (each service started, the display going at the end) is noise
    // in a test's output.
    m_launcher.setStandardOutputFile(QProcess::nullDevice());
    m_launcher.setStandardErrorFile(QProcess::nullDevice());
    m_launcher.start(kLauncher, {QStringLiteral("--launch-immediately")});
    if (!m_launcher.waitForStarted(TestSupport::patienceMilliseconds)) {
        return false;
    }
    // The launcher names the bus on the session bus once it has started it.
    const QString sessionName = QStringLiteral("atspi-session-") + QUuid::createUuid().toString(QUuid::Id128);
    QDBusConnection session = QDBusConnection::connectToBus(sessionBus, sessionName);
    // The name may not be on the session bus yet, so an error reply just leads to another turn.
    const bool named = TestSupport::waitUntil(
        [&session, this] {
            // A launcher that has ended will never name a bus, so the wait stops early. This too
            // makes the wait return true, which is why the address is checked separately
            // afterwards.
            if (m_launcher.state() == QProcess::NotRunning) {
                return true;
            }
            const QDBusMessage reply =
                session.call(QDBusMessage::createMethodCall(
                                 QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                 QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
                             QDBus::Block, TestSupport::patienceMilliseconds);
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                m_address = reply.arguments().constFirst().toString();
            }
            return !m_address.isEmpty();
        },
        "the accessibility bus to be named");
    QDBusConnection::disconnectFromBus(sessionName);
    if (!named || m_address.isEmpty()) {
        return false;
    }
    // QtDBus keeps connections by name and returns the existing one for a name already in use. The
    // random part keeps two Bus objects in one process from sharing a connection.
    m_connectionName = QStringLiteral("atspi-") + QUuid::createUuid().toString(QUuid::Id128);
    return QDBusConnection::connectToBus(m_address, m_connectionName).isConnected();
}

// Looks the connection up by name; before start() has opened it, the result is a connection that
// is not connected.
QDBusConnection Bus::connection() const {
    return QDBusConnection(m_connectionName);
}

// Holds these three entries only, not the test's own environment, so the caller has to add
// whatever else the program needs. The last entry makes Qt turn its accessibility support on
// without waiting for the desktop to report a screen reader.
QProcessEnvironment Bus::joiningEnvironment(const QString& display) {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    return environment;
}

Client::Client(const Bus& bus)
    : m_connection(bus.connection()) {}

// Gives an invalid message when the wait runs out and an error message when the call fails, so
// callers must check the type before using the arguments.
QDBusMessage Client::answerTo(const QDBusMessage& message) const {
    // The event loop runs meanwhile: the program may be waiting on the test (for the display's
    // selection it asks for) before it answers.
    QDBusPendingCall pending = m_connection.asyncCall(message, TestSupport::patienceMilliseconds);
    if (!TestSupport::waitUntil([&pending] { return pending.isFinished(); },
                                "an answer on the accessibility bus to " + message.member().toStdString())) {
        return {};
    }
    return pending.reply();
}

// An empty list can mean an error, no answer in time or a method that returns nothing; callers
// that need a value check for it before taking the first argument.
QVariantList Client::call(const Object& object, const QString& interface, const QString& method,
                          const QVariantList& arguments) const {
    QDBusMessage message = QDBusMessage::createMethodCall(object.service, object.path, interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = answerTo(message);
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments() : QVariantList();
}

// Failure gives an invalid QVariant, which the callers' conversions turn into an empty string or
// 0.
QVariant Client::property(const Object& object, const QString& interface, const QString& name) const {
    const QVariantList reply = call(object, QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("Get"), {interface, name});
    return reply.isEmpty() ? QVariant() : unwrapped(reply.constFirst());
}

// The registry's root object has the applications on the bus as its children.
QList<Object> Client::applications() const {
    return children({kRegistry, QStringLiteral("/org/a11y/atspi/accessible/root")});
}

// The name must match exactly. A program can be listed before it answers with its name; it is then
// asked again on the next turn.
std::optional<Object> Client::waitForApplication(const QString& name) {
    return firstAccepted<Object>([this] { return applications(); },
                                 [&](const Object& application) { return this->name(application) == name; },
                                 "the application " + name.toStdString() + " to join the accessibility bus");
}

QString Client::name(const Object& object) const {
    return property(object, kAccessible, QStringLiteral("Name")).toString();
}

QString Client::description(const Object& object) const {
    return property(object, kAccessible, QStringLiteral("Description")).toString();
}

QString Client::roleName(const Object& object) const {
    const QVariantList reply = call(object, kAccessible, QStringLiteral("GetRoleName"));
    return reply.isEmpty() ? QString() : reply.constFirst().toString();
}

QStringList Client::interfaces(const Object& object) const {
    const QVariantList reply = call(object, kAccessible, QStringLiteral("GetInterfaces"));
    return reply.isEmpty() ? QStringList() : reply.constFirst().toStringList();
}

bool Client::hasState(const Object& object, State state) const {
    const QVariantList reply = call(object, kAccessible, QStringLiteral("GetState"));
    if (reply.isEmpty()) {
        return false;
    }
    // The states come as a bit set in 32-bit words, lowest first, so the State values must be
    // AT-SPI's own state numbers. State 37, for example, is bit 5 of word 1 (37 / 32 = 1, 37 % 32
    // = 5). A reply too short to hold the word counts as the state not being set.
    const auto words = qdbus_cast<QList<uint>>(reply.constFirst());
    const int bit = int(state);
    return bit / 32 < words.size() && (words.at(bit / 32) & (1u << (bit % 32))) != 0;
}

QList<Object> Client::children(const Object& object) const {
    const QVariantList reply = call(object, kAccessible, QStringLiteral("GetChildren"));
    return reply.isEmpty() ? QList<Object>() : objectsIn(reply.constFirst());
}

// Lists the objects below the root in reading order, parents before their children. With children
// A and B, and A1 under A, the queue goes [A, B], [A1, B], [B], giving A, A1, B. The order comes
// from putting an object's children in front of what is still waiting.
QList<Object> Client::descendants(const Object& root, Walk walk) const {
    QList<Object> found;
    QSet<QString> seen;
    QList<Object> toVisit = children(root);
    while (!toVisit.isEmpty()) {
        // A path is unique only within one program, so the key joins it to the bus name. The check
        // also ends the walk if objects list each other in a circle. With ShownOnly, an object
        // that is not showing is dropped without asking for its children, so nothing is reached
        // through it.
        const Object next = toVisit.takeFirst();
        // An object listed twice is walked once.
        if (seen.contains(next.service + next.path) ||
            (walk == Walk::ShownOnly && !hasState(next, State::Showing))) {
            continue;
        }
        seen.insert(next.service + next.path);
        found.append(next);
        toVisit = children(next) + toVisit;
    }
    return found;
}

// The tree is walked afresh at each turn, so objects that appear during the wait are found; a
// narrower root means fewer bus calls.
std::optional<Object> Client::waitForObject(const Object& root,
                                            const std::function<bool(const Object&)>& accepts, Walk walk) {
    return firstAccepted<Object>([&] { return descendants(root, walk); }, accepts,
                                 "an object the test accepts on the accessibility bus");
}

QString Client::text(const Object& object) const {
    // An end offset of -1 stands for the end of the text.
    const QVariantList reply = call(object, kText, QStringLiteral("GetText"), {0, -1});
    return reply.isEmpty() ? QString() : reply.constFirst().toString();
}

int Client::characterCount(const Object& object) const {
    return property(object, kText, QStringLiteral("CharacterCount")).toInt();
}

// The three text-by-boundary methods share this shape: an offset and a boundary go in; the text,
// its start and its end come back, in the order of Piece's fields. The boundary is sent unsigned
// because the method's signature has an unsigned integer there. A failed call gives a default
// Piece.
Piece Client::piece(const Object& object, const char* method, int offset, Boundary boundary) const {
    const QVariantList reply = call(object, kText, QString::fromLatin1(method), {offset, uint(boundary)});
    if (reply.size() < 3) {
        return {};
    }
    return {reply.at(0).toString(), reply.at(1).toInt(), reply.at(2).toInt()};
}

Piece Client::textAfterOffset(const Object& object, int offset, Boundary boundary) const {
    return piece(object, "GetTextAfterOffset", offset, boundary);
}

Piece Client::textAtOffset(const Object& object, int offset, Boundary boundary) const {
    return piece(object, "GetTextAtOffset", offset, boundary);
}

Piece Client::textBeforeOffset(const Object& object, int offset, Boundary boundary) const {
    return piece(object, "GetTextBeforeOffset", offset, boundary);
}

bool Client::setTextContents(const Object& object, const QString& text) const {
    const QVariantList reply = call(object, QStringLiteral("org.a11y.atspi.EditableText"),
                                    QStringLiteral("SetTextContents"), {text});
    return !reply.isEmpty() && reply.constFirst().toBool();
}

// The names keep the order of the program's list, because doAction() uses a name's position as the
// action's index.
QStringList Client::actionNames(const Object& object) const {
    QStringList names;
    const QVariantList reply =
        call(object, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("GetActions"));
    if (reply.isEmpty() || reply.constFirst().metaType() != QMetaType::fromType<QDBusArgument>()) {
        return names;
    }
    // (name, description, key binding) for each action.
    const auto argument = reply.constFirst().value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        QString name;
        QString description;
        QString keyBinding;
        argument.beginStructure();
        // All three strings are read, though only the name is kept, so that the reads match the
        // structure.
        argument >> name >> description >> keyBinding;
        argument.endStructure();
        names.append(name);
    }
    argument.endArray();
    return names;
}

// The bus takes an action by index, not by name, so the name is looked up first, at the cost of a
// second call. If two actions share a name, the first is done. False means the action is not
// offered, the call failed or the program itself answered false.
bool Client::doAction(const Object& object, const QString& name) const {
    const qsizetype index = actionNames(object).indexOf(name);
    if (index < 0) {
        return false;
    }
    const QVariantList reply =
        call(object, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"), {int(index)});
    return !reply.isEmpty() && reply.constFirst().toBool();
}

bool Client::grabFocus(const Object& object) const {
    const QVariantList reply =
        call(object, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GrabFocus"));
    return !reply.isEmpty() && reply.constFirst().toBool();
}

// Connects to every signal in the table whatever kinds are asked for; the kinds only tell the
// registry which events this client wants. Connecting comes first, so that an event sent as soon
// as the registry knows of the interest is not missed.
void Client::listen(const QStringList& kinds) {
    for (const auto& signal : kEventSignals) {
        const QString interface = QStringLiteral("org.a11y.atspi.Event.") + QLatin1String(signal.kind);
        for (const QString& member : signal.members) {
            // The empty service and path match any sender and any object.
            m_connection.connect(QString(), QString(), interface, member, this, SLOT(record(QDBusMessage)));
        }
    }
    for (const QString& kind : kinds) {
        call({kRegistry, QStringLiteral("/org/a11y/atspi/registry")}, kRegistry,
             QStringLiteral("RegisterEvent"), {kind});
    }
}

// Runs when the event loop delivers a signal, so events gather in order of arrival during any wait
// that runs it. The interface "org.a11y.atspi.Event.Object" gives the kind "Object". A signal with
// fewer than four arguments is still recorded, with its details left at their defaults.
void Client::record(const QDBusMessage& signal) {
    Event event;
    event.kind = signal.interface().section(QLatin1Char('.'), -1);
    event.member = signal.member();
    // The sender's bus name and the path together form an Object that can be passed straight back
    // to the other calls.
    event.source = {signal.service(), signal.path()};
    const QVariantList arguments = signal.arguments();
    if (arguments.size() >= 4) {
        event.detail = arguments.at(0).toString();
        event.detail1 = arguments.at(1).toInt();
        event.detail2 = arguments.at(2).toInt();
        event.data = unwrapped(arguments.at(3));
    }
    m_events.append(event);
}

// Searches from the oldest event recorded, including those that came before this call, and removes
// nothing. Waiting twice with the same test therefore gives the same event, so a test after a
// later one has to accept something that tells it apart.
std::optional<Event> Client::waitForEvent(const std::function<bool(const Event&)>& accepts) {
    return firstAccepted<Event>([this] { return m_events; }, accepts,
                                "an event the test accepts on the accessibility bus");
}

} // namespace Atspi
