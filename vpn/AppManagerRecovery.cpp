// Getting a lost or failed connection going again: the redial after an unexpected drop, the
// failover after a failed dial of a purpose choice, and the reconnect after a loss of internet.
#include "AppManager.h"
#include "platform/AccountSession.h"
#include "platform/Clock.h"
#include "platform/DefaultsKeys.h"
#include "platform/NotificationCenter.h"
#include "store/DataBaseFetchRequestManegar.h"
#include "store/entities/Advance_Features.h"
#include "store/entities/Countries.h"
#include "store/entities/Failovers.h"
#include "store/entities/Proxy_Channel_Failover.h"
#include "store/entities/Purposes.h"
#include "vpn/ConnectionAnalytics.h"
#include "vpn/ConnectionPrompts.h"
#include "vpn/MainScreenSwitch.h"
#include "vpn/VpnLog.h"
#include "vpn/tunnelsdk/TunnelManager.h"
#include "vpn/tunnelsdk/TunnelStatus.h"

#include <limits>

namespace {

constexpr int kRedialDelayMs = 1000;
constexpr int kReconnectDelayMs = 2000;
const QString kConnectingFailover = QStringLiteral("Connecting_Failover");
const QString kFailoverServer = QStringLiteral("failoverServer");

// The host names of the rows, in their order; a row without a host name has nothing to dial.
template <class Row> QStringList hostNames(const QList<std::shared_ptr<Row>>& rows) {
    QStringList hosts;
    for (const auto& row : rows) {
        const std::optional<OutsideText> host = row->failover();
        if (host && !host->isEmpty()) {
            hosts.append(host->rawString());
        }
    }
    return hosts;
}

} // namespace

void AppManager::applyRedialRule() {
    if (!DefaultsKeys::redialCheck.isStored()) {
        switchMainScreen(ConnectionPhase::Idle);
        return;
    }
    if (DefaultsKeys::redialCheck.isTrue()) {
        qCDebug(lcVpn) << "the tunnel dropped; redialling the last selection in" << kRedialDelayMs << "ms";
        const AccountSession::Ref session = AccountSession::current();
        m_clock->after(kRedialDelayMs, nullptr, [session] {
            if (!session->isCurrent()) {
                qCDebug(lcVpn) << "redial dropped: signed out since the drop";
                return;
            }
            AppManager::shared().connectWithLastSelection();
        });
    }
}

QList<std::shared_ptr<Failovers>> AppManager::failovers(const ConnectionClass& choice) {
    const qint16 purposeId = choice.selectedPurpose ? choice.selectedPurpose->purpose_id() : qint16(0);
    const qint16 countryId = choice.selectedCountry ? choice.selectedCountry->country_id() : qint16(0);
    const qint16 featureId =
        choice.selectedAdvanceFeature ? choice.selectedAdvanceFeature->advance_feature_id() : qint16(0);
    return DataBaseFetchRequestManegar::shared().failovers(countryId, int(selectedProtocolId()), purposeId,
                                                           featureId);
}

void AppManager::endFailoverSequence() {
    DialSessionState& dials = sessionDials();
    dials.failoverHosts.reset();
    dials.failoverIndex = 0;
}

void AppManager::dialNextFailover() {
    if (!DefaultsKeys::clientId.isStored()) {
        return;
    }
    if (DefaultsKeys::selectedCountryAutomatic.value()) {
        endFailoverSequence();
        connectWithSmartConnect();
        return;
    }

    // The failover hosts are looked up on the first failed dial of an attempt; each further failed
    // dial (of the host dialled last) takes the next one.
    const bool countryChoice = DefaultsKeys::selectedCountryId.isStored();
    DialSessionState& dials = sessionDials();
    if (!dials.failoverHosts) {
        if (countryChoice) {
            dials.failoverHosts = hostNames(failovers(connectionObject));
        } else if (DefaultsKeys::selectedChannelId.isStored()) {
            const std::optional<qint16> channelId = DefaultsKeys::selectedChannelId.value();
            dials.failoverHosts = channelId
                                      ? hostNames(DataBaseFetchRequestManegar::shared().channelFailovers(
                                            int(selectedProtocolId()), *channelId))
                                      : QStringList();
        } else {
            return;
        }
        dials.failoverIndex = 0;
    } else {
        ++dials.failoverIndex;
    }

    const qsizetype hostCount = dials.failoverHosts->size();
    if (dials.failoverIndex >= hostCount) {
        qCDebug(lcVpn) << "no failover host left after" << hostCount << "; the attempt ends";
        endFailoverSequence();
        switchMainScreen(ConnectionPhase::Idle);
        return;
    }
    if (countryChoice) {
        ++dials.connectionAttempts;
    }
    const QString host = dials.failoverHosts->at(dials.failoverIndex);
    qCDebug(lcVpn) << "failing over to host" << (dials.failoverIndex + 1) << "of" << hostCount;
    NotificationCenter::defaultCenter().post(kConnectingFailover, QVariant(),
                                             QVariantMap{{kFailoverServer, host}});
}

void AppManager::showReconnectAlert() {
    if (!m_prompts || !m_prompts->hasMainWindowController()) {
        return;
    }
    m_prompts->endRatingAndCustomAlertSheets();
    const AccountSession::Ref session = AccountSession::current();
    m_prompts->showReconnectAlert([session](int returnCode) {
        if (returnCode == 1 && session->isCurrent()) {
            AppManager::shared().restartConnection();
        }
    });
}

void AppManager::restartConnection() {
    TunnelManager* sdk = tunnelManager();
    if (!sdk || sdk->getCurrentVPNStatus() != TunnelStatus::Connected) {
        return;
    }
    sdk->disconnectVPN();
    // A dial the connecting screen starts by itself meanwhile (the user chose where to connect while
    // the tunnel was down) is the one dial: the reconnect gives way to it, even when that dial reaches
    // the SDK only later (after a key request or a keyring prompt).
    const quint64 screenDialsBefore = m_screenDials;
    const AccountSession::Ref session = AccountSession::current();
    m_clock->after(kReconnectDelayMs, nullptr, [screenDialsBefore, session] {
        AppManager& manager = AppManager::shared();
        if (!session->isCurrent()) {
            qCDebug(lcVpn) << "reconnect dropped: signed out since the disconnect";
            return;
        }
        if (manager.m_screenDials != screenDialsBefore) {
            qCDebug(lcVpn) << "reconnect dropped: a dial of the user's started since the disconnect";
            return;
        }
        manager.vpnReconnectConnection();
    });
}

void AppManager::vpnReconnectConnection() {
    if (m_analytics) {
        m_analytics->markReconnectOnLossOfInternet();
    }
    TunnelManager* sdk = tunnelManager();
    if (sdk && sdk->getCurrentVPNStatus() == TunnelStatus::Connecting) {
        // A dial is already on its way (the user or a redial started one): no second dial.
        qCDebug(lcVpn) << "reconnect skipped: the SDK is already dialling";
    } else if (sdk) {
        sdk->reconnectVPN();
    }
    // Either way the SDK dials: the connecting screen only shows it.
    m_reconnectDialPending = sdk != nullptr;
    switchMainScreen(ConnectionPhase::Connecting);
}
