#pragma once

#include "PurposeCountryListController.h"

#include <QLineEdit>

// The unblocking list: the countries of the third purpose, with favourites and a search field that
// filters both the list of all countries and the favourites. A pick stores "Start Unblocking".
class UnblockViewController : public PurposeCountryListController {
    Q_OBJECT
public:
    explicit UnblockViewController(DataBaseFetchRequestManegar& catalogue,
                                   PickEnvironment environment = PickEnvironment::program(),
                                   QObject* parent = nullptr);

    void loadCountries();
    void loadFavouriteCountries();
    // Purpose, favourites, countries and a table reload; the Favourite button shown.
    void reloadLists();
    // The title from the ids held now, then the loads and a table reload.
    void updateFavouriteTitleAndReload();
    void reloadAll() override { updateFavouriteTitleAndReload(); }
    void searchCountries(const QString& text);
    void searchFavouriteCountries(const QString& text);
    void search();
    void connectTo(const std::shared_ptr<Countries>& country) override;
    void favouriteToggled(int index, const QString& identifier, bool isFavorite) override;

    QLineEdit* searchField() const { return m_searchField; }

protected:
    void addControls(QVBoxLayout* layout) override;
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    QPointer<QLineEdit> m_searchField;
};
