#include "UpdateAlertController.h"

#include "MainContentLog.h"
#include "app/UpdateNotice.h"
#include "platform/DefaultsKeys.h"
#include "platform/Localization.h"
#include "platform/UserDefaults.h"
#include "ui/AccessibleName.h"
#include "ui/OfflineHtmlView.h"
#include "ui/SheetOptions.h"
#include "ui/TRButton.h"
#include "ui/TRLabel.h"
#include "ui/WebLink.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

constexpr int kMaxMessageHeight = 320;

} // namespace

UpdateAlertController::UpdateAlertController(QWidget* parent)
    : AlertSheet(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_terminate([] { QCoreApplication::exit(0); }) {
    buildLayout();
    setupAlertView();
}

void UpdateAlertController::buildLayout() {
    setObjectName(QStringLiteral("UpdateAlertController"));
    QVBoxLayout* box = buildContentBox(QStringLiteral("updateBox"), 440, view, viewContainer);
    lblTitle = new TRTextField(viewContainer);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->showAsLabel(Qt::AlignHCenter);
    lblTitle->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: #222;"));
    box->addWidget(lblTitle);

    webViewDescription = new OfflineHtmlView(viewContainer);
    webViewDescription->setObjectName(QStringLiteral("webViewDescription"));
    webViewDescription->setAccessibleName(QStringLiteral("Update details"));
    // The message has the width of the box's content before the sheet is first laid out, so that
    // its text is laid out once, at that width, when the sheet fits its height to it.
    viewContainer->ensurePolished();
    const QMargins margins = box->contentsMargins();
    webViewDescription->setFixedWidth(viewContainer->contentsRect().width() - margins.left() -
                                      margins.right());
    box->addWidget(webViewDescription);
    // The message comes once its layout has been measured: the sheet then fits its height to it.
    connect(webViewDescription, &OfflineHtmlView::outsideMarkupShown, this, [this] {
        fitMessageHeight();
        adjustSize();
    });

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    btnNoThanks = new TRButton(L("No Thanks"), viewContainer);
    btnUpgrade = new TRButton(QStringLiteral("Upgrade"), viewContainer);
    btnUpgrade->setDefault(true);
    btnNoThanks->setObjectName(QStringLiteral("btnNoThanks"));
    btnUpgrade->setObjectName(QStringLiteral("btnUpgrade"));
    // Rounded buttons (corner radius 15).
    btnUpgrade->setStyleSheet(
        QStringLiteral("QPushButton { background: rgb(241,117,37); color: white; border: 0;"
                       " border-radius: 15px; min-height: 30px; padding: 0 18px; }"));
    btnNoThanks->setStyleSheet(
        QStringLiteral("QPushButton { background: white; color: #444; border: 1px solid"
                       " rgb(200,200,200); border-radius: 15px; min-height: 30px;"
                       " padding: 0 18px; }"));
    for (TRButton* button : {btnNoThanks, btnUpgrade}) {
        button->setAccessibleName(button->text());
        buttons->addWidget(button);
    }
    box->addLayout(buttons);
    connect(btnNoThanks, &QPushButton::clicked, this, &UpdateAlertController::buttonActionClose);
    connect(btnUpgrade, &QPushButton::clicked, this, &UpdateAlertController::buttonActionOK);
}

void UpdateAlertController::setupAlertView() {
    lblTitle->setStringValue(title);
    webViewDescription->showOutsideMarkup(message);
    // A screen reader reads the message as a sighted user does: the text the markup shows, within a
    // message's bounds, told as the notice comes up, while its layout may still be measured.
    AccessibleName::setDescription(this, OfflineHtmlView::readableText(message));
    fitMessageHeight();
    if (const auto primary = sheetOption(options, QStringLiteral("primary_button"))) {
        btnNoThanks->setVisible(*primary);
        if (const auto quit = sheetOption(options, QStringLiteral("quit_enable"))) {
            btnNoThanks->setText(*quit ? L("Quit") : L("No Thanks"));
        } else if (options && !options->contains(QStringLiteral("quit_enable"))) {
            // The sheet is reused: an optional notice after a mandatory one reads "No Thanks" again.
            btnNoThanks->setText(L("No Thanks"));
        }
        btnNoThanks->setAccessibleName(btnNoThanks->text());
    }
    if (const auto secondary = sheetOption(options, QStringLiteral("secondary_button"))) {
        btnUpgrade->setVisible(*secondary);
    }
    adjustSize();
}

void UpdateAlertController::fitMessageHeight() {
    // The whole message at its full height, within reason for a sheet: the height of the text as it
    // is laid out at the message's width (the same message shown again is not laid out again), or
    // the least height while its layout is measured.
    webViewDescription->setFixedHeight(
        qBound(40, webViewDescription->documentHeight() + 8, kMaxMessageHeight));
}

void UpdateAlertController::buttonActionClose() {
    endSheet(0);
    if (sheetOption(options, QStringLiteral("quit_enable")) == true) {
        qCDebug(lcMainContent) << "mandatory update: quitting";
        m_terminate();
    }
}

void UpdateAlertController::buttonActionOK() {
    const std::optional<OutsideText> downloadPage = DefaultsKeys::forceUpdateFileUrl.value();
    if (!downloadPage || !WebLink::open(downloadPage->rawString())) {
        qCDebug(lcMainContent) << "the download page is no web address; nothing opened";
    }
}

QWidget* UpdateAlertController::mainControl() const {
    return btnUpgrade->isVisibleTo(viewContainer) ? btnUpgrade : btnNoThanks;
}

void UpdateAlertController::reject() {
    if (btnNoThanks->isVisible()) {
        buttonActionClose();
    }
}
