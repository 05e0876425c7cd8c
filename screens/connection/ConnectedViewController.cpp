/*
 * Runs the screen of a live connection: clock, traffic totals, location and address, the
 * disconnect button and the panel asking whether the connection works. loadView builds the
 * widgets, viewDidLoad styles them and registers the observers, and viewDidAppear refreshes what
 * is shown and starts the clock. The clock runs from startApp or startTimerIfConnected through
 * scheduleTick to updateTimer until stopTimer ends it; its running flag is also kept in the stored
 * defaults, so it can resume on a later appearance. Location and traffic arrive by notification,
 * possibly before the view exists, so their handlers check for it.
 */
#include "ConnectedViewController.h"

#include "ButtonContainerStyle.h"
#include "ConnectedClockText.h"
#include "ConnectionLog.h"
#include "api/analytics/MixpanelManager.h"
#include "outside/picture/PictureDecoderWorker.h"
#include "platform/AccountSession.h"
#include "platform/Clock.h"
#include "platform/DefaultsKeys.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "screens/servers/RemoteImageLoader.h"
#include "store/DataBaseFetchRequestManegar.h"
#include "store/entities/External_Links.h"
#include "ui/ImageAsset.h"
#include "ui/SlideIn.h"
#include "ui/TRLabel.h"
#include "ui/WebLink.h"
#include "vpn/AppManager.h"
#include "vpn/ByteCountFormat.h"
#include "vpn/DataTransmission.h"
#include "vpn/StateListener.h"
#include "vpn/tunnelsdk/TunnelManager.h"
#include "vpn/tunnelsdk/TunnelStatus.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

const QString kUpdateLocationNotification = QStringLiteral("UPDATE_LOCATION_IP_ADDRESS");
// Observed on the process's own centre only. The launcher hears the session-wide notification of
// that name (DistributedNotificationCenter), which never reaches this observer.
const QString kKillLauncherNotification = QStringLiteral("killLauncher");
const QString kNoAddress = QStringLiteral("---.---.---");
const QString kAutomatic = QStringLiteral("Automatic");
const QString kGlobe = QStringLiteral("ic_globe");
// Distances from the screen's lower edge up to the panel's lower edge. The negative one puts the
// panel below the screen, wholly out of sight as long as it is at most 100 high.
constexpr int kPanelShown = 30;
constexpr int kPanelHidden = -100;
const QSize kIconSize(28, 20);
const QColor kNoButtonBorder(201, 201, 201);
const QColor kDidWorkShadow(0, 0, 0, 51); // black at 0.2

QFont digitFont(QFont font) {
    font.setPointSize(26);
    font.setBold(true);
    font.setStyleHint(QFont::Monospace);
    return font;
}

TRLabel* makeDigitLabel(QWidget* parent, const QString& name) {
    auto* label = new TRLabel(QStringLiteral("00"), parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(digitFont(label->font()));
    return label;
}

TRButton* makeUsageButton(QWidget* parent, const QString& name, const QString& accessibleName) {
    auto* button = new TRButton(QString(), parent);
    button->setObjectName(name);
    button->setAccessibleName(accessibleName);
    button->setTextColor(QColor(35, 147, 226));
    button->setTitle(QStringLiteral("0 B"));
    button->setFlat(true);
    return button;
}

} // namespace

ConnectedViewController::ConnectedViewController(QObject* parent)
    : ConnectedViewController(Clock::system(), DataBaseFetchRequestManegar::shared(), parent) {}

// Clock and catalogue come from the caller, who must keep them alive as long as the screen. The
// SDK is held as a function and asked at each use, because its instance may not exist yet when the
// screen is made.
ConnectedViewController::ConnectedViewController(Clock& clock, const DataBaseFetchRequestManegar& catalogue,
                                                 QObject* parent)
    : BaseViewController(parent)
    , m_clock(clock)
    , m_catalogue(catalogue)
    , m_sdk(&TunnelManager::sharedInstance)
    , m_imageLoader(new RemoteImageLoader(kIconSize, PictureDecoderWorker::program(),
                                          RemoteImageLoader::defaultCacheFolder(), this)) {
    setTitle(QStringLiteral("Connected"));
    connect(m_imageLoader, &RemoteImageLoader::imageLoaded, this, [this](const QUrl& address) {
        // A picture may arrive after the location has changed. It is shown only if its address is
        // still the pending one, so a late channel icon does not replace the flag of a newer
        // location.
        if (m_pendingChannelIcon == address && m_countryIcon) {
            m_countryIcon->setPixmap(m_imageLoader->image(address));
        }
    });
}

ConnectedViewController::~ConnectedViewController() = default;

QWidget* ConnectedViewController::loadView() {
    auto* view = new QWidget();
    view->setObjectName(QStringLiteral("ConnectedViewController"));

    m_actionButtonContainer = new QWidget(view);
    m_actionButtonContainer->setObjectName(QStringLiteral("actionButtonContainer"));
    m_buttonConnectedView = new TRCConnectButtonView(m_actionButtonContainer);
    m_buttonConnectedView->setAccessibleName(QStringLiteral("Disconnect"));
    m_buttonConnectedView->setToolTip(QStringLiteral("Click to disconnect"));
    auto* actionLayout = new QVBoxLayout(m_actionButtonContainer);
    actionLayout->addWidget(m_buttonConnectedView);

    // The clock: the whole text under the three digit boxes, which cover it once they tick.
    auto* counterViewHolder = new QWidget(view);
    counterViewHolder->setObjectName(QStringLiteral("counterViewHolder"));
    auto* counterStack = new QStackedLayout(counterViewHolder);
    // StackAll keeps both layers visible at once, where the default mode would show just the
    // current one.
    counterStack->setStackingMode(QStackedLayout::StackAll);
    m_lblConnectedCounter = new TRLabel(kStoppedClockText, counterViewHolder);
    m_lblConnectedCounter->setObjectName(QStringLiteral("lblConnectedCounter"));
    m_lblConnectedCounter->setAlignment(Qt::AlignCenter);
    m_lblConnectedCounter->setFont(digitFont(m_lblConnectedCounter->font()));
    m_timerViewBox = new QWidget(counterViewHolder);
    m_timerViewBox->setObjectName(QStringLiteral("timerViewBox"));
    m_timerViewBox->setAccessibleName(QStringLiteral("Time connected"));
    // The box must paint its own background, or the plain text underneath would show through
    // between the digits.
    m_timerViewBox->setAutoFillBackground(true);
    auto* digits = new QHBoxLayout(m_timerViewBox);
    digits->addStretch();
    m_lblCounterHours = makeDigitLabel(m_timerViewBox, QStringLiteral("lblCounterHours"));
    m_lblCounterMinutes = makeDigitLabel(m_timerViewBox, QStringLiteral("lblCounterMinutes"));
    m_lblCounterSeconds = makeDigitLabel(m_timerViewBox, QStringLiteral("lblCounterSeconds"));
    for (TRLabel* label :
         {m_lblCounterHours.data(), m_lblCounterMinutes.data(), m_lblCounterSeconds.data()}) {
        // A colon goes before the minutes and before the seconds, not before the hours.
        if (label != m_lblCounterHours) {
            auto* colon = new TRLabel(QStringLiteral(":"), m_timerViewBox);
            colon->setFont(label->font());
            digits->addWidget(colon);
        }
        digits->addWidget(label);
    }
    digits->addStretch();
    counterStack->addWidget(m_lblConnectedCounter);
    counterStack->addWidget(m_timerViewBox);
    // In StackAll mode the current widget is the one on top, so this puts the digit boxes over the
    // plain text.
    counterStack->setCurrentWidget(m_timerViewBox);
    auto* lblConnectionTime = new TRLabel(QStringLiteral("Connection time"), view);
    lblConnectionTime->setObjectName(QStringLiteral("lblConnectionTime"));
    lblConnectionTime->setAlignment(Qt::AlignHCenter);

    // Where the tunnel comes out: flag or icon, location, public address.
    m_automaticButtonContainer = new QWidget(view);
    m_automaticButtonContainer->setObjectName(QStringLiteral("automaticButtonContainer"));
    m_countryIcon = new TRLabel(m_automaticButtonContainer);
    m_countryIcon->setObjectName(QStringLiteral("countryIcon"));
    m_countryIcon->setFixedSize(kIconSize);
    m_countryIcon->setScaledContents(true);
    m_lblYourLocation = new TRLabel(m_automaticButtonContainer);
    m_lblYourLocation->setObjectName(QStringLiteral("lblYourLocation"));
    QFont locationFont = m_lblYourLocation->font();
    locationFont.setBold(true);
    m_lblYourLocation->setFont(locationFont);
    auto* ipCaption = new TRLabel(QStringLiteral("Your IP:"), m_automaticButtonContainer);
    m_IPAddressLabel = new TRLabel(kNoAddress, m_automaticButtonContainer);
    m_IPAddressLabel->setObjectName(QStringLiteral("IPAddressLabel"));
    m_IPAddressLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_showMyIpButton = new TRButton(QString(), m_automaticButtonContainer);
    m_showMyIpButton->setObjectName(QStringLiteral("showMyIpButton"));
    m_showMyIpButton->setTextColor(QColor(35, 147, 226));
    m_showMyIpButton->setTitle(QStringLiteral("Show my IP"));
    m_showMyIpButton->setAccessibleName(QStringLiteral("Show my IP"));
    m_showMyIpButton->setFlat(true);
    m_showMyIpButton->setCursor(Qt::PointingHandCursor);
    auto* locationRow = new QHBoxLayout();
    locationRow->addWidget(m_countryIcon);
    locationRow->addWidget(m_lblYourLocation, 1);
    auto* addressRow = new QHBoxLayout();
    addressRow->addWidget(ipCaption);
    addressRow->addWidget(m_IPAddressLabel, 1);
    addressRow->addWidget(m_showMyIpButton);
    auto* placeLayout = new QVBoxLayout(m_automaticButtonContainer);
    placeLayout->addLayout(locationRow);
    placeLayout->addLayout(addressRow);

    // Traffic: sent, then received.
    auto* usageRow = new QHBoxLayout();
    m_uploadUsage = makeUsageButton(view, QStringLiteral("uploadUsage"), QStringLiteral("Upload"));
    m_downloadUsage = makeUsageButton(view, QStringLiteral("downloadUsage"), QStringLiteral("Download"));
    usageRow->addStretch();
    usageRow->addWidget(new TRLabel(QStringLiteral("Upload ↑"), view));
    usageRow->addWidget(m_uploadUsage);
    usageRow->addSpacing(24);
    usageRow->addWidget(new TRLabel(QStringLiteral("Download ↓"), view));
    usageRow->addWidget(m_downloadUsage);
    usageRow->addStretch();

    auto* layout = new QVBoxLayout(view);
    layout->addStretch();
    layout->addWidget(m_actionButtonContainer, 0, Qt::AlignHCenter);
    layout->addWidget(lblConnectionTime);
    layout->addWidget(counterViewHolder);
    layout->addLayout(usageRow);
    layout->addSpacing(8);
    layout->addWidget(m_automaticButtonContainer, 0, Qt::AlignHCenter);
    layout->addStretch(2);

    // The did-it-work panel floats over the bottom of the screen and slides in from below it.
    m_didWorkView = new QWidget(view);
    m_didWorkView->setObjectName(QStringLiteral("didWorkView"));
    m_didItWorkLabel = new TRLabel(QStringLiteral("Is your connection working?"), m_didWorkView);
    m_didItWorkLabel->setObjectName(QStringLiteral("didItWorkLabel"));
    m_didItWorkYesBtn = new TRButton(QString(), m_didWorkView);
    m_didItWorkYesBtn->setObjectName(QStringLiteral("didItWorkYesBtn"));
    m_didItWorkYesBtn->setBgColor(QColor(242, 118, 34));
    m_didItWorkYesBtn->setTextColor(Qt::white);
    m_didItWorkYesBtn->setTitle(QStringLiteral("Yes"));
    m_didItWorkYesBtn->setAccessibleName(QStringLiteral("Yes"));
    m_didItWorkNoBtn = new TRButton(QString(), m_didWorkView);
    m_didItWorkNoBtn->setObjectName(QStringLiteral("didItWorkNoBtn"));
    m_didItWorkNoBtn->setTitle(QStringLiteral("No"));
    m_didItWorkNoBtn->setAccessibleName(QStringLiteral("No"));
    for (TRButton* answer : {m_didItWorkYesBtn.data(), m_didItWorkNoBtn.data()}) {
        answer->setMinimumSize(72, 28);
    }
    auto* panelLayout = new QHBoxLayout(m_didWorkView);
    panelLayout->addWidget(m_didItWorkLabel, 1);
    panelLayout->addWidget(m_didItWorkYesBtn);
    panelLayout->addWidget(m_didItWorkNoBtn);
    // The panel belongs to no layout, so nothing moves it when the screen changes size; the filter
    // does that in eventFilter.
    view->installEventFilter(this);
    return view;
}

void ConnectedViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // The two usage buttons just display totals, so they are disabled and take no clicks.
    m_downloadUsage->setEnabled(false);
    m_uploadUsage->setEnabled(false);
    m_didWorkView->hide();
    NotificationCenter::defaultCenter().addObserver(this, kKillLauncherNotification,
                                                    [this](const Notification&) { pauseApp(); });

    // The rounded style selects its container by object name, so the names given in loadView must
    // be set before these calls. Renaming a container afterwards would lose its background and
    // corners.
    styleButtonContainer(m_automaticButtonContainer, Qt::white, false, true);
    styleButtonContainer(m_actionButtonContainer, QColor::fromRgbF(0.137f, 0.576f, 0.886f), true, true);
    styleButtonContainer(m_timerViewBox, Qt::white, false);
    styleButtonContainer(m_didWorkView, QColor(250, 250, 250), false);

    setUpStateListener();
    // Registered once: a location reported while the screen is not yet on screen is kept too.
    NotificationCenter::defaultCenter().addObserver(this, kUpdateLocationNotification,
                                                    [this](const Notification&) { updateLocation(); });
    connect(m_didItWorkYesBtn, &QPushButton::clicked, this, &ConnectedViewController::answerYes);
    connect(m_didItWorkNoBtn, &QPushButton::clicked, this, &ConnectedViewController::retryAfterNo);
    connect(m_showMyIpButton, &QPushButton::clicked, this, &ConnectedViewController::showMyIp);
}

void ConnectedViewController::setUpStateListener() {
    // The observer is registered even if there is no SDK instance yet. The listener itself is
    // attached now or on a later appearance, whichever first finds an instance.
    m_stateListener = new StateListener(this);
    attachStateListener();
    NotificationCenter::defaultCenter().addObserver(
        this, kStateListenerObserverNotification,
        [this](const Notification& notification) { updateDataTransmission(notification.object); });
}

void ConnectedViewController::attachStateListener() {
    // The flag is set only after an instance was found, so a call without one can be repeated,
    // while a second successful attach is ruled out.
    if (m_stateListenerAttached) {
        return;
    }
    if (TunnelManager* sdk = m_sdk()) {
        m_stateListener->attachTo(*sdk);
        m_stateListenerAttached = true;
    }
}

void ConnectedViewController::updateDataTransmission(const QVariant& object) {
    // A notification whose object does not hold traffic totals is ignored and the shown figures
    // stay.
    const std::optional<DataTransmission> totals = DataTransmission::fromVariant(object);
    if (!totals) {
        return;
    }
    // Widgets may be touched on the main thread only. From another thread the totals are copied
    // into a queued call, which Qt drops if this screen is destroyed before it runs.
    if (!Dispatch::isMainThread()) {
        QMetaObject::invokeMethod(
            this, [this, totals] { showUsage(totals->bitsIn, totals->bitsOut); }, Qt::QueuedConnection);
        return;
    }
    showUsage(totals->bitsIn, totals->bitsOut);
}

void ConnectedViewController::showUsage(quint64 bitsIn, quint64 bitsOut) {
    // Totals reported before the view is built are dropped, as there are no buttons to show them
    // on.
    if (!isViewLoaded()) {
        return;
    }
    const auto [sent, received] = formatTransferredBytes(bitsIn, bitsOut);
    m_uploadUsage->setTitle(sent);
    m_downloadUsage->setTitle(received);
}

void ConnectedViewController::viewWillAppear() {
    BaseViewController::viewWillAppear();
    if (const TunnelManager* sdk = m_sdk(); sdk && sdk->getCurrentVPNStatus() == TunnelStatus::Connected) {
        updateLocation();
    }
}

void ConnectedViewController::viewDidAppear() {
    BaseViewController::viewDidAppear();
    // The main content builds every screen at launch (the shown one first, the others right after
    // it is on screen), so the screen's own load says nothing about a connection; its appearance
    // does (the connected phase shows it).
    DefaultsKeys::isConnectionMadeInThisSession.set(true);
    // The screen may be made before the SDK is set up; its traffic is followed from then on.
    attachStateListener();
    // The placeholders replace what an earlier appearance left. The real location then comes from
    // the check below or from a later location notification.
    showFetchingLocation();
    m_IPAddressLabel->setText(kNoAddress);
    // The location of the connection may have been reported before this appearance (the SDK
    // reports it right after the connection, and the connection manager forgets it on every
    // disconnect): show it rather than waiting for a report that has already come.
    const TunnelManager* sdk = m_sdk();
    // While the country still reads "Anonymous" the placeholder stays, and the location
    // notification fills it in once it comes.
    if (sdk && sdk->getCurrentVPNStatus() == TunnelStatus::Connected &&
        AppManager::shared().afterConnectionCountry.rawString() != QStringLiteral("Anonymous")) {
        updateLocation();
    }
    // The digit boxes stay hidden until the first tick, about a second later. Until then the plain
    // text beneath them is what the user sees.
    m_timerViewBox->hide();
    m_buttonConnectedView->playConnectedAnimation(QStringLiteral("connected_inn"));
    for (TRButton* answer : {m_didItWorkYesBtn.data(), m_didItWorkNoBtn.data()}) {
        answer->setCornerRadiusToHalfHeight();
    }
    m_didItWorkNoBtn->setBorder(1, kNoButtonBorder);
    // This method runs on each appearance; the shadow made on the first one is kept for the later
    // ones.
    if (!m_didWorkView->graphicsEffect()) {
        auto* shadow = new QGraphicsDropShadowEffect(m_didWorkView);
        shadow->setColor(kDidWorkShadow);
        shadow->setBlurRadius(1);
        shadow->setOffset(0, 2); // y down: the shadow falls below the panel
        m_didWorkView->setGraphicsEffect(shadow);
    }
    // Puts back the click that disconnectOnClick removed during an earlier appearance.
    installDisconnectClick();

    // Has to come before the check of m_isTimerRunning below, because it loads that flag from the
    // defaults. With a stored true it resumes from the SDK's connection time and the block below
    // is skipped; with a stored false the block below starts the clock from now.
    startApp();
    std::optional<bool>& isNewConnection = AppManager::shared().isNewConnection;
    // The flag is used up here, so the question appears once per new connection and not on each
    // return to the screen. An unset flag counts as not new.
    if (isNewConnection.value_or(false)) {
        showDidItWorkPanel();
        isNewConnection = false;
    }
    if (!m_isTimerRunning) {
        m_startDate = m_clock.now();
        startTimerIfConnected();
    }
}

void ConnectedViewController::viewDidDisappear() {
    BaseViewController::viewDidDisappear();
    // Ends the ticking but leaves the running flag and its stored copy as they are; this is what
    // lets startApp resume the clock on the next appearance.
    stopTimer();
}

void ConnectedViewController::showFetchingLocation() {
    m_lblYourLocation->setText(QStringLiteral("FETCHING LOCATION"));
    m_lblYourLocation->adjustSize();
    showImage(kGlobe);
}

void ConnectedViewController::installDisconnectClick() {
    // The screen can appear again without a click in between. A second connection would then run
    // disconnectOnClick twice for one click.
    if (m_clickGesture) {
        return;
    }
    m_clickGesture = connect(m_buttonConnectedView, &TRCConnectButtonView::clicked, this,
                             &ConnectedViewController::disconnectOnClick);
}

void ConnectedViewController::startApp() {
    const DefaultsKeys::BoolKey& stored = DefaultsKeys::isTimerRunning;
    // A flag that was never stored leaves the member as it is, rather than being read as false.
    if (stored.isStored()) {
        m_isTimerRunning = stored.value();
    }
    if (m_isTimerRunning) {
        const TunnelManager* sdk = m_sdk();
        // The SDK's own time keeps the clock going across appearances. With a connection made at
        // 10:00:00 and the screen shown again at 10:05:30, the first tick reads about 00:05:31.
        // Without that time, counting starts from now.
        const std::optional<QDateTime> connectedAt = sdk ? sdk->getConnectedTime() : std::nullopt;
        m_startDate = connectedAt.value_or(m_clock.now());
        startTimerIfConnected();
    }
}

void ConnectedViewController::startTimerIfConnected() {
    const TunnelManager* sdk = m_sdk();
    if (!sdk) {
        return;
    }
    // An ended tunnel clears the running flag, in memory and in the defaults. A tunnel still
    // connecting already starts the clock. Other states change nothing, so a flag set earlier
    // survives them.
    switch (sdk->getCurrentVPNStatus()) {
    case TunnelStatus::Idle:
    case TunnelStatus::Disconnected:
        m_isTimerRunning = false;
        DefaultsKeys::isTimerRunning.set(false);
        break;
    case TunnelStatus::Connecting:
    case TunnelStatus::Connected:
        m_isTimerRunning = true;
        DefaultsKeys::isTimerRunning.set(true);
        m_lblConnectedCounter->show();
        // One loop at a time: viewDidAppear can reach this method twice, through startApp and
        // directly, and two loops would update the digits twice a second.
        if (!m_timer) {
            m_timer = ++m_lastTimer;
            scheduleTick(*m_timer);
        }
        break;
    default:
        break;
    }
}

void ConnectedViewController::scheduleTick(quint64 timer) {
    m_clock.after(1000, this, [this, timer] {
        // A tick already scheduled is not cancelled, so it carries the number of its loop. If loop
        // 1 is stopped and loop 2 starts within the same second, the tick of loop 1 finds 2 here
        // and ends without scheduling another. After a plain stop the number is empty, which also
        // differs.
        if (m_timer != timer) {
            return;
        }
        updateTimer();
        scheduleTick(timer);
    });
}

void ConnectedViewController::stopTimer() {
    // Clearing the number is what stops the loop; the pending tick notices it and returns.
    m_timer.reset();
    if (m_lblConnectedCounter) {
        m_lblConnectedCounter->setText(kStoppedClockText);
        m_lblConnectedCounter->hide();
    }
}

void ConnectedViewController::updateTimer() {
    if (!m_startDate || !isViewLoaded()) {
        return;
    }
    // Measured from the start date instead of counting ticks, so late ticks do not add up to an
    // error. For example, 61500 ms gives 61.5 seconds, which is shown as 00:01:01.
    const double elapsed = m_startDate->msecsTo(m_clock.now()) / 1000.0;
    const QString text = connectedClockText(elapsed);
    m_timerViewBox->show();
    m_lblConnectedCounter->setText(text);
    m_timerViewBox->setAccessibleDescription(text);

    // connectedClockText gives three fields joined by colons, so the three indexes below are in
    // range: "01:02:09" splits into 01, 02 and 09.
    const QStringList parts = text.split(QLatin1Char(':'));
    const QString& hours = parts.at(0);
    const QString& minutes = parts.at(1);
    const QString& seconds = parts.at(2);
    m_lblCounterHours->setText(hours);
    m_lblCounterMinutes->setText(minutes);
    m_lblCounterSeconds->setText(seconds);

    const QString fiftyNine = QStringLiteral("59");
    SlideIn::slideInFromBottom(m_lblCounterSeconds, 1.0);
    // The minutes slide at second 59, one tick before they change, and the hours at 59:59. At
    // 00:04:59 seconds and minutes move; at 00:59:59 the hours move as well. A tick that comes
    // late and skips 59 leaves that slide out.
    if (seconds == fiftyNine) {
        SlideIn::slideInFromBottom(m_lblCounterMinutes, 1.0);
    }
    if (minutes == fiftyNine && seconds == fiftyNine) {
        SlideIn::slideInFromBottom(m_lblCounterHours, 1.0);
    }
}

void ConnectedViewController::pauseApp() {
    stopTimer();
    // Without a start date the stored one is removed, so a date from an earlier run is not left
    // behind as if it were current.
    if (m_startDate) {
        UserDefaults::standard().set(DefaultsKeys::timerStartDate.name(), *m_startDate);
    } else {
        DefaultsKeys::timerStartDate.remove();
    }
}

void ConnectedViewController::updateIPAddress() {
    if (isViewLoaded()) {
        // The placeholder is wrapped as outside text so that it has the same type as the stored
        // address it stands in for.
        m_IPAddressLabel->setText(DefaultsKeys::ipAddressValue.value().value_or(
            OutsideText::composed(kNoAddress, {}, OutsideText::Kind::Address)));
    }
}

void ConnectedViewController::updateLocation() {
    if (!isViewLoaded()) {
        return;
    }
    updateIPAddress();
    // Forgotten before the new location is worked out; otherwise a picture still loading for the
    // previous channel would be drawn over the new icon. The channel branch below sets it again.
    m_pendingChannelIcon.reset();
    // The automatic choice outranks the server type: if it is set while the type is "Channel", the
    // screen shows "Automatic" with the globe. The country reported after connecting is used when
    // neither applies.
    if (DefaultsKeys::selectedCountryAutomatic.isTrue()) {
        m_lblYourLocation->setText(kAutomatic);
        showImage(kGlobe);
    } else if (DefaultsKeys::selectedServerType.value() == QStringLiteral("Channel")) {
        m_lblYourLocation->setText(DefaultsKeys::selectedChannelName.value().value_or(
            OutsideText::composed(kAutomatic, {}, OutsideText::Kind::Name)));
        showChannelIcon(DefaultsKeys::selectedChannelFlag.value());
    } else {
        const AppManager& manager = AppManager::shared();
        m_lblYourLocation->setText(manager.afterConnectionCountry);
        // The code is lowercased to serve as an image name, so "DE" is looked up as "de".
        showImage(manager.afterConnectionIso.rawString().toLower());
    }
    m_lblYourLocation->adjustSize();
}

void ConnectedViewController::showImage(const QString& name) {
    // Holds the name asked for, even when no image of that name exists and the globe is drawn
    // instead.
    m_countryIconName = name;
    const qreal ratio = m_countryIcon->devicePixelRatioF();
    // An asset of that name is tried first and a flag second, so an asset wins if both exist. The
    // pixel ratio is that of the label's display, which keeps the icon sharp on dense screens.
    QPixmap image = ImageAsset::pixmap(name, kIconSize, ratio);
    if (image.isNull()) {
        image = ImageAsset::flagPixmap(name, kIconSize, ratio);
    }
    if (image.isNull()) {
        // A location without a flag of ours still shows an icon.
        image = ImageAsset::pixmap(kGlobe, kIconSize, ratio);
    }
    m_countryIcon->setPixmap(image);
    // Taken from the location label, so callers must set the text before calling this method;
    // otherwise assistive technology would read out the previous location.
    m_countryIcon->setAccessibleName(m_lblYourLocation->text());
}

void ConnectedViewController::showChannelIcon(const std::optional<OutsideText>& address) {
    // Drawn first, so the placeholder remains when the address is missing or unusable, or until a
    // picture is there.
    showImage(QStringLiteral("channels_placeholder"));
    const std::optional<QUrl> url =
        RemoteImageLoader::iconAddress(address.value_or(OutsideText()).rawString());
    if (!url) {
        return;
    }
    // Replaces the placeholder's name that showImage has just recorded.
    m_countryIconName = url->toString();
    // Set before the loader is asked, so that imageLoaded finds its address pending however soon
    // it comes.
    m_pendingChannelIcon = url;
    // The kept icon for the meantime; a fresh copy follows (imageLoaded), as the channel's icon
    // may have changed since it was kept.
    const QPixmap icon = m_imageLoader->image(*url, RemoteImageLoader::CachePolicy::RefreshCached);
    // With no kept copy the placeholder stays until the loader reports the picture.
    if (!icon.isNull()) {
        m_countryIcon->setPixmap(icon);
    }
}

void ConnectedViewController::showMyIp() {
    const auto links = m_catalogue.externalLinks();
    // An empty catalogue ends the request quietly; the first entry may be read only after this
    // check.
    if (links.isEmpty()) {
        return;
    }
    const std::optional<OutsideText> address = links.first()->ip_to_location_url();
    // The address is tested before it is dereferenced. A missing address and one that WebLink does
    // not open end in the same log line.
    if (!address || !WebLink::open(address->rawString())) {
        qCDebug(lcConnectionScreens) << "no web address to show the public address at";
    }
}

void ConnectedViewController::disconnectOnClick() {
    // This return comes before the click is removed, so the button still works once the popup has
    // closed.
    if (AppManager::shared().isChannelPopupShowing) {
        return;
    }
    // One click, one disconnect: the click is installed again on the next appearance.
    if (m_clickGesture) {
        disconnect(*m_clickGesture);
        m_clickGesture.reset();
    }
    if (TunnelManager* sdk = m_sdk()) {
        sdk->disconnectVPN();
    }
}

void ConnectedViewController::showDidItWorkPanel() {
    m_didWorkView->show();
    // The panel overlaps the laid-out widgets, so it is brought to the front of its siblings
    // before it slides in.
    m_didWorkView->raise();
    slideDidItWorkPanel(kPanelShown, 1000);
}

void ConnectedViewController::hideDidItWorkPanel() {
    slideDidItWorkPanel(kPanelHidden, 500);
}

void ConnectedViewController::slideDidItWorkPanel(int bottom, int milliseconds) {
    // The new target is recorded before the animation starts, because the finished handler reads
    // it to decide whether the panel should be hidden.
    m_didItWorkBottomConstraint = bottom;
    // A slide still under way is removed first, as two of them would both write m_shownBottom and
    // pull the panel back and forth.
    if (m_didItWorkSlide) {
        m_didItWorkSlide->stop();
        delete m_didItWorkSlide;
    }
    m_didItWorkSlide = new QVariantAnimation(this);
    // Starts from where the panel is now, not from the other end position. If Yes is clicked while
    // the panel is at 10 on its way up to 30, it goes from 10 down to -100 without a jump.
    m_didItWorkSlide->setStartValue(m_shownBottom);
    m_didItWorkSlide->setEndValue(bottom);
    m_didItWorkSlide->setDuration(milliseconds);
    m_didItWorkSlide->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_didItWorkSlide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shownBottom = value.toInt();
        placeDidWorkView();
    });
    connect(m_didItWorkSlide, &QVariantAnimation::finished, this, [this] {
        // After a slide into view the target is kPanelShown, so the panel stays visible.
        if (m_didItWorkBottomConstraint == kPanelHidden) {
            // Out of sight, and out of the reach of the keyboard and of assistive technology.
            m_didWorkView->hide();
        }
    });
    m_didItWorkSlide->start(QAbstractAnimation::DeleteWhenStopped);
}

void ConnectedViewController::placeDidWorkView() {
    QWidget* screen = view();
    // Leaves 16 on either side, up to a width of 520. A screen 400 wide gives a panel of 368 at x
    // 16; one 800 wide gives 520 at x 140. With a screen height of 600, a panel height of 50 and a
    // bottom distance of 30, the top lies at 520.
    const int width = qMin(screen->width() - 32, 520);
    const int height = m_didWorkView->sizeHint().height();
    m_didWorkView->setGeometry((screen->width() - width) / 2, screen->height() - m_shownBottom - height,
                               width, height);
}

bool ConnectedViewController::eventFilter(QObject* watched, QEvent* event) {
    // The filter is installed inside loadView, while the view is still being made, so the loaded
    // check comes first. The panel is placed from m_shownBottom, which also keeps it right when
    // the resize falls in the middle of a slide.
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize) {
        placeDidWorkView();
    }
    // The resize is passed on and not consumed, so the view still handles it itself.
    return BaseViewController::eventFilter(watched, event);
}

void ConnectedViewController::answerYes() {
    MixpanelManager::shared().trackDidItWork(true);
    hideDidItWorkPanel();
}

void ConnectedViewController::retryAfterNo() {
    MixpanelManager::shared().trackDidItWork(false);
    // The tunnel is taken down first and the last selection is dialled a second later, which gives
    // the disconnect time to proceed. Without an SDK instance the disconnect is skipped, but the
    // later dial is still requested.
    if (TunnelManager* sdk = m_sdk()) {
        sdk->disconnectVPN();
    }
    // The dial again is for the signed-in account: a sign-out meanwhile ends it.
    const AccountSession::Ref session = AccountSession::current();
    // The session reference is captured by value, so the comparison is with the account that was
    // signed in at the click.
    m_clock.after(1000, this, [session] {
        if (session->isCurrent()) {
            AppManager::shared().connectWithLastSelection();
        }
    });
}
