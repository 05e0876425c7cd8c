// The program as a keyboard user meets it: every list that chooses (the location, purpose and
// streaming lists, the channel grid, the side menu and the settings screen's default-purpose list)
// lets a name of two words be typed without choosing anything, and Return chooses once; what a
// cover lies over (the hard and the soft cut-off banner over the main content, the progress overlay
// over a sign-in) is out of the keyboard's and assistive technology's reach (keys, actions and the
// text of its fields) until the cover goes.
#include "AccessibleActions.h"
#include "FocusMarks.h"
#include "GatedText.h"
#include "KeysReaching.h"
#include "MainContentTestSupport.h"
#include "ServersTestSupport.h"
#include "WindowKeys.h"
#include "app/Storyboard.h"
#include "app/cutoff/CutOffManager.h"
#include "app/main/BannerPresentation.h"
#include "app/main/CutOffViewController.h"
#include "app/shell/PlatformViewController.h"
#include "outside/picture/PictureDecoderWorker.h"
#include "screens/account/AccountScenes.h"
#include "screens/account/AccountViewController.h"
#include "screens/account/ForgetPasswordViewController.h"
#include "screens/account/HelpScenes.h"
#include "screens/account/LoginViewController.h"
#include "screens/account/SettingViewController.h"
#include "screens/connection/ReconnectAlertController.h"
#include "screens/servers/ChannelGridView.h"
#include "screens/servers/CollectionViewItem.h"
#include "screens/servers/CountryTableView.h"
#include "screens/servers/LocationViewContoller.h"
#include "screens/servers/PickEnvironment.h"
#include "screens/servers/RemoteImageLoader.h"
#include "screens/servers/RequestChannelPopupViewController.h"
#include "screens/servers/SheetWindowViewController.h"
#include "screens/servers/StreamingViewController.h"
#include "screens/servers/TorrentViewController.h"
#include "screens/servers/UnblockViewController.h"
#include "store/entities/Cities.h"
#include "store/entities/Countries.h"
#include "store/entities/Proxy_Channel.h"
#include "ui/ProgressHUD.h"
#include "ui/SheetPresenter.h"
#include "ui/TRTextField.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>

using namespace MainContentTestSupport;

namespace {

class KeyboardUserEnvironment : public ProgramEnvironment {
public:
    void SetUp() override {
        ProgramEnvironment::SetUp();
        registerAccountScenes(); // the sign-in screen
        registerHelpScenes();    // the rating sheet
        Storyboard::nibs().registerController(QStringLiteral("ReconnectAlertController"),
                                              [] { return new ReconnectAlertController(); });
    }
};

const auto* const environment = testing::AddGlobalTestEnvironment(new KeyboardUserEnvironment());

// A key pressed and released on whatever has the keyboard focus.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused) << "nothing has the keyboard focus";
    QTest::keyClick(focused, Qt::Key(key), modifiers);
}

// The window of the widget active, so that keys go where they go on a desktop.
void activate(QWidget* widget) {
    widget->window()->activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(widget->window()));
}

// The main content installed and on show in its active window.
void showActiveMainContent(QPointer<ViewController>& content) {
    content = showMainContent();
    ASSERT_TRUE(content);
    activate(content->view());
}

// The sheets a test left up on the main content's window, answered as closed.
void endSheets(ViewController* content) {
    SheetPresenter::forWindow(content->view()->window())->endAllSheets(0);
}

// The name a row is found by, as assistive technology reads it.
QString rowName(const QModelIndex& row) {
    const QString accessible = row.data(Qt::AccessibleTextRole).toString();
    return accessible.isEmpty() ? row.data(Qt::DisplayRole).toString() : accessible;
}

// The small catalogue and, beside its one-word names, names of two words that share their first
// word: New Caledonia and New Zealand, with all three purposes (and Åland Islands beside Algeria); the cities
// New Haven and New York of the United States; the channel Northwind News beside Northwind Sports.
QVariantMap catalogueWithNamesOfTwoWords(QVariantMap catalogue) {
    const auto append = [&catalogue](const char* table, const QVariantList& rows) {
        QVariantList all = catalogue.value(QString::fromLatin1(table)).toList();
        all.append(rows);
        catalogue.insert(QString::fromLatin1(table), all);
    };
    const auto country = [](int id, const char* name, const char* iso) {
        return QVariantMap{{"id", id},
                           {"name", name},
                           {"iso_code", iso},
                           {"status", 1},
                           {"is_deleted", 0},
                           {"is_updated", 0},
                           {"slug", QString::fromLatin1(name).toLower().replace(' ', '-')},
                           {"is_virtual", false}};
    };
    append("country", {country(7, "New Caledonia", "NC"), country(8, "New Zealand", "NZ"),
                       country(9, "United States", "US"), country(10, "Åland Islands", "AX")});
    QVariantList offered;
    QVariantList purposes;
    int link = 100;
    for (int id : {7, 8, 9, 10}) {
        offered.append(QVariantMap{{"id", link++},
                                   {"country_id", id},
                                   {"protocol_id", 1},
                                   {"status", 1},
                                   {"is_deleted", 0},
                                   {"is_updated", 0}});
        for (int purpose : {1, 2, 3}) {
            if (id != 9) {
                purposes.append(QVariantMap{{"id", link++},
                                            {"country_id", id},
                                            {"purpose_id", purpose},
                                            {"status", 1},
                                            {"is_deleted", 0},
                                            {"is_updated", 0}});
            }
        }
    }
    append("country_protocol", offered);
    append("country_purpose", purposes);
    append("city", {QVariantMap{{"id", 91},
                                {"city_name", "New Haven"},
                                {"country_id", 9},
                                {"status", 1},
                                {"is_deleted", 0},
                                {"is_updated", 0}},
                    QVariantMap{{"id", 92},
                                {"city_name", "New York"},
                                {"country_id", 9},
                                {"status", 1},
                                {"is_deleted", 0},
                                {"is_updated", 0}}});
    append("channels", {QVariantMap{{"id", 4},
                                    {"name", "Northwind News"},
                                    {"channel_url", "https://news.example/"},
                                    {"icon_url", ""},
                                    {"order", 4},
                                    {"status", 1},
                                    {"is_deleted", 0},
                                    {"is_updated", 0},
                                    {"category_id", 2},
                                    {"category_name", "News"}}});
    return catalogue;
}

class TypingInListsTest : public ServersTestSupport::CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        importCatalogue(m_writer, catalogueWithNamesOfTwoWords(catalogue()));
        markSignedIn(); // a pick would connect at once
    }
    void TearDown() override {
        screen.reset();
        CatalogueFixture::TearDown();
    }

    PickEnvironment environment() {
        PickEnvironment e;
        e.isNetworkReachable = [] { return true; };
        e.showNoInternetAlert = [] {};
        e.showAlert = [](const QString&, const QString&) {};
        return e;
    }
    // The screen on show, its window active.
    template <class Screen> Screen* show(std::unique_ptr<Screen> made) {
        Screen* shown = made.get();
        screen = std::move(made);
        shown->view()->resize(640, 720);
        shown->view()->show();
        // Its appearance, and what that schedules.
        EXPECT_TRUE(TestSupport::processQueuedWork());
        EXPECT_TRUE(TestSupport::processQueuedWork());
        activate(shown->view());
        return shown;
    }
    // The choice the connection manager holds, by name.
    static QString chosenConnection() {
        const ConnectionClass& choice = AppManager::shared().connectionObject;
        if (choice.selectedChannel) {
            return choice.selectedChannel->channel_name().value_or(OutsideText()).rawString();
        }
        if (choice.selectedCity) {
            return choice.selectedCity->city_name().value_or(OutsideText()).rawString();
        }
        return choice.selectedCountry
                   ? choice.selectedCountry->country_name().value_or(OutsideText()).rawString()
                   : QString();
    }

    PictureDecoderWorker decoder;
    RemoteImageLoader images{CollectionViewItem::iconSize, decoder, std::nullopt};
    std::unique_ptr<PlatformViewController> screen;
};

// Each list: made and shown with the keyboard on it (as Tab brings it), how many choices it made
// and what it chose last.
struct ListCase {
    const char* name;
    QString typed;
    std::function<QAbstractItemView*()> open;
    std::function<int()> choices;
    std::function<QString()> chosen;
};

TEST_F(TypingInListsTest, ANameOfTwoWordsIsTypedWithoutChoosingAndReturnChoosesItOnce) {
    // However slowly the test runs, the letters of a name make one search.
    const TestSupport::KeyboardInputInterval searching(TestSupport::KeyboardInputInterval::aDay);
    const auto phaseCount = [this] { return int(phases.size()); };
    std::unique_ptr<QSignalSpy> menuChoices;
    std::unique_ptr<QSignalSpy> purposeChoices;
    QPointer<ViewController> content;
    const ListCase cases[] = {
        {"location countries", "New Zealand",
         [this] { return show(std::make_unique<LocationViewContoller>(m_catalogue))->tableView(); },
         phaseCount, chosenConnection},
        {"location cities", "New York",
         [this] {
             auto* location = show(std::make_unique<LocationViewContoller>(m_catalogue));
             location->citiesButton()->click();
             return location->tableView();
         },
         phaseCount, chosenConnection},
        {"secure download", "New Zealand",
         [this] {
             return show(std::make_unique<TorrentViewController>(m_catalogue, environment()))->tableView();
         },
         phaseCount, chosenConnection},
        {"unblocking", "New Zealand",
         [this] {
             return show(std::make_unique<UnblockViewController>(m_catalogue, environment()))->tableView();
         },
         phaseCount, chosenConnection},
        {"streaming countries", "New Zealand",
         [this] {
             auto* streaming =
                 show(std::make_unique<StreamingViewController>(m_catalogue, images, environment()));
             streaming->countriesButton()->click();
             return static_cast<QAbstractItemView*>(streaming->tableView());
         },
         phaseCount, chosenConnection},
        {"channel grid", "Northwind Sports",
         [this] {
             return static_cast<QAbstractItemView*>(
                 show(std::make_unique<StreamingViewController>(m_catalogue, images, environment()))
                     ->collectionView());
         },
         phaseCount, chosenConnection},
        {"side menu", "Secure Download",
         [&] {
             content = showMainContent();
             SideMenuTable* menu = content->tableView();
             menuChoices = std::make_unique<QSignalSpy>(menu, &SideMenuTable::selectionDidChange);
             activate(menu);
             return static_cast<QAbstractItemView*>(menu);
         },
         [&] { return int(menuChoices->count()); },
         [&] { return content->menuCell(content->lastSelectedMenuItemIndex())->title(); }},
        {"default purpose", "Secure Download",
         [&] {
             auto* settings = show(std::make_unique<SettingViewController>());
             settings->selectModeBtn()->setFocus(Qt::TabFocusReason);
             press(Qt::Key_Space); // opens the list, the keyboard on its first row
             purposeChoices =
                 std::make_unique<QSignalSpy>(settings->purposeTableView(), &PopUpList::rowSelected);
             return static_cast<QAbstractItemView*>(settings->purposeTableView());
         },
         [&] { return int(purposeChoices->count()); },
         [] {
             return UserDefaults::standard().string(QStringLiteral("selected_mood_type")).value_or(QString());
         }},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        phases.clear();
        AppManager::shared().connectionObject = {};
        UserDefaults::standard().remove(QStringLiteral("selected_mood_type"));
        QAbstractItemView* list = c.open();
        ASSERT_TRUE(list && list->isVisible());
        if (QApplication::focusWidget() != list) {
            list->setFocus(Qt::TabFocusReason);
        }
        ASSERT_EQ(QApplication::focusWidget(), list);

        QTest::keyClicks(list, c.typed);
        EXPECT_EQ(rowName(list->currentIndex()).left(c.typed.size()).toStdString(), c.typed.toStdString())
            << "the keyboard did not come to the name typed";
        EXPECT_EQ(c.choices(), 0) << "typing chose " << c.chosen().toStdString();
        EXPECT_TRUE(list->isVisible()) << "typing closed the list";

        press(Qt::Key_Return);
        EXPECT_EQ(c.choices(), 1);
        EXPECT_EQ(c.chosen().toStdString(), c.typed.toStdString());
        screen.reset();
    }
}

// An accent typed with a dead key or compose comes to the location list as the input method's
// text: it joins the letters typed after it, so the accented name is found, and nothing is chosen.
TEST_F(TypingInListsTest, AnAccentFromADeadKeyOrComposeJoinsTheNameTypedInTheLocationList) {
    const TestSupport::KeyboardInputInterval searching(TestSupport::KeyboardInputInterval::aDay);
    const auto composed = [](QWidget* list, const QString& letter) {
        QInputMethodEvent event;
        event.setCommitString(letter);
        QApplication::sendEvent(list, &event);
    };
    // The key that starts the accent, which has no text of its own (nor can QTest type it).
    const auto startAccent = [](QWidget* list, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(list, &press);
    };
    struct Case {
        const char* name;
        std::function<void(QWidget*)> accent;
    };
    const Case cases[] = {
        {"dead key",
         [&](QWidget* list) {
             startAccent(list, Qt::Key_Dead_Abovering);
             composed(list, QStringLiteral("Å"));
         }},
        {"compose",
         [&](QWidget* list) {
             startAccent(list, Qt::Key_Multi_key);
             composed(list, QStringLiteral("å"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        phases.clear();
        QAbstractItemView* list = show(std::make_unique<LocationViewContoller>(m_catalogue))->tableView();
        list->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), list);
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QApplication::sendEvent(list, &query);
        EXPECT_TRUE(query.value(Qt::ImEnabled).toBool()) << "no input method composes for the list";

        c.accent(list);
        QTest::keyClicks(list, QStringLiteral("land"));
        EXPECT_TRUE(rowName(list->currentIndex()).startsWith(QStringLiteral("Åland")))
            << "the keyboard is on " << rowName(list->currentIndex()).toStdString();
        EXPECT_TRUE(phases.empty()) << "typing chose";
        screen.reset();
    }
}

// A key held down on a control whose press chose and moved the keyboard to a field (a screen to
// fill in, a sheet): the field that took the focus stays empty, whether the keyboard's repeats come
// marked or not. Each screen lies in the main window, as the side menu shows it.
class HeldKeysTest : public TypingInListsTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TypingInListsTest::SetUp());
        ASSERT_TRUE(disconnectVPN());
        ASSERT_NO_FATAL_FAILURE(showActiveMainContent(content));
    }
    void TearDown() override {
        if (content) {
            endSheets(content);
            if (auto* login = qobject_cast<PlatformViewController*>(content->loginViewController())) {
                login->dismiss();
            }
        }
        TypingInListsTest::TearDown();
    }
    // The screen in the main window, where the first screen of the menu lies.
    template <class Screen> Screen* showInWindow(std::unique_ptr<Screen> made) {
        Screen* shown = made.get();
        screen = std::move(made);
        QWidget* place = content->tabController()->tab(0)->view();
        shown->view()->setParent(place);
        shown->view()->setGeometry(place->rect());
        shown->view()->show();
        EXPECT_TRUE(TestSupport::processQueuedWork());
        EXPECT_TRUE(TestSupport::processQueuedWork());
        return shown;
    }
    // The sign-in screen, once it is up.
    LoginViewController* signInScreen() const {
        return content ? qobject_cast<LoginViewController*>(content->loginViewController()) : nullptr;
    }

    QPointer<ViewController> content;
};

TEST_F(HeldKeysTest, TheFieldAHeldKeyMovedTheKeyboardToStaysEmpty) {
    // Each control: made on its screen with the keyboard on it, and the field its choice brings the
    // keyboard to, named as assistive technology names it.
    struct Case {
        const char* name;
        int key;
        std::function<void()> open;
        std::function<QWidget*()> field;
        QString fieldName;
    };
    const auto locationRow = [this] {
        markSignedIn(false);
        auto* location = showInWindow(std::make_unique<LocationViewContoller>(m_catalogue));
        QAbstractItemView* list = location->tableView();
        list->setFocus(Qt::TabFocusReason);
        // The first country, below "Automatic".
        list->selectionModel()->setCurrentIndex(list->model()->index(1, 0), QItemSelectionModel::NoUpdate);
    };
    const auto emailField = [this]() -> QWidget* {
        return signInScreen() ? signInScreen()->usernameTextField() : nullptr;
    };
    const auto requestTile = [this] {
        markSignedIn();
        auto* streaming =
            showInWindow(std::make_unique<StreamingViewController>(m_catalogue, images, environment()));
        QAbstractItemView* grid = streaming->collectionView();
        grid->setFocus(Qt::TabFocusReason);
        // The last tile, after the channels.
        grid->selectionModel()->setCurrentIndex(grid->model()->index(grid->model()->rowCount() - 1, 0),
                                                QItemSelectionModel::NoUpdate);
    };
    const auto channelName = [this]() -> QWidget* {
        auto* streaming = dynamic_cast<StreamingViewController*>(screen.get());
        return streaming ? streaming->sheetWindowController()->popup()->textFieldChannelName() : nullptr;
    };
    const auto loginButton = [this] {
        markSignedIn(false);
        auto* account = showInWindow(std::make_unique<AccountViewController>(mainClock()));
        account->btnLogin()->setFocus(Qt::TabFocusReason);
    };
    const Case cases[] = {
        {"location row, signed out", Qt::Key_Space, locationRow, emailField, "Email or Username"},
        {"location row, signed out", Qt::Key_Return, locationRow, emailField, "Email or Username"},
        {"Request Channel tile", Qt::Key_Space, requestTile, channelName, "Channel Name"},
        {"Request Channel tile", Qt::Key_Return, requestTile, channelName, "Channel Name"},
        // (Space presses a button when it is released.)
        {"the account screen's Login button", Qt::Key_Return, loginButton, emailField, "Email or Username"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.key == Qt::Key_Space ? ", Space" : ", Return"));
        ASSERT_NO_FATAL_FAILURE(c.open());
        QWidget* window = content->view()->window();
        ASSERT_TRUE(QApplication::focusWidget() && QApplication::focusWidget()->window() == window);

        WindowKeys::deliver(window, c.key, {QEvent::KeyPress, 1000});
        ASSERT_TRUE(waitUntil([&] { return c.field() && QApplication::focusWidget() == c.field(); }))
            << "the keyboard is on " << FocusMarks::accessibleName(QApplication::focusWidget()).toStdString();
        QWidget* field = c.field();
        EXPECT_EQ(FocusMarks::accessibleName(field), c.fieldName);
        const auto* reaching = new KeysReaching(field);
        // The repeats come to the window that has the keyboard now: the main window's first ones
        // unmarked, as the toolkit leaves some; a sheet's marked (off X11 an unmarked press in another
        // window counts as a press of its own, its release perhaps dropped under the sheet).
        QWidget* keyboardWindow = field->window();
        const bool inASheet = keyboardWindow != window;
        if (inASheet) {
            activate(field);
        }
        quint64 at = 1500;
        for (int repeat = 0; repeat < 22; ++repeat, at += 33) {
            WindowKeys::deliver(keyboardWindow, c.key, {QEvent::KeyPress, at, inASheet || repeat >= 2});
        }
        WindowKeys::deliver(keyboardWindow, c.key, {QEvent::KeyRelease, at});
        const auto text = [field] {
            if (auto* line = qobject_cast<QLineEdit*>(field)) {
                return line->text();
            }
            return static_cast<TRTextField*>(field)->stringValue();
        };
        EXPECT_EQ(text(), QString()) << "the held key typed into the field";
        EXPECT_EQ(reaching->count, 0) << "keys of the hold reached the field";
        delete reaching;

        SheetPresenter::forWindow(window)->endAllSheets(0);
        if (LoginViewController* login = signInScreen()) {
            login->dismiss();
            ASSERT_TRUE(
                waitUntil([this] { return !signInScreen() || !signInScreen()->view()->isVisible(); }));
        }
        screen.reset();
        ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
        activate(content->view());
    }
}

class CoversTest : public MainContentTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MainContentTest::SetUp());
        // The screens of this program are empty scenes: the first one gets a control of its own.
        screenButton = new QPushButton(QStringLiteral("A control of the screen"),
                                       content->tabController()->tab(0)->view());
        screenButton->show();
        screenField = new QLineEdit(content->tabController()->tab(0)->view());
        screenField->setAccessibleName(QStringLiteral("Search"));
        screenField->move(0, 40);
        screenField->show();
        activate(content->view());
    }

    static void storeCutOff(qint64 preSecondsFromNow, qint64 postSecondsFromNow) {
        const QDateTime now = QDateTime::currentDateTime();
        UserDefaults::standard().set(CutOffManager::preCutOffDateTimeKey.name(),
                                     now.addSecs(preSecondsFromNow));
        UserDefaults::standard().set(CutOffManager::postCutOffDateTimeKey.name(),
                                     now.addSecs(postSecondsFromNow));
    }
    CutOffViewController* showBanner() {
        auto* banner = new CutOffViewController();
        content->showCutOffBanner(banner);
        EXPECT_TRUE(waitUntil([&] { return BannerPresentation::alphaValue(banner->view()) == 1.0; }));
        return banner;
    }

    QPointer<QPushButton> screenButton;
    QPointer<QLineEdit> screenField;
};

TEST_F(CoversTest, NothingACoverLiesOverIsReachedByTheKeyboardUntilTheCoverGoes) {
    QPointer<CutOffViewController> banner;
    QPointer<LoginViewController> login;
    std::function<void()> heldSignIn;
    int screenClicks = 0;
    QObject::connect(screenButton, &QPushButton::clicked, [&screenClicks] { ++screenClicks; });

    // What each covered control does when it works: the menu's Down and Return change the screen,
    // the screen's button counts a click, a field takes a letter, the sign-in screen's Close closes it.
    struct Probe {
        std::function<QWidget*()> control;
        std::function<void()> keys;
        std::function<bool()> changed;
        std::function<void()> undo;
    };
    const Probe menu{[this] { return content->tableView(); },
                     [this] {
                         QTest::keyClick(content->tableView(), Qt::Key_Down);
                         QTest::keyClick(content->tableView(), Qt::Key_Return);
                     },
                     [this] { return content->tabController()->selectedTabIndex() != 0; },
                     [this] { content->selectMenuItem(0); }};
    const Probe button{[this] { return static_cast<QWidget*>(screenButton.data()); },
                       [this] { QTest::keyClick(screenButton, Qt::Key_Space); },
                       [&screenClicks] { return screenClicks > 0; }, [&screenClicks] { screenClicks = 0; }};
    const Probe field{
        [&login] { return static_cast<QWidget*>(login->usernameTextField()); },
        [&login] { QTest::keyClicks(login->usernameTextField(), QStringLiteral("x")); },
        [&login] { return login->usernameTextField()->stringValue() != QStringLiteral("demo"); },
        [&login] { login->usernameTextField()->setStringValue(QStringLiteral("demo")); }};
    const Probe close{
        [&login] { return static_cast<QWidget*>(login->closeButton()); },
        [&login] {
            QPushButton* closeButton = login->closeButton();
            const bool covered = !closeButton->isEnabled();
            QTest::keyClick(closeButton, Qt::Key_Space);
            if (covered) {
                EXPECT_FALSE(AccessibleActions::perform(closeButton, AccessibleActions::press()))
                    << "assistive technology pressed a covered button";
            }
        },
        [&login] { return !login || !login->presentingViewController(); }, [] {}};

    // Assistive technology sets the text of a field (a screen reader, dictation): the screen's
    // search field, the sign-in screen's e-mail and password.
    const auto textProbe = [](std::function<QWidget*()> textField, std::function<QString()> text,
                              std::function<void()> undo) {
        return Probe{textField,
                     [textField] {
                         EXPECT_TRUE(AccessibleActions::setTextContents(textField(), QStringLiteral("x")))
                             << "a field without editable text";
                     },
                     [text] { return !text().isEmpty(); }, undo};
    };
    const Probe searchText =
        textProbe([this] { return static_cast<QWidget*>(screenField.data()); },
                  [this] { return screenField->text(); }, [this] { screenField->clear(); });
    const Probe emailText = textProbe(
        [&login] { return static_cast<QWidget*>(login->usernameTextField()); },
        [&login] { return login->usernameTextField()->stringValue().remove(QStringLiteral("demo")); },
        [&login] { login->usernameTextField()->setStringValue(QStringLiteral("demo")); });
    const Probe passwordText =
        textProbe([&login] { return static_cast<QWidget*>(login->passwordTextField()); },
                  [&login] { return login->passwordTextField()->text().remove(QStringLiteral("secret")); },
                  [&login] { login->passwordTextField()->setText(QStringLiteral("secret")); });

    // A cover: how it comes, the controls it lies over, the cover itself and how it goes.
    struct Case {
        const char* name;
        std::function<void()> cover;
        QList<const Probe*> probes;
        std::function<QWidget*()> coverView;
        std::function<void()> uncover;
    };
    const Case cases[] = {
        {"hard banner",
         [&] {
             storeCutOff(-7200, -3600);
             banner = showBanner();
         },
         {&menu, &button, &searchText},
         [&] { return banner->view(); },
         [&] { BannerPresentation::removeBanner(banner); }},
        {"soft banner",
         [&] {
             storeCutOff(-3600, 86400);
             banner = showBanner();
         },
         {&menu, &button, &searchText},
         [&] { return banner->view(); },
         [&] {
             banner->dismissAbleButton()->click();
             ASSERT_TRUE(waitUntil([&] { return !banner; }));
         }},
        {"progress overlay of a sign-in",
         [&] {
             content->showLogin();
             login = qobject_cast<LoginViewController*>(content->loginViewController());
             ASSERT_TRUE(login);
             // Slid in over the main content.
             ASSERT_TRUE(waitUntil([&] {
                 QWidget* view = login->view();
                 return view->isVisible() && view->parentWidget()->rect().contains(view->geometry());
             }));
             // A screen to fill in: the keyboard is in its first field.
             ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == login->usernameTextField(); }))
                 << "the sign-in screen opened with the keyboard nowhere";
             login->setAccessTokenGate([&heldSignIn](std::function<void()> continuation) {
                 heldSignIn = std::move(continuation); // the back end takes its time
             });
             login->usernameTextField()->setStringValue(QStringLiteral("demo"));
             login->passwordTextField()->setText(QStringLiteral("secret"));
             login->loginButton()->setFocus(Qt::TabFocusReason);
             press(Qt::Key_Space);
             ASSERT_TRUE(login->HUD() && login->HUD()->isVisible());
         },
         {&field, &close, &emailText, &passwordText},
         [&] { return static_cast<QWidget*>(login->HUD()); },
         [&] {
             // The attempt ends (here without a service to send it): the overlay goes, and the
             // failure's sheet is answered.
             login->service().authService.reset();
             heldSignIn();
             SheetPresenter::forWindow(login->view()->window())->endAllSheets(0);
             ASSERT_TRUE(waitUntil([&] { return !login->HUD() || login->HUD()->isHidden(); }));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.cover());
        QWidget* cover = c.coverView();
        ASSERT_TRUE(cover);

        // Round the window from where the keyboard is: no stop lies under the cover.
        ASSERT_TRUE(QApplication::focusWidget()) << "the keyboard is nowhere";
        const QList<FocusMarks::Stop> stops = FocusMarks::tabRound();
        for (const FocusMarks::Stop& stop : stops) {
            EXPECT_TRUE(stop.control == cover || cover->isAncestorOf(stop.control))
                << FocusMarks::accessibleName(stop.control).toStdString() << " lies under the cover";
        }
        // And keys on a covered control change nothing.
        for (const Probe* probe : c.probes) {
            probe->keys();
            EXPECT_FALSE(probe->changed())
                << FocusMarks::accessibleName(probe->control()).toStdString() << " took keys under the cover";
            probe->undo();
        }

        ASSERT_NO_FATAL_FAILURE(c.uncover());
        for (const Probe* probe : c.probes) {
            EXPECT_TRUE(probe->control()->isEnabled());
            probe->control()->setFocus(Qt::TabFocusReason);
            probe->keys();
            EXPECT_TRUE(probe->changed()) << FocusMarks::accessibleName(probe->control()).toStdString()
                                          << " does not work once the cover is gone";
            probe->undo();
        }
    }
}

// Every sheet and dialog of the program names its default button, chosen where it is built, and
// Return in each of its fields presses it, also when its content was built before it lay in the
// dialog (the request-a-channel sheet, the forgotten-password window).
using SheetDefaultsTest = MainContentTest;

// The buttons of the dialog that Return presses now: its default ones that are shown.
QList<QPushButton*> shownDefaults(QWidget* dialog) {
    QList<QPushButton*> defaults;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->isDefault() && button->isVisible()) {
            defaults.append(button);
        }
    }
    return defaults;
}

TEST_F(SheetDefaultsTest, EverySheetAndDialogHasItsDefaultButtonAndReturnInItsFieldsPressesIt) {
    TarvoWindowController* window = program().windowController;
    ASSERT_TRUE(window);
    const QVariantMap information{{"primary_button", true}, {"secondary_button", false}};
    const QVariantMap confirmation{{"primary_button", true}, {"secondary_button", true}};
    SheetWindowViewController requestChannel;
    QPointer<LoginViewController> login;
    // Each sheet or dialog: how it comes up (answering the dialog), its default button's title
    // (its start), its fields, and how it goes.
    struct Dialog {
        const char* name;
        std::function<QWidget*()> open;
        QString defaultTitle;
        std::function<QList<QWidget*>()> fields;
        std::function<void(QWidget*)> close;
    };
    const auto noFields = [] { return QList<QWidget*>{}; };
    const auto endSheet = [](QWidget* dialog) { static_cast<QDialog*>(dialog)->done(0); };
    // A sheet of the main window, begun as the program begins it: the one up then.
    const auto sheet = [this](std::function<void()> begin) {
        return [this, begin] {
            begin();
            return static_cast<QWidget*>(
                SheetPresenter::forWindow(content->view()->window())->attachedSheet());
        };
    };
    const Dialog dialogs[] = {
        {"alert", sheet([&] { window->showCustomAlert("Error", "Something went wrong.", information, {}); }),
         QStringLiteral("OK"), noFields, endSheet},
        {"confirmation",
         sheet([&] { window->showCustomAlert("Log Out", "Are you sure?", confirmation, {}); }),
         QStringLiteral("YES"), noFields, endSheet},
        {"update notice", sheet([&] {
             window->showUpdateAlert("Update", GatedText::markup(u"A new version"), confirmation, {});
         }),
         QStringLiteral("Upgrade"), noFields, endSheet},
        {"rating sheet", sheet([&] { window->showRatingAlert("Rate us", "How was it?", confirmation, {}); }),
         QStringLiteral("Maybe Later"), noFields, endSheet},
        {"start page", sheet([&] {
             SheetPresenter::forWindow(content->view()->window())->beginSheet(window->startPageWindow(), {});
         }),
         QStringLiteral("Start"), noFields, endSheet},
        {"reconnect prompt", sheet([&] { window->showReconnectAlert({}); }), QStringLiteral("RECONNECT"),
         noFields, endSheet},
        {"request-a-channel sheet", sheet([&] { content->presentAsSheet(&requestChannel); }),
         QStringLiteral("Done"),
         [&] {
             return QList<QWidget*>{requestChannel.popup()->textFieldChannelName(),
                                    requestChannel.popup()->textFieldLocationName()};
         },
         [&](QWidget*) { requestChannel.popup()->closeSheetAndReset(); }},
        {"forgotten-password window",
         [&]() -> QWidget* {
             content->showLogin();
             login = qobject_cast<LoginViewController*>(content->loginViewController());
             if (!login || !waitUntil([&] { return login->view()->isVisible(); })) {
                 return nullptr;
             }
             login->forgetPassButton()->click();
             auto* forgotten =
                 qobject_cast<ForgetPasswordViewController*>(login->presentedViewControllers().value(0));
             return forgotten ? forgotten->view()->window() : nullptr;
         },
         QStringLiteral("Reset Password"),
         [&] {
             auto* forgotten =
                 qobject_cast<ForgetPasswordViewController*>(login->presentedViewControllers().value(0));
             return QList<QWidget*>{forgotten->usernameTextField()};
         },
         [&](QWidget*) {
             login->presentedViewControllers().value(0)->dismiss();
             login->dismiss();
         }},
    };
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.name);
        QWidget* dialog = d.open();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(waitUntil([dialog] { return dialog->isVisible(); }));
        activate(dialog);
        const QList<QPushButton*> defaults = shownDefaults(dialog);
        ASSERT_EQ(defaults.size(), 1) << "Return presses no one button of the dialog";
        QPushButton* defaultButton = defaults.first();
        EXPECT_TRUE(defaultButton->text().startsWith(d.defaultTitle)) << defaultButton->text().toStdString();
        for (QWidget* field : d.fields()) {
            SCOPED_TRACE(FocusMarks::accessibleName(field).toStdString());
            QSignalSpy pressed(defaultButton, &QPushButton::clicked);
            field->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), field);
            QTest::keyClick(field, Qt::Key_Return);
            EXPECT_EQ(pressed.count(), 1) << "Return in the field did not press the default button";
            // What the button showed (an alert for an empty field) is answered.
            SheetPresenter* sheets = SheetPresenter::forWindow(content->view()->window());
            if (sheets->attachedSheet() != dialog) {
                sheets->endAllSheets(0);
            }
        }
        d.close(dialog);
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
    }
}

} // namespace
