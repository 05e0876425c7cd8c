#pragma once

#include "PurposeCountryListController.h"

#include <QCheckBox>

class CountryCityViewPopupController;

// The secure-download list: the countries of the second purpose, and a secure-downloading switch
// that narrows the list (and the favourites in use) to the countries having an advanced feature
// for the purpose. A pick carries the country's first advanced feature while the switch is on.
class TorrentViewController : public PurposeCountryListController {
    Q_OBJECT
public:
    explicit TorrentViewController(DataBaseFetchRequestManegar& catalogue,
                                   PickEnvironment environment = PickEnvironment::program(),
                                   QObject* parent = nullptr);

    void loadCountries();
    void loadFavouriteCountries();
    // Stores the switch's state and reloads.
    void secureDownloadingToggled(bool on);
    // Purpose, countries, favourites, title, table.
    void reloadAll() override;
    void connectTo(const std::shared_ptr<Countries>& country) override;
    void favouriteToggled(int index, const QString& identifier, bool isFavorite) override;

    QCheckBox* secureDownloadingToggleButton() const { return m_secureDownloadingToggleButton; }
    // The location pop-up list kept for the location button's popover (no supplier here).
    CountryCityViewPopupController* popupController() const { return m_popupController; }

protected:
    void addControls(QVBoxLayout* layout) override;
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    QPointer<QCheckBox> m_secureDownloadingToggleButton;
    CountryCityViewPopupController* m_popupController;
};
