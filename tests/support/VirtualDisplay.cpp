/*
 * Runs an Xvfb server as a child process and acts as a plain xcb client of it, so that a test can
 * own and read selections, move the keyboard focus and type keys. start() has to succeed before
 * the calls that talk to the server, as it sets up the connection and the window they use. Events
 * arrive at readEvents() from the socket's notifier while the event loop runs, and from direct
 * calls after requests that waited for a reply. There it serves other clients from the offers
 * ownSelection() stored, and notes the answer selectionText() is waiting for.
 */
#include "VirtualDisplay.h"

#include "TestSupport.h"

#include <QSocketNotifier>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

// What a reply of the server is freed with.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
// xcb hands out replies, errors and events as malloc'ed memory the caller frees. A request that
// failed gives null, which the pointer holds without calling the deleter, so callers test it for
// failure.
template <class Reply> using ReplyOf = std::unique_ptr<Reply, FreeReply>;

} // namespace

VirtualDisplay::VirtualDisplay() = default;

// The notifier goes first, as it watches the descriptor that disconnecting closes. The server is
// asked to end before it is killed, and each wait has the suite's patience.
VirtualDisplay::~VirtualDisplay() {
    m_events.reset();
    if (m_connection) {
        xcb_disconnect(m_connection);
    }
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(TestSupport::patienceMilliseconds)) {
            m_server.kill();
            m_server.waitForFinished(TestSupport::patienceMilliseconds);
        }
    }
}

bool VirtualDisplay::start() {
    // The server writes the number it chose once it takes connections.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    // The display number arrives on standard output (-displayfd 1), so the server's messages are
    // kept out of it.
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1280x800x24")});
    if (!m_server.waitForStarted(TestSupport::patienceMilliseconds)) {
        return false;
    }
    QByteArray number;
    // The number may come in pieces, so the output is gathered until its line end. The server's
    // exit ends the wait too: one that could not start fails at once instead of using up the
    // patience.
    if (!TestSupport::waitUntil(
            [this, &number] {
                number += m_server.readAllStandardOutput();
                return number.contains('\n') || m_server.state() == QProcess::NotRunning;
            },
            "the virtual display to take connections")) {
        return false;
    }
    if (!number.contains('\n')) {
        return false;
    }
    // An output of "99\n" becomes ":99".
    m_name = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    m_connection = xcb_connect(m_name.toLatin1().constData(), nullptr);
    // xcb_connect returns an object even when it fails; it stays in m_connection, so that the
    // destructor disconnects it.
    if (xcb_connection_has_error(m_connection)) {
        return false;
    }
    // Requests up to the server's largest (BIG-REQUESTS), so that a megabyte offered goes in one.
    xcb_get_maximum_request_length(m_connection);
    // A window of the test's own, unmapped: it owns the test's selections and receives the answers.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_window = xcb_generate_id(m_connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &events);
    xcb_flush(m_connection);
    // From here on other clients' requests are answered whenever the event loop runs, with no call
    // from the test.
    m_events =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    connect(m_events.get(), &QSocketNotifier::activated, this, [this] { readEvents(); });
    return true;
}

// Creates the atom when the server does not know the name yet. Each call is a round trip that may
// leave events in the connection's queue; it does not handle them itself.
quint32 VirtualDisplay::atom(const char* name) {
    ReplyOf<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : quint32(XCB_ATOM_NONE);
}

// The owner is asked to write its text into a property of the test's window and then to send a
// notice. This also works while the test owns the selection: readEvents() then answers the request
// from within the wait.
std::optional<QString> VirtualDisplay::selectionText(const char* selection) {
    const quint32 property = atom("TARVO_TEST_SELECTION");
    // Cleared before the request goes out, or the answer to an earlier one would end the wait.
    m_answered = false;
    xcb_convert_selection(m_connection, m_window, atom(selection), atom("UTF8_STRING"), property,
                          XCB_CURRENT_TIME);
    xcb_flush(m_connection);
    if (!TestSupport::waitUntil(
            [this] {
                readEvents();
                return m_answered;
            },
            std::string("the owner of ") + selection + " to answer")) {
        return std::nullopt;
    }
    // The owner refused the format, or there is no owner, in which case the server itself sends
    // this answer.
    if (m_answerProperty == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    // The 1 deletes the property once it is read to its end, leaving nothing for the next call.
    // The length counts units of four bytes, so 1 << 24 allows 64 MiB.
    ReplyOf<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 1, m_window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 24),
        nullptr));
    readEvents();
    if (!reply || reply->type == atom("INCR")) {
        return std::nullopt; // no test reads a selection that large
    }
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

bool VirtualDisplay::ownSelection(const char* selection, const QList<Format>& formats) {
    const quint32 selectionAtom = atom(selection);
    for (auto owned = m_owned.begin(); owned != m_owned.end(); ++owned) {
        if (owned->first == selectionAtom) {
            m_owned.erase(owned);
            break;
        }
    }
    // Stored before the server is asked, so that a request arriving right after finds the formats.
    // Taking a selection the window already owns brings no clear event, so the new entry is not
    // dropped by the old one's loss.
    m_owned.append({selectionAtom, formats});
    xcb_set_selection_owner(m_connection, m_window, selectionAtom, XCB_CURRENT_TIME);
    // Taking a selection has no reply of its own; asking for the owner tells whether it worked.
    ReplyOf<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, selectionAtom), nullptr));
    readEvents();
    return owner && owner->owner == m_window;
}

// Looks at the root's direct children alone, which is where programs' windows are when no window
// manager puts them into frames.
bool VirtualDisplay::focusWindow(const QString& title) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    ReplyOf<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, screen->root), nullptr));
    if (!tree) {
        return false;
    }
    const xcb_window_t* windows = xcb_query_tree_children(tree.get());
    QList<xcb_window_t> titled;
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        ReplyOf<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, windows[i]), nullptr));
        ReplyOf<xcb_get_property_reply_t> name(xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, windows[i], atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 1024),
            nullptr));
        // A window may go between the listing and these queries, which then give null and skip it.
        // One that is not viewable cannot take the focus. The title is read up to 4096 bytes (1024
        // units of four), so a longer one does not match.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !name ||
            QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name.get())),
                              xcb_get_property_value_length(name.get())) != title) {
            continue;
        }
        titled.append(windows[i]);
    }
    if (titled.size() != 1) {
        return false;
    }
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, titled.constFirst(), XCB_CURRENT_TIME);
    xcb_flush(m_connection);
    readEvents();
    return true;
}

// The mapping is a flat table with perKey symbols for each key, the first being the one without a
// modifier. With a lowest keycode of 8 and 7 symbols a key, a match at index 329 is key 47, so
// keycode 55. A symbol found only in a later column gives 0: type the key's first symbol with the
// modifier instead.
quint8 VirtualDisplay::keyOf(quint32 keySymbol) {
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    // Keycodes run from 8 to 255 at most, so the count fits the eight bits the request has for it,
    // and 0 is free to mean no key.
    const int keys = setup->max_keycode - setup->min_keycode + 1;
    ReplyOf<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, uint8_t(keys)), nullptr));
    if (!mapping) {
        return 0;
    }
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perKey = mapping->keysyms_per_keycode;
    for (int key = 0; key < keys; ++key) {
        if (perKey > 0 && symbols[key * perKey] == keySymbol) {
            return quint8(setup->min_keycode + key);
        }
    }
    return 0;
}

bool VirtualDisplay::fakeKey(quint32 keySymbol, bool press) {
    const quint8 key = keyOf(keySymbol);
    if (key == 0) {
        return false;
    }
    // The checked form makes xcb_request_check wait for the server's verdict, null meaning
    // success, so successive keys are taken in order. The current time, 0, means no delay here.
    const xcb_void_cookie_t faked = xcb_test_fake_input_checked(
        m_connection, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    ReplyOf<xcb_generic_error_t> error(xcb_request_check(m_connection, faked));
    readEvents();
    return !error;
}

bool VirtualDisplay::pressKey(quint32 keySymbol) {
    return fakeKey(keySymbol, true);
}

bool VirtualDisplay::releaseKey(quint32 keySymbol) {
    return fakeKey(keySymbol, false);
}

bool VirtualDisplay::typeKey(quint32 keySymbol, const QList<quint32>& modifierSymbols) {
    bool typed = true;
    for (quint32 modifier : modifierSymbols) {
        // The call stands before "&& typed" so that it runs even after an earlier failure; the
        // releases below do the same, so that no modifier stays held down.
        typed = pressKey(modifier) && typed;
    }
    typed = pressKey(keySymbol) && releaseKey(keySymbol) && typed;
    // Released in reverse: Control then Shift pressed gives Shift then Control released.
    for (auto modifier = modifierSymbols.crbegin(); modifier != modifierSymbols.crend(); ++modifier) {
        typed = releaseKey(*modifier) && typed;
    }
    return typed;
}

void VirtualDisplay::readEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        const ReplyOf<xcb_generic_event_t> freed(event);
        // The top bit marks an event another client sent, as a selection's answer is: 159 is 31, a
        // selection notice, with that bit set.
        switch (event->response_type & 0x7f) {
        case XCB_SELECTION_NOTIFY: {
            const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
            m_answered = true;
            m_answerProperty = notify->property;
            break;
        }
        case XCB_SELECTION_CLEAR: {
            const auto* clear = reinterpret_cast<xcb_selection_clear_event_t*>(event);
            for (auto owned = m_owned.begin(); owned != m_owned.end(); ++owned) {
                if (owned->first == clear->selection) {
                    m_owned.erase(owned);
                    break;
                }
            }
            break;
        }
        case XCB_SELECTION_REQUEST: {
            const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
            xcb_selection_notify_event_t answer{};
            answer.response_type = XCB_SELECTION_NOTIFY;
            answer.time = request->time;
            answer.requestor = request->requestor;
            answer.selection = request->selection;
            answer.target = request->target;
            answer.property = XCB_ATOM_NONE; // refused, unless offered below
            // Older clients name no property; the convention is then to use the target's atom as
            // the property.
            const quint32 property = request->property == XCB_ATOM_NONE ? request->target : request->property;
            // atom() waits for replies in here but handles no events, so m_owned does not change
            // during the iteration. Events it leaves queued are taken by the outer loop.
            for (const auto& [selectionAtom, formats] : std::as_const(m_owned)) {
                if (selectionAtom != request->selection) {
                    continue;
                }
                if (request->target == atom("TARGETS")) {
                    // The formats first, in their order, so that the first format a program reads
                    // in the list is the first one offered.
                    QList<quint32> targets;
                    for (const Format& format : formats) {
                        targets.append(atom(format.first.constData()));
                    }
                    targets.append(atom("TARGETS"));
                    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request->requestor, property,
                                        XCB_ATOM_ATOM, 32, uint32_t(targets.size()), targets.constData());
                    answer.property = property;
                    break;
                }
                for (const Format& format : formats) {
                    if (atom(format.first.constData()) == request->target) {
                        // The data is written before the notice is sent, as the requestor reads
                        // the property once notified.
                        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request->requestor, property,
                                            request->target, 8, uint32_t(format.second.size()),
                                            format.second.constData());
                        answer.property = property;
                        ++m_handedOut;
                        break;
                    }
                }
            }
            // Sent for a refusal too, as the requestor would otherwise go on waiting.
            xcb_send_event(m_connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&answer));
            xcb_flush(m_connection);
            break;
        }
        default:
            break;
        }
    }
}
