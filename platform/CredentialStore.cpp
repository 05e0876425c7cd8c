#include "CredentialStore.h"

#include "platform/Logging.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QHash>
#include <QTimer>
#include <deque>

// libsecret's headers use "signals" as an identifier, which Qt defines as a macro.
#undef signals
#include <libsecret/secret.h>

namespace {

const char* const kService = "com.tarvo.mac";

const SecretSchema* schema() {
    static const SecretSchema kSchema = {"com.tarvo.mac.Credential",
                                         SECRET_SCHEMA_NONE,
                                         {
                                             {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                             {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                             {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         },
                                         0,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr};
    return &kSchema;
}

// Reports a failure without the secret or the item's contents, and frees the error.
void reportError(const char* operation, const QString& account, GError* error) {
    qCDebug(lcPlatform, "CredentialStore: %s of %s failed: %s", operation, qPrintable(account),
            error ? error->message : "refused by the Secret Service");
    if (error) {
        g_error_free(error);
    }
}

// libsecret answers its asynchronous calls through the GLib main context of the thread that made
// them. Qt's event loop on Linux runs on GLib's main context (its GLib event dispatcher), so the
// answers arrive on the main thread from the event loop and no second thread is needed. A build
// or run without that dispatcher (QT_NO_GLIB) would never see an answer: say so once.
void checkEventDispatcher() {
    static bool checked = false;
    if (checked) {
        return;
    }
    checked = true;
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher || !dispatcher->inherits("QEventDispatcherGlib")) {
        qCWarning(lcPlatform) << "CredentialStore: the event loop does not run GLib's main context;"
                              << "the Secret Service's answers will not arrive";
    }
}

// The calls in order, one at a time, and the secrets of this run that the service did not take.
class CallQueue {
public:
    using Call = std::function<void()>;

    static CallQueue& instance() {
        static CallQueue queue;
        return queue;
    }

    void enqueue(Call call) {
        checkEventDispatcher();
        m_calls.push_back(std::move(call));
        if (!m_busy) {
            startNext();
        }
    }

    // The running call has its answer: on a later turn of the event loop (never inside the call
    // that asked, nor inside GLib's callback) its continuation runs, then the next call starts.
    template <class Continuation> void finish(Continuation continuation) {
        QTimer::singleShot(0, QCoreApplication::instance(), [this, continuation = std::move(continuation)] {
            continuation();
            m_busy = false;
            startNext();
        });
    }

    QHash<QString, QString>& sessionSecrets() { return m_sessionSecrets; }

private:
    void startNext() {
        if (m_calls.empty()) {
            return;
        }
        m_busy = true;
        Call call = std::move(m_calls.front());
        m_calls.pop_front();
        call();
    }

    std::deque<Call> m_calls;
    bool m_busy = false;
    QHash<QString, QString> m_sessionSecrets;
};

struct WriteCall {
    QString account;
    QString secret;
    CredentialStore::WriteDone done;
};

struct ReadCall {
    QString account;
    CredentialStore::ReadDone done;
};

struct RemoveCall {
    QString account;
    CredentialStore::RemoveDone done;
};

void onStored(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<WriteCall> call(static_cast<WriteCall*>(data));
    GError* error = nullptr;
    const bool saved = secret_password_store_finish(result, &error) && !error;
    CallQueue& queue = CallQueue::instance();
    if (saved) {
        queue.sessionSecrets().remove(call->account);
    } else {
        reportError("write", call->account, error);
        qCDebug(lcPlatform, "CredentialStore: %s is kept in memory for this session only",
                qPrintable(call->account));
        queue.sessionSecrets().insert(call->account, call->secret);
    }
    queue.finish([done = std::move(call->done), saved] {
        if (done) {
            done(saved);
        }
    });
}

void onLookedUp(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<ReadCall> call(static_cast<ReadCall*>(data));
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
    CallQueue::instance().finish([done = std::move(call->done), value] { done(value); });
}

void onCleared(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<RemoveCall> call(static_cast<RemoveCall*>(data));
    GError* error = nullptr;
    secret_password_clear_finish(result, &error);
    const bool removed = !error;
    if (error) {
        reportError("delete", call->account, error);
    }
    CallQueue::instance().finish([done = std::move(call->done), removed] {
        if (done) {
            done(removed);
        }
    });
}

} // namespace

namespace CredentialStore {

void write(const QString& account, const QString& secret, WriteDone done) {
    auto* call = new WriteCall{account, secret, std::move(done)};
    CallQueue::instance().enqueue([call] {
        const QByteArray accountUtf8 = call->account.toUtf8();
        const QByteArray secretUtf8 = call->secret.toUtf8();
        const QByteArray label = QByteArrayLiteral("Tarvo ") + accountUtf8;
        secret_password_store(schema(), SECRET_COLLECTION_DEFAULT, label.constData(), secretUtf8.constData(),
                              nullptr, onStored, call, "service", kService, "account",
                              accountUtf8.constData(), nullptr);
    });
}

void read(const QString& account, ReadDone done) {
    auto* call = new ReadCall{account, std::move(done)};
    CallQueue::instance().enqueue([call] {
        CallQueue& queue = CallQueue::instance();
        // A secret of this run that the service did not take is newer than anything it holds.
        if (const auto kept = queue.sessionSecrets().constFind(call->account);
            kept != queue.sessionSecrets().constEnd()) {
            const std::unique_ptr<ReadCall> owned(call);
            queue.finish([done = std::move(owned->done), secret = *kept] { done(secret); });
            return;
        }
        const QByteArray accountUtf8 = call->account.toUtf8();
        secret_password_lookup(schema(), nullptr, onLookedUp, call, "service", kService, "account",
                               accountUtf8.constData(), nullptr);
    });
}

void remove(const QString& account, RemoveDone done) {
    auto* call = new RemoveCall{account, std::move(done)};
    CallQueue::instance().enqueue([call] {
        CallQueue::instance().sessionSecrets().remove(call->account);
        const QByteArray accountUtf8 = call->account.toUtf8();
        secret_password_clear(schema(), nullptr, onCleared, call, "service", kService, "account",
                              accountUtf8.constData(), nullptr);
    });
}

} // namespace CredentialStore
