#include "CredentialStore.h"

#include "platform/AccountSession.h"
#include "platform/CredentialStoreSchema.h"
#include "platform/DefaultsKeys.h"
#include "platform/Logging.h"
#include "platform/PendingCredentialRemovals.h"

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

// An item of an account: the owner it was stored for and its name.
using Item = PendingCredentialRemovals::Removal;

// The account an item belongs to: the signed-in account's client id as stored (a number or its
// text, the same text either way), empty while nobody is signed in. It is known before any secret
// of the account is stored: the sign-in saves it ahead of the password.
QString currentOwner() {
    const QVariant clientId = DefaultsKeys::clientId.object();
    return clientId.isValid() ? clientId.toString() : QString();
}

// The attributes that name an item: of its owner, or of every owner (and of none) when there is no
// owner. The caller unrefs the table.
GHashTable* attributesOf(const QString& item, const std::optional<QString>& owner) {
    GHashTable* attributes = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
    g_hash_table_insert(attributes, g_strdup(CredentialStoreSchema::kServiceAttribute), g_strdup(kService));
    g_hash_table_insert(attributes, g_strdup(CredentialStoreSchema::kItemAttribute),
                        g_strdup(item.toUtf8().constData()));
    if (owner) {
        g_hash_table_insert(attributes, g_strdup(CredentialStoreSchema::kOwnerAttribute),
                            g_strdup(owner->toUtf8().constData()));
    }
    return attributes;
}

// This run's secrets by owner and item: the secret, or none for an item the run removed. An item
// that is not here is unknown to the run, and only the service can tell.
QHash<Item, std::optional<QString>>& memory() {
    static QHash<Item, std::optional<QString>> secrets;
    return secrets;
}

int g_pendingRemovals = 0;

// Runs a caller's continuation on a later turn of the event loop (never inside the call that asked,
// nor inside GLib's callback), unless a sign-out ended the session the call was made in.
void answerLater(AccountSession::Ref session, std::function<void()> continuation) {
    QTimer::singleShot(0, QCoreApplication::instance(), [session, continuation = std::move(continuation)] {
        if (session->isCurrent()) {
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
    void enqueue(std::function<void()> start, const Item& writeOf = Item(),
                 std::function<void()> dropWrite = {}) {
        m_calls.push_back(Call{std::move(start), writeOf, std::move(dropWrite)});
        if (!m_busy) {
            startNext();
        }
    }

    // The writes of the item still waiting for their turn are dropped: a removal asked for after
    // them would undo them anyway, and when the removal fails (a keyring locked again, its prompt
    // dismissed) a write that ran before it would leave the secret behind.
    void dropQueuedWrites(const Item& item) {
        for (auto call = m_calls.begin(); call != m_calls.end();) {
            if (call->dropWrite && call->writeOf == item) {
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
        Item writeOf;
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
    Item item;
    QString secret;
    AccountSession::Ref session;
    CredentialStore::WriteDone done;
};

struct ReadCall {
    Item item;
    AccountSession::Ref session;
    CredentialStore::ReadDone done;
};

// owner: none for a removal of the item of every owner (and of none).
struct RemoveCall {
    QString item;
    std::optional<QString> owner;
    AccountSession::Ref session;
    CredentialStore::RemoveDone done;
};

void onStored(GObject*, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<WriteCall> call(static_cast<WriteCall*>(data));
    GError* error = nullptr;
    const bool kept = secret_password_store_finish(result, &error) && !error;
    if (kept) {
        qCDebug(lcPlatform, "CredentialStore: %s is kept by the Secret Service across runs",
                qPrintable(call->item.item));
        // The item now holds this secret: an earlier removal of it still due would remove it.
        PendingCredentialRemovals::drop(call->item);
    } else {
        reportError("write", call->item.item, error);
        qCDebug(lcPlatform, "CredentialStore: %s is kept in memory for this session only",
                qPrintable(call->item.item));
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
        reportError("read", call->item.item, error);
    }
    std::optional<QString> value;
    if (secret) {
        value = QString::fromUtf8(secret);
        secret_password_free(secret);
    }
    // What this run wrote or removed while the service looked is newer than what it found.
    auto& known = memory();
    if (const auto kept = known.constFind(call->item); kept != known.constEnd()) {
        value = *kept;
    } else if (value) {
        known.insert(call->item, value);
    }
    answerLater(call->session, [done = std::move(call->done), value] { done(value); });
    ServiceQueue::instance().finished();
}

// The removal's outcome: the keyring has no such item (removed), or it still has (the removal stays
// due, recorded, and is asked for again at the next launch).
void finishRemoval(std::unique_ptr<RemoveCall> call, bool removed) {
    if (removed) {
        if (call->owner) {
            PendingCredentialRemovals::drop({*call->owner, call->item});
        } else {
            PendingCredentialRemovals::dropEveryOwner(call->item);
        }
    } else {
        qCDebug(lcPlatform,
                "CredentialStore: %s is still in the Secret Service; its removal stays due and is "
                "asked for again at the next launch",
                qPrintable(call->item));
    }
    --g_pendingRemovals;
    if (call->done) {
        answerLater(call->session, [done = std::move(call->done), removed] { done(removed); });
    }
    ServiceQueue::instance().finished();
}

// The service removed nothing: either there was nothing to remove, or it could not reach the item
// (a locked keyring whose prompt was dismissed removes nothing and reports no error). A search that
// does not unlock, and so asks nobody, tells which.
void onSearchedAfterClear(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<RemoveCall> call(static_cast<RemoveCall*>(data));
    GError* error = nullptr;
    GList* found = secret_password_search_finish(result, &error);
    const bool gone = !error && !found;
    if (error) {
        reportError("search after the delete", call->item, error);
    }
    g_list_free_full(found, g_object_unref);
    finishRemoval(std::move(call), gone);
}

void onCleared(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<RemoveCall> call(static_cast<RemoveCall*>(data));
    GError* error = nullptr;
    const bool removedSome = secret_password_clear_finish(result, &error);
    if (error) {
        reportError("delete", call->item, error);
        finishRemoval(std::move(call), false);
        return;
    }
    if (removedSome) {
        finishRemoval(std::move(call), true);
        return;
    }
    GHashTable* attributes = attributesOf(call->item, call->owner);
    secret_password_searchv(schema(), attributes, SECRET_SEARCH_ALL, nullptr, onSearchedAfterClear,
                            call.release());
    g_hash_table_unref(attributes);
}

// Asks the service to delete the item (of one owner, or of every owner), recorded as due until the
// service has no such item.
void removeFromService(const QString& item, const std::optional<QString>& owner, AccountSession::Ref session,
                       CredentialStore::RemoveDone done) {
    if (owner) {
        PendingCredentialRemovals::add({*owner, item});
    }
    auto* call = new RemoveCall{item, owner, session, std::move(done)};
    ++g_pendingRemovals;
    ServiceQueue::instance().enqueue([call] {
        GHashTable* attributes = attributesOf(call->item, call->owner);
        secret_password_clearv(schema(), attributes, nullptr, onCleared, call);
        g_hash_table_unref(attributes);
    });
}

} // namespace

namespace CredentialStore {

void write(const QString& account, const QString& secret, WriteDone done) {
    const Item item{currentOwner(), account};
    memory().insert(item, secret);
    const AccountSession::Ref session = AccountSession::current();
    if (!serviceCanAnswer()) {
        qCDebug(lcPlatform, "CredentialStore: %s is kept in memory for this session only: %s",
                qPrintable(account), kNoService);
        if (done) {
            answerLater(session, [done = std::move(done)] { done(false); });
        }
        return;
    }
    auto* call = new WriteCall{item, secret, session, std::move(done)};
    ServiceQueue::instance().enqueue(
        [call] {
            const QByteArray accountUtf8 = call->item.item.toUtf8();
            const QByteArray ownerUtf8 = call->item.owner.toUtf8();
            const QByteArray secretUtf8 = call->secret.toUtf8();
            const QByteArray label = QByteArrayLiteral("Tarvo ") + accountUtf8;
            secret_password_store(schema(), SECRET_COLLECTION_DEFAULT, label.constData(),
                                  secretUtf8.constData(), nullptr, onStored, call,
                                  CredentialStoreSchema::kServiceAttribute, kService,
                                  CredentialStoreSchema::kItemAttribute, accountUtf8.constData(),
                                  CredentialStoreSchema::kOwnerAttribute, ownerUtf8.constData(), nullptr);
        },
        item,
        [call] {
            const std::unique_ptr<WriteCall> dropped(call);
            qCDebug(lcPlatform, "CredentialStore: a waiting write of %s gives way to its removal",
                    qPrintable(dropped->item.item));
            if (dropped->done) {
                answerLater(dropped->session, [done = std::move(dropped->done)] { done(false); });
            }
        });
}

void read(const QString& account, ReadDone done) {
    const Item item{currentOwner(), account};
    const AccountSession::Ref session = AccountSession::current();
    if (const auto known = memory().constFind(item); known != memory().constEnd()) {
        answerLater(session, [done = std::move(done), secret = *known] { done(secret); });
        return;
    }
    if (!serviceCanAnswer()) {
        qCDebug(lcPlatform, "CredentialStore: %s is not known in this session and %s", qPrintable(account),
                kNoService);
        answerLater(session, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    auto* call = new ReadCall{item, session, std::move(done)};
    ServiceQueue::instance().enqueue([call] {
        const QByteArray accountUtf8 = call->item.item.toUtf8();
        const QByteArray ownerUtf8 = call->item.owner.toUtf8();
        secret_password_lookup(schema(), nullptr, onLookedUp, call, CredentialStoreSchema::kServiceAttribute,
                               kService, CredentialStoreSchema::kItemAttribute, accountUtf8.constData(),
                               CredentialStoreSchema::kOwnerAttribute, ownerUtf8.constData(), nullptr);
    });
}

void remove(const QString& account, RemoveDone done) {
    const Item item{currentOwner(), account};
    memory().insert(item, std::nullopt);
    const AccountSession::Ref session = AccountSession::current();
    if (!serviceCanAnswer()) {
        qCDebug(lcPlatform,
                "CredentialStore: %s is forgotten for this session, but its item is left as it is: %s",
                qPrintable(account), kNoService);
        if (done) {
            answerLater(session, [done = std::move(done)] { done(false); });
        }
        return;
    }
    ServiceQueue::instance().dropQueuedWrites(item);
    removeFromService(account, item.owner, session, std::move(done));
}

void removeForEveryOwner(const QString& account) {
    if (!serviceCanAnswer()) {
        return;
    }
    removeFromService(account, std::nullopt, AccountSession::current(), {});
}

void removeWhatIsDue() {
    if (!serviceCanAnswer()) {
        return;
    }
    for (const PendingCredentialRemovals::Removal& due : PendingCredentialRemovals::all()) {
        qCDebug(lcPlatform, "CredentialStore: the removal of %s left by an earlier run is asked for again",
                qPrintable(due.item));
        memory().insert(due, std::nullopt);
        removeFromService(due.item, due.owner, AccountSession::current(), {});
    }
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
