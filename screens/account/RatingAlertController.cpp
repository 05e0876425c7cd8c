/*
 * Shows a sheet that asks for a star rating and ends with a code telling what the user chose. The
 * constructor builds the controls, hooks up the stars and then fills in the texts and button
 * visibility. Choosing stars ends the sheet at once through starsSelectionChanged, with no
 * confirming button. The two buttons and Escape end it without a rating.
 */
#include "RatingAlertController.h"

#include "AccountLog.h"
#include "StarRatingView.h"
#include "api/analytics/MixpanelManager.h"
#include "app/AppDelegate.h"
#include "ui/SheetOptions.h"
#include "ui/TRButton.h"
#include "ui/TRTextField.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

// The order matters: both setup steps use controls that buildLayout creates.
RatingAlertController::RatingAlertController(QWidget* parent)
    : AlertSheet(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    buildLayout();
    setupStarRating();
    setupAlertView();
}

void RatingAlertController::buildLayout() {
    setObjectName(QStringLiteral("RatingAlertController"));
    // Comes first because the controls below are placed in viewContainer and this box.
    QVBoxLayout* box = buildContentBox(QStringLiteral("ratingBox"), 400, view, viewContainer);
    lblTitle = new TRTextField(viewContainer);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->showAsLabel(Qt::AlignHCenter);
    lblTitle->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: #222;"));
    box->addWidget(lblTitle);
    lblMessage = new TRTextField(viewContainer);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->showAsLabel(Qt::AlignHCenter);
    lblMessage->setStyleSheet(QStringLiteral("color: #444;"));
    box->addWidget(lblMessage);
    starRatingImage = new StarRatingView(viewContainer);
    box->addWidget(starRatingImage, 0, Qt::AlignHCenter);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    btnNoThanks = new TRButton(QStringLiteral("No Thanks"), viewContainer);
    btnMayBeLater = new TRButton(QStringLiteral("Maybe Later"), viewContainer);
    for (TRButton* button : {btnNoThanks, btnMayBeLater}) {
        button->setAutoDefault(false);
        button->setAccessibleName(button->text());
        // Rounded (corner radius 15) with a thin grey border.
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: white; color: #444; border: 0.5px solid grey;"
                           " border-radius: 15px; min-height: 30px; padding: 0 18px; }"));
        buttons->addWidget(button);
    }
    box->addLayout(buttons);
    // Return, as Escape, puts the rating off: a rating is given only by choosing stars.
    btnMayBeLater->setDefault(true);
    connect(btnNoThanks, &QPushButton::clicked, this, &RatingAlertController::buttonActionClose);
    connect(btnMayBeLater, &QPushButton::clicked, this, &RatingAlertController::buttonActionOK);
}

void RatingAlertController::setupStarRating() {
    starRatingImage->setRating(0);
    starRatingImage->setDelegate([this](double rating) { starsSelectionChanged(rating); });
}

void RatingAlertController::setupAlertView() {
    lblTitle->setStringValue(title);
    lblMessage->setStringValue(message);
    // An option that is absent leaves the button as it is; only a given value shows or hides it.
    if (const auto primary = sheetOption(options, QStringLiteral("primary_button"))) {
        btnMayBeLater->setVisible(*primary);
    }
    if (const auto secondary = sheetOption(options, QStringLiteral("secondary_button"))) {
        btnNoThanks->setVisible(*secondary);
    }
    // Runs last, because hidden buttons take no room in the layout and the texts affect the size.
    adjustSize();
}

// The limit belongs to the low side: 3 gives returnCodeLow, 3.5 and 4 give returnCodeHigh.
int RatingAlertController::returnCode(double rating) {
    return rating <= 3 ? returnCodeLow : returnCodeHigh;
}

void RatingAlertController::starsSelectionChanged(double rating) {
    const int code = returnCode(rating);
    if (code == returnCodeLow) {
        // A low rating leads to the help screen, where the user can say what went wrong.
        AppDelegate* delegate = AppDelegate::shared();
        QObject* mainContent = delegate ? delegate->tarvoMainViewController() : nullptr;
        // Calls openHelp by name, which works only while the main content declares it as a slot or
        // invokable. If the call fails, the sheet still ends with the low code.
        if (!mainContent || !QMetaObject::invokeMethod(mainContent, "openHelp")) {
            qCDebug(lcAccount) << "no main content to show the help screen in";
        }
    }
    endSheet(code);
    // The cast drops any fraction, so 3.5 is tracked as 3, whereas the return code was chosen from
    // the full value.
    MixpanelManager::shared().trackRating(static_cast<int>(rating));
    // Clears the stars so the choice does not linger in the view.
    starRatingImage->setRating(0);
}

void RatingAlertController::buttonActionClose() {
    endSheet(returnCodeClose);
}

void RatingAlertController::buttonActionOK() {
    endSheet(returnCodeLater);
}

// Escape arrives here; the override makes it end with returnCodeLater instead of the dialog's
// plain rejected result.
void RatingAlertController::reject() {
    buttonActionOK();
}
