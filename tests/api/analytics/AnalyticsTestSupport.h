#pragma once

// Shared pieces of the analytics tests: a defaults store of the test program alone, a recorder of
// what the event layer hands to the client, and a connection manager stand-in.

#include "api/analytics/AnalyticsConnectionSource.h"
#include "api/analytics/MixpanelManager.h"
#include "platform/UserDefaults.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

namespace AnalyticsTestSupport {

// Points the defaults store at a folder of this program alone; call before the first use of it.
inline void isolateDefaults() {
    static QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
}

inline void allow(const QStringList& events) {
    QVariantList list;
    for (const QString& event : events) {
        list.append(event);
    }
    UserDefaults::standard().set(QStringLiteral("mixpanel_events"), list);
}

// The analytics state of a fresh launch.
inline void resetFields(MixpanelManager& m) {
    const QDateTime now = QDateTime::currentDateTime();
    m.sessionState() = AnalyticsSessionState();
    m.tunnelSDKVersion.clear();
    m.connectionStartTime = m.connectionEndTime = m.applicationStartTime = m.applicationEndTime = now;
    m.timeTakenToFindFastestServerStart = m.timeTakenToFindFastestServerEnd = now;
    m.timeTakenToConnectStart = m.timeTakenToConnectEnd = now;
    m.sdkTotalTimeTakenToConnect = m.sdkTimeElapsedSinceConnect = 0.0;
    m.isOptimizationEnabled = m.isPskMechanismEnabled = false;
}

struct Sent {
    QString event;
    QVariantMap properties;
};

// Takes the client's place for the lifetime of the object.
class Recorder {
public:
    Recorder() {
        MixpanelManager::shared().setSink([this](const QString& event, const QVariantMap& properties) {
            sent.append({event, properties});
        });
        MixpanelManager::shared().setIdentify(
            [this](const QString& distinctId) { identified.append(distinctId); });
    }
    ~Recorder() {
        MixpanelManager::shared().setSink({});
        MixpanelManager::shared().setIdentify({});
    }
    QList<Sent> sent;
    QStringList identified;
};

class FakeConnectionSource : public AnalyticsConnectionSource {
public:
    bool isConnectedWithFailover() const override { return failover; }
    void setConnectedWithFailover(bool value) override { failover = value; }
    qint64 connectionAttempts() const override { return attempts; }
    QString selectedProtocolName() const override { return protocolName; }
    QString selectedProtocolSlug() const override { return protocolSlug; }
    bool isStartPagePopupShown() const override { return popupShown; }
    bool isRedirectedToStartPage() const override { return redirected; }
    bool canShowStartPagePopup() const override { return canShow; }

    bool failover = false;
    qint64 attempts = 1;
    QString protocolName;
    QString protocolSlug;
    bool popupShown = true;
    bool redirected = true;
    bool canShow = true;
};

} // namespace AnalyticsTestSupport
