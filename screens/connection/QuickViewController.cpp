/*
 * Runs the Smart Connect screen: a connect button and a location button over a choice kept in the
 * user defaults. showStoredChoice() reads the stored server type, looks the country or city up in
 * the catalogue and writes the result back to the defaults, AppManager's connectionObject, the
 * analytics session and the widgets; a place that cannot be found becomes "Smart Connect". A click
 * checks the network and the sign-in, applies the stored choice afresh and switches the main
 * screen to the connecting phase. That switch removes the click handler, and viewDidAppear()
 * installs it again, so each appearance yields at most one switch.
 */
#include "QuickViewController.h"

#include "ButtonContainerStyle.h"
#include "ConnectionLog.h"
#include "api/analytics/MixpanelManager.h"
#include "app/AppDelegate.h"
#include "app/ScreenHelpers.h"
#include "platform/DefaultsKeys.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "screens/servers/CountryCityViewPopupController.h"
#include "store/DataBaseFetchRequestManegar.h"
#include "store/ImportCatalogue.h"
#include "store/entities/Cities.h"
#include "store/entities/Countries.h"
#include "ui/ButtonText.h"
#include "ui/ImageAsset.h"
#include "ui/TRLabel.h"
#include "vpn/AppManager.h"
#include "vpn/MainScreenSwitch.h"
#include "vpn/tunnelsdk/TunnelManager.h"
#include "vpn/tunnelsdk/TunnelStatus.h"

#include <QHBoxLayout>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Also works as state: connectFromClick() compares the button's title with this text to tell an
// automatic choice from a chosen place.
const QString kAutomaticTitle = QStringLiteral("Automatic");

// Our title where a location's name stands.
OutsideText automaticTitle() {
    return OutsideText::composed(kAutomaticTitle, {}, OutsideText::Kind::Name);
}
const QString kGlobeIcon = QStringLiteral("ic_globe");
const QString kSmartConnect = QStringLiteral("Smart Connect");
const QString kQuickConnect = QStringLiteral("Quick Connect");
// These type names are stored under selectedServerType and compared when read back; with other
// text here, choices stored earlier would fall back to Smart Connect.
const QString kCountry = QStringLiteral("Country");
const QString kCity = QStringLiteral("City");
const QSize kFlagSize(28, 20);

// The country's keys of the stored choice; all removed when there is no country.
void storeCountryKeys(const Countries* country) {
    using namespace DefaultsKeys;
    // The country id is not among these: callers set it themselves, so a city whose country object
    // is missing still keeps its country id.
    selectedCountrySlug.set(country ? country->slug() : std::nullopt);
    selectedCountryName.set(country ? country->country_name() : std::nullopt);
    selectedCountryFlag.set(country ? country->country_iso_code() : std::nullopt);
    appSelectedCountry.set(country ? country->country_name() : std::nullopt);
    appSelectedCountrySlug.set(country ? country->slug() : std::nullopt);
}

ConnectionClass choiceOfType(const QString& type) {
    ConnectionClass choice;
    choice.selectedServerType = type;
    return choice;
}

} // namespace

QuickViewController::QuickViewController(QObject* parent)
    : QuickViewController(DataBaseFetchRequestManegar::shared(), parent) {}

QuickViewController::QuickViewController(const DataBaseFetchRequestManegar& catalogue, QObject* parent)
    : BaseViewController(parent)
    , m_catalogue(catalogue)
    , m_sdk(&TunnelManager::sharedInstance)
    , m_selectMenuItem([](int row) {
        // Looked up at each click, since the delegate or its main content may be missing; the
        // method is called by name, so selectMenuItem(int) must stay invokable under that
        // spelling.
        AppDelegate* delegate = AppDelegate::shared();
        if (QObject* mainContent = delegate ? delegate->tarvoMainViewController() : nullptr) {
            QMetaObject::invokeMethod(mainContent, "selectMenuItem", Q_ARG(int, row));
        }
    })
    , m_contentVC(new CountryCityViewPopupController(this)) {
    setTitle(QStringLiteral("Smart Connect"));
}

QuickViewController::~QuickViewController() = default;

// Only builds the widgets; the stored choice, the styling and the signal connections come in
// viewDidLoad() and viewDidAppear(). The returned view has no parent yet, and everything built
// here hangs below it.
QWidget* QuickViewController::loadView() {
    auto* view = new QWidget();
    view->setObjectName(QStringLiteral("QuickViewController"));

    m_automaticButtonContainer = new QWidget(view);
    m_automaticButtonContainer->setObjectName(QStringLiteral("automaticButtonContainer"));
    m_connectButtonView = new TRCConnectButtonView(m_automaticButtonContainer);
    m_connectButtonView->setAccessibleName(QStringLiteral("Connect"));
    m_connectButtonView->setToolTip(QStringLiteral("Click to connect"));
    auto* connectLayout = new QVBoxLayout(m_automaticButtonContainer);
    connectLayout->addWidget(m_connectButtonView);

    auto* hint = new TRLabel(QStringLiteral("Click to connect"), view);
    hint->setAlignment(Qt::AlignHCenter);

    m_actionButtonContainer = new QWidget(view);
    m_actionButtonContainer->setObjectName(QStringLiteral("actionButtonContainer"));
    m_countryImage = new TRLabel(m_actionButtonContainer);
    m_countryImage->setObjectName(QStringLiteral("countryImage"));
    m_countryImage->setFixedSize(kFlagSize);
    m_countryImage->setScaledContents(true);
    m_actionButton = new TRButton(QString(), m_actionButtonContainer);
    m_actionButton->setObjectName(QStringLiteral("actionButton"));
    m_actionButton->setTextColor(QColor(10, 79, 112));
    m_actionButton->setTitle(kAutomaticTitle);
    m_actionButton->setFlat(true);
    m_actionButton->setCursor(Qt::PointingHandCursor);
    m_actionButton->setToolTip(QStringLiteral("Choose a location"));
    m_actionButton->setMinimumWidth(220);
    auto* locationLayout = new QHBoxLayout(m_actionButtonContainer);
    locationLayout->setContentsMargins(12, 6, 12, 6);
    locationLayout->addWidget(m_countryImage);
    locationLayout->addWidget(m_actionButton, 1);

    auto* caption = new TRLabel(QStringLiteral("Location"), view);
    caption->setAlignment(Qt::AlignHCenter);

    auto* layout = new QVBoxLayout(view);
    layout->addStretch();
    layout->addWidget(m_automaticButtonContainer, 0, Qt::AlignHCenter);
    layout->addWidget(hint);
    layout->addSpacing(24);
    layout->addWidget(caption);
    layout->addWidget(m_actionButtonContainer, 0, Qt::AlignHCenter);
    layout->addStretch();
    return view;
}

void QuickViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // Not just a display step: it also rewrites the stored keys and AppManager's connectionObject,
    // so a choice exists before the first click.
    showStoredChoice();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("RELOAD_DATA"), [this](const Notification&) { relaodAllData(); });
    center.addObserver(this, QStringLiteral("USER_LOGOUT"), [this](const Notification&) { userLogout(); });
    styleButtonContainer(m_automaticButtonContainer, Qt::white, false, true);
    styleButtonContainer(m_actionButtonContainer, Qt::white, true, true);
    // Connected once, when the view loads, unlike the connect button, whose handler comes and goes
    // with installConnectClick() and switchToConnecting().
    connect(m_actionButton, &QPushButton::clicked, this,
            &QuickViewController::quickConnectCountryPopupAction);
}

void QuickViewController::viewWillAppear() {
    BaseViewController::viewWillAppear();
    reloadLists();
    // With connect-at-launch on and no connection the stored choice is left for the launch's own
    // connect; without the setting stored it is left alone too.
    if (!DefaultsKeys::autoConnectAtLaunchCheck.isStored()) {
        return;
    }
    if (DefaultsKeys::autoConnectAtLaunchCheck.value()) {
        const TunnelManager* sdk = m_sdk();
        if (sdk && sdk->getCurrentVPNStatus() == TunnelStatus::Connected) {
            showStoredChoice();
        }
    } else {
        showStoredChoice();
    }
}

void QuickViewController::viewDidAppear() {
    BaseViewController::viewDidAppear();
    m_connectButtonView->playAnimation(QStringLiteral("connecting_button_popup"));
    installConnectClick();
}

void QuickViewController::installConnectClick() {
    // A second appearance without a switch in between finds the handler still installed;
    // connecting again would run connectFromClick() twice for one click.
    if (m_clickGesture) {
        return;
    }
    m_clickGesture = connect(m_connectButtonView, &TRCConnectButtonView::clicked, this,
                             &QuickViewController::connectButtonGestured);
}

// City and Country are the two types restored with a place; a missing type or another text ends in
// chooseAutomatic(), which then overwrites the stored type.
void QuickViewController::showStoredChoice() {
    const std::optional<QString> type = DefaultsKeys::selectedServerType.value();
    if (type == kCity) {
        showStoredCity();
    } else if (type == kCountry) {
        showStoredCountry();
    } else {
        chooseAutomatic();
    }
}

// Applies the automatic choice to the defaults, connectionObject, the analytics session, the held
// objects and the widgets together. As showStoredCountry() and showStoredCity() fall back on it, a
// place gone from the catalogue is replaced in the defaults too, not just hidden on screen.
void QuickViewController::chooseAutomatic() {
    using namespace DefaultsKeys;
    selectedCountryAutomatic.set(true);
    AppManager::shared().connectionObject = choiceOfType(kSmartConnect);
    MixpanelManager::shared().sessionState().selectedServerType = kSmartConnect;
    selectedServerType.set(kSmartConnect);
    m_cityObject.reset();
    m_countryObject.reset();
    showLocation(automaticTitle(), std::nullopt);
    // The country slug and the city keys stay.
    for (const Key* key :
         std::initializer_list<const Key*>{&selectedCountryId, &selectedCountryName, &selectedCountryFlag,
                                           &appSelectedCountry, &appSelectedCountrySlug}) {
        key->remove();
    }
}

// The stored id alone decides: name, slug and flag are written again from the catalogue row, so a
// country renamed there since the last run gets its new name in the defaults.
void QuickViewController::showStoredCountry() {
    using namespace DefaultsKeys;
    const std::optional<qint16> id = selectedCountryId.value();
    const auto rows = id ? m_catalogue.countriesWithIds({*id}) : QList<std::shared_ptr<Countries>>{};
    if (rows.isEmpty()) {
        qCDebug(lcConnectionScreens) << "stored country not in the catalogue: Smart Connect instead";
        chooseAutomatic();
        return;
    }
    const std::shared_ptr<Countries> country = rows.first();
    selectedCountryAutomatic.set(false);
    m_countryObject = country;
    ConnectionClass choice = choiceOfType(kCountry);
    choice.selectedCountry = country;
    AppManager::shared().connectionObject = choice;
    MixpanelManager::shared().sessionState().selectedServerType = kCountry;
    selectedServerType.set(kCountry);

    selectedCountryId.setNumber(country->country_id());
    storeCountryKeys(country.get());
    // A city id left over from an earlier choice would otherwise go into the key request, as
    // PreSharedKeyRequest::inputFor() reads this key when the choice holds no city.
    selectedCityId.remove();
    selectedCityName.remove();
    appSelectedCity.remove();
    MixpanelManager::shared().trackCountrySelected();

    showLocation(country->country_name().value_or(automaticTitle()), country->country_iso_code());
}

void QuickViewController::showStoredCity() {
    using namespace DefaultsKeys;
    const std::optional<qint16> id = catalogueId(selectedCityId.object());
    const auto rows = id ? m_catalogue.citiesWithIds({*id}) : QList<std::shared_ptr<Cities>>{};
    if (rows.isEmpty()) {
        qCDebug(lcConnectionScreens) << "stored city not in the catalogue: Smart Connect instead";
        chooseAutomatic();
        return;
    }
    const std::shared_ptr<Cities> city = rows.first();
    // May be null, hence the checks below; the country id is therefore taken from the city row
    // itself.
    const std::shared_ptr<Countries> country = city->country();
    selectedCountryAutomatic.set(false);
    m_cityObject = city;
    ConnectionClass choice = choiceOfType(kCity);
    choice.selectedCountry = country;
    choice.selectedCity = city;
    AppManager::shared().connectionObject = choice;
    MixpanelManager::shared().sessionState().selectedServerType = kCity;
    selectedServerType.set(kCity);

    selectedCountryId.setNumber(city->country_id());
    storeCountryKeys(country.get());
    selectedCityId.set(city->city_id());
    selectedCityName.set(city->city_name());
    appSelectedCity.set(city->city_name());

    // A city "Lyon" whose country code is "FR" reads "Lyon - FR", with the flag looked up as "fr";
    // without a code the globe is shown.
    const std::optional<OutsideText> isoCode = country ? country->country_iso_code() : std::nullopt;
    showLocation(
        OutsideText::composed(u"%1 - %2",
                              {city->city_name().value_or(automaticTitle()), isoCode.value_or(OutsideText())},
                              OutsideText::Kind::Name),
        isoCode);
}

void QuickViewController::showLocation(const OutsideText& title, const std::optional<OutsideText>& isoCode) {
    // Without a loaded view there are no widgets to fill; viewDidLoad() applies the choice again
    // once they exist.
    if (!isViewLoaded()) {
        return;
    }
    m_actionButton->setTitle(ButtonText::asWritten(title));
    const qreal ratio = m_countryImage->devicePixelRatioF();
    QPixmap flag;
    if (isoCode) {
        flag = ImageAsset::flagPixmap(isoCode->rawString().toLower(), kFlagSize, ratio);
    }
    // An empty flag covers both a missing code and a code without a picture. isoCode is read only
    // when the flag is filled, which implies that it holds a value.
    m_countryImageName = flag.isNull() ? kGlobeIcon : isoCode->rawString().toLower();
    m_countryImage->setPixmap(flag.isNull() ? ImageAsset::pixmap(kGlobeIcon, kFlagSize, ratio) : flag);
}

void QuickViewController::reloadLists() {
    saveCatalogueDefaultProtocol(m_catalogue);
    const auto countries = m_catalogue.countriesForProtocol(int(AppManager::selectedProtocolId()));
    // An empty answer keeps the previous list, and the city query below then runs with the ids of
    // those kept countries.
    if (!countries.isEmpty()) {
        m_totalCountries = countries;
    }
    QList<qint16> countryIds;
    for (const auto& country : std::as_const(m_totalCountries)) {
        countryIds.append(country->country_id());
    }
    const auto cities = m_catalogue.citiesOfCountries(countryIds);
    if (!cities.isEmpty()) {
        m_totalCities = cities;
    }
}

void QuickViewController::relaodAllData() {
    reloadLists();
    if (!m_contentVC->isViewLoaded()) {
        return;
    }
    m_contentVC->reloadData();
    if (QTableWidget* table = m_contentVC->tableviewCountries(); table && table->rowCount() > 0) {
        table->scrollTo(table->model()->index(0, 0));
    }
}

void QuickViewController::userLogout() {
    DefaultsKeys::selectedCountryAutomatic.set(true);
}

void QuickViewController::quickConnectCountryPopupAction() {
    if (m_selectMenuItem) {
        m_selectMenuItem(locationsMenuRow);
    }
}

void QuickViewController::loginAction() {
    NotificationCenter::defaultCenter().post(QStringLiteral("Login_View_Controller_Notification"));
}

void QuickViewController::connectButtonGestured() {
    connectFromClick();
}

// Say France is stored: showStoredChoice() clears the automatic flag and writes the type and id,
// so the first block switches and the title test returns early. With Smart Connect the flag is
// true, the first block is passed over, the title still reads "Automatic" and the end of the
// method switches.
void QuickViewController::connectFromClick() {
    using namespace DefaultsKeys;
    if (!AppManager::isNetworkReachable()) {
        showNoInternetAlert();
        return;
    }
    if (!clientId.isStored()) {
        loginAction();
        return;
    }
    // Must come before the switch: it brings connectionObject into line with the defaults and may
    // turn a place no longer in the catalogue into Smart Connect.
    showStoredChoice();
    AppManager& manager = AppManager::shared();
    // PreSharedKeyRequest::extrasFor() compares this very text before it adds the enabled features
    // to a key request.
    manager.selectedPurpose = kQuickConnect;
    selectedPurpose.set(kQuickConnect);

    if (selectedCountryAutomatic.holdsBool() && !selectedCountryAutomatic.isTrue()) {
        const std::optional<QString> type = selectedServerType.value();
        if ((type == kCountry && selectedCountryId.isStored()) ||
            (type == kCity && selectedCityId.isStored())) {
            switchToConnecting();
        }
    }
    if (m_actionButton->title() != kAutomaticTitle) {
        selectedCountryAutomatic.set(false);
        manager.sessionDials().connectionAttempts = 1;
        // Without this return the code below would overwrite the chosen place with Smart Connect.
        return;
    }
    selectedCountryAutomatic.set(true);
    selectedPurpose.set(kSmartConnect);
    chooseAutomatic();
    switchToConnecting();
    manager.sessionDials().connectionAttempts = 1;
}

void QuickViewController::switchToConnecting() {
    MixpanelManager::shared().sessionState().isSecureEnable = false;
    DefaultsKeys::isSecureDownloadingEnabled.set(false);
    // Only the click still installed on the connect button switches, so a second switch of the
    // same click changes no screen.
    if (!m_clickGesture) {
        return;
    }
    disconnect(*m_clickGesture);
    // Emptied as well as disconnected: installConnectClick() tests it and would otherwise leave
    // the button without a handler on the next appearance.
    m_clickGesture.reset();
    switchMainScreen(ConnectionPhase::Connecting);
}
