/*
 * Sits between the application's calls and an engine: calls go straight to the engine, while its
 * reports come back as steps queued on the manager's thread. Those steps update status, connected
 * time and details first and then tell the delegate. The blocks of a dial wait in m_pendingDials
 * under its id until the engine accepts or refuses it. Traffic counts skip the queue, which is why
 * their handler has a mutex.
 */
#include "TunnelManager.h"

#include "vpn/tunnelsdk/TunnelEngine.h"
#include "vpn/tunnelsdk/TunnelManagerDelegate.h"
#include "vpn/tunnelsdk/TunnelSimulator.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutexLocker>

namespace {
TunnelManager* s_sharedInstance = nullptr;
} // namespace

// The key counts only in the call that creates the instance; later calls ignore it. The
// application object must exist by then to become the owner.
TunnelManager* TunnelManager::sharedInstanceWithSecretKey(const QString& secretKey) {
    if (!s_sharedInstance) {
        // Owned by the application object, so its engine stops before the event loop goes away.
        s_sharedInstance =
            new TunnelManager(secretKey, std::make_unique<TunnelSimulator>(), QCoreApplication::instance());
    }
    return s_sharedInstance;
}

TunnelManager* TunnelManager::sharedInstance() {
    return s_sharedInstance;
}

TunnelManager::TunnelManager(const QString& secretKey, std::unique_ptr<TunnelEngine> engine, QObject* parent)
    : QObject(parent)
    , m_engine(std::move(engine)) {
    // Set before initialize, because the engine may report from inside that call. The report is
    // still queued, so a delegate set right after construction hears it.
    m_engine->setListener(this);
    m_engine->initialize(secretKey);
}

TunnelManager::~TunnelManager() {
    // The engine goes first: once it is gone no thread of its own can report any more.
    m_engine.reset();
    if (s_sharedInstance == this) {
        s_sharedInstance = nullptr;
    }
}

void TunnelManager::setOnPacketsTransmitted(PacketsHandler handler) {
    // The engine may be copying the handler on a thread of its own at this moment.
    QMutexLocker lock(&m_packetsMutex);
    m_packetsHandler = std::move(handler);
}

void TunnelManager::connectWithProperties(const TunnelProperties& properties, CompletionBlock completion,
                                          ErrorBlock errorBlock) {
    // With no credential set, the dial goes out with an empty user name and password.
    startDial(properties, m_credential.value_or(TunnelCredential()),
              PendingDial{std::move(completion), std::move(errorBlock), false});
}

void TunnelManager::cancelVPN() {
    m_engine->cancel();
}

void TunnelManager::disconnectVPN() {
    m_engine->disconnect();
}

void TunnelManager::forgetCredentials() {
    m_credential.reset();
    m_lastCredential = TunnelCredential();
    m_lastProperties.reset();
    m_details.reset();
    // Without this flag, a report already queued, or one from a connection still up, would fill
    // m_details again. The next dial clears it.
    m_detailsForgotten = true;
}

void TunnelManager::reconnectVPN() {
    if (!m_lastProperties) {
        return;
    }
    // Copied first, since startDial takes references and assigns to these same members.
    const TunnelProperties properties = *m_lastProperties;
    const TunnelCredential credential = m_lastCredential;
    // There are no blocks to answer, so the reconnect mark sends a refusal to the delegate
    // instead.
    startDial(properties, credential, PendingDial{{}, {}, true});
}

void TunnelManager::removeVPNProfileWithCompletion(RemoveProfileCompletion completion) {
    const bool removed = m_engine->removeProfile();
    // Queued behind the disconnect report of whatever was up.
    deliver([this, removed, completion = std::move(completion)] {
        // With a connection up, the state handler hears Disconnected from the engine's report and
        // then Idle from here.
        setStatus(TunnelStatus::Idle);
        m_connectedTime.reset();
        if (completion) {
            completion(removed);
        }
    });
}

void TunnelManager::startDial(const TunnelProperties& properties, const TunnelCredential& credential,
                              PendingDial pending) {
    // A fresh id per dial keeps overlapping dials apart: if a second starts before the first is
    // answered, each answer still finds its own blocks.
    const quint64 dialId = m_nextDialId++;
    m_pendingDials.insert(dialId, std::move(pending));
    m_lastProperties = properties;
    m_lastCredential = credential;
    m_detailsForgotten = false;
    m_engine->dial(dialId, properties, credential);
}

// The manager is the context object, so steps run on its thread, and those still queued when it is
// destroyed are dropped; that is what lets them capture this.
void TunnelManager::deliver(std::function<void()> step) {
    // Queued even on the main thread, so a report never runs inside the call that caused it.
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

void TunnelManager::setStatus(int status) {
    if (m_status == status) {
        return;
    }
    // Stored before the handler runs, so a handler that asks for the status sees the new one.
    // Setting the same status again is silent.
    m_status = status;
    if (m_stateHandler) {
        m_stateHandler(status);
    }
}

// After forgetCredentials the report's details are dropped, and the delegate calls that pass
// m_details then hand over none until a new dial starts.
void TunnelManager::keepDetails(const TunnelConnectionDetails& details) {
    if (!m_detailsForgotten) {
        m_details = details;
    }
}

void TunnelManager::engineDidInitialize() {
    deliver([this] {
        if (m_delegate) {
            m_delegate->tunnelManagerDidInitialized(this);
        }
    });
}

void TunnelManager::engineDialRefused(quint64 dialId, const TunnelError& error) {
    deliver([this, dialId, error] {
        // Taking the entry out releases the blocks once this step ends; an unknown id gives an
        // empty entry, and nothing is called.
        const PendingDial pending = m_pendingDials.take(dialId);
        if (pending.errorBlock) {
            pending.errorBlock(error);
        } else if (pending.isReconnect && m_delegate) {
            // A refusal leaves status, connected time and details alone, unlike engineDialFailed,
            // which moves to Disconnected.
            m_delegate->tunnelManagerDialErrorReceived(error, m_details);
        }
    });
}

void TunnelManager::engineDialAccepted(quint64 dialId, const QString& message) {
    deliver([this, dialId, message] {
        const PendingDial pending = m_pendingDials.take(dialId);
        if (pending.completion) {
            pending.completion(message);
        }
    });
}

void TunnelManager::engineConnecting(const TunnelConnectionDetails& details) {
    deliver([this, details] {
        keepDetails(details);
        // A dial may replace a live connection without a disconnect report, so the old time has to
        // go here.
        m_connectedTime.reset();
        setStatus(TunnelStatus::Connecting);
        if (m_delegate) {
            m_delegate->tunnelManagerDidConnecting(m_details);
        }
    });
}

void TunnelManager::engineRedialing(const TunnelConnectionDetails& details,
                                    const std::optional<TunnelError>& error) {
    deliver([this, details, error] {
        // Status and connected time stay as they were during a redial.
        keepDetails(details);
        if (m_delegate) {
            m_delegate->tunnelManagerOnRedialing(m_details, error);
        }
    });
}

void TunnelManager::engineConnected(const TunnelConnectionDetails& details, const QDateTime& connectedAt) {
    deliver([this, details, connectedAt] {
        keepDetails(details);
        // Set before the status, so a state handler told of Connected can already read the time.
        m_connectedTime = connectedAt;
        setStatus(TunnelStatus::Connected);
        if (m_delegate) {
            m_delegate->tunnelManagerDidConnect(m_details);
        }
    });
}

void TunnelManager::engineConnectedLocation(const std::optional<TunnelLocation>& location,
                                            const std::optional<TunnelError>& error) {
    deliver([this, location, error] {
        if (m_delegate) {
            m_delegate->tunnelManagerDidReceivedConnectedLocation(location, error);
        }
    });
}

void TunnelManager::engineDialFailed(const TunnelError& error, const TunnelConnectionDetails& details) {
    deliver([this, error, details] {
        keepDetails(details);
        m_connectedTime.reset();
        setStatus(TunnelStatus::Disconnected);
        if (m_delegate) {
            m_delegate->tunnelManagerDialErrorReceived(error, m_details);
        }
    });
}

void TunnelManager::engineUnableToAccessInternet(const TunnelError& error,
                                                 const TunnelConnectionDetails& details) {
    deliver([this, error, details] {
        // Only the details change: lacking internet access does not by itself count as a
        // disconnect here.
        keepDetails(details);
        if (m_delegate) {
            m_delegate->tunnelManagerOnUnableToAccessInternet(error, m_details);
        }
    });
}

void TunnelManager::engineDisconnected(const TunnelConnectionDetails& details) {
    deliver([this, details] {
        keepDetails(details);
        m_connectedTime.reset();
        // A cancel with nothing dialled since set-up (or since the profile went) leaves status 0.
        if (m_status != TunnelStatus::Idle) {
            setStatus(TunnelStatus::Disconnected);
        }
        if (m_delegate) {
            m_delegate->tunnelManagerDidDisconnect(m_details);
        }
    });
}

void TunnelManager::enginePacketsTransmitted(quint64 received, quint64 sent) {
    PacketsHandler handler;
    {
        QMutexLocker lock(&m_packetsMutex);
        // Copied under the lock but called outside it, so the handler may itself call
        // setOnPacketsTransmitted without a deadlock. A handler replaced just after the copy can
        // still get this one sample.
        handler = m_packetsHandler;
    }
    if (handler) {
        handler(received, sent);
    }
}
