#include "CredentialStore.h"

#include "platform/AccountSession.h"
#include "platform/CredentialStoreSchema.h"
#include "platform/DefaultsKeys.h"
#include "platform/KeyringUnlocks.h"
#include "platform/Logging.h"
#include "platform/PendingCredentialRemovals.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHash>
#include <QSet>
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

// The items of an owner whose removal is queued or under way: a due removal is asked for again only
// when none is.
QSet<Item>& removalsUnderWay() {
    static QSet<Item> items;
    return items;
}

// True while the owner is the account signed in now (nobody is no account).
bool isSignedIn(const QString& owner) {
    return !owner.isEmpty() && owner == currentOwner();
}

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

// How a removal came to be asked for.
enum class Asked {
    // By this run, for the account signed in when it was asked (a sign-out's, a profile's without
    // the password) or for every owner.
    Now,
    // Again at the launch, being due from an earlier run: the service may show its unlock prompt.
    AtLaunch,
    // Again once the service can do it without asking anyone (the keyring was unlocked, or a read
    // comes): only what the search finds unlocked is removed, a locked item waits for the unlock.
    WhenUnlocked,
};

// owner: none for a removal of the item of every owner (and of none).
struct RemoveCall {
    QString item;
    std::optional<QString> owner;
    AccountSession::Ref session;
    CredentialStore::RemoveDone done;
    Asked asked = Asked::Now;
};

// A removal never takes the item of the account signed in when it runs, unless that account's own
// session asked for it (its profile came without the password): an account that signed in again
// since its sign-out asked for it, or that is signed in at the launch that asks again, has made the
// item its own again. The removal then stays as due as it is: a write for the account has
// superseded it, or it waits for the account's next sign-out.
bool waitsForItsAccount(const RemoveCall& call) {
    if (!call.owner || !isSignedIn(*call.owner)) {
        return false;
    }
    return call.asked != Asked::Now || !call.session->isCurrent();
}

// Removes what is found of an item without an owner (left by an older program), one at a time.
struct OwnerlessSweep {
    QString item;
    std::deque<SecretItem*> found;
};

void onStored(GObject*, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<WriteCall> call(static_cast<WriteCall*>(data));
    GError* error = nullptr;
    const bool kept = secret_password_store_finish(result, &error) && !error;
    if (kept) {
        qCDebug(lcPlatform, "CredentialStore: %s is kept by the Secret Service across runs",
                qPrintable(call->item.item));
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
// due, recorded, and is asked for again once the keyring can do it, and at the next launch).
// whyLogged: the caller has said why the item is still there.
void finishRemoval(std::unique_ptr<RemoveCall> call, bool removed, bool whyLogged = false) {
    if (removed) {
        if (call->owner) {
            PendingCredentialRemovals::drop({*call->owner, call->item});
        } else {
            PendingCredentialRemovals::dropEveryOwner(call->item);
        }
    } else if (!whyLogged) {
        qCDebug(lcPlatform,
                "CredentialStore: %s is still in the Secret Service; its removal stays due and is "
                "asked for again once the keyring can do it",
                qPrintable(call->item));
    }
    if (call->owner) {
        removalsUnderWay().remove({*call->owner, call->item});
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

void clearFromService(RemoveCall* call) {
    GHashTable* attributes = attributesOf(call->item, call->owner);
    secret_password_clearv(schema(), attributes, nullptr, onCleared, call);
    g_hash_table_unref(attributes);
}

// A removal asked for again once the keyring can do it: a search that asks nobody tells whether
// the item is there and whether it is locked; only an unlocked one is deleted (which asks nobody
// either), a locked one waits for the keyring's unlock.
void onSearchedBeforeClear(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<RemoveCall> call(static_cast<RemoveCall*>(data));
    GError* error = nullptr;
    GList* found = secret_password_search_finish(result, &error);
    const bool any = found != nullptr;
    bool locked = false;
    for (GList* entry = found; entry; entry = entry->next) {
        locked = locked || (SECRET_IS_ITEM(entry->data) && secret_item_get_locked(SECRET_ITEM(entry->data)));
    }
    g_list_free_full(found, g_object_unref);
    if (error) {
        reportError("search before the delete", call->item, error);
        finishRemoval(std::move(call), false);
    } else if (!any) {
        finishRemoval(std::move(call), true);
    } else if (locked) {
        qCDebug(lcPlatform, "CredentialStore: the removal of %s waits for the keyring's unlock",
                qPrintable(call->item));
        finishRemoval(std::move(call), false, true);
    } else {
        clearFromService(call.release());
    }
}

// Asks the service to delete the item (of one owner, or of every owner), recorded as due until the
// service has no such item.
void removeFromService(const QString& item, const std::optional<QString>& owner, AccountSession::Ref session,
                       CredentialStore::RemoveDone done, Asked asked = Asked::Now) {
    if (owner) {
        PendingCredentialRemovals::add({*owner, item});
        removalsUnderWay().insert({*owner, item});
    }
    auto* call = new RemoveCall{item, owner, std::move(session), std::move(done), asked};
    ++g_pendingRemovals;
    ServiceQueue::instance().enqueue([call] {
        if (waitsForItsAccount(*call)) {
            qCDebug(lcPlatform, "CredentialStore: the removal of %s waits: its account is signed in",
                    qPrintable(call->item));
            finishRemoval(std::unique_ptr<RemoveCall>(call), false, true);
            return;
        }
        if (call->asked != Asked::WhenUnlocked) {
            clearFromService(call);
            return;
        }
        GHashTable* attributes = attributesOf(call->item, call->owner);
        secret_password_searchv(schema(), attributes, SECRET_SEARCH_ALL, nullptr, onSearchedBeforeClear,
                                call);
        g_hash_table_unref(attributes);
    });
}

// Asks again for every removal that is due and not under way, unless its account is signed in.
void askAgainForWhatIsDue(Asked asked) {
    for (const PendingCredentialRemovals::Removal& due : PendingCredentialRemovals::all()) {
        if (removalsUnderWay().contains(due)) {
            continue;
        }
        if (isSignedIn(due.owner)) {
            if (asked == Asked::AtLaunch) {
                qCDebug(lcPlatform, "CredentialStore: the removal of %s waits: its account is signed in",
                        qPrintable(due.item));
            }
            continue;
        }
        qCDebug(lcPlatform, "CredentialStore: the removal of %s still due is asked for again",
                qPrintable(due.item));
        memory().insert(due, std::nullopt);
        removeFromService(due.item, due.owner, AccountSession::current(), {}, asked);
    }
}

// A removal still due is asked for again whenever the keyring is unlocked: watched from the first
// use of the service on.
void watchUnlocks() {
    static bool watching = false;
    if (watching || !QCoreApplication::instance()) {
        return;
    }
    watching = true;
    new KeyringUnlocks([] { askAgainForWhatIsDue(Asked::WhenUnlocked); }, QCoreApplication::instance());
}

void finishSweep(std::unique_ptr<OwnerlessSweep> sweep);

void onOwnerlessDeleted(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<OwnerlessSweep> sweep(static_cast<OwnerlessSweep*>(data));
    SecretItem* item = sweep->found.front();
    sweep->found.pop_front();
    GError* error = nullptr;
    if (!secret_item_delete_finish(item, result, &error) || error) {
        reportError("delete without an owner", sweep->item, error);
    }
    g_object_unref(item);
    finishSweep(std::move(sweep));
}

// Deletes the next item found, or ends the sweep.
void finishSweep(std::unique_ptr<OwnerlessSweep> sweep) {
    if (!sweep->found.empty()) {
        SecretItem* next = sweep->found.front();
        secret_item_delete(next, nullptr, onOwnerlessDeleted, sweep.release());
        return;
    }
    --g_pendingRemovals;
    ServiceQueue::instance().finished();
}

void onSearchedForOwnerless(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<OwnerlessSweep> sweep(static_cast<OwnerlessSweep*>(data));
    GError* error = nullptr;
    GList* found = secret_password_search_finish(result, &error);
    if (error) {
        reportError("search for items without an owner", sweep->item, error);
    }
    for (GList* entry = found; entry; entry = entry->next) {
        if (!SECRET_IS_ITEM(entry->data)) {
            continue;
        }
        GHashTable* attributes = secret_item_get_attributes(SECRET_ITEM(entry->data));
        if (!g_hash_table_contains(attributes, CredentialStoreSchema::kOwnerAttribute)) {
            sweep->found.push_back(SECRET_ITEM(g_object_ref(entry->data)));
        }
        g_hash_table_unref(attributes);
    }
    g_list_free_full(found, g_object_unref);
    if (!sweep->found.empty()) {
        qCDebug(lcPlatform, "CredentialStore: %zu item(s) of %s without an owner are removed",
                sweep->found.size(), qPrintable(sweep->item));
    }
    finishSweep(std::move(sweep));
}

} // namespace

namespace CredentialStore {

void write(const QString& account, const QString& secret, WriteDone done) {
    const Item item{currentOwner(), account};
    memory().insert(item, secret);
    // The secret is the owner's now: a removal of the owner's item still due (its sign-out's, the
    // keyring locked then) is superseded, whether or not the keyring takes this secret.
    PendingCredentialRemovals::drop(item);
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
    // What is due goes first, as far as the keyring can do it without asking anyone.
    watchUnlocks();
    askAgainForWhatIsDue(Asked::WhenUnlocked);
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
    watchUnlocks();
    removeFromService(account, item.owner, session, std::move(done));
}

void removeForEveryOwner(const QString& account) {
    if (!serviceCanAnswer()) {
        return;
    }
    removeFromService(account, std::nullopt, AccountSession::current(), {});
}

void removeWithoutOwner(const QString& account) {
    if (!serviceCanAnswer()) {
        return;
    }
    auto* sweep = new OwnerlessSweep{account, {}};
    ++g_pendingRemovals;
    ServiceQueue::instance().enqueue([sweep] {
        GHashTable* attributes = attributesOf(sweep->item, std::nullopt);
        secret_password_searchv(schema(), attributes, SECRET_SEARCH_ALL, nullptr, onSearchedForOwnerless,
                                sweep);
        g_hash_table_unref(attributes);
    });
}

void removeWhatIsDue() {
    if (!serviceCanAnswer()) {
        return;
    }
    watchUnlocks();
    askAgainForWhatIsDue(Asked::AtLaunch);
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
