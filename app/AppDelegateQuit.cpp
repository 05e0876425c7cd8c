// Quitting: the confirmation, the optional disconnect and the last steps before the process ends.
#include "AppDelegate.h"
#include "AppLog.h"
#include "MainWindowInterface.h"
#include "ScreenHelpers.h"
#include "api/analytics/AnalyticsClient.h"
#include "api/analytics/MixpanelManager.h"
#include "platform/CredentialStore.h"
#include "platform/DefaultsKeys.h"
#include "platform/Localization.h"
#include "vpn/tunnelsdk/TunnelManager.h"

#include <QDateTime>

AppDelegate::TerminateReply AppDelegate::confirmQuit() {
    MainWindowInterface* windowController = m_tarvoWindowController;
    // Without a window on screen there is nobody to ask (the sheet would wait unseen).
    if (!windowController || !windowController->isWindowShown()) {
        return TerminateReply::Now;
    }
    const std::optional<QVariantMap> updateOptions = windowController->updateAlertOptions();
    if (updateOptions && updateOptions->value(QStringLiteral("quit_enable")).typeId() == QMetaType::Bool &&
        updateOptions->value(QStringLiteral("quit_enable")).toBool()) {
        return TerminateReply::Now; // a mandatory update notice quits without asking
    }
    showConfirmationAlert(L("Confirmation"), L("Are you sure you want to quit Tarvo?"),
                          [this](int returnCode) { handleQuitAnswer(returnCode); });
    return TerminateReply::Later;
}

void AppDelegate::handleQuitAnswer(int returnCode) {
    if (returnCode != 1) {
        emit terminationReply(false);
        return;
    }
    if (DefaultsKeys::disconnectOnQuitCheck.isTrue()) {
        if (TunnelManager* sdk = TunnelManager::sharedInstance()) {
            sdk->disconnectVPN();
        }
    }
    // The disconnect request reaches the SDK before the program ends.
    m_clock.after(quitReplyDelayMs, this, [this] { emit terminationReply(true); });
}

void AppDelegate::applicationWillTerminate() {
    m_terminating = true;
    MixpanelManager& analytics = MixpanelManager::shared();
    analytics.applicationEndTime = m_clock.now().toLocalTime();
    analytics.trackAppExit();
    saveObjectStore();
    // A sign-out just before the quit asked the keyring to delete the account's items: they must
    // not wait for the next launch (a prompt may hold them, so the wait is bounded).
    if (CredentialStore::pendingRemovals() > 0 && !CredentialStore::waitForRemovals(removalWaitMs)) {
        qCDebug(lcApp) << "the keyring did not answer every removal before the end";
    }
    // The event above and whatever is still queued leave before the process ends.
    if (AnalyticsClient* client = AnalyticsClient::mainInstance()) {
        client->flushAndWait(1000);
    }
    qCDebug(lcApp) << "terminating";
}
