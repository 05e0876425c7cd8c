/*
 * Builds the streaming screen and keeps its lists and views in step. The load functions fill whole
 * lists from the catalogue, tabs and searches derive the shown lists from them, and the grid and
 * the table ask for counts and contents through the data source methods. A click comes back as a
 * position that is looked up in the shown list, so code that changes a list must also reload its
 * view. A channel pick is stored and switches the main screen from here, while a country pick is
 * handed to connectToPurposeCountry.
 */
#include "StreamingViewController.h"

#include "CountryCellView.h"
#include "CountryTableView.h"
#include "ListHelpers.h"
#include "NameSearch.h"
#include "PurposePick.h"
#include "RemoteImageLoader.h"
#include "SelectionKeys.h"
#include "ServerScreenStyle.h"
#include "SheetWindowViewController.h"
#include "api/analytics/MixpanelManager.h"
#include "platform/DefaultsKeys.h"
#include "platform/NotificationCenter.h"
#include "store/DataBaseFetchRequestManegar.h"
#include "store/entities/Countries.h"
#include "store/entities/Proxy_Channel.h"
#include "store/entities/Purposes.h"
#include "ui/CustomTextField.h"
#include "ui/FieldLimits.h"
#include "ui/TRLabel.h"
#include "vpn/AppManager.h"
#include "vpn/MainScreenSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <limits>

using namespace ListHelpers;

namespace {

const QString kNoRecordFound = QStringLiteral("No record found.");
// These labels are set on the tab pages in loadView and compared in search, which uses them to
// choose the list to filter.
const QString kChannelTab = QStringLiteral("Channel");
const QString kCountryTab = QStringLiteral("Country");

} // namespace

StreamingViewController::StreamingViewController(DataBaseFetchRequestManegar& catalogue,
                                                 RemoteImageLoader& images, PickEnvironment environment,
                                                 QObject* parent)
    : BaseViewController(parent)
    , m_catalogue(catalogue)
    , m_images(images)
    , m_environment(std::move(environment)) {
    setTitle(QStringLiteral("StreamingViewController"));
}

StreamingViewController::~StreamingViewController() = default;

QWidget* StreamingViewController::loadView() {
    auto* root = new QWidget();
    root->setObjectName(QStringLiteral("StreamingViewController"));
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(24, 20, 24, 0);
    layout->setSpacing(12);

    m_channelButton = ServerScreenStyle::makeTextButton(QStringLiteral("Channels"), root);
    m_countriesButton = ServerScreenStyle::makeTextButton(QStringLiteral("Countries"), root);
    auto* tabs = new QHBoxLayout();
    tabs->addWidget(m_channelButton);
    tabs->addWidget(m_countriesButton);
    tabs->addStretch();
    layout->addLayout(tabs);

    m_selectAllButton = ServerScreenStyle::makeTextButton(QStringLiteral("All"), root);
    // selectListType recognises the All button by this tag; a button without it counts as the
    // favourites button.
    m_selectAllButton->setProperty("tag", ServerScreenStyle::selectAllTag);
    m_selectFavouriteButton = ServerScreenStyle::makeTextButton(QStringLiteral("Favourite"), root);
    auto* filters = new QHBoxLayout();
    filters->addWidget(m_selectAllButton);
    filters->addWidget(m_selectFavouriteButton);
    filters->addStretch();
    layout->addLayout(filters);

    m_searchField = new CustomTextField(root);
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setMaxLength(FieldLimits::search);
    layout->addWidget(m_searchField);

    m_tabView = new QStackedWidget(root);
    // Wraps a list in a page with a message label above it. The label goes back through the
    // reference, and the page's label property later tells search which tab is open.
    auto page = [](const QString& label, QWidget* content, TRLabel*& message) {
        auto* holder = new QWidget();
        holder->setProperty("tabLabel", label);
        auto* pageLayout = new QVBoxLayout(holder);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        message = new TRLabel(holder);
        message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        pageLayout->addWidget(message);
        pageLayout->addWidget(content, 1);
        return holder;
    };
    m_collectionView = new ChannelGridView(&m_images);
    m_collectionView->setAccessibleName(QStringLiteral("Channels"));
    m_tableView = new CountryTableView();
    m_tableView->setAccessibleName(QStringLiteral("Countries"));
    // Plain pointers, because the reference parameter of page cannot bind to the QPointer members;
    // they are copied over below.
    TRLabel* channelMessage = nullptr;
    TRLabel* countryMessage = nullptr;
    // The order fixes the indices that selectTab uses: 0 for channels, 1 for countries.
    m_tabView->addWidget(page(kChannelTab, m_collectionView, channelMessage));
    m_tabView->addWidget(page(kCountryTab, m_tableView, countryMessage));
    m_lblErrorChannels = channelMessage;
    m_lblErrorCountry = countryMessage;
    layout->addWidget(m_tabView, 1);

    connect(m_channelButton, &QPushButton::clicked, this, [this] { selectTab(m_channelButton); });
    connect(m_countriesButton, &QPushButton::clicked, this, [this] { selectTab(m_countriesButton); });
    connect(m_selectAllButton, &QPushButton::clicked, this, [this] { selectListType(m_selectAllButton); });
    connect(m_selectFavouriteButton, &QPushButton::clicked, this,
            [this] { selectListType(m_selectFavouriteButton); });
    connect(m_collectionView, &PickListView::picked, this, &StreamingViewController::pickItem);
    connect(m_tableView, &PickListView::picked, this, &StreamingViewController::pickRow);
    connect(m_searchField, &QLineEdit::textChanged, this, &StreamingViewController::search);
    return root;
}

void StreamingViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // The purpose comes first, because loadCountries returns early without one.
    loadPurpose();
    loadChannels();
    loadCountries();
    loadFavouriteChannels();
    loadFavouriteCountries();
    // Made once and kept, so that the same sheet is shown for every request.
    m_sheetWindowController = new SheetWindowViewController(Clock::system(), this);
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("RELOAD_DATA"),
                                                    [this](const Notification&) { reloadAllLists(); });
    m_tableView->setDataSource(this);
    m_collectionView->setDataSource(this);
    // Comes last, since it draws both lists and needs them loaded and their data sources set.
    selectTab(m_channelButton);
}

void StreamingViewController::viewWillAppear() {
    BaseViewController::viewWillAppear();
    reRead();
    // Returns to the tab that was open before. As with a click on the tab, this empties the search
    // field and goes back to All.
    selectTab(m_isChannelSelected ? m_channelButton : m_countriesButton);
}

// Takes the first purpose of the catalogue. When the catalogue has none, the purpose of an earlier
// load stays in use.
void StreamingViewController::loadPurpose() {
    m_purposes = m_catalogue.allPurposes();
    if (!m_purposes.isEmpty()) {
        m_purpose = m_purposes.first();
    }
}

void StreamingViewController::loadChannels() {
    m_totalChannels = m_catalogue.allProxyChannels();
    // An empty answer leaves the shown channels as they were; selectTab and searchChannels later
    // take over the whole list even when it is empty.
    if (!m_totalChannels.isEmpty()) {
        m_channels = m_totalChannels;
    }
}

// Fills the whole list only. The shown countries are taken from it in selectTab and
// searchCountries, so a caller that wants fresh rows has to go through one of them.
void StreamingViewController::loadCountries() {
    if (!m_purpose) {
        return;
    }
    // The protocol chosen now, so that a change in the settings shows at the next load.
    const qint64 protocolId = AppManager::selectedProtocolId();
    // An id that does not fit 16 bits, such as 40000, gives an empty list without asking the
    // catalogue.
    if (protocolId < std::numeric_limits<qint16>::min() || protocolId > std::numeric_limits<qint16>::max()) {
        m_totalCountries.clear();
        return;
    }
    m_totalCountries = m_catalogue.countriesForProtocol(int(protocolId), m_purpose->purpose_id(), false);
}

// The shared helper gets the defaults key, the query that turns ids into channels, and the three
// lists to work on: the ids, the whole favourites and the shown favourites.
void StreamingViewController::loadFavouriteChannels() {
    ListHelpers::loadFavourites(
        DefaultsKeys::favoriteStreamingChannelIds,
        [this](const QList<qint16>& ids) { return m_catalogue.proxyChannelsWithIds(ids); },
        m_favouriteChannelsIDArray, m_totalFavouriteChannels, m_favouriteChannels);
}

void StreamingViewController::loadFavouriteCountries() {
    ListHelpers::loadFavourites(
        DefaultsKeys::favoriteStreamingCountryIds,
        [this](const QList<qint16>& ids) { return m_catalogue.countriesWithIds(ids); },
        m_favouriteCountriesIDArray, m_totalFavoriteCountries, m_favouriteCountries);
}

void StreamingViewController::reRead() {
    loadPurpose();
    loadChannels();
    loadCountries();
    loadFavouriteChannels();
    loadFavouriteCountries();
}

void StreamingViewController::reloadAllLists() {
    reRead();
    m_collectionView->reloadData();
    m_tableView->reloadData();
}

void StreamingViewController::clearSearchText() {
    // Without the blocker, clearing the field would emit textChanged and start a search in the
    // middle of a tab change. The caller resets the lists itself.
    const QSignalBlocker quiet(m_searchField);
    m_searchField->clear();
}

// Opens a tab in its initial state: no search text, no message, All selected. Showing the list
// again undoes the hiding by a search that found nothing. A sender that is neither tab button
// changes nothing.
void StreamingViewController::selectTab(QPushButton* sender) {
    if (sender == m_channelButton) {
        m_tabView->setCurrentIndex(0);
        ServerScreenStyle::tintTab(m_channelButton, m_countriesButton);
        clearSearchText();
        m_lblErrorChannels->clear();
        m_searchField->setPlaceholderText(QStringLiteral("Search Channels"));
        m_isChannelSelected = true;
        refreshFavouriteTitle(m_channelButton);
        // Follows refreshFavouriteTitle, whose re-read has just renewed the whole list.
        m_channels = m_totalChannels;
        m_collectionView->show();
    } else if (sender == m_countriesButton) {
        m_tabView->setCurrentIndex(1);
        ServerScreenStyle::tintTab(m_countriesButton, m_channelButton);
        clearSearchText();
        m_lblErrorCountry->clear();
        m_searchField->setPlaceholderText(QStringLiteral("Search Countries"));
        refreshFavouriteTitle(m_countriesButton);
        // Has to follow refreshFavouriteTitle: the re-read there renews m_totalCountries but not
        // m_countries, so copying earlier would show the older rows.
        m_countries = m_totalCountries;
        m_isChannelSelected = false;
        m_tableView->show();
    } else {
        return;
    }
    m_searchField->setAccessibleName(m_searchField->placeholderText());
    m_currentSelectList = PurposeType::All;
    selectListType(m_selectAllButton);
    m_collectionView->reloadData();
    m_tableView->reloadData();
}

void StreamingViewController::refreshFavouriteTitle(QPushButton* tabButton) {
    // Counted from the ids in memory, before the re-read. After a star click they already include
    // the change, so going from 2 favourites to 3 shows 3 at once.
    const qsizetype n =
        tabButton == m_channelButton ? m_favouriteChannelsIDArray.size() : m_favouriteCountriesIDArray.size();
    ServerScreenStyle::setFavouriteTitle(m_selectFavouriteButton, n);
    reRead();
    m_tableView->reloadData();
}

void StreamingViewController::selectListType(QPushButton* sender) {
    if (!sender) {
        return;
    }
    // A button without the property yields 0 here and so falls to the favourites branch.
    if (sender->property("tag").toInt() == ServerScreenStyle::selectAllTag) {
        ServerScreenStyle::tintSelector(m_selectAllButton, m_selectFavouriteButton);
        showList(PurposeType::All);
    } else {
        ServerScreenStyle::tintSelector(m_selectFavouriteButton, m_selectAllButton);
        showList(PurposeType::Favourites);
    }
}

void StreamingViewController::showList(PurposeType list) {
    // Set before the reloads, because the counts and the binding choose their list by it.
    m_currentSelectList = list;
    reRead();
    m_collectionView->reloadData();
    m_tableView->reloadData();
}

QString StreamingViewController::selectedTabLabel() const {
    const QWidget* page = m_tabView->currentWidget();
    // Without a page the label is empty and matches neither tab, so search does nothing.
    return page ? page->property("tabLabel").toString() : QString();
}

void StreamingViewController::search(const QString& text) {
    const QString label = selectedTabLabel();
    if (label == kChannelTab) {
        searchChannels(text);
    } else if (label == kCountryTab) {
        searchCountries(text);
    }
}

void StreamingViewController::searchChannels(const QString& text) {
    // Filters the whole list, not the one shown, so that deleting a letter brings back channels
    // that the longer text had ruled out.
    m_channels = NameSearch::filter(m_totalChannels, text, channelSearchKey);
    if (!m_channels.isEmpty()) {
        m_lblErrorChannels->clear();
        m_collectionView->show();
    } else {
        m_collectionView->hide();
        m_lblErrorChannels->setText(kNoRecordFound);
    }
    // An empty text is no search, so even an empty catalogue gives no message: the branch above
    // would have hidden the grid and set the text, and this undoes both.
    if (text.isEmpty()) {
        m_lblErrorChannels->clear();
        m_channels = m_totalChannels;
        m_collectionView->show();
    }
    // The favourites are narrowed along with the channels, so the list behind the other filter
    // button matches the text too.
    m_favouriteChannels = text.isEmpty()
                              ? m_totalFavouriteChannels
                              : NameSearch::filter(m_totalFavouriteChannels, text, channelSearchKey);
    m_collectionView->reloadData();
}

void StreamingViewController::searchCountries(const QString& text) {
    m_countries = NameSearch::filter(m_totalCountries, text, countrySearchKey);
    if (!m_countries.isEmpty()) {
        m_lblErrorCountry->clear();
        m_tableView->show();
    } else {
        m_tableView->hide();
        m_lblErrorCountry->setText(kNoRecordFound);
    }
    // As for channels, an empty text restores the whole list and takes back the message and the
    // hiding.
    if (text.isEmpty()) {
        m_lblErrorCountry->clear();
        m_countries = m_totalCountries;
        m_tableView->show();
    }
    m_favouriteCountries = text.isEmpty()
                               ? m_totalFavoriteCountries
                               : NameSearch::filter(m_totalFavoriteCountries, text, countrySearchKey);
    m_tableView->reloadData();
}

// All has one tile more than there are channels: with 5 channels it counts 6, and position 5 is
// the request tile. Empty favourites count 1, for the placeholder.
int StreamingViewController::numberOfItems() const {
    if (m_currentSelectList == PurposeType::Favourites) {
        return m_favouriteChannels.isEmpty() ? 1 : int(m_favouriteChannels.size());
    }
    return int(m_channels.size()) + 1;
}

bool StreamingViewController::bindItem(CollectionViewItem& item, int position) {
    item.celldelegate = this;
    item.isFavorite = m_currentSelectList == PurposeType::Favourites;
    // Tested before the lookup, since this position is one past the last channel. With no channels
    // it is position 0.
    if (m_currentSelectList == PurposeType::All && position == m_channels.size()) {
        item.configureRequestTile(m_arrCategory.value(0), m_arrCategoryImages.value(2));
        return true;
    }
    const auto channel =
        entryAt(m_currentSelectList == PurposeType::Favourites ? m_favouriteChannels : m_channels, position);
    if (!channel) {
        return false; // the "no favourites" placeholder
    }
    // The star is decided by the id, so a channel has the same star under All and under
    // favourites.
    item.configure(*channel, position, m_favouriteChannelsIDArray.contains(channel->channel_id()));
    return true;
}

// Unlike the grid there is no extra entry, so an empty All list has no rows. Empty favourites
// count one row, for which bindRow finds no country and returns false.
int StreamingViewController::numberOfRows() const {
    if (m_currentSelectList == PurposeType::Favourites) {
        return m_favouriteCountries.isEmpty() ? 1 : int(m_favouriteCountries.size());
    }
    return int(m_countries.size());
}

bool StreamingViewController::bindRow(CountryCellView& cell, int row) {
    const bool favourites = m_currentSelectList == PurposeType::Favourites;
    const auto country = entryAt(favourites ? m_favouriteCountries : m_countries, row);
    if (!country) {
        return false;
    }
    cell.delegate = this;
    // A row of the favourites list is starred without a lookup; under All the ids decide.
    cell.configure(country.get(), row,
                   favourites || m_favouriteCountriesIDArray.contains(country->country_id()), false);
    return true;
}

void StreamingViewController::pickItem(int position) {
    // The request tile comes before canConnect, because showRequestChannelSheet makes its own
    // sign-in check.
    if (m_currentSelectList == PurposeType::All && position == m_channels.size()) {
        showRequestChannelSheet();
        return;
    }
    const auto channel =
        entryAt(m_currentSelectList == PurposeType::Favourites ? m_favouriteChannels : m_channels, position);
    // canConnect is asked only for a real channel, so a click on the placeholder has no effect.
    if (channel && canConnect()) {
        connectToChannel(channel);
    }
}

void StreamingViewController::pickRow(int row) {
    const auto country =
        entryAt(m_currentSelectList == PurposeType::Favourites ? m_favouriteCountries : m_countries, row);
    if (country) {
        connectToCountry(country);
    }
}

// The identifier tells a country row from a channel tile, and the index is a position in the list
// shown at the moment. The new state comes from toggling the stored ids, so the flag passed in is
// not needed.
void StreamingViewController::favouriteToggled(int index, const QString& identifier, bool isFavorite) {
    Q_UNUSED(isFavorite);
    const bool favourites = m_currentSelectList == PurposeType::Favourites;
    if (identifier == CountryCellView::identifier()) {
        const auto country = entryAt(favourites ? m_favouriteCountries : m_countries, index);
        if (!country) {
            return;
        }
        toggleId(m_favouriteCountriesIDArray, country->country_id());
        // Stored before the title is refreshed, because the re-read in there loads the favourites
        // by this key and would otherwise bring back the old ids.
        DefaultsKeys::favoriteStreamingCountryIds.set(m_favouriteCountriesIDArray);
        refreshFavouriteTitle(m_countriesButton);
    } else {
        const auto channel = entryAt(favourites ? m_favouriteChannels : m_channels, index);
        if (!channel) {
            return;
        }
        toggleId(m_favouriteChannelsIDArray, channel->channel_id());
        // The same order as for countries: the key first, then the title with its re-read.
        DefaultsKeys::favoriteStreamingChannelIds.set(m_favouriteChannelsIDArray);
        refreshFavouriteTitle(m_channelButton);
    }
    // The re-read put the whole lists back; a search in force is applied again so that the tiles
    // and rows shown match the lists they are picked from.
    if (!m_searchField->text().isEmpty()) {
        search(m_searchField->text());
    }
    m_collectionView->reloadData();
    m_tableView->reloadData();
}

// The channel must not be null. The network is checked before anything is written, so a refused
// pick leaves the previous selection whole. An environment without a reachability function counts
// as connected.
void StreamingViewController::connectToChannel(const std::shared_ptr<Proxy_Channel>& channel) {
    if (m_environment.isNetworkReachable && !m_environment.isNetworkReachable()) {
        if (m_environment.showNoInternetAlert) {
            m_environment.showNoInternetAlert();
        }
        return;
    }
    AppManager& manager = AppManager::shared();
    ConnectionClass choice;
    choice.selectedServerType = QStringLiteral("Channel");
    choice.serverAddress = QString();
    choice.selectedChannel = channel;
    choice.selectedPurpose = m_purpose;
    // The object is replaced as a whole, so a country set by an earlier pick does not stay beside
    // the channel.
    manager.connectionObject = choice;
    MixpanelManager::shared().sessionState().selectedServerType = QStringLiteral("Channel");
    MixpanelManager::shared().sessionState().isSecureEnable = false;
    SelectionKeys::writeChannelPick(*channel);
    manager.sessionDials().connectionAttempts = 1;
    // The same text as writeChannelPick stores in the defaults; the two have to change together.
    manager.selectedPurpose = QStringLiteral("Start Streaming");
    // The last step, so that the connecting screen finds the choice, the keys and the attempt
    // count already set.
    switchMainScreen(ConnectionPhase::Connecting);
}

void StreamingViewController::connectToCountry(const std::shared_ptr<Countries>& country) {
    PurposePick pick;
    pick.country = country;
    pick.purpose = m_purpose;
    pick.purposeText = QStringLiteral("Start Streaming");
    // The environment goes along, so the country pick uses the same network check and alerts as
    // this screen.
    connectToPurposeCountry(pick, m_environment);
}

void StreamingViewController::showRequestChannelSheet() {
    if (!AppManager::isUserLoggedIn()) {
        if (m_environment.showAlert) {
            m_environment.showAlert(QStringLiteral("Login"), QStringLiteral("Please Login first."));
        }
        return;
    }
    // The sheet takes its size from the window, so nothing is shown while the view is not in one.
    if (!m_sheetWindowController || !view()->window()) {
        return;
    }
    QWidget* window = view()->window();
    // The sheet is 20 pixels lower than the window: 700 gives 680, while a window under 20 gives 0
    // and not a negative height.
    m_sheetWindowController->view()->resize(window->width(), std::max(0, window->height() - 20));
    // This only starts a timer of 0.1 s, so it can come before the sheet is presented.
    m_sheetWindowController->fadeInBackground();
    presentAsSheet(m_sheetWindowController);
}
