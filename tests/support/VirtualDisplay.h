#pragma once

// An X display of a test's own (Xvfb, on a display number the server picks), for the tests that need
// what only a real display has: a program on Qt's xcb platform (whose accessibility bridge joins the
// accessibility bus, AtspiBus.h), keys typed through the display, and the X selections that any other
// program on the desktop reads (PRIMARY, what is selected; CLIPBOARD, what is copied). The test itself
// stays offscreen: it reads and owns the selections as another X client would, its replies to the
// program's requests made while its event loop runs (TestSupport::waitUntil), and types keys through
// X's test extension. A test program that uses it compiles VirtualDisplay.cpp and links xcb and its
// test extension (PkgConfig::XCB_TEST).

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

class QSocketNotifier;
struct xcb_connection_t;

class VirtualDisplay : public QObject {
    Q_OBJECT
public:
    // A format offered for a selection: its target name ("UTF8_STRING", "text/plain", "text/markdown")
    // and its bytes.
    using Format = std::pair<QByteArray, QByteArray>;

    VirtualDisplay();
    ~VirtualDisplay() override;
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Starts the server and connects to it; false when either failed.
    [[nodiscard]] bool start();
    // ":N", for DISPLAY.
    const QString& name() const { return m_name; }

    // The text the selection ("PRIMARY", "CLIPBOARD") holds now, as its owner gives it as UTF-8 text;
    // none when nobody owns it or its owner gives no text. Waits for the owner's answer.
    std::optional<QString> selectionText(const char* selection);
    // Takes the selection, offering the formats in this order (the list of targets a program asks for
    // first names them so, and itself last), until another client takes it.
    [[nodiscard]] bool ownSelection(const char* selection, const QList<Format>& formats);
    // The data of a format the test's selection handed to another client, the list of targets
    // excluded, so far.
    int formatsHandedOut() {
        readEvents();
        return m_handedOut;
    }

    // Gives the keyboard's focus to the window on show of that title, as a window manager does when a
    // user picks it (the display has no window manager: keys typed through it go to the window that
    // has its focus, which a program's own request for it does not always get); false when no such
    // window is on show, or several are (a splash screen of the same title still up), so that the
    // focus never goes to a window about to go.
    [[nodiscard]] bool focusWindow(const QString& title);

    // Keys typed through the display (X's test extension), as a keyboard types them, to the window that
    // has the display's focus, named by their X key symbols (XK_v is 0x76, XK_Control_L 0xffe3): the key
    // pressed and released with the modifiers' keys held down around it; or a key pressed (held down, it
    // repeats as the display repeats keys) or released alone. False for a symbol the display's keyboard
    // has no key for.
    [[nodiscard]] bool typeKey(quint32 keySymbol, const QList<quint32>& modifierSymbols = {});
    [[nodiscard]] bool pressKey(quint32 keySymbol);
    [[nodiscard]] bool releaseKey(quint32 keySymbol);

private:
    quint32 atom(const char* name);
    // The key that types the symbol (without a modifier), 0 when none does.
    quint8 keyOf(quint32 keySymbol);
    bool fakeKey(quint32 keySymbol, bool press);
    // Handles what the server sent: requests for the selection the test owns, and the answer to a
    // request of the test's. Each call that waits for a reply of the server reads the events that came
    // before the reply into the connection's queue, where the socket's notifier no longer sees them:
    // every such call ends by handling them, so that no program waits on the test for its selection.
    void readEvents();

    QProcess m_server;
    QString m_name;
    xcb_connection_t* m_connection = nullptr;
    quint32 m_window = 0;
    std::unique_ptr<QSocketNotifier> m_events;
    // What the test offers, per selection atom.
    QList<std::pair<quint32, QList<Format>>> m_owned;
    int m_handedOut = 0;
    // The answer to the test's own request: whether it came, and the property it is in (0: none).
    bool m_answered = false;
    quint32 m_answerProperty = 0;
};
