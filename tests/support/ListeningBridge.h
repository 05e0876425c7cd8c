#pragma once

// Assistive technology listening, for the tests of what it is told: the platform's accessibility is
// on (offscreen it is off until a test turns it on, as the toolkit's own tests do), and the events
// reach a recorder where they would reach the bridge. A test program that uses it links
// Qt6::GuiPrivate.

#include "ui/UiAccessibility.h"

#include <QAccessible>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace ListeningBridge {

// One event the toolkit passed on: its kind, its object (for a list's row, the list) and child,
// the name and role its interface had when it came, and the text it carried (the text inserted,
// removed or updated, a new value).
struct Event {
    QAccessible::Event type;
    QObject* object = nullptr; // compared only: it may be gone since
    int child = -1;
    QString name;
    QAccessible::Role role = QAccessible::NoRole;
    QString text;
};

inline QList<Event>& recorded() {
    static QList<Event> events;
    return events;
}

inline void record(QAccessibleEvent* event) {
    Event seen{event->type(), event->object(), event->child(), {}, QAccessible::NoRole, {}};
    if (QAccessibleInterface* accessible = event->accessibleInterface()) {
        seen.name = accessible->text(QAccessible::Name);
        seen.role = accessible->role();
    }
    switch (event->type()) {
    case QAccessible::TextInserted:
        seen.text = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
        break;
    case QAccessible::TextRemoved:
        seen.text = static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved();
        break;
    case QAccessible::TextUpdated: {
        const auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
        seen.text = update->textRemoved() + update->textInserted();
        break;
    }
    case QAccessible::ValueChanged:
        seen.text = static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
        break;
    default:
        break;
    }
    recorded().append(seen);
}

// The last event of the kind, if any came.
inline std::optional<Event> last(QAccessible::Event type) {
    for (auto event = recorded().crbegin(); event != recorded().crend(); ++event) {
        if (event->type == type) {
            return *event;
        }
    }
    return std::nullopt;
}

// The last event of the kind about the object, if any came.
inline std::optional<Event> last(QAccessible::Event type, const QObject* object) {
    for (auto event = recorded().crbegin(); event != recorded().crend(); ++event) {
        if (event->type == type && event->object == object) {
            return *event;
        }
    }
    return std::nullopt;
}

// The kinds of the events about the object, in the order they came.
inline QList<QAccessible::Event> kindsAbout(const QObject* object) {
    QList<QAccessible::Event> kinds;
    for (const Event& event : std::as_const(recorded())) {
        if (event.object == object) {
            kinds.append(event.type);
        }
    }
    return kinds;
}

// Listening for its lifetime; what came before is forgotten.
class Listening {
public:
    Listening() {
        accessibility()->setActive(true);
        QAccessible::installUpdateHandler(record);
        // The program's own handlers stand in front of the bridge, as they do in a run.
        UiAccessibility::install();
        recorded().clear();
    }
    ~Listening() {
        QAccessible::installUpdateHandler(nullptr);
        UiAccessibility::install(); // in front of nothing again
        accessibility()->setActive(false);
    }
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;

private:
    static QPlatformAccessibility* accessibility() {
        return QGuiApplicationPrivate::platformIntegration()->accessibility();
    }
};

} // namespace ListeningBridge
