#pragma once

#include "CellDelegate.h"
#include "CountryTableDataSource.h"
#include "CountryTableView.h"
#include "app/shell/BaseViewController.h"
#include "ui/TRLabel.h"

#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <memory>

class Cities;
class Countries;
class DataBaseFetchRequestManegar;

// The location screen of the screen container: "Automatic", the countries that the catalogue
// offers for the current protocol, or their cities. Two tabs choose countries or cities, two
// buttons all entries or the favourites, a search field filters the list shown, and each row's star
// adds the entry to the favourites or removes it. A pick stores the choice in the connection
// manager and the defaults store and asks for the connecting phase. Nothing is cached between
// loads: every appearance, tab switch and All/Favourite switch reads the store again. Main thread.
class LocationViewContoller : public BaseViewController, public CellDelegate, public CountryTableDataSource {
    Q_OBJECT
public:
    // Which list the table shows: 2 × (cities tab) + (favourites).
    enum class PurposeType { AllCountry = 0, FavouritesCountry = 1, AllCity = 2, FavouritesCity = 3 };

    explicit LocationViewContoller(DataBaseFetchRequestManegar& catalogue, QObject* parent = nullptr);
    ~LocationViewContoller() override;

    void loadFavouriteCountries();
    void loadCountries();
    void loadFavouriteCities();
    void loadCities();
    void pickRow(int row);
    void selectCountry(const std::shared_ptr<Countries>& country);
    void selectCity(const std::shared_ptr<Cities>& city);
    void updateFavouriteTitle(QPushButton* tabButton);
    void switchTab(QPushButton* sender);
    void switchAllFavourite(QPushButton* sender);
    // The four loads in order: countries, favourite countries, favourite cities, cities.
    void reloadLists();
    // The search of the field's text over the list shown.
    void search(const QString& text);

    // CellDelegate
    void favouriteToggled(int index, const QString& identifier, bool isFavorite) override;
    // CountryTableDataSource
    int numberOfRows() const override;
    bool bindRow(CountryCellView& cell, int row) override;

    // The views, for the main content and tests (made with the view).
    QPushButton* citiesButton() const { return m_citiesButton; }
    QPushButton* countriesButton() const { return m_countriesButton; }
    QPushButton* selectAllButton() const { return m_selectAllButton; }
    QPushButton* selectFavouriteButton() const { return m_selectFavouriteButton; }
    CountryTableView* tableView() const { return m_tableView; }
    QLineEdit* searchField() const { return m_searchField; }
    TRLabel* errorLabel() const { return m_lblErrorList; }

    PurposeType currentSelectList() const { return m_currentSelectList; }
    bool isSearching() const { return m_isSearching; }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    DataBaseFetchRequestManegar& m_catalogue;

    QPointer<QPushButton> m_citiesButton;
    QPointer<QPushButton> m_countriesButton;
    QPointer<QPushButton> m_selectAllButton;
    QPointer<QPushButton> m_selectFavouriteButton;
    QPointer<CountryTableView> m_tableView;
    QPointer<QLineEdit> m_searchField;
    QPointer<TRLabel> m_lblErrorList;

    bool m_isCityListShowing = false;
    PurposeType m_currentSelectList = PurposeType::AllCountry;
    QList<std::shared_ptr<Countries>> m_totalCountries;
    QList<std::shared_ptr<Countries>> m_countries;
    QList<std::shared_ptr<Countries>> m_favouriteCountries;
    QList<std::shared_ptr<Countries>> m_totalFavoriteCountries;
    QList<qint16> m_favouriteCountriesIDArray;
    QList<std::shared_ptr<Cities>> m_totalCities;
    QList<std::shared_ptr<Cities>> m_cities;
    QList<std::shared_ptr<Cities>> m_favouriteCities;
    QList<std::shared_ptr<Cities>> m_totalFavoriteCities;
    QList<qint16> m_favouriteCitiesIDArray;
    bool m_isSearching = false;
    bool m_isCountryTabSelected = false;
};
