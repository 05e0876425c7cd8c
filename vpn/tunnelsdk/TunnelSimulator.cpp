/*
 * Plays a VPN engine without a network: timers set by a script produce the reports of a dial. dial
 * announces the attempt and starts the attempt timer; attemptFinished then goes through the
 * redials to a failure or to connectNow, which starts the traffic, drop and no-internet timers.
 * m_phase tells what is up, and m_details is the record carried through the reports of one dial.
 * Listener calls are made directly, inside the call or timer event that causes them, except that
 * traffic may be reported from a worker thread.
 */
#include "TunnelSimulator.h"

#include "vpn/tunnelsdk/TunnelEngineListener.h"

#include <QMetaObject>
#include <QThread>
#include <QVariantMap>
#include <limits>

namespace {

// A scripted message is used as it stands; otherwise the code is put into the fallback, so a
// refusal with 5041 reads "The VPN connection was refused (5041)."
TunnelError scriptedError(const TunnelScript& script, const QString& fallbackText) {
    const QString text =
        script.errorMessage.isEmpty() ? fallbackText.arg(script.errorCode) : script.errorMessage;
    return TunnelError::withCode(script.errorCode, text);
}

// Compares with max - step because total + step could itself wrap. A counter that reaches the
// maximum stays there instead of jumping back to a small number.
quint64 saturatingAdd(quint64 total, quint64 step) {
    return total > std::numeric_limits<quint64>::max() - step ? std::numeric_limits<quint64>::max()
                                                              : total + step;
}

} // namespace

TunnelSimulator::TunnelSimulator(QObject* parent)
    : TunnelEngine(parent)
    , m_script(TunnelScript::fromEnvironment()) {
    // The traffic timer is not made single-shot: it repeats until stopActivity.
    m_attemptTimer.setSingleShot(true);
    m_dropTimer.setSingleShot(true);
    m_noInternetTimer.setSingleShot(true);
    connect(&m_attemptTimer, &QTimer::timeout, this, &TunnelSimulator::attemptFinished);
    connect(&m_trafficTimer, &QTimer::timeout, this, &TunnelSimulator::reportTraffic);
    connect(&m_dropTimer, &QTimer::timeout, this, &TunnelSimulator::dropNow);
    connect(&m_noInternetTimer, &QTimer::timeout, this, &TunnelSimulator::loseInternet);
}

// The timers stop first so that no further report is queued, then the worker is ended. The
// listener must stay alive until this returns, as the worker may still be inside a call to it.
TunnelSimulator::~TunnelSimulator() {
    stopActivity();
    if (m_trafficThread) {
        // Reports still queued for the worker are dropped with its context object.
        m_trafficThread->quit();
        // A QThread must not be deleted while it runs, so the wait has to come before the delete.
        m_trafficThread->wait();
        delete m_trafficThread;
    }
}

void TunnelSimulator::initialize(const QString& secretKey) {
    // A stand-in has nothing to unlock with the secret; it is not kept.
    Q_UNUSED(secretKey);
    listener()->engineDidInitialize();
}

void TunnelSimulator::dial(quint64 dialId, const TunnelProperties& properties,
                           const TunnelCredential& credential) {
    Q_UNUSED(credential);
    // This copy becomes m_dialScript, which the later timer steps read, so a script set during a
    // dial shapes the next one.
    const TunnelScript script = m_script;
    if (script.dialOutcome == TunnelScript::DialOutcome::Refuse) {
        // Refused before anything starts: what is up stays up.
        listener()->engineDialRefused(
            dialId, scriptedError(script, QStringLiteral("The VPN connection was refused (%1).")));
        return;
    }
    // Ends the timers of an earlier dial or connection. What was up is replaced without an
    // engineDisconnected report.
    stopActivity();
    m_dialScript = script;
    m_phase = Phase::Dialling;
    m_hasProfile = true;
    m_details = detailsFor(properties);
    m_details.connectionAttempts = 1;
    m_redialsLeft = script.redials;
    m_sinceDial.start();
    // Acceptance goes out before connecting, so the dial's completion is reported ahead of its
    // first state.
    listener()->engineDialAccepted(dialId, QStringLiteral("dialling ") + properties.debugDescription());
    listener()->engineConnecting(m_details);
    m_attemptTimer.start(script.dialDelay);
}

// Keeps a dial from reaching its outcome until released. A waiting attempt is resumed through a
// zero timer, so its reports come from the event loop and not inside this call; if the delay is
// still running, it simply goes on.
void TunnelSimulator::holdDials(bool held) {
    m_dialsHeld = held;
    if (!held && m_attemptWaiting) {
        m_attemptWaiting = false;
        m_attemptTimer.start(0);
    }
}

// Runs at the end of each attempt. With redials 2 and delay 2, the redial reports carry attempts 2
// and 3 at about 2 and 4 seconds, and the outcome comes at about 6 seconds with attempts still 3.
void TunnelSimulator::attemptFinished() {
    if (m_dialsHeld) {
        m_attemptWaiting = true;
        return;
    }
    const bool fails = m_dialScript.dialOutcome == TunnelScript::DialOutcome::DialError;
    if (m_redialsLeft > 0) {
        --m_redialsLeft;
        ++m_details.connectionAttempts;
        // When the dial is going to fail, its redials carry the same error as the outcome; before
        // a success they carry a code of their own.
        const TunnelError error =
            fails ? scriptedError(m_dialScript, QStringLiteral("Unable to connect to the VPN server (%1)."))
                  : TunnelError::withCode(kRedialErrorCode, QStringLiteral("The VPN server did not answer."));
        listener()->engineRedialing(m_details, error);
        m_attemptTimer.start(m_dialScript.dialDelay);
        return;
    }
    if (fails) {
        // Set before the report, so that the dial already counts as ended when the listener hears
        // of it and a later disconnect() stays silent.
        m_phase = Phase::Down;
        m_details.totalTimeTakenToConnect = m_sinceDial.elapsed() / 1000.0;
        listener()->engineDialFailed(
            scriptedError(m_dialScript, QStringLiteral("Unable to connect to the VPN server (%1).")),
            m_details);
        return;
    }
    connectNow();
}

void TunnelSimulator::connectNow() {
    m_phase = Phase::Connected;
    m_internetLost = false;
    m_received = 0;
    m_sent = 0;
    // The clock was started once in dial, so the time covers the redials and their delays too.
    m_details.totalTimeTakenToConnect = m_sinceDial.elapsed() / 1000.0;
    m_details.timeElapsedSinceConnect = 0.0;
    m_sinceConnect.start();
    listener()->engineConnected(m_details, QDateTime::currentDateTime());
    if (m_dialScript.location) {
        listener()->engineConnectedLocation(m_dialScript.location, std::nullopt);
    } else {
        listener()->engineConnectedLocation(
            std::nullopt,
            TunnelError::withCode(kLocationErrorCode,
                                  QStringLiteral("The connected location could not be found.")));
    }
    // Started after the connected and location reports, so the first traffic report comes one
    // interval later.
    m_trafficTimer.start(m_dialScript.trafficInterval);
    if (m_dialScript.dropAfter) {
        m_dropTimer.start(*m_dialScript.dropAfter);
    }
    // Both delays count from the connection. With dropAfter 5 and noInternetAfter 10 the internet
    // is never reported lost, because the drop stops this timer.
    if (m_dialScript.noInternetAfter) {
        m_noInternetTimer.start(*m_dialScript.noInternetAfter);
    }
}

// Reports running totals, not steps: the default script gives 262144 and 32768 first, then 524288
// and 65536. After the internet is lost the reports go on with unchanged totals.
void TunnelSimulator::reportTraffic() {
    if (!m_internetLost) {
        m_received = saturatingAdd(m_received, m_dialScript.receivedPerTick);
        m_sent = saturatingAdd(m_sent, m_dialScript.sentPerTick);
    }
    // The pointer and both totals are copied on this thread, so the worker never reads members
    // that a later tick may be changing.
    TunnelEngineListener* target = listener();
    const quint64 received = m_received;
    const quint64 sent = m_sent;
    if (!m_dialScript.trafficFromWorkerThread) {
        target->enginePacketsTransmitted(received, sent);
        return;
    }
    // Made at the first report that needs it, then kept for later connections until the
    // destructor.
    if (!m_trafficThread) {
        m_trafficThread = new QThread;
        m_trafficThread->setObjectName(QStringLiteral("TunnelSDK traffic"));
        // Has no parent, since Qt does not move an object with a parent to another thread.
        m_trafficContext = new QObject;
        m_trafficContext->moveToThread(m_trafficThread);
        // The context lives in the worker, so it is deleted there as the thread finishes.
        connect(m_trafficThread, &QThread::finished, m_trafficContext, &QObject::deleteLater);
        m_trafficThread->start();
    }
    // One worker thread, so the reports keep their order.
    QMetaObject::invokeMethod(
        m_trafficContext, [target, received, sent] { target->enginePacketsTransmitted(received, sent); },
        Qt::QueuedConnection);
}

// The end nobody asked for: the same report as a manual end, told apart by isDisconnectedManually.
void TunnelSimulator::dropNow() {
    stopActivity();
    m_phase = Phase::Down;
    m_details.isDisconnectedManually = false;
    m_details.timeElapsedSinceConnect = secondsSinceConnect();
    listener()->engineDisconnected(m_details);
}

// The phase stays Connected and the other timers keep running, so a scripted drop can still
// follow.
void TunnelSimulator::loseInternet() {
    m_internetLost = true;
    listener()->engineUnableToAccessInternet(
        TunnelError::withCode(kNoInternetErrorCode, QStringLiteral("No Internet access through the VPN.")),
        m_details);
}

void TunnelSimulator::cancel() {
    if (m_phase != Phase::Down) {
        endManually();
        return;
    }
    // Nothing is up, but a cancel is still answered. The changes go to a copy, so the stored
    // record of the last dial keeps its values.
    TunnelConnectionDetails details = m_details;
    details.isDisconnectedManually = true;
    details.timeElapsedSinceConnect = 0.0;
    listener()->engineDisconnected(details);
}

// Unlike cancel, gives no report when nothing is up.
void TunnelSimulator::disconnect() {
    if (m_phase != Phase::Down) {
        endManually();
    }
}

// A disconnect report, if one is due, goes out before this returns. The result is true after a
// dial that began; a second call with no such dial in between gives false, and a refused dial does
// not count.
bool TunnelSimulator::removeProfile() {
    if (m_phase != Phase::Down) {
        endManually();
    }
    const bool hadProfile = m_hasProfile;
    m_hasProfile = false;
    return hadProfile;
}

// The phase is needed besides the timers: a held attempt has no timer running but is still
// dialling.
bool TunnelSimulator::isAtRest() const {
    return m_phase == Phase::Down && !m_attemptTimer.isActive() && !m_trafficTimer.isActive() &&
           !m_dropTimer.isActive() && !m_noInternetTimer.isActive();
}

void TunnelSimulator::stopActivity() {
    m_attemptTimer.stop();
    m_trafficTimer.stop();
    m_dropTimer.stop();
    m_noInternetTimer.stop();
    // Without this, releasing the hold later would start an attempt for a dial that has ended. The
    // hold itself stays in force for the next dial.
    m_attemptWaiting = false;
    m_internetLost = false;
}

void TunnelSimulator::endManually() {
    // Read before the phase is overwritten. A dial ended before it connected reports 0 seconds, as
    // m_sinceConnect may still be counting from an earlier connection.
    const bool wasConnected = m_phase == Phase::Connected;
    stopActivity();
    m_phase = Phase::Down;
    m_details.isDisconnectedManually = true;
    m_details.timeElapsedSinceConnect = wasConnected ? secondsSinceConnect() : 0.0;
    listener()->engineDisconnected(m_details);
}

// Makes up the server a dial would reach. The server number moves on with each call and runs from
// 1 to 254: 253 gives 254, and 254 gives 1 again.
TunnelConnectionDetails TunnelSimulator::detailsFor(const TunnelProperties& properties) {
    // Addresses from the ranges reserved for documentation, names under a reserved top-level domain.
    m_serverNumber = m_serverNumber % 254 + 1;
    TunnelConnectionDetails details;
    details.serverIp = QStringLiteral("198.51.100.%1").arg(m_serverNumber);
    const QString domain = QStringLiteral(".sim.tarvo.invalid");
    // Stays true where a server would have to be picked; the dedicated host and channel cases
    // clear it, leaving the two finding fields at their defaults.
    bool findsFastestServer = true;
    switch (properties.kind) {
    case TunnelProperties::Kind::Smart:
        details.serverAddress = QStringLiteral("auto") + domain;
        details.serverType = QStringLiteral("smart");
        details.connectionMethod = QStringLiteral("SmartConnect");
        break;
    case TunnelProperties::Kind::DedicatedHost:
        details.serverAddress = properties.dedicatedHostName;
        details.serverType = QStringLiteral("dedicated");
        details.connectionMethod = QStringLiteral("Manual");
        findsFastestServer = false;
        break;
    case TunnelProperties::Kind::Country:
        details.serverAddress = properties.country.value_or(TunnelCountry()).country + domain;
        details.serverType = QStringLiteral("country");
        details.connectionMethod = QStringLiteral("Params");
        details.isDialedWithOptimization = properties.useOptimization;
        break;
    case TunnelProperties::Kind::City: {
        const TunnelCity city = properties.city.value_or(TunnelCity());
        details.serverAddress = QStringLiteral("%1-%2").arg(city.country).arg(city.cityId) + domain;
        details.serverType = QStringLiteral("city");
        details.connectionMethod = QStringLiteral("Params");
        details.isDialedWithOptimization = properties.useOptimization;
        break;
    }
    case TunnelProperties::Kind::Channel:
        details.serverAddress =
            QStringLiteral("channel-%1").arg(properties.channel.value_or(TunnelChannel()).channelId) + domain;
        details.serverType = QStringLiteral("channel");
        details.connectionMethod = QStringLiteral("Params");
        findsFastestServer = false;
        break;
    case TunnelProperties::Kind::PreSharedKey:
        details.serverAddress = QStringLiteral("psk") + domain;
        details.serverType = QStringLiteral("psk");
        details.connectionMethod = QStringLiteral("PSK");
        break;
    case TunnelProperties::Kind::Unspecified:
        details.serverAddress = QStringLiteral("auto") + domain;
        details.serverType = QStringLiteral("default");
        details.connectionMethod = QStringLiteral("Params");
        break;
    }
    // The latency follows from the server number and lies between 20 and 59: server 45 gives 20 +
    // 5 = 25. It needs serverAddress, which each case above has set.
    if (findsFastestServer) {
        details.fastestServerFindingMethod = QStringLiteral("latency");
        details.fastestServerFindingApiResponse =
            QVariantMap{{QStringLiteral("server"), *details.serverAddress},
                        {QStringLiteral("latency_ms"), qint64(20 + m_serverNumber % 40)}};
    }
    // An absent protocol, as in a key dial, or an empty slug leaves the field at its default.
    if (properties.protocol && !properties.protocol->protocol.isEmpty()) {
        details.protocol = properties.protocol->protocol;
    }
    return details;
}

// Gives 0 before the first connection. The clock is not stopped when a connection ends, so ask
// only for one that is up or just ending.
double TunnelSimulator::secondsSinceConnect() const {
    return m_sinceConnect.isValid() ? m_sinceConnect.elapsed() / 1000.0 : 0.0;
}
