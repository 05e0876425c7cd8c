#include "HeldKeys.h"

#include "ApplicationEventFilter.h"
#include "KeyboardActivation.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QSet>
#include <xcb/xcb.h>
// A member of one of its structures is named explicit, a word of C++.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace {

// A key as the system names it (its scan code) when it does, else as the toolkit does.
quint64 keyIdentity(quint32 scanCode, int key) {
    return scanCode != 0 ? (quint64(1) << 32) | scanCode : quint64(quint32(key));
}

class RepeatMarker : public QObject, public QAbstractNativeEventFilter {
public:
    explicit RepeatMarker(QObject* parent)
        : QObject(parent) {
        if (auto* application = qobject_cast<QApplication*>(parent)) {
            connect(application, &QApplication::focusChanged, this, &RepeatMarker::focusMoved);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ApplicationDeactivate) {
            // A key down now may be released in another program's window, unseen here, or held on
            // until the program has the keyboard again, when its repeats still press nothing. On X11
            // the keyboard tells which when a window of the program has it again (keyboardCameBack);
            // elsewhere the key's next press does: marked as a repeat, the key was held on.
            if (!m_x11) {
                for (auto down = m_down.cbegin(); down != m_down.cend(); ++down) {
                    m_heldElsewhere.insert(down.key());
                }
            }
            return false;
        }
        // Each key the program receives comes to a window first, once.
        if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) ||
            !watched->isWindowType()) {
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        const quint64 id = keyIdentity(key->nativeScanCode(), key->key());
        if (event->type() == QEvent::KeyRelease) {
            if (!key->isAutoRepeat()) {
                released(id, key->timestamp());
            } else {
                m_releasedAt.insert(id, key->timestamp());
            }
            // Spent until a press of its own: the release that ends the hold goes nowhere either,
            // and so does one the keyboard pairs with a repeat.
            return swallowedIfSpent(id, key);
        }
        // A key that is down in another window may have been released where the toolkit dropped the
        // release, unless every release is seen.
        if (m_heldElsewhere.remove(id) && !key->isAutoRepeat()) {
            // Down while the program did not have the keyboard, and its next press is not marked as a
            // repeat: the key was released elsewhere, and this is a press of its own.
            released(id, 0);
        }
        const auto down = m_down.constFind(id);
        const bool held = down != m_down.cend() && (m_seesEveryRelease || *down == watched);
        const bool repeat = key->isAutoRepeat() || held ||
                            (key->timestamp() != 0 && m_releasedAt.value(id, 0) == key->timestamp());
        if (!repeat || down == m_down.cend()) {
            m_down.insert(id, watched); // where the key went down; its repeats do not move it
        }
        if (!repeat) {
            m_spent.remove(id);
            if (KeyboardActivation::presses(key)) {
                m_choosing.insert(id);
            } else {
                m_choosing.remove(id);
            }
        } else if (swallowedIfSpent(id, key)) {
            return true;
        }
        if (!repeat || key->isAutoRepeat()) {
            return false;
        }
        // The same press, marked as the repeat it is, in its place.
        QKeyEvent marked(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                         key->nativeVirtualKey(), key->nativeModifiers(), key->text(), true, key->count(),
                         key->device());
        marked.setTimestamp(key->timestamp());
        QCoreApplication::sendEvent(watched, &marked);
        key->setAccepted(marked.isAccepted());
        return true;
    }

    // The X11 session's keys as they come, before the toolkit drops those of a window a modal window
    // holds back: the release of the key that opened a sheet reaches the window under the sheet, and
    // without it the key would stay down and its next press count as a repeat.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override {
        Q_UNUSED(result);
        if (eventType != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_KEY_RELEASE: {
            const auto* release = reinterpret_cast<const xcb_key_release_event_t*>(event);
            released(keyIdentity(release->detail, 0), release->time);
            break;
        }
        case XCB_FOCUS_IN:
            keyboardCameBack();
            break;
        default:
            break;
        }
        return false;
    }

    // Every release of the X11 session's connection reaches nativeEventFilter.
    void seeEveryRelease(xcb_connection_t* connection) {
        m_x11 = connection;
        m_seesEveryRelease = true;
    }

private:
    // The keyboard's focus moved while a key that chooses was down: most likely that key's press
    // chose (a row, a tile, a button that opens a screen or a sheet), and what took the focus is
    // not what the key was aimed at. Its repeats and its release are spent: they reach no control
    // (a field would take the repeats as typed text) until the key is pressed again.
    void focusMoved() {
        for (auto down = m_down.cbegin(); down != m_down.cend(); ++down) {
            if (m_choosing.contains(down.key())) {
                m_spent.insert(down.key());
            }
        }
    }

    bool swallowedIfSpent(quint64 id, QKeyEvent* key) {
        if (!m_spent.contains(id)) {
            return false;
        }
        key->accept();
        return true;
    }

    void released(quint64 id, quint64 timestamp) {
        m_down.remove(id);
        m_releasedAt.insert(id, timestamp);
    }

    // A window of the program has the X11 keyboard again (after another program's window, or the
    // window manager, had it a while, maybe only for a moment): a key released meanwhile was
    // released there, and the keyboard tells which keys are still down. Those are held on: their
    // repeats, which the server does not mark, press nothing, and a key that was spent stays spent.
    void keyboardCameBack() {
        if (m_down.isEmpty()) {
            return;
        }
        xcb_query_keymap_reply_t* keyboard = xcb_query_keymap_reply(m_x11, xcb_query_keymap(m_x11), nullptr);
        const QList<quint64> down = m_down.keys();
        for (const quint64 id : down) {
            // A key the system named has its code in the low half (keyIdentity).
            const bool named = (id >> 32) != 0;
            const quint32 code = quint32(id);
            const bool stillDown =
                keyboard && named && code < 256 && (keyboard->keys[code / 8] & (1u << (code % 8))) != 0;
            if (!stillDown) {
                released(id, 0);
            }
        }
        free(keyboard);
    }

    // The keys down, each with the window its press came to (compared, never used).
    QHash<quint64, const QObject*> m_down;
    QHash<quint64, quint64> m_releasedAt;
    // The keys down that choose (KeyboardActivation), and those of them a move of the focus spent.
    QSet<quint64> m_choosing;
    QSet<quint64> m_spent;
    // Off X11: the keys down when the program lost the keyboard, until their next press.
    QSet<quint64> m_heldElsewhere;
    bool m_seesEveryRelease = false;
    xcb_connection_t* m_x11 = nullptr; // the X11 session's connection, when every release is seen
};

// On X11 the server sends a held key's repeats as pairs of a release and a press unless asked not
// to, and the releases reach the program's controls; where a screen reader's bridge passes each
// key on later, it passes them on without their time stamps, so that a pair is no longer told from
// two presses of the user's. Asked, the server sends presses only, and a press of a key that is
// down is a repeat however the key comes. (The toolkit has made the connection's keyboard
// extension ready; the answer is not waited for.) Answers the session's connection; none off X11.
xcb_connection_t* askForPressesOnly() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    const xcb_query_extension_reply_t* xkb =
        connection ? xcb_get_extension_data(connection, &xcb_xkb_id) : nullptr;
    if (!xkb || !xkb->present) {
        return nullptr;
    }
    const xcb_xkb_per_client_flags_cookie_t asking = xcb_xkb_per_client_flags(
        connection, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
        XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0);
    xcb_discard_reply(connection, asking.sequence);
    xcb_flush(connection);
    return connection;
}

} // namespace

namespace HeldKeys {

void install() {
    RepeatMarker* marker = installApplicationEventFilterOnce<RepeatMarker>();
    static bool asked = false;
    if (marker && !asked) {
        asked = true;
        if (xcb_connection_t* x11 = askForPressesOnly()) {
            QCoreApplication::instance()->installNativeEventFilter(marker);
            marker->seeEveryRelease(x11);
        }
    }
}

} // namespace HeldKeys
