// The secure-download and unblocking lists over the catalogue fixture: rows for the protocol and
// purpose, the keys of a pick, the reachability refusal, the secure-downloading switch and its
// narrowing, search, and the location pop-up list the secure-download list keeps.
#include "AccessibleActions.h"
#include "FocusMarks.h"
#include "ServersTestSupport.h"
#include "screens/servers/CountryCityViewPopupController.h"
#include "screens/servers/CountryTableModel.h"
#include "screens/servers/CountryTableView.h"
#include "screens/servers/MakePopView.h"
#include "screens/servers/TorrentViewController.h"
#include "screens/servers/UnblockViewController.h"
#include "store/entities/Advance_Features.h"
#include "store/entities/Countries.h"
#include "store/entities/Purposes.h"
#include "vpn/AppManager.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace ServersTestSupport;

namespace {

// Opens the two purpose screens in real windows, works them with mouse and keyboard, and reads the
// outcome from three places: the table's model, the stored defaults, and the choice in the shared
// AppManager. Each screen gets the fixture's catalogue and a PickEnvironment whose answers the
// test controls. The defaults and AppManager are shared by every screen in a test, so what one
// screen stores is what another reads when it is made or appears again. Tests therefore seed
// defaults before opening a screen, or call reappear() after changing them. The last test stands
// apart and checks MakePopView on plain widgets.
class PurposeListsTest : public CatalogueFixture {
protected:
    // The callbacks hold the fixture's this pointer and read its members when called, not when the
    // environment is made. The fixture must therefore outlive the screens, which it does as they
    // are locals of the test bodies.
    PickEnvironment environment() {
        PickEnvironment e;
        e.isNetworkReachable = [this] { return reachable; };
        e.showNoInternetAlert = [this] { ++noInternetAlerts; };
        e.showAlert = [](const QString&, const QString&) {};
        return e;
    }
    // The view is sized and exposed before it is returned, because the click helpers take their
    // points from the laid-out table. A window that is not exposed is only an EXPECT failure:
    // gtest's ASSERT macros cannot be used in a function that returns a value.
    template <class Screen> std::unique_ptr<Screen> open() {
        auto screen = std::make_unique<Screen>(m_catalogue, environment());
        screen->view()->resize(420, 640);
        screen->view()->show();
        EXPECT_TRUE(TestSupport::waitForExposedWindow(screen->view()));
        return screen;
    }
    // Reads the model, not the painted table, so the titles come in row order, and a placeholder
    // row would count as an entry too.
    static QStringList rows(CountryTableView* table) {
        QStringList titles;
        for (int r = 0; r < table->model()->rowCount(); ++r) {
            titles.append(table->model()->index(r, 0).data().toString());
        }
        return titles;
    }
    // Presses 100 pixels left of the row's centre: if the row fills the 420-pixel view, at about x
    // = 110. The event goes to the viewport, since visualRect() gives viewport coordinates and an
    // item view takes its mouse input there. The row must be in sight, as nothing scrolls to it.
    static void clickRow(CountryTableView* table, int row) {
        const QRect rect = table->visualRect(table->model()->index(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center() - QPoint(100, 0));
    }
    // Asks the cell class where it puts the star, so a change in the cell's layout moves the click
    // with it.
    static void clickStar(CountryTableView* table, int row) {
        QTest::mouseClick(
            table->viewport(), Qt::LeftButton, {},
            CountryCellView::starRect(table->visualRect(table->model()->index(row, 0))).center());
    }
    // Gives the same controller a second appearance, keeping the object, unlike open(), which
    // makes a new one.
    static void reappear(BaseViewController& screen) {
        screen.view()->hide();
        screen.view()->show();
    }

    // Read at the moment of a pick, so a test may change it before or after opening its screen.
    bool reachable = true;
    int noInternetAlerts = 0;
};

TEST_F(PurposeListsTest, SecureDownloadListsTheSecondPurposesCountriesAndPicksWithTextId) {
    auto screen = open<TorrentViewController>();
    ASSERT_TRUE(screen->purpose());
    EXPECT_EQ(screen->purpose()->purpose_id(), 2);
    // The order matters below: Germany is row 1 here, and the click is by row number.
    EXPECT_EQ(rows(screen->tableView()), (QStringList{"Algeria", "Germany", "Niger"}));

    // Two leftovers of an earlier pick, with opposite fates: the slug under this key must survive
    // the new pick, and the city's id must be removed by it.
    UserDefaults::standard().set(QStringLiteral("selected_country_slug"), QStringLiteral("earlier"));
    UserDefaults::standard().set(QStringLiteral("selected_city_id"), qint64(12));
    clickRow(screen->tableView(), 1); // Germany; signed out is fine
    ASSERT_EQ(phases, QList<ConnectionPhase>{ConnectionPhase::Connecting});
    EXPECT_EQ(loginRequests, 0);
    EXPECT_EQ(stored("selected_server_type").toString(), "Purpose");
    // Compared as a QVariant holding text: in Qt 6 a stored number 1 would not equal it, while
    // toString() on both would hide the difference.
    EXPECT_EQ(stored("selected_country_id"), QVariant(QStringLiteral("1")));
    EXPECT_EQ(stored("selected_country_name").toString(), "Germany");
    EXPECT_EQ(stored("selected_country_flag").toString(), "DE");
    // This key and selected_country_slug are separate: the pick writes "germany" here and leaves
    // "earlier" there.
    EXPECT_EQ(stored("App_SelectedCountrySlug").toString(), "germany");
    EXPECT_EQ(stored("selected_country_slug").toString(), "earlier");
    EXPECT_FALSE(isStored("selected_city_id"));
    EXPECT_EQ(stored("selected_country_automatic"), QVariant(false));
    // The switch was not touched, so the pick stores false and, as checked at the end, carries no
    // advanced feature. The switch test below shows the counterpart with the feature present.
    EXPECT_EQ(stored("App_IsSecureDownloadingEnabled"), QVariant(false));
    EXPECT_EQ(stored("App_SelectedPurpose").toString(), "Secure Downloading");
    AppManager& manager = AppManager::shared();
    EXPECT_EQ(manager.sessionDials().connectionAttempts, 1);
    EXPECT_EQ(manager.selectedPurpose, "Secure Downloading");
    EXPECT_EQ(manager.connectionObject.selectedServerType, "Purpose");
    ASSERT_TRUE(manager.connectionObject.selectedPurpose);
    EXPECT_EQ(manager.connectionObject.selectedPurpose->purpose_id(), 2);
    EXPECT_FALSE(manager.connectionObject.selectedAdvanceFeature);
}

TEST_F(PurposeListsTest, UnreachableNetworkRefusesThePickAndChangesNothing) {
    reachable = false;
    auto torrent = open<TorrentViewController>();
    clickRow(torrent->tableView(), 0);
    auto unblock = open<UnblockViewController>();
    clickRow(unblock->tableView(), 0);
    // One alert for each refused click, the first on the secure-download screen and the second on
    // the unblocking one.
    EXPECT_EQ(noInternetAlerts, 2);
    EXPECT_TRUE(phases.isEmpty());
    // Asks whether the keys exist at all, so a refused pick that wrote an empty value would fail
    // as well.
    for (const char* key : {"selected_server_type", "selected_country_id", "App_SelectedPurpose"}) {
        EXPECT_FALSE(isStored(key)) << key;
    }
}

// The steps build on each other: the favourites start as ids 2 and 1, lose 1 while the switch is
// on, and show what is left once it is off.
TEST_F(PurposeListsTest, SecureDownloadingSwitchNarrowsListAndFavouritesAndSurvivesReloads) {
    markSignedIn();
    DefaultsKeys::favoriteTorrentCountryIds.set({2, 1}); // Algeria, Germany
    auto screen = open<TorrentViewController>();
    EXPECT_EQ(screen->favouriteCountryButton()->text(), "Favourite (2)");
    EXPECT_FALSE(screen->secureDownloadingToggleButton()->isChecked());

    screen->secureDownloadingToggleButton()->click();
    EXPECT_EQ(stored("App_IsSecureDownloadingEnabled"), QVariant(true));
    EXPECT_EQ(rows(screen->tableView()), QStringList{"Germany"});
    // The title counts the favourites that pass the narrowing, not those stored: both ids are
    // still stored, but only Germany is listed, so 2 becomes 1.
    EXPECT_EQ(screen->favouriteCountryButton()->text(), "Favourite (1)");

    // Across an appearance, and on a screen made anew.
    reappear(*screen);
    EXPECT_TRUE(screen->secureDownloadingToggleButton()->isChecked());
    EXPECT_EQ(rows(screen->tableView()), QStringList{"Germany"});
    auto again = open<TorrentViewController>();
    EXPECT_TRUE(again->secureDownloadingToggleButton()->isChecked());
    again.reset();

    // Unstarring Germany keeps the hidden favourite Algeria stored.
    clickStar(screen->tableView(), 0);
    // Taking 1 out of {2, 1} must leave {2}. If the list were saved from the visible favourites,
    // Algeria would be lost here. The title drops its number because no visible favourite remains.
    EXPECT_EQ(stored("favoriteTorrentCountryIDsArray"), QVariant(QVariantList{qint64(2)}));
    EXPECT_EQ(screen->favouriteCountryButton()->text(), "Favourite");

    // A pick with the switch on carries the country's advanced feature.
    clickRow(screen->tableView(), 0);
    const auto& choice = AppManager::shared().connectionObject;
    ASSERT_TRUE(choice.selectedAdvanceFeature);
    EXPECT_EQ(choice.selectedAdvanceFeature->advance_feature_id(), 7);
    EXPECT_EQ(stored("App_IsSecureDownloadingEnabled"), QVariant(true));

    // Off again: Algeria is back among the favourites.
    screen->secureDownloadingToggleButton()->click();
    screen->favouriteCountryButton()->click();
    // Germany was unstarred above, so turning the switch off brings back one favourite and not the
    // two of the start.
    EXPECT_EQ(rows(screen->tableView()), QStringList{"Algeria"});

    // An unblocking pick turns the switch off for the next appearance.
    auto unblock = open<UnblockViewController>();
    clickRow(unblock->tableView(), 0);
    EXPECT_EQ(stored("App_IsSecureDownloadingEnabled"), QVariant(false));
    EXPECT_EQ(stored("App_SelectedPurpose").toString(), "Start Unblocking");
    reappear(*screen);
    EXPECT_FALSE(screen->secureDownloadingToggleButton()->isChecked());
}

// The switch operated by a click and by its accessible actions: the same key, check mark and
// narrowed list each way, one clicked per action; a screen loaded with the switch stored on
// reports nothing.
TEST_F(PurposeListsTest, TheSecureDownloadingSwitchsActionsDoWhatAClickDoes) {
    markSignedIn();
    // A snapshot after one operation. The defaulted comparison covers every member, and the braces
    // that fill it below rely on this member order.
    struct Seen {
        QVariant stored;
        bool checked = false;
        QStringList rows;
        QString favouriteTitle;
        bool operator==(const Seen&) const = default;
    };
    const QString ways[] = {QStringLiteral("click"), AccessibleActions::toggle(), AccessibleActions::press()};
    QList<QList<Seen>> seenEachWay;
    for (const QString& way : ways) {
        SCOPED_TRACE(way.toStdString());
        // Each way starts from the same state: the last round's stored switch and favourites would
        // otherwise carry over to the next screen.
        UserDefaults::standard().remove(QStringLiteral("App_IsSecureDownloadingEnabled"));
        DefaultsKeys::favoriteTorrentCountryIds.set({2, 1}); // Algeria, Germany
        auto screen = open<TorrentViewController>();
        QCheckBox* toggle = screen->secureDownloadingToggleButton();
        int clicks = 0;
        // Qt emits clicked for click() and for a user's activation but not for setChecked(), so
        // the count shows that an action truly operated the box and did not just set its mark.
        QObject::connect(toggle, &QCheckBox::clicked, [&clicks] { ++clicks; });
        QList<Seen> seen;
        // The first pass turns the switch on and the second turns it off, giving the two snapshots
        // compared with the expected list.
        for (int time = 0; time < 2; ++time) {
            if (way == QStringLiteral("click")) {
                toggle->click();
            } else {
                EXPECT_TRUE(AccessibleActions::perform(toggle, way));
            }
            seen.append({stored("App_IsSecureDownloadingEnabled"), AccessibleActions::checked(toggle),
                         rows(screen->tableView()), screen->favouriteCountryButton()->text()});
        }
        EXPECT_EQ(clicks, 2);
        seenEachWay.append(seen);
    }
    ASSERT_EQ(seenEachWay.size(), 3);
    const QList<Seen> expected{
        {QVariant(true), true, QStringList{"Germany"}, "Favourite (1)"},
        {QVariant(false), false, QStringList{"Algeria", "Germany", "Niger"}, "Favourite (2)"}};
    for (const QList<Seen>& seen : seenEachWay) {
        EXPECT_TRUE(seen == expected);
    }

    // Loaded with the switch stored on: checked, and nothing reported or stored anew.
    UserDefaults::standard().set(QStringLiteral("App_IsSecureDownloadingEnabled"), true);
    // Made by hand instead of with open(), because the counter has to be connected after the view
    // is made and before it is shown. It thus catches a click reported during the appearance.
    auto screen = std::make_unique<TorrentViewController>(m_catalogue, environment());
    int clicks = 0;
    screen->view();
    QObject::connect(screen->secureDownloadingToggleButton(), &QCheckBox::clicked, [&clicks] { ++clicks; });
    screen->view()->show();
    EXPECT_TRUE(AccessibleActions::checked(screen->secureDownloadingToggleButton()));
    EXPECT_EQ(rows(screen->tableView()), QStringList{"Germany"});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(stored("App_IsSecureDownloadingEnabled"), QVariant(true));
}

TEST_F(PurposeListsTest, ListsFollowAProtocolChosenAfterTheyWereMade) {
    auto torrent = open<TorrentViewController>();
    auto unblock = open<UnblockViewController>();
    // Changed behind two screens that already hold their lists. The new protocol is looked for
    // after the next appearance, which is what reappear() brings about.
    UserDefaults::standard().set(QStringLiteral("selected_protocol_id"), qint64(2));
    reappear(*torrent);
    reappear(*unblock);
    EXPECT_EQ(rows(torrent->tableView()), QStringList{"Germany"});
    // Unblocking has no country with protocol 2: the list loaded before stays.
    EXPECT_EQ(rows(unblock->tableView()), (QStringList{"Algeria", "Greece"}));
}

TEST_F(PurposeListsTest, UnblockingSearchFiltersBothListsAndAnAppearanceClearsIt) {
    markSignedIn();
    DefaultsKeys::favoriteUnblockingCountryIds.set({3});
    auto screen = open<UnblockViewController>();
    EXPECT_EQ(rows(screen->tableView()), (QStringList{"Algeria", "Greece"}));
    // Capitals on purpose: "GRE" must find "Greece", so the match ignores case.
    screen->searchField()->setText("GRE");
    EXPECT_EQ(rows(screen->tableView()), QStringList{"Greece"});
    screen->searchField()->setText("zzz");
    // With no match in the full list the table gives way to the message. The favourites list below
    // behaves differently: it keeps its table and shows no message.
    EXPECT_TRUE(screen->tableView()->isHidden());
    EXPECT_EQ(screen->errorLabel()->text(), "No record found.");
    screen->searchField()->clear();
    EXPECT_FALSE(screen->tableView()->isHidden());
    EXPECT_TRUE(screen->errorLabel()->text().isEmpty());

    // Favourites: a text matching a country but no favourite leaves the placeholder row.
    screen->favouriteCountryButton()->click();
    EXPECT_EQ(rows(screen->tableView()), QStringList{"Greece"});
    screen->searchField()->setText("alg");
    EXPECT_EQ(screen->tableView()->model()->rowCount(), 1);
    // One row alone could also be a country, so the absent check state is what tells the
    // placeholder from a listed favourite.
    EXPECT_EQ(screen->tableView()->model()->index(0, 0).data(Qt::CheckStateRole), QVariant());
    EXPECT_TRUE(screen->errorLabel()->text().isEmpty());

    reappear(*screen);
    EXPECT_TRUE(screen->searchField()->text().isEmpty());
    // The appearance resets the chosen list as well as the text, so the screen is back on All
    // although Favourite was open before.
    EXPECT_EQ(screen->currentSelectList(), PurposeCountryListController::PurposeType::All);
    EXPECT_EQ(rows(screen->tableView()), (QStringList{"Algeria", "Greece"}));

    // A star here: stored, title counted.
    clickStar(screen->tableView(), 0);
    // The new id goes at the end: {3} with Algeria's 2 added is {3, 2}, in the order of starring
    // and not sorted.
    EXPECT_EQ(stored("favoriteUnblockingCountryIDsArray"), (QVariant(QVariantList{qint64(3), qint64(2)})));
    EXPECT_EQ(screen->favouriteCountryButton()->text(), "Favourite (2)");
}

// Tab round each purpose screen: every stop is named and draws the toolkit's ring where the
// keyboard is (the stock check box of secure downloading drew a faint box of its own).
TEST_F(PurposeListsTest, EveryStopIsNamedAndShowsTheToolkitsRing) {
    // A failed ASSERT in here leaves only this lambda, so the calling test would still go on to
    // its next screen.
    const auto tabRound = [](BaseViewController& screen, QWidget* first, const QStringList& expected) {
        screen.view()->activateWindow();
        ASSERT_TRUE(TestSupport::waitForActiveWindow(screen.view()));
        // Focus is dropped first because setFocus() does nothing on a widget that already has it,
        // and then no focus event with the Tab reason would arrive.
        first->clearFocus();
        first->setFocus(Qt::TabFocusReason);
        const QList<FocusMarks::Stop> stops = FocusMarks::tabRound();
        EXPECT_EQ(FocusMarks::names(stops), expected);
        // Needs a focused widget, so the round must end with the keyboard still on a control.
        QApplication::focusWidget()->clearFocus();
        for (const FocusMarks::Stop& stop : stops) {
            EXPECT_TRUE(FocusMarks::showedTheRing(stop))
                << FocusMarks::accessibleName(stop.control).toStdString() << " shows no ring";
        }
    };
    auto download = open<TorrentViewController>();
    tabRound(*download, download->allCountryButton(),
             {"All", "Favourite", "Secure Downloading", download->tableView()->accessibleName()});
    download.reset();
    auto unblocking = open<UnblockViewController>();
    tabRound(*unblocking, unblocking->allCountryButton(),
             {"All", "Favourite", "Search Countries", unblocking->tableView()->accessibleName()});
}

TEST_F(PurposeListsTest, TheSecureDownloadListKeepsAnEmptyLocationPopUpList) {
    auto screen = open<TorrentViewController>();
    CountryCityViewPopupController* popup = screen->popupController();
    ASSERT_TRUE(popup);
    popup->view();
    EXPECT_EQ(popup->numberOfRows(), 0);
    EXPECT_EQ(popup->tableviewCountries()->rowCount(), 0);
    // Overrides nothing, so the row count, heights and cells checked below are the delegate
    // interface's own defaults.
    struct DefaultCells : QObject, TableViewDelegate {};
    DefaultCells supplier;
    popup->setTableDelegateObject(&supplier);
    // Setting the supplier fills the table at once, from 0 rows to 5, with no reload asked for by
    // the test.
    ASSERT_EQ(popup->tableviewCountries()->rowCount(), 5);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(popup->tableviewCountries()->rowHeight(row), 40);
        QWidget* cell = popup->tableviewCountries()->cellWidget(row, 0);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->objectName(), "PopoverCountryCell");
        QStringList tags;
        for (QLabel* part : cell->findChildren<QLabel*>()) {
            tags.append(part->property("tag").toString());
        }
        EXPECT_EQ(tags, (QStringList{"100", "101"}));
    }
    // Selecting a row in this list must not start a connection, so no phase may have been
    // recorded.
    popup->tableviewCountries()->selectRow(2);
    EXPECT_TRUE(phases.isEmpty());
}

TEST(MakePopView, EachMoveIntoAWindowAddsOneWhiteViewBehindTheFrame) {
    QWidget frame;
    auto* inner = new QWidget(&frame);
    // Finds the added views by elimination: direct children of the frame that are neither the
    // inner widget nor a MakePopView. A view added inside the inner widget would not be counted.
    auto whiteViews = [&frame, inner] {
        QList<QWidget*> found;
        for (QWidget* child : frame.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child != inner && !qobject_cast<MakePopView*>(child)) {
                found.append(child);
            }
        }
        return found;
    };
    auto* pop = new MakePopView();
    EXPECT_TRUE(whiteViews().isEmpty());
    pop->setParent(&frame);
    ASSERT_EQ(whiteViews().size(), 1);
    // Qt keeps sibling widgets in stacking order with the lowest first. The white view was added
    // after the inner widget, so being first means it was lowered.
    EXPECT_EQ(frame.children().first(), whiteViews().first()) << "below every other view of the frame";
    EXPECT_EQ(whiteViews().first()->palette().color(QPalette::Window), QColor(Qt::white));
    pop->setParent(inner);
    // The new parent is the inner widget, yet the second white view lands in the frame, the window
    // around it. The first one stays, so the count goes from 1 to 2.
    EXPECT_EQ(whiteViews().size(), 2);
}

} // namespace
