#include "AppManagerConnectionSource.h"

#include "vpn/AppManager.h"

AppManagerConnectionSource& AppManagerConnectionSource::shared() {
    static AppManagerConnectionSource source;
    return source;
}

bool AppManagerConnectionSource::isConnectedWithFailover() const {
    return AppManager::shared().isConnectedWithFailover;
}

void AppManagerConnectionSource::setConnectedWithFailover(bool failover) {
    AppManager::shared().isConnectedWithFailover = failover;
}

qint64 AppManagerConnectionSource::connectionAttempts() const {
    return AppManager::shared().connectionAttempts;
}

QString AppManagerConnectionSource::selectedProtocolName() const {
    return AppManager::selectedProtocolName().value_or(QString());
}

QString AppManagerConnectionSource::selectedProtocolSlug() const {
    return AppManager::selectedProtocolSlug().value_or(QString());
}
