#include "HeldKeys.h"

#include "ApplicationEventFilter.h"

#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QSet>

namespace {

class RepeatMarker : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ApplicationDeactivate) {
            // Whatever is released meanwhile is released elsewhere.
            m_down.clear();
            m_releasedAt.clear();
            return false;
        }
        // Each key the program receives comes to a window first, once.
        if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) ||
            !watched->isWindowType()) {
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        const quint64 id = identity(key);
        if (event->type() == QEvent::KeyRelease) {
            if (!key->isAutoRepeat()) {
                m_down.remove(id);
            }
            m_releasedAt.insert(id, key->timestamp());
            return false;
        }
        const bool repeat = key->isAutoRepeat() || m_down.contains(id) ||
                            (key->timestamp() != 0 && m_releasedAt.value(id, 0) == key->timestamp());
        m_down.insert(id);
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

private:
    // The physical key when the system names it, else the key's code.
    static quint64 identity(const QKeyEvent* key) {
        return key->nativeScanCode() != 0 ? (quint64(1) << 32) | key->nativeScanCode()
                                          : quint64(quint32(key->key()));
    }

    QSet<quint64> m_down;
    QHash<quint64, quint64> m_releasedAt;
};

} // namespace

namespace HeldKeys {

void install() {
    installApplicationEventFilterOnce<RepeatMarker>();
}

} // namespace HeldKeys
