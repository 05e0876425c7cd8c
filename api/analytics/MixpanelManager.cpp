/*
 * Turns things that happen in the application into named analytics events with a property set and
 * hands them to a replaceable sink. The event methods build their own properties, the connection
 * ones starting from connectionProperties(), and pass them to track(), which checks the stored
 * allow-list, sets the identity and adds the common properties. Events of a session that is over
 * go through trackAnonymous() instead, which adds only device properties. Start and end times,
 * durations and switches are plain members read when an event is built, so they must be set before
 * the event method is called. What belongs to one signed-in session lives in AccountSession and is
 * looked up for each use.
 */
#include "MixpanelManager.h"

#include "AnalyticsConnectionSource.h"
#include "AnalyticsValueForms.h"
#include "api/Misc.h"
#include "api/OutsideTextKeys.h"
#include "api/analytics/AnalyticsLog.h"
#include "platform/AccountSession.h"
#include "platform/Bundle.h"
#include "platform/DefaultsKeys.h"
#include "platform/UserDefaults.h"
#include "platform/Uuid.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>
#include <QSysInfo>
#include <cmath>

using AnalyticsValueForms::booleanText;
using AnalyticsValueForms::durationNumber;
using AnalyticsValueForms::durationText;
using AnalyticsValueForms::secondsBetween;

namespace {

const QString kAllowListKey = DefaultsKeys::analyticsAllowList.name();
// selectedServerType is compared with these texts exactly, including case, to choose which
// properties an event gets, so they must stay equal to what the screens store.
const QString kSmartConnect = QStringLiteral("Smart Connect");
const QString kManualConnect = QStringLiteral("Manual Connect");
const QString kCountry = QStringLiteral("Country");
const QString kCity = QStringLiteral("City");
const QString kChannel = QStringLiteral("Channel");
const QString kPurpose = QStringLiteral("Purpose");

void debugSink(const QString& event, const QVariantMap& properties) {
    Q_UNUSED(properties); // may hold an e-mail address or a user name: never written out
    qCDebug(lcAnalytics).noquote() << "Analytics event:" << event;
}

bool isClientValue(const QVariant& value) {
    // Goes by the type the variant holds, not by what it could be converted to: a date, a list, a
    // dictionary or an unset value fails.
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString storedText(const QString& key) {
    return UserDefaults::standard().string(key).value_or(QString());
}

// The stored text when the key holds a non-empty one.
std::optional<QString> nonEmptyText(const QString& key) {
    if (!UserDefaults::standard().holdsString(key)) {
        return std::nullopt;
    }
    const QString text = storedText(key);
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The readable text form of any stored value: a text as it is, a list or dictionary as compact
// JSON, anything else in Qt's own text conversion.
QString textForm(const QVariant& value) {
    // A stored list of "a" and "b" becomes ["a","b"].
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
    default:
        return value.toString();
    }
}

// "major.minor.patch" of the operating system's version, missing parts written 0.
QString operatingSystemVersionNumbers() {
    const QStringList parts = QSysInfo::productVersion().split(QLatin1Char('.'));
    QStringList numbers;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // A missing or non-numeric part leaves ok false and counts as 0: "14.5" gives "14.5.0".
        const int number = i < parts.size() ? parts[i].toInt(&ok) : 0;
        numbers.append(QString::number(ok ? number : 0));
    }
    return numbers.join(QLatin1Char('.'));
}

QString bundleText(const QString& key) {
    return Bundle::main().infoString(key).value_or(QString());
}

// Adds the property when there is a text.
void addText(QVariantMap& p, const QString& property, const std::optional<QString>& value) {
    // Without a text the map is left alone, so a value the caller already put under this name
    // stays.
    if (value) {
        p.insert(property, *value);
    }
}

// The key's stored text; nothing when it holds no text.
std::optional<QString> storedTextOf(const QString& key) {
    // Unlike nonEmptyText(), an empty stored text counts here, and the property is then sent
    // empty.
    return UserDefaults::standard().holdsString(key) ? std::optional<QString>(storedText(key)) : std::nullopt;
}

} // namespace

// The other times copy connectionStartTime, so it must be initialised first. With one common
// moment, a duration whose start and end were not set yet comes out as 0.
MixpanelManager::MixpanelManager()
    : connectionStartTime(QDateTime::currentDateTime())
    , connectionEndTime(connectionStartTime)
    , applicationStartTime(connectionStartTime)
    , applicationEndTime(connectionStartTime)
    , timeTakenToFindFastestServerStart(connectionStartTime)
    , timeTakenToFindFastestServerEnd(connectionStartTime)
    , timeTakenToConnectStart(connectionStartTime)
    , timeTakenToConnectEnd(connectionStartTime)
    , m_sink(debugSink) {}

MixpanelManager::~MixpanelManager() = default;

MixpanelManager& MixpanelManager::shared() {
    // Both statics are initialised once, on the first call: the manager first, then the sign-out
    // callback that uses it. Later calls do not register the callback again.
    static MixpanelManager instance;
    // The analytics client sends under the identity it was last given: a sign-out gives it nobody's.
    [[maybe_unused]] static const bool observing = [] {
        AccountSession::onEndForTheRun([] { instance.identifyAnonymous(); });
        return true;
    }();
    return instance;
}

void MixpanelManager::setSink(Sink sink) {
    // m_sink is never left empty, so the tracking methods can call it without a test.
    m_sink = sink ? std::move(sink) : Sink(debugSink);
}

void MixpanelManager::setIdentify(Identify identify) {
    // May be empty, for instance after the client is destroyed; identify() tests for that.
    m_identify = std::move(identify);
}

void MixpanelManager::setConnectionSource(AnalyticsConnectionSource* source) {
    // Kept without ownership: the source must outlive its use here or be replaced by null first.
    // Every reader tests for null.
    m_connectionSource = source;
}

void MixpanelManager::identify(const QString& distinctId) {
    // Remembered even when no hook is installed.
    m_identity = distinctId;
    if (m_identify) {
        m_identify(distinctId);
    }
}

void MixpanelManager::identifyAnonymous() {
    identify(anonymousId());
}

AnalyticsSessionState& MixpanelManager::sessionState() const {
    // Looked up anew each time, since a change of who is signed in begins a new session; do not
    // keep the reference across such a change.
    return AccountSession::current()->part<AnalyticsSessionState>();
}

bool MixpanelManager::isEventEnabled(const QString& event) const {
    // Closed by default: with no stored list, or a value of another type, no event is enabled.
    const QVariant stored = UserDefaults::standard().object(kAllowListKey);
    if (stored.typeId() == QMetaType::QStringList) {
        return stored.toStringList().contains(event);
    }
    if (stored.typeId() != QMetaType::QVariantList) {
        return false;
    }
    const QVariantList list = stored.toList();
    bool found = false;
    // Runs to the end even after a match, because one item that is not a text voids the whole
    // list: with ["A", 5], "A" is found first and the answer is still false.
    for (const QVariant& item : list) {
        if (item.typeId() != QMetaType::QString) {
            return false; // not a list of texts: counts as an empty list
        }
        found = found || item.toString() == event;
    }
    return found;
}

std::optional<QVariantMap> MixpanelManager::clientProperties(const QVariantMap& properties) {
    // All or nothing: a single unsupported value discards the set, rather than only that property.
    for (const QVariant& value : properties) {
        if (!isClientValue(value)) {
            return std::nullopt;
        }
    }
    return properties;
}

// The order matters: identify() comes before the sink call because the client stamps an event with
// the identity it holds at that moment. Common properties go in after the caller's and replace
// those of the same name. A disabled event returns first and so changes neither the identity nor
// the stored connection report.
void MixpanelManager::track(const QString& event, const QVariantMap& properties) {
    if (!isEventEnabled(event)) {
        return;
    }
    QVariantMap all = properties;
    // With no stored client id, the identity given last stays in force.
    if (const std::optional<qint64> clientId = DefaultsKeys::clientId.value()) {
        const QString distinctId = QString::number(*clientId);
        identify(distinctId);
        all.insert(QStringLiteral("App_UserClientId"), distinctId);
    }
    addCommonProperties(all);
    if (event == QLatin1String("VPNApp_VPNConnect") || event == QLatin1String("VPNApp_VPNConnected") ||
        event == QLatin1String("VPNApp_VPNDisconnected")) {
        // Keeps the full set, before the type check below, and overwrites the one of the previous
        // connection event.
        sessionState().connectionDetailDict = all;
    }
    // When a value has an unsupported type the event is still sent, but with an empty property
    // set.
    m_sink(event, clientProperties(all).value_or(QVariantMap()));
}

void MixpanelManager::trackAnonymous(const QString& event, const QVariantMap& properties) {
    if (!isEventEnabled(event)) {
        return;
    }
    QVariantMap all = properties;
    // Leaves out the common properties, which read the e-mail address, the user name and the
    // choices of whoever is signed in now.
    addDeviceProperties(all);
    // The analytics client sends an event under the identity it was last given, which is whoever
    // is signed in now: this one names its own.
    all.insert(QStringLiteral("distinct_id"), anonymousId());
    // AnalyticsClient::track() keeps a "distinct_id" it finds among the properties, so the
    // client's own identity need not be changed for this event.
    m_sink(event, clientProperties(all).value_or(QVariantMap()));
}

void MixpanelManager::trackOfSession(const QString& event, const QVariantMap& properties,
                                     bool sessionIsCurrent) {
    // track() would describe the present user, which is wrong for an event whose session has
    // ended.
    if (sessionIsCurrent) {
        track(event, properties);
    } else {
        trackAnonymous(event, properties);
    }
}

void MixpanelManager::addCommonProperties(QVariantMap& p) const {
    const AnalyticsSessionState& session = sessionState();
    const QString& selectedServerType = session.selectedServerType;
    addText(p, QStringLiteral("App_UserEmail"), nonEmptyText(DefaultsKeys::email.name()));
    addText(p, QStringLiteral("App_Username"), nonEmptyText(DefaultsKeys::vpnUserName.name()));
    addText(p, QStringLiteral("App_VPNUsername"), nonEmptyText(DefaultsKeys::vpnUserName.name()));
    addDeviceProperties(p);
    if (!selectedServerType.isEmpty()) {
        p.insert(QStringLiteral("App_SelectedServerType"), selectedServerType);
    }
    if (selectedServerType == kChannel) {
        addText(p, QStringLiteral("App_SelectedChannelName"),
                storedTextOf(DefaultsKeys::selectedChannelName.name()));
        const QString channelIdKey = DefaultsKeys::selectedChannelId.name();
        if (UserDefaults::standard().holdsNumber(channelIdKey)) {
            p.insert(QStringLiteral("App_SelectedChannelId"),
                     QString::number(static_cast<qint16>(UserDefaults::standard().integer(channelIdKey))));
        }
    }
    // A manual connection has no chosen country or city to report, though older texts may still be
    // stored.
    if (selectedServerType != kManualConnect) {
        addText(p, QStringLiteral("App_SelectedCountry"),
                storedTextOf(DefaultsKeys::appSelectedCountry.name()));
        addText(p, QStringLiteral("App_SelectedCountrySlug"),
                storedTextOf(DefaultsKeys::appSelectedCountrySlug.name()));
        addText(p, QStringLiteral("App_SelectedCity"), storedTextOf(DefaultsKeys::appSelectedCity.name()));
    }
    const QString premiumKey = DefaultsKeys::isPremium.name();
    // Only a stored number equal to -1 means expired; a missing value or one of another type gives
    // "false".
    const bool expired = UserDefaults::standard().holdsNumber(premiumKey) &&
                         UserDefaults::standard().doubleValue(premiumKey) == -1.0;
    p.insert(QStringLiteral("App_IsUserExpired"), booleanText(expired));
    const QString expiryKey = DefaultsKeys::expiry.name();
    // Three cases: a text is sent, a value of another type removes what the caller may have given,
    // and with no value at all the caller's property stays.
    if (UserDefaults::standard().contains(expiryKey)) {
        if (UserDefaults::standard().holdsString(expiryKey)) {
            p.insert(QStringLiteral("App_UserPackageExpiryDate"), storedText(expiryKey));
        } else {
            p.remove(QStringLiteral("App_UserPackageExpiryDate"));
        }
    }
    if (!session.sessionID.isEmpty()) {
        p.insert(QStringLiteral("App_SessionId"), session.sessionID);
    }
    if (selectedServerType == kPurpose || selectedServerType == kChannel) {
        addText(p, QStringLiteral("App_SelectedPurpose"), storedTextOf(DefaultsKeys::selectedPurpose.name()));
    }
    // Sent as a real boolean, whereas App_IsUserExpired above is the text "true" or "false"; the
    // two forms are not interchangeable for whoever reads the events.
    p.insert(QStringLiteral("App_IsSecureDownloadingEnabled"), session.isSecureEnable);
}

void MixpanelManager::addDeviceProperties(QVariantMap& p) const {
    // The pairs hold references to the keys, not copies.
    const std::pair<const char*, const DefaultsKeys::BoolKey&> settings[] = {
        {"App_IsAutoReconnectEnabled", DefaultsKeys::redialCheck},
        {"App_IsApplicationLaunchStartup", DefaultsKeys::launchAtStartupCheck},
        {"App_IsAutoConnectOnRebootEnabled", DefaultsKeys::autoConnectAtLaunchCheck},
        {"App_IsDisconnectOnAppTerminateEnabled", DefaultsKeys::disconnectOnQuitCheck},
    };
    for (const auto& [property, key] : settings) {
        // A setting that was never stored is left out, so its default is not reported as a choice.
        if (key.isStored()) {
            p.insert(QLatin1String(property), booleanText(key.value()));
        }
    }
    addText(p, QStringLiteral("App_IsoCode"), storedTextOf(DefaultsKeys::sourceIsoCode.name()));
    addText(p, QStringLiteral("App_LaunchSessionId"), nonEmptyText(DefaultsKeys::launchSessionId.name()));
    if (!tunnelSDKVersion.isEmpty()) {
        p.insert(QStringLiteral("App_TunnelSDKVersion"), tunnelSDKVersion);
    }
    p.insert(QStringLiteral("App_AppState"), QStringLiteral("Premium"));
    addText(p, QStringLiteral("App_SourceCountry"), storedTextOf(DefaultsKeys::sourceCountry.name()));
    addText(p, QStringLiteral("App_SourceCity"), storedTextOf(DefaultsKeys::sourceCity.name()));
    p.insert(QStringLiteral("App_DeviceId"), Uuid::makeString());
    p.insert(QStringLiteral("App_DateOfEvent"), Misc::currentDate(QStringLiteral("yyyy-MM-dd")));
    p.insert(QStringLiteral("App_DeviceType"), QStringLiteral("mac"));
    p.insert(QStringLiteral("App_OSVersionMac"), operatingSystemVersionNumbers());
    p.insert(QStringLiteral("App_VersionMac"), bundleText(QStringLiteral("CFBundleShortVersionString")));
    p.insert(QStringLiteral("App_BuildVersionMac"), bundleText(QStringLiteral("CFBundleVersion")));
    p.insert(QStringLiteral("App_OperatingSystem"),
             QStringLiteral("Mac OS ") + QSysInfo::prettyProductName());
    // With no connection source both protocol properties are still present, as empty texts.
    p.insert(QStringLiteral("App_SelectedProtocol"),
             m_connectionSource ? m_connectionSource->selectedProtocolName() : QString());
    p.insert(QStringLiteral("App_SelectedProtocolSlug"),
             m_connectionSource ? m_connectionSource->selectedProtocolSlug() : QString());
    p.insert(QStringLiteral("App_AppType"), QStringLiteral("Premium"));
}

// Builds the set shared by the connection events from three places: the session state, the
// connection source and the stored defaults. It is not a pure read, since it may clear the
// failover mark, so call it once per event. The "time" it sets is the start of the UTC day, which
// AnalyticsClient::track() keeps in place of the current second: 1970-01-02 05:00 UTC gives
// "86400.000000".
QVariantMap MixpanelManager::connectionProperties() {
    QVariantMap p;
    const AnalyticsSessionState& session = sessionState();
    const QString& selectedServerType = session.selectedServerType;
    const std::optional<AnalyticsSdkState> sdk =
        m_connectionSource ? m_connectionSource->sdkState() : std::nullopt;
    const std::optional<AnalyticsSdkState::Details> details = sdk ? sdk->details : std::nullopt;
    const QString detailsServerType = details ? details->serverType : QString();
    const QString dialledProtocol = details ? details->protocol : QString();
    // Read once, before the mark may be cleared below, so that the whole set describes the same
    // dial.
    const bool failover = m_connectionSource && m_connectionSource->isConnectedWithFailover();

    if (sdk) {
        p.insert(QStringLiteral("App_VpnStatus"), sdk->vpnStatus);
    }
    if (!detailsServerType.isEmpty()) {
        p.insert(QStringLiteral("App_VPNServerType"), detailsServerType);
    }
    if (details && !details->serverAddress.isEmpty()) {
        p.insert(QStringLiteral("App_ServerAddress"), details->serverAddress);
    }
    if (const auto serverIp = DefaultsKeys::serverIp.value()) {
        p.insert(QStringLiteral("App_ServerIP"), serverIp->rawString());
    }
    p.insert(QStringLiteral("App_IsReconnectOnUTB"), session.isReconnectOnUTB);
    // The optimisation and PSK properties go only with a choice of country, city or channel; other
    // server types get none of them.
    if (selectedServerType == kCountry || selectedServerType == kCity || selectedServerType == kChannel) {
        p.insert(QStringLiteral("App_IsOptimizationEnabled"), isOptimizationEnabled);
        if (details) {
            p.insert(QStringLiteral("App_IsDialedWithOptimization"), details->isDialedWithOptimization);
        } else {
            p.remove(QStringLiteral("App_IsDialedWithOptimization"));
        }
        p.insert(QStringLiteral("App_IsPskEnabled"), isPskMechanismEnabled);
    }
    p.insert(QStringLiteral("App_IsDialedWithFailOver"), failover);
    p.insert(QStringLiteral("App_ConnectionAttempts"),
             QString::number(m_connectionSource ? m_connectionSource->connectionAttempts() : 0));
    if (const auto isp = nonEmptyText(DefaultsKeys::sourceIsp.name())) {
        p.insert(QStringLiteral("App_SourceISP"), *isp);
    }
    // With the SDK set up but no details yet, the dialled protocol is sent as an empty text;
    // without the SDK these properties are left out.
    if (sdk) {
        p.insert(QStringLiteral("App_DialedProtocol"), dialledProtocol);
        p.insert(QStringLiteral("App_DialedProtocolSlug"), dialledProtocol);
        const QString selectedProtocol =
            m_connectionSource ? m_connectionSource->selectedProtocolName() : QString();
        p.insert(QStringLiteral("App_IsDialedWithSelectedProtocol"),
                 selectedProtocol.compare(dialledProtocol, Qt::CaseInsensitive) == 0);
    }
    const QString speedTestKey = DefaultsKeys::speedTestMethod.name();
    if (failover) {
        // For Smart Connect and Manual Connect, or with no stored speed test method, neither the
        // method is sent nor the mark cleared, so a later event can still report the failover.
        if (selectedServerType != kSmartConnect && selectedServerType != kManualConnect &&
            UserDefaults::standard().contains(speedTestKey)) {
            p.insert(speedTestKey, QStringLiteral("FO"));
            // The pointer needs no test: failover is true only when there is a source.
            m_connectionSource->setConnectedWithFailover(false); // the failover is reported once
        }
    } else if (const auto method = nonEmptyText(speedTestKey)) {
        p.insert(speedTestKey, *method);
    }
    // For Smart Connect the stored server type replaces the one taken from the SDK above; when
    // none is stored, the SDK's stays.
    if (selectedServerType == kSmartConnect) {
        if (const auto serverType = nonEmptyText(DefaultsKeys::vpnServerType.name())) {
            p.insert(QStringLiteral("App_VPNServerType"), *serverType);
        }
    } else if (!detailsServerType.isEmpty()) {
        p.insert(QStringLiteral("App_VPNServerType"), detailsServerType);
    }
    const QString methodKey = DefaultsKeys::connectionMethod.name();
    if (UserDefaults::standard().holdsString(methodKey)) {
        p.insert(methodKey, storedText(methodKey));
    } else if (UserDefaults::standard().contains(methodKey)) {
        p.remove(methodKey);
    }
    // Only a choice by purpose reports the speed test's response and the time the search for the
    // fastest server took.
    if (selectedServerType == kPurpose) {
        const QString responseKey = DefaultsKeys::speedTestResponse.name();
        if (UserDefaults::standard().contains(responseKey)) {
            p.insert(responseKey, textForm(UserDefaults::standard().object(responseKey)));
        }
        p.insert(QStringLiteral("App_TotalTimeTakenToFindFastestServer"),
                 durationNumber(
                     secondsBetween(timeTakenToFindFastestServerStart, timeTakenToFindFastestServerEnd)));
    }
    // The no-log policy (always on): events carry the day, not the moment.
    p.insert(QStringLiteral("time"), AnalyticsValueForms::utcDayStartText());
    return p;
}

void MixpanelManager::trackInstall() {
    track(QStringLiteral("VPNApp_Install"), {{QStringLiteral("App_InstallTime"), Misc::analyticsDateTime()}});
}

void MixpanelManager::trackAppExit() {
    const QString madeKey = DefaultsKeys::isConnectionMadeInThisSession.name();
    // The type is tested first, so a missing value or one that is not a boolean counts as no
    // connection made.
    const bool made =
        UserDefaults::standard().holdsBool(madeKey) && UserDefaults::standard().boolValue(madeKey);
    // applicationEndTime must be set before this call. The length is rounded to whole seconds but
    // written in the decimal form: 125.68 seconds becomes "126.0".
    track(QStringLiteral("VPNApp_AppExit"),
          {
              {QStringLiteral("App_ApplicationLaunchTime"), Misc::analyticsDateTime()},
              {QStringLiteral("App_TotalSessionLength"),
               durationText(std::round(secondsBetween(applicationStartTime, applicationEndTime)))},
              {madeKey, booleanText(made)},
          });
}

void MixpanelManager::trackLogin(qint64 clientId) {
    const QString distinctId = QString::number(clientId);
    identify(distinctId); // even when the event itself is not on the allow-list
    const QString firedKey = DefaultsKeys::isInstallEventFired.name();
    // The client id is given here for the case that none is stored yet; a stored one replaces it
    // in track().
    track(QStringLiteral("VPNApp_Login"), {
                                              {QStringLiteral("App_UserClientId"), distinctId},
                                              {firedKey, UserDefaults::standard().holdsBool(firedKey) &&
                                                             UserDefaults::standard().boolValue(firedKey)},
                                          });
}

void MixpanelManager::trackLoginFailed(const QVariantMap& properties) {
    QVariantMap p;
    // The stored refusal passes the gate again as it is read.
    if (const std::optional<OutsideText> message = DefaultsKeys::loginErrorMessage.value()) {
        p.insert(DefaultsKeys::loginErrorMessage.name(), message->rawString());
    }
    p.insert(properties); // the caller's keys win
    track(QStringLiteral("VPNApp_LoginFailed"), p);
}

void MixpanelManager::trackCountrySelected() {
    // A missing country is sent as an empty text. Except for Manual Connect, track() then puts the
    // stored text, if there is one, over this value.
    track(QStringLiteral("VPNApp_CountrySelected"),
          {{QStringLiteral("App_SelectedCountry"),
            DefaultsKeys::appSelectedCountry.value().value_or(OutsideText()).rawString()}});
}

void MixpanelManager::trackUpdate(const QString& from, const QString& to) {
    track(QStringLiteral("VPNApp_UpdateNow"),
          {{QStringLiteral("App_VersionFrom"), from}, {QStringLiteral("App_VersionTo"), to}});
}

void MixpanelManager::trackConnectionCancelled() {
    QVariantMap p = connectionProperties();
    // The elapsed time is a member that must be set before the call.
    p.insert(QStringLiteral("App_SdkTimeElapsedSinceConnect"), durationNumber(sdkTimeElapsedSinceConnect));
    track(QStringLiteral("VPNApp_VPNConnectionCancelled"), p);
}

void MixpanelManager::trackConnected() {
    QVariantMap p = connectionProperties();
    // Each figure is rounded on its own: a total of 3.456 s with 2.112 s in the SDK gives 3.46,
    // 2.11 and 1.34, so the rounded parts need not add up exactly. The application's share is
    // negative if the SDK's time is the longer one.
    const double total = secondsBetween(timeTakenToConnectStart, timeTakenToConnectEnd);
    p.insert(QStringLiteral("App_TotalTimeTakenToConnect"), durationNumber(total));
    p.insert(QStringLiteral("App_SDKTotalTimeTakenToConnect"), durationNumber(sdkTotalTimeTakenToConnect));
    p.insert(QStringLiteral("App_ExtraTimeTakenByApp"), durationNumber(total - sdkTotalTimeTakenToConnect));
    track(QStringLiteral("VPNApp_VPNConnected"), p);
}

void MixpanelManager::trackDisconnected(bool manually) {
    QVariantMap p = connectionProperties();
    const AnalyticsConnectionSource* source = m_connectionSource;
    // Without a source the three values are true, true and false, the same as a source that keeps
    // the interface's defaults; the last one is the negation of canShowStartPagePopup().
    p.insert(QStringLiteral("App_IsStartPagePopupShown"), source ? source->isStartPagePopupShown() : true);
    p.insert(QStringLiteral("App_IsRedirectedToStartPage"),
             source ? source->isRedirectedToStartPage() : true);
    p.insert(QStringLiteral("App_IsDoNotShowStartPagePopup"),
             source ? !source->canShowStartPagePopup() : false);
    // Rounded to two decimals first and then written as text: 125.678 s gives "125.68" and 42 s
    // gives "42.0".
    p.insert(QStringLiteral("App_ConnectionSessionLength"),
             durationText(durationNumber(secondsBetween(connectionStartTime, connectionEndTime))));
    p.insert(QStringLiteral("App_IsDisconnectedManually"), manually);
    track(QStringLiteral("VPNApp_VPNDisconnected"), p);
}

void MixpanelManager::trackUnableToConnect(const QString& message, qint64 code, bool shownToUser) {
    QVariantMap p = connectionProperties(); // built (and the failover mark consumed) before the test
    // Looks for these exact letters anywhere in the message, so "No Internet connection" ends here
    // without an event, while "no internet" is tracked.
    if (message.contains(QLatin1String("No Internet"))) {
        return;
    }
    p.insert(QStringLiteral("App_VPNErrorMessage"), message);
    // Code 0 means there is none to report, and the property is left out.
    if (code != 0) {
        p.insert(QStringLiteral("App_VPNErrorCode"), QVariant::fromValue<qint64>(code));
    }
    p.insert(QStringLiteral("App_IsUTCShownToUser"), booleanText(shownToUser));
    track(QStringLiteral("VPNApp_VPNUnableToConnect"), p);
}

void MixpanelManager::trackUnableToBrowse(const QString& errorMessage) {
    QVariantMap p = connectionProperties();
    p.insert(QStringLiteral("App_VPNErrorMessage"), errorMessage);
    track(QStringLiteral("VPNApp_VPNUnableToBrowse"), p);
}

void MixpanelManager::trackDidItWork(bool worked) {
    // Starts from an empty set, not from connectionProperties(), so the failover mark is untouched
    // and the client adds the current second as the event's time.
    QVariantMap p;
    const std::optional<AnalyticsSdkState> sdk =
        m_connectionSource ? m_connectionSource->sdkState() : std::nullopt;
    if (sdk) {
        p.insert(QStringLiteral("App_VpnStatus"), sdk->vpnStatus);
    }
    // Always present, as an empty text when the SDK or its details are missing.
    p.insert(QStringLiteral("App_ServerAddress"),
             sdk && sdk->details ? sdk->details->serverAddress : QString());
    for (const QString& key :
         {QStringLiteral("App_VPNServerType"), QStringLiteral("App_VPNSpeedTestMethod")}) {
        // These two names are also the keys of the stored values; a value that is not a text is
        // written in its text form.
        if (UserDefaults::standard().contains(key)) {
            p.insert(key, textForm(UserDefaults::standard().object(key)));
        }
    }
    p.insert(QStringLiteral("App_DidItWork"), booleanText(worked));
    track(QStringLiteral("VPNApp_DidItWork"), p);
}

void MixpanelManager::trackRating(double stars) {
    // Whole stars toward zero; only values a 64-bit integer can hold.
    if (!std::isfinite(stars) || stars <= -9.2e18 || stars >= 9.2e18) {
        // The limits lie just inside the 64-bit range, which ends near 9.22e18, because converting
        // a larger double to an integer is undefined. Infinity and NaN are dropped here too.
        return;
    }
    // The fraction is cut off, not rounded: 4.7 is sent as "4".
    track(QStringLiteral("VPNApp_Rating"),
          {{QStringLiteral("App_Rating"), QString::number(static_cast<qint64>(std::trunc(stars)))}});
}
