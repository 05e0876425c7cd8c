#include "CredentialStore.h"

#include "platform/AccountSession.h"
#include "platform/CredentialStoreSchema.h"
#include "platform/Logging.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHash>
#include <QTimer>
#include <deque>
#include <memory>
#include <optional>

namespace {

using CredentialStoreSchema::kService;
using CredentialStoreSchema::schema;

// Reports a failure without the secret or the item's contents, and frees the error.
void reportError(const char* operation, const QString& account, GError* error) {
    qCDebug(lcPlatform, "CredentialStore: %s of %s failed: %s", operation, qPrintable(account),
            error ? error->message : "refused by the Secret Service");
    if (error) {
        g_error_free(error);
    }
}

// libsecret answers its asynchronous calls through the GLib main context of the thread that made
// them. Qt's event loop on Linux runs that context when it uses its GLib event dispatcher, so the
// answers arrive on the main thread from the event loop. Without that dispatcher (QT_NO_GLIB, a Qt
// built without GLib) no answer would ever arrive: the service is then never asked.
bool serviceCanAnswer() {
    static std::optional<bool> canAnswer;
    if (!canAnswer) {
        const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        if (!dispatcher) {
            return false; // no event loop yet, so no answer could arrive either
        }
        canAnswer = dispatcher->inherits("QEventDispatcherGlib");
        if (!*canAnswer) {
            qCWarning(lcPlatform) << "CredentialStore: the event loop does not run GLib's main context, so"
                                  << "the Secret Service cannot answer; secrets are kept in memory for"
                                  << "this session only";
        }
    }
    return *canAnswer;
}

const char* const kNoService = "the Secret Service cannot answer without GLib's event loop";

// This run's secrets by item: the secret, or none for an item the run removed. An item that is not
// here is unknown to the run, and only the service can tell.
QHash<QString, std::optional<QString>>& memory() {
    static QHash<QString, std::optional<QString>> secrets;
    return secrets;
}

int g_pendingRemovals = 0;

// Runs a caller's continuation on a later turn of the event loop (never inside the call that asked,
// nor inside GLib's callback), unless a sign-out ended the session the call was made in.
void answerLater(AccountSession::Id session, std::function<void()> continuation) {
    QTimer::singleShot(0, QCoreApplication::instance(), [session, continuation = std::move(continuation)] {
        if (AccountSession::isCurrent(session)) {
            continuation();
        }
    });
}

// The calls to the Secret Service, one at a time in the order they were made.
class ServiceQueue {
public:
    static ServiceQueue& instance() {
        static ServiceQueue queue;
        return queue;
    }

    // writeOf and dropWrite: for a write, its item and what it does instead when a removal of that
    // item overtakes it.
    void enqueue(std::function<void()> start, const QString& writeOf = QString(),
                 std::function<void()> dropWrite = {}) {
        m_calls.push_back(Call{std::move(start), writeOf, std::move(dropWrite)});
        if (!m_busy) {
            startNext();
        }
    }

    // The writes of the item still waiting for their turn are dropped: a removal asked for after
    // them would undo them anyway, and when the removal fails (a keyring locked again, its prompt
    // dismissed) a write that ran before it would leave the secret behind.
    void dropQueuedWrites(const QString& account) {
        for (auto call = m_calls.begin(); call != m_calls.end();) {
            if (call->dropWrite && call->writeOf == account) {
                const std::function<void()> drop = std::move(call->dropWrite);
                call = m_calls.erase(call);
                drop();
            } else {
                ++call;
            }
        }
    }

    // The running call has its answer: the next call starts on a later turn of the event loop, after
    // the continuation the answer scheduled.
    void finished() {
        QTimer::singleShot(0, QCoreApplication::instance(), [this] {
            m_busy = false;
            startNext();
        });
    }

private:
    struct Call {
        std::function<void()> start;
        QString writeOf;
        std::function<void()> dropWrite;
    };

    void startNext() {
        if (m_calls.empty()) {
            return;
        }
        m_busy = true;
        Call call = std::move(m_calls.front());
        m_calls.pop_front();
        call.start();
    }

    std::deque<Call> m_calls;
    bool m_busy = false;
};

struct WriteCall {
    QString account;
    QString secret;
    AccountSession::Id session;
    CredentialStore::WriteDone done;
};

struct ReadCall {
    QString account;
    AccountSession::Id session;
    CredentialStore::ReadDone done;
};

struct RemoveCall {
    QString account;
    AccountSession::Id session;
    CredentialStore::RemoveDone done;
};

void onStored(GObject*, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<WriteCall> call(static_cast<WriteCall*>(data));
    GError* error = nullptr;
    const bool kept = secret_password_store_finish(result, &error) && !error;
    if (kept) {
        qCDebug(lcPlatform, "CredentialStore: %s is kept by the Secret Service across runs",
                qPrintable(call->account));
    } else {
        reportError("write", call->account, error);
        qCDebug(lcPlatform, "CredentialStore: %s is kept in memory for this session only",
                qPrintable(call->account));
    }
    if (call->done) {
        answerLater(call->session, [done = std::move(call->done), kept] { done(kept); });
    }
    ServiceQueue::instance().finished();
}

void onLookedUp(GObject*, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<ReadCall> call(static_cast<ReadCall*>(data));
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_finish(result, &error);
    if (error) {
        reportError("read", call->account, error);
    }
    std::optional<QString> value;
    if (secret) {
        value = QString::fromUtf8(secret);
        secret_password_free(secret);
    }
    // What this run wrote or removed while the service looked is newer than what it found.
    auto& known = memory();
    if (const auto kept = known.constFind(call->account); kept != known.constEnd()) {
        value = *kept;
    } else if (value) {
        known.insert(call->account, value);
    }
    answerLater(call->session, [done = std::move(call->done), value] { done(value); });
    ServiceQueue::instance().finished();
}

void onCleared(GObject*, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<RemoveCall> call(static_cast<RemoveCall*>(data));
    GError* error = nullptr;
    secret_password_clear_finish(result, &error);
    const bool removed = !error;
    if (error) {
        reportError("delete", call->account, error);
    }
    --g_pendingRemovals;
    if (call->done) {
        answerLater(call->session, [done = std::move(call->done), removed] { done(removed); });
    }
    ServiceQueue::instance().finished();
}

} // namespace

namespace CredentialStore {

void write(const QString& account, const QString& secret, WriteDone done) {
    memory().insert(account, secret);
    const AccountSession::Id session = AccountSession::current();
    if (!serviceCanAnswer()) {
        qCDebug(lcPlatform, "CredentialStore: %s is kept in memory for this session only: %s",
                qPrintable(account), kNoService);
        if (done) {
            answerLater(session, [done = std::move(done)] { done(false); });
        }
        return;
    }
    auto* call = new WriteCall{account, secret, session, std::move(done)};
    ServiceQueue::instance().enqueue(
        [call] {
            const QByteArray accountUtf8 = call->account.toUtf8();
            const QByteArray secretUtf8 = call->secret.toUtf8();
            const QByteArray label = QByteArrayLiteral("Tarvo ") + accountUtf8;
            secret_password_store(schema(), SECRET_COLLECTION_DEFAULT, label.constData(),
                                  secretUtf8.constData(), nullptr, onStored, call, "service", kService,
                                  "account", accountUtf8.constData(), nullptr);
        },
        account,
        [call] {
            const std::unique_ptr<WriteCall> dropped(call);
            qCDebug(lcPlatform, "CredentialStore: a waiting write of %s gives way to its removal",
                    qPrintable(dropped->account));
            if (dropped->done) {
                answerLater(dropped->session, [done = std::move(dropped->done)] { done(false); });
            }
        });
}

void read(const QString& account, ReadDone done) {
    const AccountSession::Id session = AccountSession::current();
    if (const auto known = memory().constFind(account); known != memory().constEnd()) {
        answerLater(session, [done = std::move(done), secret = *known] { done(secret); });
        return;
    }
    if (!serviceCanAnswer()) {
        qCDebug(lcPlatform, "CredentialStore: %s is not known in this session and %s", qPrintable(account),
                kNoService);
        answerLater(session, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    auto* call = new ReadCall{account, session, std::move(done)};
    ServiceQueue::instance().enqueue([call] {
        const QByteArray accountUtf8 = call->account.toUtf8();
        secret_password_lookup(schema(), nullptr, onLookedUp, call, "service", kService, "account",
                               accountUtf8.constData(), nullptr);
    });
}

void remove(const QString& account, RemoveDone done) {
    memory().insert(account, std::nullopt);
    const AccountSession::Id session = AccountSession::current();
    if (!serviceCanAnswer()) {
        qCDebug(lcPlatform,
                "CredentialStore: %s is forgotten for this session, but its item is left as it is: %s",
                qPrintable(account), kNoService);
        if (done) {
            answerLater(session, [done = std::move(done)] { done(false); });
        }
        return;
    }
    auto* call = new RemoveCall{account, session, std::move(done)};
    ++g_pendingRemovals;
    ServiceQueue::instance().dropQueuedWrites(account);
    ServiceQueue::instance().enqueue([call] {
        const QByteArray accountUtf8 = call->account.toUtf8();
        secret_password_clear(schema(), nullptr, onCleared, call, "service", kService, "account",
                              accountUtf8.constData(), nullptr);
    });
}

int pendingRemovals() {
    return g_pendingRemovals;
}

bool waitForRemovals(int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    while (g_pendingRemovals > 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    }
    return g_pendingRemovals == 0;
}

} // namespace CredentialStore
