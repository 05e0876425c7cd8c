#pragma once

#include "vpn/tunnelsdk/TunnelConnectionDetails.h"
#include "vpn/tunnelsdk/TunnelCredential.h"
#include "vpn/tunnelsdk/TunnelEngineListener.h"
#include "vpn/tunnelsdk/TunnelError.h"
#include "vpn/tunnelsdk/TunnelProperties.h"
#include "vpn/tunnelsdk/TunnelStatus.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class TunnelEngine;
class TunnelManagerDelegate;

// The VPN SDK's front: the program sets up one shared instance at launch and dials through it.
//
// Threads: call it on the main thread. Every delegate call and every block arrives on the main
// thread, queued behind the call that caused it (never inside it), in the order the engine
// reported. The one exception is the traffic handler, which runs on the thread the engine reports
// traffic from (the real SDK may use a thread of its own; the simulator does so when scripted to).
//
// For a connectWithProperties call exactly one of its two blocks runs: the error block when the
// dial is refused before it begins, else the completion, after which the delegate follows the dial;
// a failure during the dial reaches the delegate only (tunnelManagerDialErrorReceived).
class TunnelManager : public QObject, private TunnelEngineListener {
    Q_OBJECT
public:
    using CompletionBlock = std::function<void(const std::optional<QString>& message)>;
    using ErrorBlock = std::function<void(const std::optional<TunnelError>& error)>;
    using StateHandler = std::function<void(int state)>;
    // Bytes received and sent since the connection was made.
    using PacketsHandler = std::function<void(std::optional<quint64> received, std::optional<quint64> sent)>;
    using RemoveProfileCompletion = std::function<void(bool removed)>;

    // Makes the shared instance with the default engine (the simulator, scripted by the
    // environment variable TARVO_TUNNEL_SCRIPT, see TunnelScript.h); later calls return it as it is.
    static TunnelManager* sharedInstanceWithSecretKey(const QString& secretKey);
    // The shared instance; none until sharedInstanceWithSecretKey ran.
    static TunnelManager* sharedInstance();

    // A manager of its own over the given engine (tests); the program uses the shared instance.
    TunnelManager(const QString& secretKey, std::unique_ptr<TunnelEngine> engine, QObject* parent = nullptr);
    ~TunnelManager() override;

    // Not owned; clear it before the delegate goes away.
    TunnelManagerDelegate* delegate() const { return m_delegate; }
    void setDelegate(TunnelManagerDelegate* delegate) { m_delegate = delegate; }
    // Told every new status (0 to 3).
    void setStateDidChangedHandler(StateHandler handler) { m_stateHandler = std::move(handler); }

    const std::optional<TunnelCredential>& tunnelCredential() const { return m_credential; }
    // Set before every dial.
    void setTunnelCredential(const TunnelCredential& credential) { m_credential = credential; }
    // A sign-out: forgets every copy of the credential it holds, the next dial's and the last
    // dial's, and with the last dial what reconnectVPN would dial again and its connection details.
    // The reports of that dial still to come (the disconnect the sign-out asked for) carry no
    // details and keep none: the record of a dial is the dialler's, and the next dial starts anew.
    void forgetCredentials();
    // What reconnectVPN would dial again: the last dial's credential and properties (a key dial's
    // properties hold its pre-shared key). Read by tests after a sign-out.
    const TunnelCredential& lastCredential() const { return m_lastCredential; }
    const std::optional<TunnelProperties>& lastProperties() const { return m_lastProperties; }

    // Replaces the traffic handler; may be called while the engine reports from another thread.
    void setOnPacketsTransmitted(PacketsHandler handler);

    void connectWithProperties(const TunnelProperties& properties, CompletionBlock completion,
                               ErrorBlock errorBlock);
    // Stops a dial (or ends a connection). Always answered with tunnelManagerDidDisconnect,
    // isDisconnectedManually true, also when nothing was being dialled.
    void cancelVPN();
    // Ends the connection (or dial) that is up, answered with tunnelManagerDidDisconnect,
    // isDisconnectedManually true; with nothing up, nothing happens.
    void disconnectVPN();
    // Dials the last properties again with the credential of that dial. Its refusal, having no
    // error block, reaches the delegate as a dial error. Without an earlier dial (or since the
    // credentials were forgotten) nothing happens.
    void reconnectVPN();
    // Ends what is up (as disconnectVPN) and forgets the VPN profile; the status becomes 0.
    void removeVPNProfileWithCompletion(RemoveProfileCompletion completion);

    // 0 and 1 not connected, 2 connecting, 3 connected (TunnelStatus).
    int getCurrentVPNStatus() const { return m_status; }
    // When the current connection was made; none while not connected.
    std::optional<QDateTime> getConnectedTime() const { return m_connectedTime; }
    // The details of the current or last dial; none before the first, and none from
    // forgetCredentials until the next dial.
    std::optional<TunnelConnectionDetails> tunnelConnectionDetails() const { return m_details; }

    TunnelEngine* engine() const { return m_engine.get(); }

private:
    struct PendingDial {
        CompletionBlock completion;
        ErrorBlock errorBlock;
        bool isReconnect = false;
    };

    void startDial(const TunnelProperties& properties, const TunnelCredential& credential,
                   PendingDial pending);
    // Runs the step on the main thread, later; dropped when this manager is gone by then.
    void deliver(std::function<void()> step);
    void setStatus(int status);
    // Keeps the details of an engine report, unless they are of a dial whose details were forgotten.
    void keepDetails(const TunnelConnectionDetails& details);

    void engineDidInitialize() override;
    void engineDialRefused(quint64 dialId, const TunnelError& error) override;
    void engineDialAccepted(quint64 dialId, const QString& message) override;
    void engineConnecting(const TunnelConnectionDetails& details) override;
    void engineRedialing(const TunnelConnectionDetails& details,
                         const std::optional<TunnelError>& error) override;
    void engineConnected(const TunnelConnectionDetails& details, const QDateTime& connectedAt) override;
    void engineConnectedLocation(const std::optional<TunnelLocation>& location,
                                 const std::optional<TunnelError>& error) override;
    void engineDialFailed(const TunnelError& error, const TunnelConnectionDetails& details) override;
    void engineUnableToAccessInternet(const TunnelError& error,
                                      const TunnelConnectionDetails& details) override;
    void engineDisconnected(const TunnelConnectionDetails& details) override;
    void enginePacketsTransmitted(quint64 received, quint64 sent) override;

    std::unique_ptr<TunnelEngine> m_engine;
    TunnelManagerDelegate* m_delegate = nullptr;
    StateHandler m_stateHandler;
    std::optional<TunnelCredential> m_credential;

    // The traffic handler is the one member read off the main thread.
    mutable QMutex m_packetsMutex;
    PacketsHandler m_packetsHandler;

    int m_status = TunnelStatus::Idle;
    std::optional<QDateTime> m_connectedTime;
    std::optional<TunnelConnectionDetails> m_details;
    // True from forgetCredentials until the next dial starts.
    bool m_detailsForgotten = false;

    QHash<quint64, PendingDial> m_pendingDials;
    quint64 m_nextDialId = 1;
    std::optional<TunnelProperties> m_lastProperties;
    TunnelCredential m_lastCredential;
};
