/*
 * Builds a small fixed-width dialog in code and turns each of its three buttons into flags on the
 * shared AppManager. Every button handler follows the same order: set its flag, save the flags,
 * then end the sheet. Closing depends on the dialog being presented as a sheet, and the user's
 * choice is carried by the saved flags, since no handler sets the return code.
 */
#include "StartPagePopupController.h"

#include "MainContentLog.h"
#include "api/GlobalConfig.h"
#include "ui/SheetPresenter.h"
#include "ui/TRButton.h"
#include "ui/TRLabel.h"
#include "ui/WebLink.h"
#include "vpn/AppManager.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

StartPagePopupController::StartPagePopupController(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    // The layout must come first: windowDidLoad styles the buttons that it creates.
    buildLayout();
    windowDidLoad();
}

void StartPagePopupController::buildLayout() {
    // The style sheet below selects by this name, so the background and border apply to the dialog
    // and not to its labels and buttons. Renaming one without the other loses the frame.
    setObjectName(QStringLiteral("StartPagePopupController"));
    setStyleSheet(
        QStringLiteral("#StartPagePopupController { background: white; border: 1px solid #c8c8c8; }"));
    setFixedWidth(420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 20);
    layout->setSpacing(12);

    auto* title = new TRLabel(QStringLiteral("Search privately with Tarvo"), this);
    title->setAlignment(Qt::AlignHCenter);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: #222;"));
    layout->addWidget(title);
    auto* text = new TRLabel(QStringLiteral("Make the Tarvo start page your search page: private searches, "
                                            "no tracking."),
                             this);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter);
    layout->addWidget(text);

    auto* buttons = new QHBoxLayout();
    dismissBtnOutlet = new TRButton(QStringLiteral("Not Now"), this);
    startBtnOutlet = new TRButton(QStringLiteral("Start"), this);
    // Return presses this button when no other button has the focus.
    startBtnOutlet->setDefault(true);
    dismissBtnOutlet->setObjectName(QStringLiteral("dismissBtnOutlet"));
    startBtnOutlet->setObjectName(QStringLiteral("startBtnOutlet"));
    buttons->addWidget(dismissBtnOutlet);
    buttons->addWidget(startBtnOutlet);
    layout->addLayout(buttons);

    donttShowBtnOutlet = new TRButton(QStringLiteral("Don't Show Me Again"), this);
    donttShowBtnOutlet->setObjectName(QStringLiteral("donttShowBtnOutlet"));
    donttShowBtnOutlet->setFlat(true);
    layout->addWidget(donttShowBtnOutlet, 0, Qt::AlignHCenter);

    privacyLabel = new TRLabel(QStringLiteral("The start page keeps no record of your searches."), this);
    privacyLabel->setObjectName(QStringLiteral("privacyLabel"));
    privacyLabel->setAlignment(Qt::AlignHCenter);
    privacyLabel->setStyleSheet(QStringLiteral("color: #888; font-size: 11px;"));
    layout->addWidget(privacyLabel);

    // Runs after all three buttons have their texts, which become their accessible names.
    for (TRButton* button : {dismissBtnOutlet, startBtnOutlet, donttShowBtnOutlet}) {
        button->setAccessibleName(button->text());
    }
    connect(startBtnOutlet, &QPushButton::clicked, this, &StartPagePopupController::startBtnPressed);
    connect(dismissBtnOutlet, &QPushButton::clicked, this, &StartPagePopupController::dismissBtnPressed);
    connect(donttShowBtnOutlet, &QPushButton::clicked, this, &StartPagePopupController::dontShowBtnPressed);
}

void StartPagePopupController::windowDidLoad() {
    // Start: filled rgb(241,117,37), rounded; dismiss: a light border, rounded; the third button's
    // title underlined.
    startBtnOutlet->setStyleSheet(QStringLiteral("QPushButton { background: #F17525; color: white; border: 0;"
                                                 " border-radius: 15px; min-height: 30px; }"));
    dismissBtnOutlet->setStyleSheet(
        QStringLiteral("QPushButton { background: white; border: 1px solid"
                       " rgb(242,242,242); border-radius: 15px; min-height: 30px; }"));
    QFont underlined = donttShowBtnOutlet->font();
    // The font is copied, changed and set back, so the button keeps its family and size.
    underlined.setUnderline(true);
    donttShowBtnOutlet->setFont(underlined);
}

void StartPagePopupController::startBtnPressed() {
    AppManager& manager = AppManager::shared();
    manager.isRedirectedToStartPage = true;
    // Saved before the page is opened, so the choice is kept even when opening fails. A failure is
    // only logged, and the sheet ends either way.
    manager.saveStartPagePopupFlags();
    if (!WebLink::open(GlobalConfig::startPageUrl())) {
        qCDebug(lcMainContent) << "the start page is no web address; nothing opened";
    }
    endSheet();
}

void StartPagePopupController::dismissBtnPressed() {
    AppManager& manager = AppManager::shared();
    // Leaves canShowStartPagePopup untouched: this answer declines the page but does not ask for
    // the popup to stay away.
    manager.isRedirectedToStartPage = false;
    manager.saveStartPagePopupFlags();
    endSheet();
}

void StartPagePopupController::dontShowBtnPressed() {
    AppManager& manager = AppManager::shared();
    // Changes only the permission to show the popup; isRedirectedToStartPage keeps its earlier
    // value.
    manager.canShowStartPagePopup = false;
    manager.saveStartPagePopupFlags();
    endSheet();
}

void StartPagePopupController::reject() {
    // Escape arrives here and counts as Not Now while the dialog is a sheet. Otherwise the request
    // is ignored: no flag is written and the dialog stays open, as the base class's reject is not
    // called.
    if (SheetPresenter::sheetParent(this)) {
        dismissBtnPressed();
    }
}

void StartPagePopupController::endSheet() {
    // Does nothing unless the dialog is currently attached as a sheet, so a repeated call after it
    // has ended is harmless.
    if (SheetPresenter::sheetParent(this)) {
        done(returnCode);
    }
}
