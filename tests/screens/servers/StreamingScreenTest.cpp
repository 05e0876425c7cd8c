// The streaming screen over the catalogue fixture: tiles and their order, the request tile,
// favourites and search on the grid, the channel and country picks, and the request tile's sheet.
#include "AccessibleActions.h"
#include "FocusMarks.h"
#include "ServersTestSupport.h"
#include "TestSupport.h"
#include "outside/picture/PictureDecoderWorker.h"
#include "screens/servers/ChannelGridView.h"
#include "screens/servers/CollectionViewItem.h"
#include "screens/servers/CountryTableView.h"
#include "screens/servers/RemoteImageLoader.h"
#include "screens/servers/SheetWindowViewController.h"
#include "screens/servers/StreamingViewController.h"
#include "store/entities/Proxy_Channel.h"
#include "vpn/AppManager.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace ServersTestSupport;

namespace {

using List = StreamingViewController::PurposeType;

// Drives the real screen with simulated clicks and keys and reads the results from its models, the
// defaults and the counters. SetUp() fills the store but does not open the screen. Each test calls
// open() itself, so it can first write whatever defaults the screen should find.
class StreamingScreenTest : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
    // The environment's callbacks stand in for the network check and the alerts. They look at the
    // fixture each time they are called, so a test can flip reachable after the screen is open. An
    // alert is kept as title and message joined by a bar, for example "Login|Please Login first."
    void open() {
        PickEnvironment e;
        e.isNetworkReachable = [this] { return reachable; };
        e.showNoInternetAlert = [this] { ++noInternetAlerts; };
        e.showAlert = [this](const QString& title, const QString& message) {
            alerts.append(title + "|" + message);
        };
        screen = std::make_unique<StreamingViewController>(m_catalogue, images, e);
        // Clicks are aimed at rectangles taken from the laid-out views, so the window needs a size
        // and must be on screen before a test asks for a tile's position.
        screen->view()->resize(640, 720);
        screen->view()->show();
        ASSERT_TRUE(TestSupport::waitForExposedWindow(screen->view()));
    }
    // The screen goes first, while the phase handler and the defaults are still in place; the base
    // class then clears both.
    void TearDown() override {
        screen.reset();
        CatalogueFixture::TearDown();
    }
    // Names come from the model, not from what is painted, so the list is in model order and
    // includes the request tile.
    QStringList tiles() const {
        QStringList names;
        const auto* model = screen->collectionView()->model();
        for (int p = 0; p < model->rowCount(); ++p) {
            names.append(model->index(p, 0).data().toString());
        }
        return names;
    }
    QStringList rows() const {
        QStringList names;
        const auto* model = screen->tableView()->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            names.append(model->index(r, 0).data().toString());
        }
        return names;
    }
    // The screen made afresh for a signed-in user, with no phase asked for yet.
    void reopenSignedIn() {
        // Run by hand in the middle of a test, on the same fixture object: the defaults are
        // emptied, the catalogue is imported again and the phase handler is set again. The
        // object's own members live on, so phases has to be cleared here; loginRequests and alerts
        // keep what they had.
        TearDown();
        SetUp();
        phases.clear();
        // This has to follow SetUp(), which empties the defaults and would wipe the sign-in flag.
        markSignedIn();
        open();
    }
    // The position is the row in what the grid shows now, so a search or the favourites list
    // changes which channel it means. The rectangle is in viewport coordinates, which is why the
    // clicks go to viewport() and not to the grid itself.
    QRect tileRect(int position) const {
        auto* grid = screen->collectionView();
        return grid->visualRect(grid->model()->index(position, 0));
    }
    void clickTile(int position) {
        QTest::mouseClick(screen->collectionView()->viewport(), Qt::LeftButton, {},
                          tileRect(position).center());
    }
    // The star has no widget to click: its area is worked out from the tile's rectangle by
    // CollectionViewItem::starRect, and a click anywhere else on the tile would count as a pick.
    void clickTileStar(int position) {
        QTest::mouseClick(screen->collectionView()->viewport(), Qt::LeftButton, {},
                          CollectionViewItem::starRect(tileRect(position)).center());
    }

    // The order of these three matters: the loader is built on the decoder and the screen on the
    // loader. Members are destroyed in reverse, so each goes before the one it uses.
    PictureDecoderWorker decoder;
    RemoteImageLoader images{CollectionViewItem::iconSize, decoder, std::nullopt};
    std::unique_ptr<StreamingViewController> screen;
    bool reachable = true;
    int noInternetAlerts = 0;
    QStringList alerts;
};

// Positions 0 to 2 hold the channels with ids 1 to 3, and position 3 is the request tile. Tests
// click by position but check the stored id, so tile 1 gives channel 2.
const QStringList allTiles{"Lumen Cinema TV", "saffron kids", "Northwind Sports", "Request Channel"};

TEST_F(StreamingScreenTest, OpensOnAllChannelsWithTheRequestTileLast) {
    markSignedIn();
    // Stored as 3 then 1, against the order of the grid, so the favourites list below can show
    // that it follows the channels' order and not the order of the stored ids.
    DefaultsKeys::favoriteStreamingChannelIds.set({3, 1});
    open();
    EXPECT_TRUE(screen->isChannelSelected());
    EXPECT_EQ(screen->tabView()->currentIndex(), 0);
    EXPECT_EQ(screen->currentSelectList(), List::All);
    EXPECT_EQ(screen->searchField()->placeholderText(), "Search Channels");
    EXPECT_EQ(screen->selectFavouriteButton()->text(), "Favourite (2)");
    EXPECT_EQ(tiles(), allTiles);
    EXPECT_EQ(screen->collectionView()->model()->index(3, 0).data(Qt::SizeHintRole).toSize(),
              QSize(120, 150));
    EXPECT_EQ(screen->collectionView()->model()->index(0, 0).data(Qt::CheckStateRole), QVariant(Qt::Checked));
    // An invalid value, not Qt::Unchecked: the request tile has no star at all, while a channel
    // that is no favourite reports Unchecked.
    EXPECT_EQ(screen->collectionView()->model()->index(3, 0).data(Qt::CheckStateRole), QVariant());

    // Favourites by channel order, never with the request tile.
    screen->selectFavouriteButton()->click();
    EXPECT_EQ(tiles(), (QStringList{"Lumen Cinema TV", "Northwind Sports"}));

    // Signed out, the count is not shown.
    markSignedIn(false);
    // Two favourites are still stored here, so the missing count comes from being signed out and
    // not from an empty list.
    screen->channelButton()->click();
    EXPECT_EQ(screen->selectFavouriteButton()->text(), "Favourite");
    DefaultsKeys::favoriteStreamingChannelIds.set({});
    screen->selectFavouriteButton()->click();
    // With no favourites the model still has one row, a wide 247 by 42 notice in place of a 120 by
    // 150 tile. Clicking it must neither pick anything nor ask for a sign-in, even though the user
    // is signed out.
    ASSERT_EQ(screen->collectionView()->model()->rowCount(), 1);
    EXPECT_EQ(screen->collectionView()->model()->index(0, 0).data(Qt::SizeHintRole).toSize(), QSize(247, 42));
    clickTile(0);
    EXPECT_TRUE(phases.isEmpty());
    EXPECT_EQ(loginRequests, 0);
}

// The catalogue's reply comes while the keyboard stands on a tile: the tiles are made anew, and the
// keyboard stays on the tile of the same channel, as in the location list. Nothing is picked by the
// reload.
TEST_F(StreamingScreenTest, ACatalogueReloadKeepsTheKeyboardOnItsTile) {
    markSignedIn();
    open();
    screen->view()->activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(screen->view()));
    ChannelGridView* grid = screen->collectionView();
    grid->setFocus(Qt::TabFocusReason);
    const QString northwind = QStringLiteral("Northwind Sports");
    // Northwind Sports is at position 2, so three presses are enough whether the keyboard starts
    // on the first tile or on none. The bound ends the loop if the tile is never reached, and the
    // assertion after it then reports that.
    for (int step = 0; step < 3 && grid->currentIndex().data().toString() != northwind; ++step) {
        QTest::keyClick(grid, Qt::Key_Right);
    }
    ASSERT_EQ(grid->currentIndex().data().toString(), northwind);
    // A channel comes: the tiles are made anew, and the keyboard stays on its tile.
    QVariantMap changed = catalogue();
    QVariantList channels = changed.value("channels").toList();
    // The new channel copies the first one's fields and changes only id and name. Id 0 and a name
    // in A would put it first if tiles went by id or by name, yet it is expected fourth, just
    // before the request tile.
    QVariantMap added = channels.first().toMap();
    added.insert("id", 0);
    added.insert("name", "Aurora Films");
    channels.append(added);
    changed.insert("channels", channels);
    importCatalogue(m_writer, changed);
    // The tiles are read straight after this call with no wait, so the screen has to have reloaded
    // by the time post() returns.
    NotificationCenter::defaultCenter().post(QStringLiteral("RELOAD_DATA"));
    ASSERT_EQ(tiles(), (QStringList{"Lumen Cinema TV", "saffron kids", "Northwind Sports", "Aurora Films",
                                    "Request Channel"}));
    EXPECT_EQ(grid->currentIndex().data().toString(), northwind);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_TRUE(phases.isEmpty()) << "a reload picked a tile";
}

TEST_F(StreamingScreenTest, SearchFiltersTheGridAndAStarKeepsTheFilter) {
    markSignedIn();
    open();
    // Upper case finds a lower-case name, so the match ignores case. The request tile stays beside
    // the hits; only when no channel matches is the whole grid hidden and the message shown
    // instead.
    screen->searchField()->setText("SAFFRON");
    EXPECT_EQ(tiles(), (QStringList{"saffron kids", "Request Channel"}));
    screen->searchField()->setText("nothing like it");
    EXPECT_TRUE(screen->collectionView()->isHidden());
    EXPECT_EQ(screen->lblErrorChannels()->text(), "No record found.");
    screen->searchField()->clear();
    EXPECT_FALSE(screen->collectionView()->isHidden());
    EXPECT_EQ(tiles(), allTiles);

    // A star while a search is shown: the tiles shown stay those of the search.
    screen->searchField()->setText("tv");
    ASSERT_EQ(tiles(), (QStringList{"Lumen Cinema TV", "Request Channel"}));
    clickTileStar(0);
    // What is stored is the channel's id as a 64-bit number, not the tile's position, which is 0
    // here.
    EXPECT_EQ(stored("favoriteStreamingChannelIDsArray"), QVariant(QVariantList{qint64(1)}));
    EXPECT_EQ(tiles(), (QStringList{"Lumen Cinema TV", "Request Channel"}));
    EXPECT_EQ(screen->collectionView()->model()->index(0, 0).data(Qt::CheckStateRole), QVariant(Qt::Checked));
    EXPECT_EQ(screen->selectFavouriteButton()->text(), "Favourite (1)");
    clickTileStar(0);
    // Taking the last star back leaves an empty list under the key; an absent key would give an
    // invalid value and fail this comparison.
    EXPECT_EQ(stored("favoriteStreamingChannelIDsArray"), QVariant(QVariantList{}));

    // A tab switch clears the search.
    screen->searchField()->setText("zzz");
    screen->countriesButton()->click();
    EXPECT_TRUE(screen->searchField()->text().isEmpty());
    EXPECT_EQ(screen->searchField()->placeholderText(), "Search Countries");
    EXPECT_EQ(rows(), (QStringList{"Australia", "Germany", "Greece"}));
    screen->searchField()->setText("GER");
    EXPECT_EQ(rows(), QStringList{"Germany"});
}

TEST_F(StreamingScreenTest, ChannelPickNeedsSignInAndWritesTheChannelKeys) {
    open();
    // Signed out, a pick ends in a sign-in request: no phase is asked for and no channel key is
    // written.
    clickTile(1);
    EXPECT_EQ(loginRequests, 1);
    EXPECT_TRUE(phases.isEmpty());
    EXPECT_FALSE(isStored("selected_channel_id"));

    // The flag changes while the screen is already open, so the pick must look up the sign-in
    // state at the time of the click.
    markSignedIn();
    // Left-overs of an earlier country pick, planted so that their removal by the channel pick can
    // be seen below.
    UserDefaults::standard().set(QStringLiteral("selected_country_id"), QStringLiteral("3"));
    UserDefaults::standard().set(QStringLiteral("selected_city_name"), QStringLiteral("Athens"));
    clickTile(1); // saffron kids
    ASSERT_EQ(phases, QList<ConnectionPhase>{ConnectionPhase::Connecting});
    EXPECT_EQ(stored("selected_server_type").toString(), "Channel");
    // A channel id is stored as a number, whereas a country id is stored as text; the country test
    // below checks for the string "1".
    EXPECT_EQ(stored("selected_channel_id").typeId(), QMetaType::LongLong);
    EXPECT_EQ(stored("selected_channel_id").toInt(), 2);
    EXPECT_EQ(stored("selected_channel_name").toString(), "saffron kids");
    EXPECT_EQ(stored("selected_channel_flag").toString(), iconURL(QStringLiteral("saffron.png")));
    EXPECT_EQ(stored("selected_channel_url").toString(), "https://saffron.example/");
    EXPECT_FALSE(isStored("selected_country_id"));
    EXPECT_FALSE(isStored("selected_city_name"));
    EXPECT_EQ(stored("App_SelectedPurpose").toString(), "Start Streaming");
    // The pick has to reach the shared connection object as well as the defaults, and both must
    // name the same channel.
    EXPECT_EQ(AppManager::shared().connectionObject.selectedServerType, "Channel");
    ASSERT_TRUE(AppManager::shared().connectionObject.selectedChannel);
    EXPECT_EQ(AppManager::shared().connectionObject.selectedChannel->channel_id(), 2);
    // Deselected at once: the same tile picks again.
    clickTile(1);
    EXPECT_EQ(phases.size(), 2);

    // Without network, nothing changes.
    reachable = false;
    // Tile 0 is channel 1, so an id that still reads 2 shows the pick stopped before anything was
    // stored.
    clickTile(0);
    EXPECT_EQ(noInternetAlerts, 1);
    EXPECT_EQ(stored("selected_channel_id").toInt(), 2);
}

TEST_F(StreamingScreenTest, CountryPickStoresTextIdAndKeepsTheChannelKeys) {
    // Nobody signs in during this test: unlike a channel, a country can be picked signed out, and
    // loginRequests stays at 0.
    open();
    screen->countriesButton()->click();
    // Planted to show the difference from a channel pick, which removes the country keys: a
    // country pick leaves the channel's id alone, and selected_server_type, now "Purpose", tells
    // which kind of pick was last.
    UserDefaults::standard().set(QStringLiteral("selected_channel_id"), qint64(2));
    // Row 1 is Germany, in the order Australia, Germany, Greece.
    const QRect rect = screen->tableView()->visualRect(screen->tableView()->model()->index(1, 0));
    QTest::mouseClick(screen->tableView()->viewport(), Qt::LeftButton, {}, rect.center() - QPoint(150, 0));
    ASSERT_EQ(phases.size(), 1);
    EXPECT_EQ(loginRequests, 0);
    EXPECT_EQ(stored("selected_country_id"), QVariant(QStringLiteral("1")));
    EXPECT_EQ(stored("selected_server_type").toString(), "Purpose");
    EXPECT_EQ(stored("App_SelectedPurpose").toString(), "Start Streaming");
    EXPECT_EQ(stored("selected_channel_id").toInt(), 2);

    // Unlike a tile, the row stays selected: choosing it again starts nothing.
    QTest::mouseClick(screen->tableView()->viewport(), Qt::LeftButton, {}, rect.center() - QPoint(150, 0));
    EXPECT_EQ(phases.size(), 1);
}

TEST_F(StreamingScreenTest, RequestTileAsksToSignInOrOpensTheSheet) {
    open();
    // Signed out, this tile shows an alert through the environment, where a channel tile posts the
    // login notification.
    clickTile(3);
    EXPECT_EQ(alerts, QStringList{"Login|Please Login first."});

    markSignedIn();
    clickTile(3);
    SheetWindowViewController* sheet = screen->sheetWindowController();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->presentingViewController(), screen.get());
    // Still the one alert from the signed-out click; the signed-in click opened the sheet without
    // adding another.
    EXPECT_EQ(alerts.size(), 1);
    sheet->dismissSheet();
    // The pointer is used after the dismissal, so the sheet's controller has to outlive it:
    // dismissing detaches the sheet from the screen and does not delete it at once.
    EXPECT_FALSE(sheet->presentingViewController());
    EXPECT_EQ(sheet->backgroundColour().alpha(), 0);
}

TEST_F(StreamingScreenTest, TilesReachAssistiveTechnology) {
    open();
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(screen->collectionView());
    ASSERT_TRUE(grid);
    QStringList names;
    for (int i = 0; i < grid->childCount(); ++i) {
        // Only list items are counted, as a view may expose other children too. Their names must
        // match the tiles in order, the request tile included.
        if (QAccessibleInterface* child = grid->child(i); child && child->role() == QAccessible::ListItem) {
            names.append(child->text(QAccessible::Name));
        }
    }
    EXPECT_EQ(names, allTiles);
}

// Ctrl+D on the tile the keyboard stands on presses its star as a click on the star does (the
// favourite key, the star, the count, no pick), and a second time gives them back; the keyboard stays
// on the tile.
TEST_F(StreamingScreenTest, CtrlDOnTheKeyboardTilePressesItsStarAsAClickDoesAndTwiceGivesItBack) {
    const int tile = 1; // saffron kids
    // One snapshot as text, so that runs compare with a single equality and a failure prints
    // readable values. It goes through the screen member at each call, so it stays valid when
    // reopenSignedIn() replaces the screen.
    const auto outcome = [this] {
        QString text;
        QDebug(&text) << stored("favoriteStreamingChannelIDsArray")
                      << screen->collectionView()->model()->index(tile, 0).data(Qt::CheckStateRole)
                      << screen->selectFavouriteButton()->text() << phases.size()
                      << stored("selected_channel_id");
        return text.toStdString();
    };
    std::vector<std::string> byClick;
    std::vector<std::string> byKey;
    // The click run comes first and serves as the reference for the keyboard run. Each starts from
    // a fresh screen and takes three snapshots: before, after the first press and after the
    // second.
    for (const bool keyboard : {false, true}) {
        reopenSignedIn();
        ChannelGridView* grid = screen->collectionView();
        std::vector<std::string>& seen = keyboard ? byKey : byClick;
        seen.push_back(outcome());
        if (keyboard) {
            screen->view()->activateWindow();
            ASSERT_TRUE(TestSupport::waitForActiveWindow(screen->view()));
            grid->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), grid);
            // A single step reaches position 1, so focus arriving by Tab must already have put the
            // keyboard on the first tile.
            QTest::keyClick(grid, Qt::Key_Right);
            ASSERT_EQ(grid->currentIndex().row(), tile);
        }
        for (int time = 0; time < 2; ++time) {
            if (keyboard) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
                EXPECT_EQ(grid->currentIndex().row(), tile) << "the keyboard stays on the tile";
            } else {
                clickTileStar(tile);
            }
            seen.push_back(outcome());
        }
    }
    ASSERT_EQ(byClick.size(), 3u);
    // Without this check, two runs in which nothing happened would be equal and the test would
    // pass.
    EXPECT_NE(byClick[1], byClick[0]) << "the click starred nothing";
    EXPECT_EQ(byKey, byClick);
    // The screen and defaults read here are those of the keyboard run, the last one made.
    EXPECT_EQ(screen->collectionView()->model()->index(tile, 0).data(Qt::CheckStateRole),
              QVariant(Qt::Unchecked));
    EXPECT_TRUE(stored("favoriteStreamingChannelIDsArray").toList().isEmpty());
    EXPECT_TRUE(phases.isEmpty()) << "a star picks nothing";
}

// Tab round the screen: every control the keyboard stops at, the grid's keyboard tile included, is
// drawn clearly otherwise while it has the focus; a click on a tile shows no ring.
TEST_F(StreamingScreenTest, EveryStopOfTheKeyboardShowsWhereItIs) {
    markSignedIn();
    open();
    screen->view()->activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(screen->view()));
    // The window's first control has the focus since the window came up; the keyboard brings it back.
    QPushButton* first = screen->channelButton();
    first->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(first, Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), first);
    const QList<FocusMarks::Stop> stops = FocusMarks::tabRound();
    EXPECT_EQ(FocusMarks::names(stops).size(), 6) << FocusMarks::names(stops).join(", ").toStdString();
    // The count of six names does not say which controls they are, so the grid is looked for
    // separately.
    EXPECT_TRUE(std::any_of(stops.cbegin(), stops.cend(), [this](const FocusMarks::Stop& stop) {
        return stop.control == screen->collectionView();
    }));
    QApplication::focusWidget()->clearFocus();
    for (const FocusMarks::Stop& stop : stops) {
        EXPECT_TRUE(FocusMarks::showedTheRing(stop))
            << stop.control->accessibleName().toStdString() << " shows no clear mark of the focus";
    }

    // A click on a tile gives the grid the focus, and no ring.
    phases.clear();
    ChannelGridView* grid = screen->collectionView();
    // Taken after the focus was cleared and before the click, as the picture to compare with.
    const QImage unfocused = grid->grab().toImage();
    clickTile(1);
    ASSERT_EQ(QApplication::focusWidget(), grid);
    // The limit leaves room for small changes but not for a ring: a one-pixel outline of a 120 by
    // 150 tile takes about 2 × (120 + 150) = 540 pixels, against a limit of 2 × 120 = 240.
    EXPECT_LT(FocusMarks::clearlyChangedPixels(grid->grab().toImage(), unfocused),
              2 * CollectionViewItem::tileSize.width());
}

// A tile's star pressed over assistive technology does what a click on the star does (the
// favourite key, the star's state, no pick); the tile's own actions pick the channel as a click
// on the tile does.
TEST_F(StreamingScreenTest, AccessibleActionsOfATileAndItsStarDoWhatAClickDoes) {
    struct Case {
        const char* name;
        bool star;
    };
    const Case cases[] = {{"star", true}, {"tile", false}};
    struct Outcome {
        QVariant favourites;
        bool starChecked;
        QString favouriteCount;
        qsizetype picks;
        QVariant pickedChannel;
    };
    const int tile = 1; // saffron kids
    // The order matters: outcome 0 is the mouse click, the reference, and outcomes 1 and 2 are
    // compared with it under the names toggle and press.
    const QString ways[] = {QStringLiteral("click"), AccessibleActions::toggle(), AccessibleActions::press()};
    for (const Case& c : cases) {
        QList<Outcome> outcomes;
        for (const QString& way : ways) {
            // Each way gets a fresh screen. On a shared one, the second way would take back the
            // star that the first had set.
            reopenSignedIn();
            QAccessibleInterface* item = AccessibleActions::child(screen->collectionView(), tile);
            ASSERT_TRUE(item) << c.name;
            QAccessibleInterface* star = item->child(0);
            ASSERT_TRUE(star) << c.name;
            if (way == QStringLiteral("click")) {
                c.star ? clickTileStar(tile) : clickTile(tile);
            } else {
                EXPECT_TRUE(AccessibleActions::perform(c.star ? star : item, way))
                    << c.name << " " << way.toStdString();
            }
            // Fetched again from the grid rather than through the earlier pointer, so that the
            // state read is the star's after the action, even if the action had the tiles made
            // anew.
            QAccessibleInterface* starNow =
                AccessibleActions::child(screen->collectionView(), tile)->child(0);
            outcomes.append({stored("favoriteStreamingChannelIDsArray"), starNow && starNow->state().checked,
                             screen->selectFavouriteButton()->text(), phases.size(),
                             stored("selected_channel_id")});
        }
        // The reference is checked on its own first, since three ways that all did nothing would
        // agree. A star click must give a checked star and no pick, a tile click an unchecked star
        // and one pick.
        EXPECT_EQ(outcomes.value(0).starChecked, c.star) << c.name;
        EXPECT_EQ(outcomes.value(0).picks, c.star ? 0 : 1) << c.name;
        const auto describe = [](const Outcome& o) {
            QString text;
            QDebug(&text) << o.favourites << o.starChecked << o.favouriteCount << o.picks << o.pickedChannel;
            return text.toStdString();
        };
        EXPECT_EQ(describe(outcomes.value(1)), describe(outcomes.value(0))) << c.name << ": toggle";
        EXPECT_EQ(describe(outcomes.value(2)), describe(outcomes.value(0))) << c.name << ": press";
    }
    // The request tile has no star.
    QAccessibleInterface* request = AccessibleActions::child(screen->collectionView(), 3);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->childCount(), 0);
}

} // namespace
