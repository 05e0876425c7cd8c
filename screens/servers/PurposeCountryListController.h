#pragma once

#include "CellDelegate.h"
#include "CountryTableDataSource.h"
#include "CountryTableView.h"
#include "PickEnvironment.h"
#include "app/shell/BaseViewController.h"
#include "platform/DefaultsKeys.h"
#include "ui/TRLabel.h"

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <memory>

class Countries;
class DataBaseFetchRequestManegar;
class Purposes;
class QVBoxLayout;

// The common part of the purpose country lists (secure download, unblocking): the purpose taken by
// its position among the catalogue's purposes, the countries offered with the user's protocol and
// that purpose, the favourites under the list's own key, the All and Favourite buttons, the rows
// and the pick. The protocol is read again on every load, so a protocol chosen in the settings
// shows at the next load. Main thread only.
class PurposeCountryListController : public BaseViewController,
                                     public CellDelegate,
                                     public CountryTableDataSource {
    Q_OBJECT
public:
    enum class PurposeType { All = 0, Favourites = 1 };

    // purposeIndex: the purpose's position among all purposes in store order (0 streaming, 1 secure
    // download, 2 unblocking).
    PurposeCountryListController(DataBaseFetchRequestManegar& catalogue, PickEnvironment environment,
                                 int purposeIndex, const DefaultsKeys::IdListKey& favouritesKey,
                                 QObject* parent = nullptr);
    ~PurposeCountryListController() override;

    // The purpose at this list's position, when the catalogue has that many; else it stays.
    void loadPurpose();
    // Every load, the title and a reload of the table (each list says in which order).
    virtual void reloadAll() = 0;
    // All or Favourites by the sender, then the list's reload.
    void switchAllFavourite(QPushButton* sender);
    // "Favourite (n)" for n ids in use and a signed-in user, else "Favourite".
    void updateFavouriteTitle();
    // The country of row r of the list shown goes to connectTo(); a row that names none does nothing.
    void pickRow(int row);
    virtual void connectTo(const std::shared_ptr<Countries>& country) = 0;

    // CountryTableDataSource
    int numberOfRows() const override;
    bool bindRow(CountryCellView& cell, int row) override;

    QPushButton* allCountryButton() const { return m_allCountryButton; }
    QPushButton* favouriteCountryButton() const { return m_favouriteCountryButton; }
    CountryTableView* tableView() const { return m_tableView; }
    TRLabel* errorLabel() const { return m_lblErrorLabel; }
    PurposeType currentSelectList() const { return m_currentSelectList; }
    std::shared_ptr<Purposes> purpose() const { return m_purpose; }

protected:
    QWidget* loadView() override;
    // Adds the list's own controls (a switch, a search field) above the table.
    virtual void addControls(QVBoxLayout* layout) { Q_UNUSED(layout); }
    // The table with the screen as its data source, reloaded.
    void setUpTable();
    // The country of index i of the list shown, or none.
    std::shared_ptr<Countries> countryAt(int index) const;
    // Countries offered with the protocol chosen now and the purpose; empty without a purpose.
    QList<std::shared_ptr<Countries>> queryCountries(bool featureOnly) const;

    DataBaseFetchRequestManegar& m_catalogue;
    PickEnvironment m_environment;
    const int m_purposeIndex;
    const DefaultsKeys::IdListKey& m_favouritesKey;

    QPointer<QPushButton> m_allCountryButton;
    QPointer<QPushButton> m_favouriteCountryButton;
    QPointer<CountryTableView> m_tableView;
    QPointer<TRLabel> m_lblErrorLabel;

    QList<std::shared_ptr<Countries>> m_countries;
    QList<std::shared_ptr<Countries>> m_totalCountries;
    QList<std::shared_ptr<Countries>> m_favouriteCountries;
    QList<std::shared_ptr<Countries>> m_totalFavoriteCountries;
    QList<qint16> m_favouriteCountriesIDArray;
    QList<std::shared_ptr<Purposes>> m_purposes;
    std::shared_ptr<Purposes> m_purpose;
    PurposeType m_currentSelectList = PurposeType::All;
};
