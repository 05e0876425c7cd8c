/*
 * Passes connection events on to one MixpanelManager. The mark methods store times and flags in it
 * and send nothing themselves, while the track methods forward to its methods of the same names.
 * No event data is kept here, so instances over the same manager share what was marked.
 */
#include "MixpanelConnectionAnalytics.h"

#include "api/analytics/MixpanelManager.h"

MixpanelConnectionAnalytics::MixpanelConnectionAnalytics(MixpanelManager& manager)
    : m_manager(manager) {}

MixpanelConnectionAnalytics& MixpanelConnectionAnalytics::shared() {
    static MixpanelConnectionAnalytics analytics(MixpanelManager::shared());
    return analytics;
}

// One moment serves as both the end of the dial and the start of the connection, so the two spans
// meet without a gap. Without sdkSeconds the earlier total stays and is not reset to zero.
void MixpanelConnectionAnalytics::markConnectionUp(const QDateTime& at, std::optional<double> sdkSeconds) {
    m_manager.timeTakenToConnectEnd = at;
    m_manager.connectionStartTime = at;
    if (sdkSeconds) {
        m_manager.sdkTotalTimeTakenToConnect = *sdkSeconds;
    }
}

void MixpanelConnectionAnalytics::markCancelledDialEnded(double sdkSeconds) {
    m_manager.sdkTimeElapsedSinceConnect = sdkSeconds;
}

void MixpanelConnectionAnalytics::markConnectionEnded(const QDateTime& at) {
    m_manager.connectionEndTime = at;
}

// Only raises the flag; nothing in this class lowers it again.
void MixpanelConnectionAnalytics::markReconnectOnLossOfInternet() {
    m_manager.sessionState().isReconnectOnUTB = true;
}

void MixpanelConnectionAnalytics::trackConnected() {
    m_manager.trackConnected();
}

void MixpanelConnectionAnalytics::trackConnectionCancelled() {
    m_manager.trackConnectionCancelled();
}

void MixpanelConnectionAnalytics::trackDisconnected(bool manually) {
    m_manager.trackDisconnected(manually);
}

void MixpanelConnectionAnalytics::trackUnableToConnect(const QString& message, qint64 code,
                                                       bool shownToUser) {
    m_manager.trackUnableToConnect(message, code, shownToUser);
}

void MixpanelConnectionAnalytics::trackUnableToBrowse(const QString& errorMessage) {
    m_manager.trackUnableToBrowse(errorMessage);
}

// The map is returned by value, so a caller's edits do not reach the session state.
QVariantMap MixpanelConnectionAnalytics::connectionDetailDict() const {
    return m_manager.sessionState().connectionDetailDict;
}
