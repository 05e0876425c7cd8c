#pragma once

// An X display of a test's own (Xvfb, on a display number the server picks), for the tests that need
// what only a real display has: a program on Qt's xcb platform (whose accessibility bridge joins the
// accessibility bus, AtspiBus.h), keys typed through the display, and the X selections that any other
// program on the desktop reads (PRIMARY, what is selected; CLIPBOARD, what is copied). The test itself
// stays offscreen: it reads and owns the selections as another X client would, its replies to the
// program's requests made while its event loop runs (TestSupport::waitUntil). A test program that uses
// it compiles VirtualDisplay.cpp and links xcb (PkgConfig::XCB).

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
    // first names them so), until another client takes it.
    [[nodiscard]] bool ownSelection(const char* selection, const QList<Format>& formats);
    // The data of a format the test's selection handed to another client, the list of targets
    // excluded, so far.
    int formatsHandedOut() const { return m_handedOut; }

private:
    quint32 atom(const char* name);
    // Handles what the server sent: requests for the selection the test owns, and the answer to a
    // request of the test's.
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
