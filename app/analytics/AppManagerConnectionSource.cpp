/*
 * Answers questions about the connection by forwarding each call to AppManager. It keeps no copy,
 * so a reader gets the manager's value at the moment of the call, and the one setter writes
 * straight into the manager.
 */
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

// No selected protocol comes out as a null QString, so callers test for empty text rather than for
// an optional.
QString AppManagerConnectionSource::selectedProtocolName() const {
    return AppManager::selectedProtocolName().value_or(QString());
}

QString AppManagerConnectionSource::selectedProtocolSlug() const {
    return AppManager::selectedProtocolSlug().value_or(QString());
}

bool AppManagerConnectionSource::isStartPagePopupShown() const {
    return AppManager::shared().isStartPagePopupShown;
}

bool AppManagerConnectionSource::isRedirectedToStartPage() const {
    return AppManager::shared().isRedirectedToStartPage;
}

bool AppManagerConnectionSource::canShowStartPagePopup() const {
    return AppManager::shared().canShowStartPagePopup;
}
