#pragma once

#include "store/DataBaseManagar.h"
#include "store/ObjectContext.h"
#include "store/ObjectStoreStack.h"
#include "store/PersistentStoreCoordinator.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>
#include <memory>
#include <sqlite3.h>

namespace StoreTestSupport {

// Points XDG_DATA_HOME at a new empty folder for the object's lifetime, so that each test gets its
// own store file.
class TemporaryDataHome {
public:
    TemporaryDataHome()
        : m_previous(qgetenv("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", m_dir.path().toUtf8());
    }
    ~TemporaryDataHome() {
        if (m_previous.isEmpty()) {
            qunsetenv("XDG_DATA_HOME");
        } else {
            qputenv("XDG_DATA_HOME", m_previous);
        }
    }
    QString path() const { return m_dir.path(); }
    QString storeFolder() const { return m_dir.path() + QStringLiteral("/Tarvo"); }
    QString storePath() const { return storeFolder() + QStringLiteral("/TarvoMac.sqlite"); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

// Collects the debug output while it lives.
class DebugCapture {
public:
    DebugCapture() {
        current() = this;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
            current()->m_lines.append(message);
        });
    }
    ~DebugCapture() {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    const QStringList& lines() const { return m_lines; }
    bool contains(const QString& text) const {
        for (const QString& line : m_lines) {
            if (line.contains(text)) {
                return true;
            }
        }
        return false;
    }

private:
    static DebugCapture*& current() {
        static DebugCapture* capture = nullptr;
        return capture;
    }
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};

// A store of its own: a temporary data folder and an object-store stack over it.
class TemporaryStore {
public:
    TemporaryStore()
        : m_stack(std::make_unique<ObjectStoreStack>()) {}

    ObjectContext& context() { return *m_stack->managedObjectContext(); }
    DataBaseManagar writer() { return DataBaseManagar(m_stack->sharedContext()); }
    ObjectStoreStack& stack() { return *m_stack; }
    const TemporaryDataHome& home() const { return m_home; }
    // The rows the store's own connection has written (inserted, updated or deleted) since it was
    // opened, its opening included: a write SQLite made counts, whatever value it wrote.
    qint64 rowsWritten() {
        return sqlite3_total_changes64(m_stack->persistentStoreCoordinator()->database().handle());
    }
    // Closes the store (unsaved changes are dropped) and opens it again from the file.
    void reopen() {
        m_stack.reset();
        m_stack = std::make_unique<ObjectStoreStack>();
    }

private:
    TemporaryDataHome m_home; // made before, and gone after, the stack over it
    std::unique_ptr<ObjectStoreStack> m_stack;
};

} // namespace StoreTestSupport
