/*
 * Shows the account page and keeps it in step with the login state. Each appearance either puts up
 * the signed-out rows or runs refreshProfile(), where a request passes the gate, goes to the
 * service and comes back into handleProfileReply(). The outcome is stored in m_rows, which
 * reloadData() copies into the table. The ticket from m_attempt decides whether an answer still
 * counts, and logging out abandons it. The link buttons work apart from this, from a list read
 * once when the view loads.
 */
#include "AccountViewController.h"

#include "AccountLog.h"
#include "api/ApiError.h"
#include "api/Misc.h"
#include "api/ReplyValue.h"
#include "api/services/AuthResponse.h"
#include "api/services/AuthService.h"
#include "api/services/GetProfileInput.h"
#include "app/AppDelegate.h"
#include "app/ScreenHelpers.h"
#include "app/cutoff/CutOffManager.h"
#include "platform/AccountSession.h"
#include "platform/DefaultsKeys.h"
#include "platform/Localization.h"
#include "platform/NotificationCenter.h"
#include "store/DataBaseFetchRequestManegar.h"
#include "store/entities/External_Links.h"
#include "ui/OutsideTextItem.h"
#include "ui/TRButton.h"
#include "ui/TRLabel.h"
#include "ui/TextTable.h"
#include "ui/WebLink.h"
#include "vpn/AppManager.h"
#include "vpn/tunnelsdk/TunnelManager.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QColor kButtonColor(0xF2, 0x76, 0x22);
const QColor kTermsColor = QColor::fromRgbF(0.067f, 0.298f, 0.51f, 1.0f);

struct LinkButton {
    AccountViewController::Link link;
    const char* title;
};

// The order is that of the Link enum, because loadView() appends the buttons in this order and
// linkButton() uses the enum value as the index: Router is 3 in both. A new device link needs the
// same place in both.
const LinkButton kLinkButtons[] = {
    {AccountViewController::Link::Android, "Android"},
    {AccountViewController::Link::Mac, "Mac"},
    {AccountViewController::Link::IOS, "iOS"},
    {AccountViewController::Link::Router, "Router"},
    {AccountViewController::Link::BrowserExtension, "Browser Extension"},
};

// Router and BrowserExtension share the general download link. With no default case, a compiler
// can warn about a Link added without one; the nullopt below serves only values outside the enum.
std::optional<OutsideText> linkText(const External_Links& links, AccountViewController::Link link) {
    switch (link) {
    case AccountViewController::Link::Android:
        return links.android_download_link();
    case AccountViewController::Link::Mac:
        return links.mac_download_link();
    case AccountViewController::Link::IOS:
        return links.ios_download_link();
    case AccountViewController::Link::Router:
    case AccountViewController::Link::BrowserExtension:
        return links.download_link();
    case AccountViewController::Link::TermsAndConditions:
        return links.terms_conditions();
    }
    return std::nullopt;
}

TRButton* makeActionButton(const QString& title, QWidget* parent) {
    auto* button = new TRButton(title, parent);
    button->setAutoDefault(false);
    button->setMinimumSize(140, 36);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: white; border-radius: 10px; }")
            .arg(kButtonColor.name()));
    return button;
}

} // namespace

AccountViewController::AccountViewController(Clock& clock, QObject* parent)
    : BaseViewController(parent)
    , m_attempt(clock) {
    // m_attempt is a member as well as a child. Members are destroyed before the QObject base
    // deletes its children, and a destroyed child leaves its parent's list, so it is not deleted
    // twice.
    m_attempt.setParent(this);
    m_accessTokenGate = RequestAttempt::applicationGate();
    setTitle(QStringLiteral("Account"));
}

AccountViewController::~AccountViewController() = default;

// The widgets are children of the returned view, so the QPointer members turn null when that view
// is destroyed. Apart from the download buttons, their clicks are connected in viewDidLoad().
QWidget* AccountViewController::loadView() {
    auto* view = new QWidget();
    view->setObjectName(QStringLiteral("AccountView"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(32, 24, 32, 16);
    layout->setSpacing(12);

    auto* heading = new TRLabel(QStringLiteral("Account"), view);
    QFont headingFont = heading->font();
    headingFont.setPointSize(18);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    layout->addWidget(heading);

    m_tableView = new TextTable(0, 2, view);
    m_tableView->setAccessibleName(QStringLiteral("Account details"));
    m_tableView->horizontalHeader()->hide();
    m_tableView->verticalHeader()->hide();
    m_tableView->setShowGrid(false);
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_tableView->verticalHeader()->setDefaultSectionSize(20);
    m_tableView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    // 144 pixels: seven rows at the fixed height of 20, and 4 to spare.
    m_tableView->setMinimumHeight(7 * 20 + 4);
    layout->addWidget(m_tableView);

    auto* accountButtons = new QHBoxLayout();
    m_btnLogin = makeActionButton(QStringLiteral("Login"), view);
    m_btnLogout = makeActionButton(QStringLiteral("Logout"), view);
    accountButtons->addWidget(m_btnLogin);
    accountButtons->addWidget(m_btnLogout);
    accountButtons->addStretch(1);
    layout->addLayout(accountButtons);

    auto* downloads = new TRLabel(QStringLiteral("Get Tarvo on your other devices"), view);
    layout->addWidget(downloads);
    auto* linkRow = new QHBoxLayout();
    for (const LinkButton& entry : kLinkButtons) {
        auto* button = new TRButton(QString::fromLatin1(entry.title), view);
        button->setAutoDefault(false);
        linkRow->addWidget(button);
        m_linkButtons.append(button);
        const Link link = entry.link;
        connect(button, &QPushButton::clicked, this, [this, link] { openLink(link); });
    }
    linkRow->addStretch(1);
    layout->addLayout(linkRow);
    layout->addStretch(1);

    m_btnPrivacy = new TRButton(QString(), view);
    m_btnPrivacy->setFlat(true);
    m_btnPrivacy->setAutoDefault(false);
    layout->addWidget(m_btnPrivacy, 0, Qt::AlignLeft);
    return view;
}

// Relies on the widgets of loadView(). The clicks are connected here and not in viewWillAppear(),
// where each appearance would add a connection and one click would act several times.
void AccountViewController::viewDidLoad() {
    m_service.loadService(ServiceId::Auth);
    if (!m_service.authService) {
        qCDebug(lcAccount) << "no account service; the account screen makes no profile requests";
    }
    // showProfile() also works without a table and then only fills m_rows; such rows are shown
    // now.
    reloadData();
    m_externalLinks = DataBaseFetchRequestManegar::shared().externalLinks();
    // The terms button: 14 points, underlined, in the link colour.
    // "&&" shows the ampersand (a single one would mark a shortcut letter).
    m_btnPrivacy->setText(QStringLiteral("Terms && Conditions"));
    m_btnPrivacy->setAccessibleName(QStringLiteral("Terms & Conditions"));
    m_btnPrivacy->setStyleSheet(
        QStringLiteral(
            "QPushButton { font-size: 14pt; color: %1; text-decoration: underline; border: none; }")
            .arg(kTermsColor.name()));
    connect(m_btnLogin, &QPushButton::clicked, this, [this] { login(); });
    connect(m_btnLogout, &QPushButton::clicked, this, [this] { logoutUser(); });
    connect(m_btnPrivacy, &QPushButton::clicked, this, [this] { openLink(Link::TermsAndConditions); });
}

QPushButton* AccountViewController::linkButton(Link link) const {
    if (link == Link::TermsAndConditions) {
        return m_btnPrivacy;
    }
    // TermsAndConditions is dealt with above because its value, 5, lies past the five download
    // buttons. Before loadView() the list is empty and the result is nullptr.
    const int index = static_cast<int>(link);
    return index < m_linkButtons.size() ? m_linkButtons.at(index).data() : nullptr;
}

// Signed in means both a readable client id and a login known to AppManager; either one alone
// shows the signed-out rows. The id goes into m_clientId before refreshProfile(), which builds the
// token from it.
void AccountViewController::viewWillAppear() {
    CutOffManager::shared().fetchCutOffTimes();
    const bool hasClientId = DefaultsKeys::clientId.isStored();
    const std::optional<qint64> clientId = DefaultsKeys::clientId.value();
    if (hasClientId && !clientId) {
        qCDebug(lcAccount) << "the stored client id is not an integer; the account shows as signed out";
    }
    if (clientId && AppManager::isUserLoggedIn()) {
        m_btnLogout->show();
        m_btnLogin->hide();
        m_clientId = *clientId;
        refreshProfile();
        return;
    }
    m_rows = AccountProfileRows::signedOut();
    reloadData();
    m_btnLogout->hide();
    m_btnLogin->show();
}

// Uses m_clientId, which is 0 until viewWillAppear() has found a signed-in account. The overlay
// put up here has to come down on each way the request can end, including the offline return and a
// missing service.
void AccountViewController::refreshProfile() {
    view();
    showHUD();
    if (!AppManager::isNetworkReachable()) {
        hideHUD();
        showNoInternetAlert();
        return;
    }
    auto input = std::make_shared<GetProfileInput>();
    input->token = Misc::clientToken(m_clientId);
    // Set before the two signatures, because both are computed from it; a second reading of the
    // clock could give signatures that do not fit the time sent.
    input->dateTime = Misc::currentDateTime();
    input->signature = Misc::requestSignature(*input->dateTime);
    input->sPE = Misc::peSignature(*input->dateTime);
    input->locale = QStringLiteral("en");

    // The ticket is taken before the gate is entered, so the wait for the token counts towards the
    // time-out. The first callback ends in the rows of a failed request; the second leaves the
    // rows alone.
    const quint64 ticket = m_attempt.beginForAccount(
        [this] {
            qCDebug(lcAccount) << "the profile request had no answer in time; given up";
            hideHUD();
            showFailedProfile();
        },
        [this] { hideHUD(); });
    const qint64 clientId = m_clientId;
    // The input carries the account signed in now: the request is that account's, also when the
    // token comes after a sign-out.
    const AccountSession::Ref session = AccountSession::current();
    const QPointer<AccountViewController> self(this);
    m_accessTokenGate([self, ticket, input, clientId, session] {
        // The token may come after the screen is gone, or after the attempt timed out or was
        // abandoned; then no request goes out.
        if (!self || !self->m_attempt.isCurrent(ticket)) {
            return;
        }
        const std::shared_ptr<AuthService> service = self->m_service.authService;
        if (!service) {
            // Ended by hand, as no reply or error will do it; otherwise the time-out would follow
            // and overwrite the rows with N/A.
            self->m_attempt.end(ticket);
            self->hideHUD();
            return;
        }
        service->getProfile(
            *input, clientId, session,
            [self, ticket](const std::shared_ptr<AuthResponse>& reply) {
                // end() closes the attempt and tells whether it was still open, so a reply that
                // arrives after the time-out or a logout is dropped before it touches the rows or
                // the stored account.
                if (!self || !self->m_attempt.end(ticket)) {
                    return;
                }
                self->handleProfileReply(reply);
            },
            [self, ticket](const ApiError&) {
                if (self && self->m_attempt.end(ticket)) {
                    self->hideHUD();
                    self->showFailedProfile();
                }
            });
    });
}

void AccountViewController::handleProfileReply(const std::shared_ptr<AuthResponse>& reply) {
    hideHUD();
    // The start-up sync's guard: saving such a reply would remove the stored account and its VPN
    // password, and its rows would show an account that is not the signed-in one.
    if (!reply->holdsAccount()) {
        qCDebug(lcAccount) << "the profile reply holds no account; the rows and the stored account stay";
        return;
    }
    m_rows = {};
    const User& user = reply->user;
    // The e-mail address decides: without one nothing is saved and the details read N/A, even when
    // the record has a user name.
    if (user.email) {
        // The rows show the reply, not what the saving stores, so they need not wait for the
        // credential store (which may wait on its unlock prompt).
        user.save();
        // A missing premium value counts as 0. With 1 or more the rows say Active and take plan
        // and expiry from the reply, an absent one as empty text; with 0 or less they say Non
        // Premium User and N/A, whatever plan the reply names.
        const qint64 status = user.isPremium.value_or(0);
        const OutsideText username = user.username.value_or(AccountProfileRows::own(QStringLiteral("--")));
        if (status >= 1) {
            showProfile(*user.email, username, user.clientId, QStringLiteral("Active"),
                        user.plan.value_or(OutsideText()), user.expiry.value_or(OutsideText()), status);
        } else {
            showProfile(*user.email, username, user.clientId, QStringLiteral("N/A"),
                        AccountProfileRows::own(QStringLiteral("Non Premium User")),
                        AccountProfileRows::own(QStringLiteral("N/A")), status);
        }
    } else {
        const OutsideText none = AccountProfileRows::own(QStringLiteral("N/A"));
        showProfile(none, none, std::nullopt, QStringLiteral("N/A"), none, none, user.isPremium.value_or(0));
    }
}

void AccountViewController::showFailedProfile() {
    const OutsideText none = AccountProfileRows::own(QStringLiteral("N/A"));
    showProfile(none, none, std::nullopt, QStringLiteral("N/A"), none, none, 0);
}

void AccountViewController::showProfile(const OutsideText& email, const OutsideText& username,
                                        std::optional<qint64> clientId, const std::optional<QString>& status,
                                        const OutsideText& plan, const std::optional<OutsideText>& expiry,
                                        qint64 premiumStatus) {
    m_rows = AccountProfileRows::profile(email, username, clientId, status, plan, expiry, premiumStatus);
    reloadData();
}

// Does nothing before the table exists. The titles set the number of rows, so valueAt() is asked
// for each title even when logout() has emptied the values.
void AccountViewController::reloadData() {
    if (!m_tableView) {
        return;
    }
    const int rowCount = static_cast<int>(m_rows.titles.size());
    m_tableView->setRowCount(rowCount);
    for (int row = 0; row < rowCount; ++row) {
        m_tableView->setItem(row, 0, new QTableWidgetItem(m_rows.titles.at(row)));
        m_tableView->setItem(row, 1, new OutsideTextItem(m_rows.valueAt(row)));
    }
}

void AccountViewController::login() {
    NotificationCenter::defaultCenter().post(QStringLiteral("Login_View_Controller_Notification"));
}

// Chooses the question by the VPN status: 3 gets the text that warns of the disconnect, 0 to 2 the
// plain one. Another value, such as -1 or 4, ends without a question and without logging out, as
// does a missing SDK instance.
void AccountViewController::logoutUser() {
    if (!AppManager::isUserLoggedIn()) {
        return;
    }
    TunnelManager* sdk = TunnelManager::sharedInstance();
    if (!sdk) {
        qCDebug(lcAccount) << "no VPN SDK instance; no logout confirmation";
        return;
    }
    const int status = sdk->getCurrentVPNStatus();
    QString title;
    QString message;
    if (status == 3) {
        title = L("Confirmation");
        message = L("This will disconnect the VPN connection. Do you want to continue?");
    } else if (status >= 0 && status <= 2) {
        title = L("Log Out");
        message = L("Are you sure! you want to log out?");
    } else {
        qCDebug(lcAccount) << "the VPN SDK reports status" << status << "; no logout confirmation";
        return;
    }
    const QPointer<AccountViewController> self(this);
    showConfirmationAlert(title, message, [self](int returnCode) {
        if (self && returnCode == 1) {
            self->logout();
        }
    });
}

void AccountViewController::logout() {
    // The buttons used below are made by loadView(), and logout() can be called from outside, so
    // the view is asked for first.
    view();
    // A profile still on its way is the signed-out account's: no answer of it will come.
    m_attempt.abandon();
    hideHUD();
    m_btnLogout->hide();
    m_btnLogin->show();
    m_rows.values.clear();
    reloadData();
    // The screen is already in its signed-out state when the delegate takes over; without a
    // delegate, that is all that happens.
    if (AppDelegate* delegate = AppDelegate::shared()) {
        delegate->logoutUserFromApplication();
    }
}

// Only the first row counts. An empty list, a null entry, an absent link and text that
// webAddress() rejects all end the same way: the click does nothing.
void AccountViewController::openLink(Link link) {
    if (m_externalLinks.isEmpty() || !m_externalLinks.first()) {
        return;
    }
    const std::optional<OutsideText> text = linkText(*m_externalLinks.first(), link);
    if (!text || !WebLink::webAddress(text->rawString())) {
        return; // no address, or not a web address
    }
    WebLink::open(text->rawString());
}
