/*
 * Builds the form for a manual connection and turns a click on its button into a stored choice and
 * a switch to the connecting screen. loadView() makes the widgets, viewDidLoad() styles them, and
 * each appearance empties the field and sees to it that the button has one click connection.
 * connectManually() makes its checks in a fixed order and stores nothing until they have all
 * passed. It then fills the shared connection object, the session state and the stored defaults,
 * and drops the click connection before it leaves.
 */
#include "DedicatedIPController.h"

#include "HostAddressValidation.h"
#include "ServersLog.h"
#include "api/OutsideTextKeys.h"
#include "api/analytics/MixpanelManager.h"
#include "app/AppDelegate.h"
#include "app/MainWindowInterface.h"
#include "app/ScreenHelpers.h"
#include "platform/DefaultsKeys.h"
#include "platform/Localization.h"
#include "platform/NotificationCenter.h"
#include "ui/FieldLimits.h"
#include "ui/TRLabel.h"
#include "vpn/AppManager.h"
#include "vpn/MainScreenSwitch.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The connection object, the analytics state and the stored defaults all get this same text, so
// the three agree on the kind of connection.
const QString kManualConnect = QStringLiteral("Manual Connect");
const QString kManualDialing = QStringLiteral("Manual Dialing");
constexpr int kConnectButtonSize = 150;
// Both boxes take this height, and half of it, 22, as their corner radius, which makes their ends
// half circles.
constexpr int kContainerHeight = 44;

// The keys of an earlier country, city or channel choice. A manual pick removes them, so that a
// later rebuild of the last selection cannot dial the previous choice in place of the typed host.
const DefaultsKeys::Key* const kEarlierChoiceKeys[] = {
    &DefaultsKeys::selectedCountryId,      &DefaultsKeys::selectedCountryName,
    &DefaultsKeys::selectedCountryFlag,    &DefaultsKeys::appSelectedCountry,
    &DefaultsKeys::appSelectedCountrySlug, &DefaultsKeys::selectedCityId,
    &DefaultsKeys::selectedCityName,       &DefaultsKeys::appSelectedCity,
    &DefaultsKeys::selectedChannelId,      &DefaultsKeys::selectedChannelName,
    &DefaultsKeys::selectedChannelFlag,    &DefaultsKeys::selectedChannelUrl,
};

} // namespace

DedicatedIPController::DedicatedIPController(Reachability isNetworkReachable, QObject* parent)
    : BaseViewController(parent)
    , m_isNetworkReachable(std::move(isNetworkReachable))
    , m_contentVC(new CountryCityViewPopupController(this)) {
    setTitle(QStringLiteral("DedicatedIPController"));
    // Calling an empty std::function throws, so a missing one is replaced here and
    // connectManually() can call it without a test.
    if (!m_isNetworkReachable) {
        m_isNetworkReachable = [] { return AppManager::isNetworkReachable(); };
    }
}

QWidget* DedicatedIPController::loadView() {
    auto* view = new QWidget();
    view->setObjectName(QStringLiteral("DedicatedIPController"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(60, 40, 60, 40);
    layout->setSpacing(18);

    m_titleLabel = new TRLabel(QStringLiteral("Dedicated IP"), view);
    m_titleLabel->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 600; color: rgb(40,40,40);"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_titleLabel);

    auto* hint =
        new TRLabel(QStringLiteral("Enter the host name or IP address of your dedicated server."), view);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: rgb(120,120,120);"));
    layout->addWidget(hint);

    // The white, shadowed box around the field.
    m_automaticButtonContainer = new QFrame(view);
    // The style sheet set in styleButtonContainers() selects the box by this name; with another
    // name the box would lose its white background and round corners. Selecting by name also keeps
    // the style off the field inside.
    m_automaticButtonContainer->setObjectName(QStringLiteral("automaticButtonContainer"));
    m_automaticButtonContainer->setFixedHeight(kContainerHeight);
    auto* fieldLayout = new QHBoxLayout(m_automaticButtonContainer);
    fieldLayout->setContentsMargins(18, 4, 18, 4);
    m_txtField = new TRTextField(m_automaticButtonContainer);
    m_txtField->setObjectName(QStringLiteral("txtField"));
    m_txtField->setPlaceholderString(QStringLiteral("Host name or IP address"));
    m_txtField->setFrameShape(QFrame::NoFrame);
    m_txtField->setMaxLength(FieldLimits::hostName);
    m_txtField->setStyleSheet(QStringLiteral("background: transparent; font-size: 14px;"));
    fieldLayout->addWidget(m_txtField);
    layout->addWidget(m_automaticButtonContainer);

    // This stretch and the equal one after the button share the spare height, which keeps the
    // button midway between the field's box and the bottom bar.
    layout->addStretch(1);
    m_connectButtonView = new TRCConnectButtonView(view);
    m_connectButtonView->setObjectName(QStringLiteral("connectButtonView"));
    m_connectButtonView->setAccessibleName(QStringLiteral("Connect"));
    m_connectButtonView->setToolTip(QStringLiteral("Click to connect"));
    m_connectButtonView->setFixedSize(kConnectButtonSize, kConnectButtonSize);
    m_connectButtonView->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_connectButtonView, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    // The dark bar at the bottom (part of the layout, no logic of its own).
    m_actionButtonContainer = new QFrame(view);
    m_actionButtonContainer->setObjectName(QStringLiteral("actionButtonContainer"));
    m_actionButtonContainer->setFixedHeight(kContainerHeight);
    auto* barLayout = new QHBoxLayout(m_actionButtonContainer);
    auto* barLabel =
        new TRLabel(QStringLiteral("Manual dialing with your protocol"), m_actionButtonContainer);
    barLabel->setStyleSheet(QStringLiteral("color: white;"));
    barLabel->setAlignment(Qt::AlignCenter);
    barLayout->addWidget(barLabel);
    layout->addWidget(m_actionButtonContainer);
    return view;
}

void DedicatedIPController::viewDidLoad() {
    m_contentVC->setTableDelegateObject(this);
    styleButtonContainers();
}

// A host typed on an earlier visit is not offered again. The field is a QPointer, null before the
// view is loaded and after the widget is deleted, hence the test.
void DedicatedIPController::viewWillAppear() {
    if (m_txtField) {
        m_txtField->setStringValue(QString());
    }
}

void DedicatedIPController::viewDidAppear() {
    if (m_connectButtonView) {
        m_connectButtonView->playAnimation(QStringLiteral("connecting_button_popup"));
    }
    installClickGesture();
}

void DedicatedIPController::styleButtonContainers() {
    if (m_actionButtonContainer) {
        m_actionButtonContainer->setStyleSheet(
            QStringLiteral("#actionButtonContainer { background: rgba(1,46,74,0.8); border-radius: %1px; }")
                .arg(kContainerHeight / 2));
    }
    if (m_automaticButtonContainer) {
        m_automaticButtonContainer->setStyleSheet(
            QStringLiteral("#automaticButtonContainer { background: white; border-radius: %1px; }")
                .arg(kContainerHeight / 2));
        // The widget takes ownership of the effect and deletes the one it had, so styling it again
        // would not pile up shadows.
        auto* shadow = new QGraphicsDropShadowEffect(m_automaticButtonContainer);
        shadow->setColor(QColor(0, 0, 0, 128));
        shadow->setOffset(0, 2); // y down: the shadow falls below the box
        shadow->setBlurRadius(2);
        m_automaticButtonContainer->setGraphicsEffect(shadow);
    }
}

// Does nothing while a connection is live. Without that test each appearance would add another,
// and one click would run connectManually() several times.
void DedicatedIPController::installClickGesture() {
    if (m_clickGesture || !m_connectButtonView) {
        return;
    }
    m_clickGesture =
        connect(m_connectButtonView, &TRCConnectButtonView::clicked, this, [this] { connectManually(); });
}

// Afterwards hasClickGesture() is false, which lets installClickGesture() connect again.
void DedicatedIPController::removeClickGesture() {
    disconnect(m_clickGesture);
    m_clickGesture = {};
}

void DedicatedIPController::connectManually() {
    if (!m_isNetworkReachable()) {
        showNoInternetAlert();
        return;
    }
    if (!AppManager::isUserLoggedIn()) {
        NotificationCenter::defaultCenter().post(QStringLiteral("Login_View_Controller_Notification"));
        return;
    }
    const QString typed = m_txtField ? m_txtField->stringValue() : QString();
    // Trimming serves only this test. A text of three spaces is refused here as missing, while "
    // my.host" gets past and is refused by the next check, because the pattern allows no leading
    // space.
    if (typed.trimmed().isEmpty()) {
        showError("Please provide host name.");
        return;
    }
    if (!isValidHostOrIP()) {
        showError("Please provide a valid host or IP.");
        return;
    }
    // Asked once the text is known to be well formed; on a refusal nothing has been stored yet, so
    // the earlier choice stands.
    if (!canConnect()) {
        return;
    }

    // A new object replaces the shared one as a whole, so no country or city of an earlier pick is
    // left in it beside the typed host.
    ConnectionClass choice;
    choice.selectedServerType = kManualConnect;
    choice.serverAddress = typed; // as typed: the check above was on the untrimmed text
    AppManager& manager = AppManager::shared();
    manager.connectionObject = choice;
    // The count starts again at 1 for this click, whatever an earlier dial left there.
    manager.sessionDials().connectionAttempts = 1;
    MixpanelManager::shared().sessionState().selectedServerType = kManualConnect;

    DefaultsKeys::selectedServerType.set(kManualConnect);
    for (const DefaultsKeys::Key* key : kEarlierChoiceKeys) {
        key->remove();
    }
    DefaultsKeys::selectedCountryAutomatic.set(false);
    // The purpose goes both to the running manager and to the stored defaults, so that the two do
    // not disagree.
    manager.selectedPurpose = kManualDialing;
    DefaultsKeys::selectedPurpose.set(kManualDialing);
    qCDebug(lcServers) << "manual connection chosen";

    // The next appearance installs a new gesture.
    removeClickGesture();
    // Comes last, when all that describes the choice is in place for the connecting screen.
    switchMainScreen(ConnectionPhase::Connecting);
}

// A missing field counts as an empty text, which neither pattern accepts, so the answer is then
// false.
bool DedicatedIPController::isValidHostOrIP() const {
    return HostAddressValidation::isValidHostOrIP(m_txtField ? m_txtField->stringValue() : QString());
}

// Shows nothing when there is no application delegate or no main window; the delegate is tested
// before it is asked for the window. The sheet's callback is empty because nothing depends on the
// button pressed.
void DedicatedIPController::showError(const char* message) {
    AppDelegate* delegate = AppDelegate::shared();
    if (MainWindowInterface* window = delegate ? delegate->tarvoWindowController() : nullptr) {
        window->showCustomAlert(
            L("Error"), L(message),
            {{QStringLiteral("primary_button"), true}, {QStringLiteral("secondary_button"), false}},
            [](int) {});
    }
}

// The base class has to be named in the call: a plain cellView(table) would reach this class's
// override, which calls popoverCell() again, without end.
QWidget* DedicatedIPController::popoverCell(QTableWidget* table) {
    // The list's own cell, whose two parts carry their tags.
    return table ? TableViewDelegate::cellView(table) : nullptr;
}
