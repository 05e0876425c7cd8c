/*
 * Builds an alert box in code and refills the same widgets for each alert. The constructor makes
 * the widgets, styles the buttons and fills the box once. After that, setupAlertView copies the
 * inherited title, message and options into the widgets, so a change to them shows only once it
 * has run again. Both buttons end the sheet through endSheet with their own return code, and
 * reject takes the path of btnCancel.
 */
#include "CustomAlertController.h"

#include "AccessibleName.h"
#include "TRButton.h"
#include "TRLabel.h"
#include "UiAccessibility.h"
#include "platform/Localization.h"
#include "ui/UiLog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kPrimaryButton = QStringLiteral("primary_button");
const QString kSecondaryButton = QStringLiteral("secondary_button");

// The Boolean under the key; nothing when absent, and nothing (with a debug line) when it is not a
// Boolean.
std::optional<bool> option(const QVariantMap& options, const QString& key) {
    const auto found = options.constFind(key);
    if (found == options.constEnd()) {
        return std::nullopt;
    }
    // The type is checked first because QVariant's toBool also converts other types: the number 1
    // would count as true.
    if (found->typeId() != QMetaType::Bool) {
        qCDebug(lcUi, "CustomAlertController: option %s is not a Boolean; ignored", qPrintable(key));
        return std::nullopt;
    }
    return found->toBool();
}

// Title and accessible name change together, so a button that goes from "OK" to "YES" is not
// announced by its old word.
void setButtonTitle(QPushButton* button, const char* title) {
    button->setText(L(title));
    button->setAccessibleName(button->text());
}

} // namespace

CustomAlertController::CustomAlertController(QWidget* parent)
    : AlertSheet(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    UiAccessibility::install();
    // Must come before windowDidLoad, which uses btnOK and btnCancel without a null check.
    buildLayout();
    windowDidLoad();
}

void CustomAlertController::buildLayout() {
    setObjectName(QStringLiteral("CustomAlertController"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    view = new QWidget(this);
    view->setObjectName(QStringLiteral("alertContentView"));
    outer->addWidget(view);
    auto* viewLayout = new QVBoxLayout(view);
    viewLayout->setContentsMargins(0, 0, 0, 0);

    viewContainer = new QFrame(view);
    viewContainer->setObjectName(QStringLiteral("alertBox"));
    viewContainer->setStyleSheet(
        QStringLiteral("#alertBox { background: white; border: 1px solid #c8c8c8; }"));
    // With side margins of 24, the texts get at most 420 - 48 = 372 pixels before they have to
    // wrap or grow.
    viewContainer->setMinimumWidth(360);
    viewContainer->setMaximumWidth(420);
    viewLayout->addWidget(viewContainer);

    auto* box = new QVBoxLayout(viewContainer);
    box->setContentsMargins(24, 20, 24, 20);
    box->setSpacing(10);

    lblTitle = new TRTextField(viewContainer);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->showAsLabel(Qt::AlignHCenter);
    lblTitle->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px; color: #222;"));
    box->addWidget(lblTitle);

    lblMessage = new TRTextField(viewContainer);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->showAsLabel(Qt::AlignHCenter);
    lblMessage->setStyleSheet(QStringLiteral("color: #444;"));
    box->addWidget(lblMessage);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    btnCancel = new TRButton(QString(), viewContainer);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Stays "NO" for the controller's life: the options show or hide this button but don't retitle
    // it.
    setButtonTitle(btnCancel, "NO");
    buttons->addWidget(btnCancel);
    btnOK = new TRButton(QString(), viewContainer);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    setButtonTitle(btnOK, "OK");
    btnOK->setDefault(true);
    buttons->addWidget(btnOK);
    buttons->addStretch();
    box->addSpacing(6);
    box->addLayout(buttons);

    // Connected once here and not per alert, so reusing the controller doesn't make one click end
    // the sheet twice.
    connect(btnOK, &QPushButton::clicked, this, &CustomAlertController::buttonActionOK);
    connect(btnCancel, &QPushButton::clicked, this, &CustomAlertController::buttonActionClose);
}

void CustomAlertController::windowDidLoad() {
    // The sheet draws its own box, which fills the window; the window itself draws nothing (a
    // see-through window with rounded corners shows black corners without a compositor).
    setAttribute(Qt::WA_NoSystemBackground);
    // The radius is half the minimum height (15 of 30), which gives the buttons round ends.
    for (QPushButton* button : {btnOK, btnCancel}) {
        button->setStyleSheet(QStringLiteral("QPushButton { border: 0.5px solid gray; border-radius: 15px;"
                                             " min-height: 30px; min-width: 80px; padding: 0 16px; }"));
    }
    // Called during construction, so this class's version runs even if a subclass overrides it.
    setupAlertView();
}

QWidget* CustomAlertController::mainControl() const {
    // isVisibleTo asks whether the button would show if its box did, so the answer is right before
    // the sheet is on screen, when isVisible is false for both buttons.
    return btnOK->isVisibleTo(viewContainer) ? btnOK : btnCancel;
}

// Texts and buttons come first and the sizes last, from the inside out: the view, then the window.
// Measured earlier, the sheet would keep the size of the previous content.
void CustomAlertController::setupAlertView() {
    if (lblTitle) {
        lblTitle->setStringValue(title);
    }
    if (lblMessage) {
        lblMessage->setStringValue(message);
    }
    // A screen reader speaks the alert by its title and its message, as a sighted user reads both.
    AccessibleName::setDescription(this, message);
    if (options) {
        applyOptions();
    }
    if (view) {
        view->adjustSize();
    }
    adjustSize();
}

void CustomAlertController::applyOptions() {
    // On a reused controller, {"primary_button": true} after {"secondary_button": true} turns the
    // title from "YES" back to "OK", while btnCancel stays shown.
    if (const auto primary = option(*options, kPrimaryButton); primary && btnOK) {
        btnOK->setVisible(*primary);
        setButtonTitle(btnOK, "OK");
    }
    if (const auto secondary = option(*options, kSecondaryButton)) {
        if (btnCancel) {
            btnCancel->setVisible(*secondary);
        }
        if (btnOK) {
            setButtonTitle(btnOK, *secondary ? "YES" : "OK");
        }
    }
}

void CustomAlertController::buttonActionOK() {
    endSheet(returnCodeOK);
}

void CustomAlertController::buttonActionClose() {
    endSheet(returnCodeClose);
}

void CustomAlertController::reject() {
    // isHidden looks at the button's own flag and not at its parents', so it reflects the options
    // whether or not the sheet is shown. When the button is hidden, the base class's reject is not
    // called either and the sheet stays open.
    if (btnCancel && !btnCancel->isHidden()) {
        buttonActionClose();
    }
}
