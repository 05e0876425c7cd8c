#pragma once

#include "app/shell/BaseViewController.h"
#include "ui/TRButton.h"
#include "ui/TRCConnectButtonView.h"
#include "ui/TRLabel.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class Cities;
class Countries;
class CountryCityViewPopupController;
class DataBaseFetchRequestManegar;
class TunnelManager;

// The quick-connect screen, the main content's tab of the side menu's "Smart Connect" row: one
// click connects to the user's stored location choice. The location button shows that choice
// ("Automatic" with the globe, a country's name, or "Paris - FR" for a city, with its flag); a
// click on the connect button makes the choice the connection manager's current one and switches
// the window to the connecting phase, where the connecting screen dials.
//
// Every showing of the stored choice writes it back, so a choice the screen cannot show (a channel,
// a purpose, an id the catalogue no longer has) becomes Smart Connect. The connect click is
// installed on appearance and removed by the click that switches to connecting: one click starts
// at most one connect until the screen is shown again. Main thread only.
class QuickViewController : public BaseViewController {
    Q_OBJECT
public:
    using SdkProvider = std::function<TunnelManager*()>;
    // Selects a row of the side menu (the main content's selectMenuItem by default).
    using MenuSelector = std::function<void(int row)>;

    static constexpr int locationsMenuRow = 4;

    explicit QuickViewController(QObject* parent = nullptr);
    explicit QuickViewController(const DataBaseFetchRequestManegar& catalogue, QObject* parent = nullptr);
    ~QuickViewController() override;

    void setSdkProvider(SdkProvider sdk) { m_sdk = std::move(sdk); }
    void setMenuSelector(MenuSelector selector) { m_selectMenuItem = std::move(selector); }

    TRButton* actionButton() const { return m_actionButton; }
    TRCConnectButtonView* connectButtonView() const { return m_connectButtonView; }
    TRLabel* countryImage() const { return m_countryImage; }
    // The image the location button shows: "ic_globe" or a flag's ISO code in lower case.
    QString countryImageName() const { return m_countryImageName; }
    const QList<std::shared_ptr<Countries>>& totalCountries() const { return m_totalCountries; }
    const QList<std::shared_ptr<Cities>>& totalCities() const { return m_totalCities; }
    const std::shared_ptr<Countries>& countryObject() const { return m_countryObject; }
    const std::shared_ptr<Cities>& cityObject() const { return m_cityObject; }
    CountryCityViewPopupController* contentVC() const { return m_contentVC; }
    bool isConnectClickInstalled() const { return m_clickGesture.has_value(); }

    // Shows the stored choice and makes it the current connection choice (see the class comment).
    void showStoredChoice();
    // The catalogue's default protocol and the country and city lists of the selected protocol; an
    // empty answer keeps the previous list.
    void reloadLists();
    // "RELOAD_DATA": the lists again, and the location pop-up list from its top.
    void relaodAllData();
    // "USER_LOGOUT".
    void userLogout();
    // The connect click.
    void connectButtonGestured();
    // The location button: the side menu's Locations row.
    void quickConnectCountryPopupAction();
    // The sign-in request.
    void loginAction();

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;

private:
    void chooseAutomatic();
    void showStoredCountry();
    void showStoredCity();
    void installConnectClick();
    void connectFromClick();
    void switchToConnecting();
    void showLocation(const OutsideText& title, const std::optional<OutsideText>& isoCode);

    const DataBaseFetchRequestManegar& m_catalogue;
    SdkProvider m_sdk;
    MenuSelector m_selectMenuItem;

    QPointer<QWidget> m_actionButtonContainer;
    QPointer<QWidget> m_automaticButtonContainer;
    QPointer<TRButton> m_actionButton;
    QPointer<TRCConnectButtonView> m_connectButtonView;
    QPointer<TRLabel> m_countryImage;
    QString m_countryImageName;
    // The connect click on the connect button; none until the first appearance and after the
    // click that switched to connecting.
    std::optional<QMetaObject::Connection> m_clickGesture;
    QList<std::shared_ptr<Countries>> m_totalCountries;
    QList<std::shared_ptr<Cities>> m_totalCities;
    CountryCityViewPopupController* m_contentVC;
    std::shared_ptr<Countries> m_countryObject;
    std::shared_ptr<Cities> m_cityObject;
};
