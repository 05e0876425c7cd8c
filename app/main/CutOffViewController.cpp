/*
 * Shows the cut-off notice as a banner with a box in its middle, in a soft form that can be
 * dismissed or a hard form that cannot. loadView() builds the widgets without their texts, and
 * showCurrentMode() fills them from the mode the cut-off manager's dates give; it runs on loading
 * and again on appearing, so the form follows the clock. In the hard form the VPN is disconnected
 * and its profile removed, on loading and again when the main button is pressed. The dismiss
 * button fades out and removes the banner through BannerPresentation.
 */
#include "CutOffViewController.h"

#include "BannerPresentation.h"
#include "UserNotificationCenter.h"
#include "app/cutoff/CutOffManager.h"
#include "ui/AlertBox.h"
#include "ui/ImageAsset.h"
#include "ui/TRLabel.h"
#include "ui/WebLink.h"
#include "vpn/AppManager.h"
#include "vpn/tunnelsdk/TunnelManager.h"
#include "vpn/tunnelsdk/TunnelStatus.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kBoxWidth = 460;
constexpr int kImageSize = 72;
// Used by both the box's style sheet and the painted shadow; with different values the shadow's
// corners would no longer follow the box.
constexpr int kBoxRadius = 12;

// Stands for the window's blurred backdrop behind the banner: the content shows through dimly. It
// also draws the shadow of the banner's box (black at alpha 0.3, 2 points below it, blur 1).
class BackdropView : public QWidget {
public:
    using QWidget::QWidget;
    // Guarded because the box is a child widget with its own lifetime: once it is destroyed this
    // reads as null and no shadow is painted.
    QPointer<QWidget> box;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // An alpha of 235 out of 255 is about 92 percent, so only a faint trace of the content
        // remains visible.
        painter.fillRect(rect(), QColor(240, 240, 242, 235));
        if (box && box->isVisible()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            const QRectF shadow = QRectF(box->geometry()).translated(0, 2);
            // The soft rim goes down first, one pixel wider on each side at about 15 percent
            // black, and the 30 percent core is painted over it. Two plain shapes thus give the
            // blurred edge.
            painter.setBrush(QColor(0, 0, 0, 38));
            painter.drawRoundedRect(shadow.adjusted(-1, -1, 1, 1), kBoxRadius + 1, kBoxRadius + 1);
            painter.setBrush(QColor(0, 0, 0, 77));
            painter.drawRoundedRect(shadow, kBoxRadius, kBoxRadius);
        }
    }
};

} // namespace

// The single source of the texts: the labels, the accessible names and the local notification all
// take theirs from here, so they agree for a given mode.
CutOffViewController::Content CutOffViewController::content(Mode mode) {
    if (mode == Mode::Soft) {
        return {QStringLiteral("Tarvo is Now Powered by Zemvora!"),
                QStringLiteral("Get enhanced security and a wider range of features with your current Tarvo "
                               "subscription."),
                QStringLiteral("tarvoToZem"), QStringLiteral("Explore")};
    }
    return {QStringLiteral("Important Update Required!"),
            QStringLiteral("The Tarvo app expires in 45 days. Upgrade to Zemvora for continued service & "
                           "better security."),
            QStringLiteral("warning"), QStringLiteral("Get Zemvora Now")};
}

// Hard stands for everything outside the pre-cut-off period, including the time before the first
// date and a missing date. The result therefore says which form to show, not whether a notice is
// due.
CutOffViewController::Mode CutOffViewController::currentMode() {
    return CutOffManager::shared().isInPreCutOffPeriod() ? Mode::Soft : Mode::Hard;
}

CutOffViewController::CutOffViewController(QObject* parent)
    : PlatformViewController(parent) {}

// Creates each widget that showCurrentMode() writes to, so it must have run before that method is
// called. The view is returned without a parent.
QWidget* CutOffViewController::loadView() {
    auto* view = new QWidget();
    view->setObjectName(QStringLiteral("cutOffBanner"));

    // Behind all other subviews, filling the banner.
    auto* backdrop = new BackdropView(view);
    backdrop->setObjectName(QStringLiteral("bannerBackdrop"));
    auto* backdropLayout = new QVBoxLayout(view);
    backdropLayout->setContentsMargins(0, 0, 0, 0);
    backdropLayout->addWidget(backdrop);

    // Stretches above, below, left and right of the box share the spare room equally and keep it
    // centred when the window is resized.
    auto* centring = new QVBoxLayout(backdrop);
    centring->addStretch();
    auto* row = new QHBoxLayout();
    row->addStretch();

    // A screen reader hears the notice as it comes, as a sighted user sees it: an alert, its title
    // and its text (AlertBox).
    m_bannerBoxView = new AlertBox(backdrop);
    // The style sheet below selects the box by this name; changing only one of the two would lose
    // the white background and the round corners.
    m_bannerBoxView->setObjectName(QStringLiteral("bannerBoxView"));
    m_bannerBoxView->setFixedWidth(kBoxWidth);
    m_bannerBoxView->setStyleSheet(
        QStringLiteral("QFrame#bannerBoxView { background: white; border-radius: %1px; }").arg(kBoxRadius));
    // The backdrop paints the shadow from the box's geometry, because the shadow lies outside the
    // box's own area.
    backdrop->box = m_bannerBoxView;
    row->addWidget(m_bannerBoxView);
    row->addStretch();
    centring->addLayout(row);
    centring->addStretch();

    auto* box = new QVBoxLayout(m_bannerBoxView);
    // The top and right margins are half the others, which brings the dismiss button close to the
    // corner.
    box->setContentsMargins(28, 14, 14, 28);
    box->setSpacing(12);

    auto* top = new QHBoxLayout();
    top->addStretch();
    m_dismissAbleButton = new TRButton(QStringLiteral("\u00D7"), m_bannerBoxView);
    m_dismissAbleButton->setObjectName(QStringLiteral("dismissAbleButton"));
    m_dismissAbleButton->setAccessibleName(QStringLiteral("Dismiss"));
    m_dismissAbleButton->setToolTip(QStringLiteral("Dismiss"));
    m_dismissAbleButton->setFlat(true);
    m_dismissAbleButton->setFixedSize(28, 28);
    m_dismissAbleButton->setCursor(Qt::PointingHandCursor);
    m_dismissAbleButton->setStyleSheet(
        QStringLiteral("QPushButton { border: none; color: rgb(120,120,120); font-size: 20px; }"
                       "QPushButton:hover { color: rgb(40,40,40); }"));
    top->addWidget(m_dismissAbleButton);
    box->addLayout(top);

    m_bannerImageView = new TRLabel(m_bannerBoxView);
    m_bannerImageView->setObjectName(QStringLiteral("bannerImageView"));
    m_bannerImageView->setAlignment(Qt::AlignCenter);
    m_bannerImageView->setFixedHeight(kImageSize);
    box->addWidget(m_bannerImageView);

    m_bannerTitleLabel = new TRLabel(m_bannerBoxView);
    m_bannerTitleLabel->setObjectName(QStringLiteral("bannerTitleLabel"));
    m_bannerTitleLabel->setAlignment(Qt::AlignCenter);
    m_bannerTitleLabel->setWordWrap(true);
    m_bannerTitleLabel->setStyleSheet(
        QStringLiteral("color: rgb(30,30,30); font-size: 20px; font-weight: bold;"));
    box->addWidget(m_bannerTitleLabel);

    m_bannerSubTitleLabel = new TRLabel(m_bannerBoxView);
    m_bannerSubTitleLabel->setObjectName(QStringLiteral("bannerSubTitleLabel"));
    m_bannerSubTitleLabel->setAlignment(Qt::AlignCenter);
    m_bannerSubTitleLabel->setWordWrap(true);
    m_bannerSubTitleLabel->setStyleSheet(QStringLiteral("color: rgb(90,90,90); font-size: 14px;"));
    box->addWidget(m_bannerSubTitleLabel);

    auto* buttonRow = new QHBoxLayout();
    buttonRow->addStretch();
    // The title stays empty here because it depends on the mode.
    m_exploreActionButton = new TRButton(QString(), m_bannerBoxView);
    m_exploreActionButton->setObjectName(QStringLiteral("exploreActionButton"));
    m_exploreActionButton->setMinimumSize(220, 42);
    m_exploreActionButton->setCursor(Qt::PointingHandCursor);
    buttonRow->addWidget(m_exploreActionButton);
    buttonRow->addStretch();
    box->addSpacing(6);
    box->addLayout(buttonRow);

    // The notice's main control: the keyboard goes there when the banner comes.
    view->setFocusProxy(m_exploreActionButton);

    connect(m_dismissAbleButton, &QPushButton::clicked, this, &CutOffViewController::dismissButtonAction);
    connect(m_exploreActionButton, &QPushButton::clicked, this, &CutOffViewController::exploreButtonAction);
    return view;
}

// Loading, not appearing, starts the hard form's disconnection, so it does not wait for the fade
// to end.
void CutOffViewController::viewDidLoad() {
    // The banner shows its mode from the start, also while it fades in: a keyboard or a screen
    // reader meets it before it has appeared.
    showCurrentMode();
    // m_mode has just been set by showCurrentMode(); testing it before that call would use an
    // outdated mode.
    if (m_mode == Mode::Hard) {
        disconnectAndRemoveProfile();
    }
}

// The mode is worked out again because a date may have passed since loading, and the notification
// must carry the title now on the screen.
void CutOffViewController::viewDidAppear() {
    showCurrentMode();
    UserNotificationCenter::defaultCenter().postLocalNotification(content(m_mode).title);
}

// Sets m_mode and everything that depends on it in one go, so the buttons' behaviour and the
// visible texts belong to the same mode. It may be called repeatedly, as it only overwrites
// properties of existing widgets.
void CutOffViewController::showCurrentMode() {
    m_mode = currentMode();
    const Content shown = content(m_mode);

    m_exploreActionButton->setTitle(shown.exploreTitle);
    m_exploreActionButton->setAccessibleName(shown.exploreTitle);
    m_exploreActionButton->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: #F27622; color: white; border: none; border-radius: 10px;"
        " padding: 10px 24px; font-size: 15px; font-weight: 600; }"
        "QPushButton:pressed { background-color: #D9661A; }"));

    // Only the soft form can be dismissed; the hard one leaves the main button as its sole
    // control.
    m_dismissAbleButton->setVisible(m_mode == Mode::Soft);

    m_imageName = shown.imageName;
    // The label's device pixel ratio goes along with the size in points, so the picture can be
    // drawn sharply on a high-density screen.
    m_bannerImageView->setPixmap(ImageAsset::pixmap(shown.imageName, QSize(kImageSize, kImageSize),
                                                    m_bannerImageView->devicePixelRatioF()));
    // The picture has no text of its own, so assistive technology is given the title for it.
    m_bannerImageView->setAccessibleName(shown.title);
    m_bannerTitleLabel->setText(shown.title);
    m_bannerTitleLabel->setAccessibleName(shown.title);
    m_bannerSubTitleLabel->setText(shown.subtitle);
    m_bannerSubTitleLabel->setAccessibleName(shown.subtitle);
    // The box is the alert a screen reader announces, so it carries the title as its name and the
    // subtitle as its description.
    m_bannerBoxView->setAccessibleName(shown.title);
    m_bannerBoxView->setAccessibleDescription(shown.subtitle);
}

// Looks for banners among the topmost controller's children, where showBanner() puts them, rather
// than fading only itself. Should several notices lie there, one click clears them all.
void CutOffViewController::dismissButtonAction() {
    PlatformViewController* host = BannerPresentation::topMostPresentedViewController(
        BannerPresentation::mainWindowContentViewController());
    if (!host) {
        return;
    }
    for (PlatformViewController* child : host->childViewControllers()) {
        if (auto* banner = qobject_cast<CutOffViewController*>(child)) {
            // The fade lasts 500 ms and the banner may be gone by its end, for instance after a
            // second click started another fade. The guarded pointer then reads as null and the
            // removal is skipped. The child list is not changed inside this loop, since removal
            // happens only when a fade finishes.
            const QPointer<CutOffViewController> fading(banner);
            BannerPresentation::fadeBanner(banner, 0.0, [fading] {
                if (fading) {
                    BannerPresentation::removeBanner(fading);
                }
            });
        }
    }
}

// A signed-in user gets the stored member-area address, anybody else the built-in one.
void CutOffViewController::exploreButtonAction() {
    const QString builtIn = CutOffManager::builtInMemberAreaURL();
    QString address = AppManager::isUserLoggedIn() ? CutOffManager::shared().memberAreaURL() : builtIn;
    // The stored address came from a reply, so it is tested before it is opened; text that WebLink
    // does not take as a web address is replaced by the built-in one.
    if (!WebLink::webAddress(address)) {
        address = builtIn;
    }
    WebLink::open(address);
    // Repeats what viewDidLoad() did, which also covers a connection or profile that came back
    // while the notice was showing.
    if (m_mode == Mode::Hard) {
        disconnectAndRemoveProfile();
    }
}

// Asks for the disconnection before the removal, so the profile is not taken from under a
// connected tunnel without a request to end it. With any status other than Connected it goes
// straight to the removal. The completion is empty: the outcome changes nothing in the notice.
void CutOffViewController::disconnectAndRemoveProfile() {
    TunnelManager* sdk = TunnelManager::sharedInstance();
    if (!sdk) {
        return;
    }
    if (sdk->getCurrentVPNStatus() == TunnelStatus::Connected) {
        sdk->disconnectVPN();
    }
    sdk->removeVPNProfileWithCompletion([](bool) {});
}
