// What the connection manager does around a connection besides the connection itself: the
// connection report to the back end, the SDK's details in the defaults store, the "Connected"
// notification, and the rating, channel and start-page prompts.
#include "AppManager.h"
#include "api/GlobalConfig.h"
#include "api/Misc.h"
#include "api/Service.h"
#include "api/services/ConnectionDetailService.h"
#include "platform/AccountSession.h"
#include "platform/Bundle.h"
#include "platform/DefaultsKeys.h"
#include "store/entities/Proxy_Channel.h"
#include "vpn/ConnectionAnalytics.h"
#include "vpn/ConnectionPrompts.h"
#include "vpn/VpnLog.h"
#include "vpn/tunnelsdk/TunnelManager.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// In milliseconds, so 2 seconds; deliverUserNotification passes it with each notification and the
// prompts do the waiting.
constexpr int kNotificationDelayMs = 2000;
const QString kFeedbackTitle = QStringLiteral("App Feedback");

QVariantMap twoButtons() {
    return {{QStringLiteral("primary_button"), true}, {QStringLiteral("secondary_button"), true}};
}

// The properties as one line of JSON: pretty-printed, trimmed of line ends, line feeds removed.
// None when a value cannot be written as JSON.
std::optional<QString> payloadText(const QVariantMap& properties) {
    // QJsonValue turns a value it cannot hold into null, so a null result is refused only when the
    // variant was valid and not null itself. A NaN double therefore gives none, while an empty
    // QVariant passes and is written as null.
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        const QJsonValue value = QJsonValue::fromVariant(it.value());
        if (value.isUndefined() || (value.isNull() && it.value().isValid() && !it.value().isNull())) {
            return std::nullopt;
        }
    }
    QString text = QString::fromUtf8(
        QJsonDocument(QJsonObject::fromVariantMap(properties)).toJson(QJsonDocument::Indented));
    while (text.startsWith(QLatin1Char('\n')) || text.startsWith(QLatin1Char('\r'))) {
        text.remove(0, 1);
    }
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) {
        text.chop(1);
    }
    // Line feeds inside string values are already escaped by toJson, so only layout is lost here;
    // the indentation spaces stay. A map with a = 1 becomes {    "a": 1} and an empty map becomes
    // {}.
    text.remove(QLatin1Char('\n'));
    return text;
}

} // namespace

// Does nothing unless the configuration turns event reporting on. A payload that cannot be written
// as JSON is left out and logged, but the report still goes.
void AppManager::sendConnectionDetail(const QString& eventName) {
    if (!GlobalConfig::sendEventToNetworkFramework()) {
        return;
    }
    ConnectionDetailInput input;
    input.clientId = DefaultsKeys::clientId.value();
    input.eventName = eventName;
    input.deviceType = QStringLiteral("mac");
    input.dateTime = Misc::currentDateTime();
    input.locale = QStringLiteral("en");
    // Computed from the date already placed in the input, not from a second reading of the clock,
    // so the signature and the date sent with it belong together.
    input.signature = Misc::requestSignature(*input.dateTime);
    // The report is the session's now: its payload is what this session's connection events left
    // (none before the first), and it goes for this session only, so one held back (for an access
    // token) is not sent once who is signed in changed.
    input.payload = payloadText(m_analytics ? m_analytics->connectionDetailDict() : QVariantMap());
    const AccountSession::Ref session = AccountSession::current();
    if (!input.payload) {
        qCDebug(lcVpn) << "connection report" << eventName << "goes without its payload: not JSON";
    }
    if (!service || !service->connectionDetailService) {
        return;
    }
    // The report's answer and failures change nothing.
    service->connectionDetailService->sendConnectionDetail(
        input, session, [](const std::shared_ptr<ConnectionDetailResponse>&) {}, [](const ApiError&) {});
}

// Copies what the SDK knows of the connection into the defaults store. Each detail is written only
// when present, so a missing one leaves the earlier stored value in place; without an SDK or
// details nothing changes.
void AppManager::saveConnectionDetails() {
    const TunnelManager* sdk = AppManager::shared().tunnelManager();
    const std::optional<TunnelConnectionDetails> details =
        sdk ? sdk->tunnelConnectionDetails() : std::nullopt;
    if (!details) {
        return;
    }
    // The SDK's texts pass the gate before they are stored.
    if (details->fastestServerFindingMethod) {
        DefaultsKeys::speedTestMethod.set(
            OutsideText::admit(*details->fastestServerFindingMethod, DefaultsKeys::speedTestMethod.kind()));
    }
    if (details->connectionMethod) {
        DefaultsKeys::connectionMethod.set(
            OutsideText::admit(*details->connectionMethod, DefaultsKeys::connectionMethod.kind()));
    }
    // A variant rather than a text, so it is written under the key's name directly; an invalid one
    // counts as absent.
    if (details->fastestServerFindingApiResponse.isValid()) {
        UserDefaults::standard().set(DefaultsKeys::speedTestResponse.name(),
                                     details->fastestServerFindingApiResponse);
    }
    if (details->serverIp) {
        DefaultsKeys::serverIp.set(OutsideText::admit(*details->serverIp, DefaultsKeys::serverIp.kind()));
    }
}

// Picks the text by exact, case-sensitive match. "Secure Downloading" has its own text only while
// the feature is enabled; with it off, as for an unknown or empty purpose, the last, general text
// is used.
QString AppManager::connectedNotificationText(const QString& purpose, bool secureDownloadingEnabled) {
    if (purpose == QLatin1String("Start Streaming")) {
        return QStringLiteral("You are now streaming with Tarvo");
    }
    if (purpose == QLatin1String("Start Unblocking")) {
        return QStringLiteral("Unblocking has been enabled");
    }
    if (purpose == QLatin1String("Secure Downloading") && secureDownloadingEnabled) {
        return QStringLiteral("Secure downloading is now enabled");
    }
    if (purpose == QLatin1String("Smart Connect")) {
        return QStringLiteral("Smart connect is now enabled");
    }
    if (purpose == QLatin1String("Manual Dialing")) {
        return QStringLiteral("You are now connected with dedicated server");
    }
    return QStringLiteral("You are now securely connected");
}

void AppManager::postConnectedNotification() {
    // No stored purpose means no notification at all, whereas a stored purpose that matches none
    // of the special texts still gets the general one.
    if (!DefaultsKeys::selectedPurpose.isStored()) {
        return;
    }
    deliverUserNotification(QStringLiteral("Connected"),
                            connectedNotificationText(DefaultsKeys::selectedPurpose.valueOr(QString()),
                                                      DefaultsKeys::isSecureDownloadingEnabled.isTrue()));
}

void AppManager::deliverUserNotification(const QString& title, const QString& text) {
    if (m_prompts) {
        m_prompts->deliverUserNotification(title, text, kNotificationDelayMs);
    }
}

// True means the rating round was reached, even when no window exists to show the sheet. When the
// count does not match, the start page gets its chance instead; with no policies neither prompt is
// tried.
bool AppManager::showRatingPromptIfDue() {
    const QList<FeedbackPolicy> policies = m_prompts ? m_prompts->totalPolicies() : QList<FeedbackPolicy>();
    if (policies.isEmpty()) {
        return false;
    }
    // An exact match, not a threshold: with a duration of 5 the prompt is due at 5 but not at 4 or
    // 6. A policy without a duration never matches, because an empty optional equals no number.
    if (totalNumberofConnections != policies.first().duration) {
        showStartPagePopupIfNeeded();
        return false;
    }
    // Due: the next prompt needs another round of connections.
    totalNumberofConnections = 0;
    // The member and the stored count are reset together, and before the window check, so the
    // round starts again even if no sheet can be shown.
    DefaultsKeys::totalNumberOfConnections.set(0);
    if (m_prompts->hasMainWindowController()) {
        m_prompts->showRatingAlert(
            kFeedbackTitle, QStringLiteral("How Happy and satisfied are you with our services today?"),
            twoButtons(), [](int returnCode) { AppManager::shared().handleRatingAnswer(returnCode); });
    }
    return true;
}

// Receives the rating sheet's return code: 0 and -1001 only set the flag against asking again, 1
// leads to the thank-you sheet and sets it too, and other codes leave it as it was. Code 0 also
// arrives when endRatingAndCustomAlertSheets closes the sheet.
void AppManager::handleRatingAnswer(int returnCode) {
    if (returnCode == -1001 || returnCode == 0) {
        DefaultsKeys::dontShowRatingAlertAgain.set(true);
        return;
    }
    if (returnCode != 1) {
        return; // the prompt may come again
    }
    if (m_prompts && m_prompts->hasMainWindowController()) {
        m_prompts->showCustomAlert(
            kFeedbackTitle,
            QStringLiteral("Thank you for rating. Please rate us on trust pilot to show support."),
            twoButtons(), [](int answer) {
                // Read again when the answer arrives, since the prompts may have been replaced or
                // removed while the sheet was up. A missing review address becomes an empty text,
                // which openInBrowser does not open.
                ConnectionPrompts* prompts = AppManager::shared().m_prompts;
                if (answer == 1 && prompts) {
                    prompts->openInBrowser(
                        Bundle::main().infoString(QStringLiteral("TarvoReviewURL")).value_or(QString()));
                }
            });
    }
    // Set outside the completion, so it depends neither on the answer to the second sheet nor on
    // that sheet being shown.
    DefaultsKeys::dontShowRatingAlertAgain.set(true);
}

// Returns true for a channel choice, with or without a window for the sheet. For other choices,
// including none yet, it hands over to the start-page prompt and returns false.
bool AppManager::showChannelPromptIfNeeded() {
    if (connectionObject.selectedServerType != QStringLiteral("Channel")) {
        showStartPagePopupIfNeeded();
        return false;
    }
    // Set before the sheet is requested, because handleChannelAnswer clears it and must not be
    // overtaken by this line.
    isChannelPopupShowing = true;
    if (!m_prompts || !m_prompts->hasMainWindowController()) {
        return true;
    }
    // Without a stored channel name, the chosen channel's own.
    OutsideText channelName = DefaultsKeys::selectedChannelName.value().value_or(OutsideText());
    if (channelName.isEmpty() && connectionObject.selectedChannel) {
        channelName = connectionObject.selectedChannel->channel_name().value_or(OutsideText());
    }
    // The channel name stays OutsideText and fills %1 through composed, instead of being joined
    // into a plain QString, which would pass as a text of our own.
    m_prompts->showCustomAlert(
        QStringLiteral("Connected"),
        OutsideText::composed(u"You are now connected with Tarvo. Do you want to watch %1?", {channelName}),
        twoButtons(), [](int returnCode) { AppManager::shared().handleChannelAnswer(returnCode); });
    return true;
}

void AppManager::handleChannelAnswer(int returnCode) {
    // Cleared for every answer, before the code is examined; only code 1 goes on to the browser.
    isChannelPopupShowing = false;
    if (returnCode == 1 && m_prompts) {
        // Only a web address is opened (the prompts check it).
        m_prompts->openInBrowser(
            DefaultsKeys::selectedChannelUrl.value().value_or(OutsideText()).rawString());
    }
}

void AppManager::showStartPagePopupIfNeeded() {
    // Both stored flags are cleared before the conditions are tested, so values from an earlier
    // connection do not survive when no sheet comes up.
    DefaultsKeys::isStartPagePopupShown.set(false);
    DefaultsKeys::isRedirectedToStartPage.set(false);
    if (!canShowStartPagePopup || !GlobalConfig::showStartPagePopup()) {
        return;
    }
    // beginStartPageSheet comes last because it acts as well as answers: it runs only once the
    // other conditions hold, and false from it leaves the flags cleared.
    if (m_prompts && m_prompts->hasMainWindowController() && m_prompts->beginStartPageSheet()) {
        // The sheet is up: its flag says so (also for the disconnect event).
        isStartPagePopupShown = true;
        DefaultsKeys::isStartPagePopupShown.set(true);
    }
}

void AppManager::saveStartPagePopupFlags() {
    // Stores the members as they stand, replacing the values showStartPagePopupIfNeeded wrote.
    DefaultsKeys::isStartPagePopupShown.set(isStartPagePopupShown);
    DefaultsKeys::isRedirectedToStartPage.set(isRedirectedToStartPage);
    DefaultsKeys::isDoNotShowStartPagePopup.set(canShowStartPagePopup);
}
