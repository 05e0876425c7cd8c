#pragma once

#include "vpn/tunnelsdk/TunnelConnectionDetails.h"
#include "vpn/tunnelsdk/TunnelEngine.h"
#include "vpn/tunnelsdk/TunnelScript.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <optional>

class QThread;

// The default engine: a tunnel that only exists in timers on the main thread, behaving as its
// TunnelScript says. Each dial takes the script as it is at that moment.
//
// A dial: refused at once ("refuse"), or accepted and connecting; after the script's delay it
// redials as often as scripted (one redialing report each, one delay apart), then fails
// ("error") or connects, and reports the connected location right after. While connected it
// reports the traffic every interval, from the main thread or from a worker thread of its own,
// and drops or loses the internet when scripted to.
class TunnelSimulator : public TunnelEngine {
    Q_OBJECT
public:
    // Codes of the errors the simulator makes of its own accord.
    static constexpr int kRedialErrorCode = 5010;
    static constexpr int kNoInternetErrorCode = 5020;
    static constexpr int kLocationErrorCode = 5030;

    // Starts with the script of TARVO_TUNNEL_SCRIPT (TunnelScript::fromEnvironment).
    explicit TunnelSimulator(QObject* parent = nullptr);
    ~TunnelSimulator() override;

    // Test API: the script for the next dials.
    void setScript(const TunnelScript& script) { m_script = script; }
    const TunnelScript& script() const { return m_script; }
    // Test API: nothing is dialled or connected and no timer of a dial or connection runs, so
    // nothing more is reported until the next call (traffic reports already handed to the worker
    // thread aside).
    bool isAtRest() const;
    // Test API: while held, each attempt of a dial waits at its end until the hold is lifted, so a
    // dial stays in progress for as long as a test needs, on no clock. Lifting it lets a waiting
    // attempt finish (queued, never from inside the call). A cancel or disconnect ends a held dial
    // as any other.
    void holdDials(bool held);

    void initialize(const QString& secretKey) override;
    void dial(quint64 dialId, const TunnelProperties& properties,
              const TunnelCredential& credential) override;
    void cancel() override;
    void disconnect() override;
    bool removeProfile() override;

private:
    enum class Phase { Down, Dialling, Connected };

    void attemptFinished();
    void connectNow();
    void reportTraffic();
    void dropNow();
    void loseInternet();
    // Stops every timer of the current dial or connection.
    void stopActivity();
    // Ends what is up as a disconnect through the API.
    void endManually();
    TunnelConnectionDetails detailsFor(const TunnelProperties& properties);
    double secondsSinceConnect() const;

    TunnelScript m_script;
    TunnelScript m_dialScript; // the script of the dial that is up
    Phase m_phase = Phase::Down;
    bool m_hasProfile = false;
    TunnelConnectionDetails m_details;
    int m_redialsLeft = 0;
    bool m_dialsHeld = false;
    bool m_attemptWaiting = false; // an attempt ended while dials were held
    int m_serverNumber = 0;
    QElapsedTimer m_sinceDial;
    QElapsedTimer m_sinceConnect;
    bool m_internetLost = false;
    quint64 m_received = 0;
    quint64 m_sent = 0;

    QTimer m_attemptTimer;
    QTimer m_trafficTimer;
    QTimer m_dropTimer;
    QTimer m_noInternetTimer;

    // Worker thread of the traffic reports, made on first need.
    QThread* m_trafficThread = nullptr;
    QObject* m_trafficContext = nullptr;
};
