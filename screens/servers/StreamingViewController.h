/*
 * Declares a screen that is its own data source for both the grid and the table and also receives
 * their star clicks. Its state is a set of whole lists, the shown lists made from them, and two
 * flags for the open tab and the chosen filter. The views hold no entries of their own here: they
 * ask by position, and picks and stars come back as positions in the same lists.
 */
#pragma once

#include "CellDelegate.h"
#include "ChannelGridView.h"
#include "CountryTableDataSource.h"
#include "CountryTableView.h"
#include "PickEnvironment.h"
#include "SheetWindowViewController.h"
#include "app/shell/BaseViewController.h"
#include "ui/TRLabel.h"

#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <memory>

class Countries;
class DataBaseFetchRequestManegar;
class Proxy_Channel;
class Purposes;
class RemoteImageLoader;

// The streaming screen: a Channel tab with a grid of channel tiles followed by a "Request Channel"
// tile, and a Country tab with the countries of the streaming purpose. On both, All or the
// favourites, stars and a search. A channel pick needs a signed-in user; both picks need the
// network. Main thread only.
class StreamingViewController : public BaseViewController,
                                public CellDelegate,
                                public CountryTableDataSource,
                                public ChannelGridDataSource {
    Q_OBJECT
public:
    // Chooses between the full and the favourite lists. One value serves both tabs, and selectTab
    // sets it back to All.
    enum class PurposeType { All = 0, Favourites = 1 };

    // The catalogue and the image loader are kept as references and must outlive the screen. The
    // environment supplies the network check and the alerts, so another one can be passed in their
    // place.
    StreamingViewController(DataBaseFetchRequestManegar& catalogue, RemoteImageLoader& images,
                            PickEnvironment environment = PickEnvironment::program(),
                            QObject* parent = nullptr);
    ~StreamingViewController() override;

    void loadFavouriteChannels();
    void loadFavouriteCountries();
    void loadChannels();
    void loadPurpose();
    void loadCountries();
    // Purpose, channels, countries, favourite channels, favourite countries.
    void reRead();
    // The re-read, then the grid and the table redrawn.
    void reloadAllLists();
    // Expects a channel that is not null; pickItem checks this and the sign-in before calling.
    void connectToChannel(const std::shared_ptr<Proxy_Channel>& channel);
    void connectToCountry(const std::shared_ptr<Countries>& country);
    void showRequestChannelSheet();
    // Takes one of the two tab buttons and compares by pointer; another button is ignored.
    void selectTab(QPushButton* sender);
    // Also re-reads the lists and redraws the table, so it does more than set the title.
    void refreshFavouriteTitle(QPushButton* tabButton);
    void showList(PurposeType list);
    void selectListType(QPushButton* sender);
    void search(const QString& text);

    // Positions count in the list shown now, so they are valid until that list changes.
    void pickItem(int position);
    void pickRow(int row);

    // CellDelegate
    void favouriteToggled(int index, const QString& identifier, bool isFavorite) override;
    // CountryTableDataSource
    int numberOfRows() const override;
    // False means that there is no country for the row, as with empty favourites.
    bool bindRow(CountryCellView& cell, int row) override;
    // ChannelGridDataSource
    int numberOfItems() const override;
    bool bindItem(CollectionViewItem& item, int position) override;

    QPushButton* channelButton() const { return m_channelButton; }
    QPushButton* countriesButton() const { return m_countriesButton; }
    QPushButton* selectAllButton() const { return m_selectAllButton; }
    QPushButton* selectFavouriteButton() const { return m_selectFavouriteButton; }
    QStackedWidget* tabView() const { return m_tabView; }
    ChannelGridView* collectionView() const { return m_collectionView; }
    CountryTableView* tableView() const { return m_tableView; }
    QLineEdit* searchField() const { return m_searchField; }
    TRLabel* lblErrorCountry() const { return m_lblErrorCountry; }
    TRLabel* lblErrorChannels() const { return m_lblErrorChannels; }
    SheetWindowViewController* sheetWindowController() const { return m_sheetWindowController; }
    PurposeType currentSelectList() const { return m_currentSelectList; }
    bool isChannelSelected() const { return m_isChannelSelected; }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    QString selectedTabLabel() const;
    void searchChannels(const QString& text);
    void searchCountries(const QString& text);
    void clearSearchText();

    DataBaseFetchRequestManegar& m_catalogue;
    RemoteImageLoader& m_images;
    PickEnvironment m_environment;

    // The widgets belong to the view's widget tree. A QPointer turns null when its widget is
    // deleted, so none of these is left dangling.
    QPointer<QPushButton> m_channelButton;
    QPointer<QPushButton> m_countriesButton;
    QPointer<QPushButton> m_selectAllButton;
    QPointer<QPushButton> m_selectFavouriteButton;
    QPointer<QStackedWidget> m_tabView;
    QPointer<ChannelGridView> m_collectionView;
    QPointer<CountryTableView> m_tableView;
    QPointer<QLineEdit> m_searchField;
    QPointer<TRLabel> m_lblErrorCountry;
    QPointer<TRLabel> m_lblErrorChannels;
    QPointer<SheetWindowViewController> m_sheetWindowController;

    PurposeType m_currentSelectList = PurposeType::All;
    const QStringList m_arrCategory{QStringLiteral("Request Channel")};
    // The request tile uses the third name, index 2.
    const QStringList m_arrCategoryImages{QStringLiteral("bb_iplayer"), QStringLiteral("us_tvwatching"),
                                          QStringLiteral("plus_icon_channels")};
    // The whole list, as last read from the catalogue; searches start from it.
    QList<std::shared_ptr<Countries>> m_totalCountries;
    // The countries on show under All: the whole list or the matches of a search.
    QList<std::shared_ptr<Countries>> m_countries;
    QList<std::shared_ptr<Countries>> m_favouriteCountries;
    QList<std::shared_ptr<Countries>> m_totalFavoriteCountries;
    // The ids as stored in the defaults. They decide the stars and the count in the title, and a
    // star click changes them before the lists are read again.
    QList<qint16> m_favouriteCountriesIDArray;
    QList<std::shared_ptr<Purposes>> m_purposes;
    // Null until the catalogue has returned a purpose; until then no countries are loaded.
    std::shared_ptr<Purposes> m_purpose;
    QList<std::shared_ptr<Proxy_Channel>> m_totalChannels;
    QList<std::shared_ptr<Proxy_Channel>> m_channels;
    QList<std::shared_ptr<Proxy_Channel>> m_favouriteChannels;
    // The favourites before any search, the counterpart of m_totalFavoriteCountries.
    QList<std::shared_ptr<Proxy_Channel>> m_totalFavouriteChannels;
    QList<qint16> m_favouriteChannelsIDArray;
    // Remembers the open tab, so that viewWillAppear can return to it.
    bool m_isChannelSelected = true;
};
