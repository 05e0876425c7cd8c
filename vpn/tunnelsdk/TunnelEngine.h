#pragma once

#include "vpn/tunnelsdk/TunnelCredential.h"
#include "vpn/tunnelsdk/TunnelProperties.h"

#include <QObject>
#include <QString>
#include <QtGlobal>

class TunnelEngineListener;

// The part of the SDK that really dials. TunnelManager owns one, calls it on the main thread and
// listens to its reports (TunnelEngineListener). The default engine is TunnelSimulator.
class TunnelEngine : public QObject {
    Q_OBJECT
public:
    explicit TunnelEngine(QObject* parent = nullptr);
    ~TunnelEngine() override;

    void setListener(TunnelEngineListener* listener) { m_listener = listener; }

    // Set-up with the SDK's shared secret; reported with engineDidInitialize.
    virtual void initialize(const QString& secretKey) = 0;
    // Starts a dial, replacing a dial or connection that is up (without a disconnect report).
    // Answered with engineDialAccepted or engineDialRefused for the same id.
    virtual void dial(quint64 dialId, const TunnelProperties& properties,
                      const TunnelCredential& credential) = 0;
    // Stops the dial or ends the connection that is up, and reports engineDisconnected (with
    // isDisconnectedManually true) even when nothing was up: a caller that cancels always hears back.
    virtual void cancel() = 0;
    // Ends the dial or connection that is up, reported with engineDisconnected (isDisconnectedManually
    // true); with nothing up, nothing happens.
    virtual void disconnect() = 0;
    // Forgets the VPN profile, ending what is up first. Returns whether a profile was removed.
    virtual bool removeProfile() = 0;

protected:
    TunnelEngineListener* listener() const { return m_listener; }

private:
    TunnelEngineListener* m_listener = nullptr;
};
