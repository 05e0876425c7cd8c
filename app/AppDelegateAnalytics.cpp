// The analytics side of the launch: the analytics client's start, the launch event, the version
// update event, the VPN SDK's version and the anonymous identity.
#include "AppDelegate.h"
#include "api/Config.h"
#include "api/HttpRequestManager.h"
#include "api/Misc.h"
#include "api/analytics/AnalyticsClient.h"
#include "api/analytics/MixpanelManager.h"
#include "app/AppManagerConnectionSource.h"
#include "app/MixpanelConnectionAnalytics.h"
#include "platform/Uuid.h"
#include "vpn/AppManager.h"
#include "vpn/tunnelsdk/TunnelFramework.h"

#include <QDateTime>

void AppDelegate::startAnalyticsClient() {
    AnalyticsClient::start(Config::analyticsToken(), 60, Uuid::makeString());
    // Connection events read the current choice and counters of the connection manager.
    MixpanelManager::shared().setConnectionSource(&AppManagerConnectionSource::shared());
    AppManager::shared().setAnalytics(&MixpanelConnectionAnalytics::shared());
    // Failed requests are analytics events, of the session they were made in: one made before a
    // sign-in or sign-out goes out as nobody's, never as the account's signed in now.
    HttpRequestManager::setErrorSink(
        [](const QString& event, const QVariantMap& properties, bool sameSession) {
            MixpanelManager::shared().trackOfSession(event, properties, sameSession);
        });
}

void AppDelegate::trackAppLaunch() {
    MixpanelManager& analytics = MixpanelManager::shared();
    analytics.applicationStartTime = QDateTime::currentDateTime();
    analytics.track(QStringLiteral("VPNApp_AppLaunch"),
                    {{QStringLiteral("App_ApplicationLaunchTime"), Misc::analyticsDateTime()}});
}

void AppDelegate::trackVersionUpdate(const QString& from, const QString& to) {
    MixpanelManager::shared().trackUpdate(from, to);
}

void AppDelegate::recordTunnelSDKVersion() {
    // The one framework of the process that describes itself is the VPN SDK's.
    const QVariantMap info = TunnelFramework::infoDictionary();
    const QVariant name = info.value(QStringLiteral("CFBundleName"));
    const QVariant version = info.value(QStringLiteral("CFBundleShortVersionString"));
    if (name.typeId() == QMetaType::QString && version.typeId() == QMetaType::QString &&
        name.toString() == QLatin1String("TunnelSDK")) {
        MixpanelManager::shared().tunnelSDKVersion = version.toString();
    }
}

void AppDelegate::identifyAnonymousUser() {
    if (AnalyticsClient::mainInstance()) {
        MixpanelManager::shared().identifyAnonymous();
    }
}

void AppDelegate::addPushDeviceToken(const QByteArray& deviceToken) {
    if (AnalyticsClient* client = AnalyticsClient::mainInstance()) {
        client->addPushDeviceToken(deviceToken);
    }
}
