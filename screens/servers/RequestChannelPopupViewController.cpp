/*
 * Builds and runs a two-page sheet: a form that sends a channel request, and a thank-you page
 * shown once the request is accepted. Done leads through validateFields to sendChannelRequest, and
 * success and failure both come back through requestAnswered. Two counters keep late events from
 * touching the wrong state: m_opening ties a reply to the opening it was sent from, and
 * m_bannerShown ties a delayed hide to its own message. The widgets exist only after loadView has
 * run, so methods that may run earlier call view() first or check their pointers.
 */
#include "RequestChannelPopupViewController.h"

#include "RequestChannelDelegate.h"
#include "ServersLog.h"
#include "api/ApiError.h"
#include "api/Misc.h"
#include "api/ReplyValue.h"
#include "api/Service.h"
#include "api/services/RequestChannelInput.h"
#include "api/services/RequestChannelResponse.h"
#include "api/services/RequestChannelService.h"
#include "platform/AccountSession.h"
#include "platform/DefaultsKeys.h"
#include "platform/NotificationCenter.h"
#include "platform/Uuid.h"
#include "ui/CustomTextField.h"
#include "ui/FieldLimits.h"
#include "ui/TRButton.h"
#include "ui/TRLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kRequestChannelServiceId = 9;
const QString kFillBothFields = QStringLiteral("Please enter the channel name and its location.");
const QString kNotSent = QStringLiteral("Your request could not be sent. Please try again.");

} // namespace

RequestChannelPopupViewController::RequestChannelPopupViewController(Clock& clock, QObject* parent)
    : BaseViewController(parent)
    , m_clock(clock)
    , m_service(std::make_unique<Service>()) {
    // Loading may still leave requestChannelService unset; sendChannelRequest checks for that
    // before each use.
    m_service->loadServicesMap();
    m_service->loadService(kRequestChannelServiceId);
}

RequestChannelPopupViewController::~RequestChannelPopupViewController() = default;

QWidget* RequestChannelPopupViewController::loadView() {
    auto* root = new QWidget();
    root->setObjectName(QStringLiteral("RequestChannelPopup"));
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, Qt::white);
    root->setPalette(palette);
    auto* outer = new QVBoxLayout(root);
    outer->setContentsMargins(0, 0, 0, 0);

    // The banner lies outside the stacked pages, so its visibility does not follow page changes
    // and has to be ended by hideBanner.
    m_banner = new BannerLabel(root);
    m_banner->setStyleSheet(QStringLiteral("background: #E5484D; color: white; padding: 4px;"));
    m_banner->setAlignment(Qt::AlignCenter);
    m_banner->hide();
    outer->addWidget(m_banner);

    // The order in which pages are added fixes their indexes: the form is 0 and the thank-you page
    // is 1. requestAnswered and closeSheetAndReset switch by these numbers.
    m_tabViewPopup = new QStackedWidget(root);
    outer->addWidget(m_tabViewPopup);

    auto* form = new QWidget();
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(24, 16, 24, 16);
    auto* title = new TRLabel(QStringLiteral("Request a Channel"), form);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title->setFont(titleFont);
    formLayout->addWidget(title);
    auto makeField = [form](const QString& placeholder, int maxLength) {
        auto* field = new CustomTextField(form);
        field->setPlaceholderText(placeholder);
        // A placeholder disappears as soon as something is typed, so the same text is also set as
        // the name that assistive technology reads.
        field->setAccessibleName(placeholder);
        field->setMaxLength(maxLength);
        return field;
    };
    m_channelName = makeField(QStringLiteral("Channel Name"), FieldLimits::channelName);
    m_locationName = makeField(QStringLiteral("Location"), FieldLimits::placeName);
    formLayout->addWidget(m_channelName);
    formLayout->addWidget(m_locationName);
    auto* buttons = new QHBoxLayout();
    m_cancelButton = new TRButton(QStringLiteral("Cancel"), form);
    m_doneButton = new TRButton(QStringLiteral("Done"), form);
    // Return in a field sends the form, also once the form lies in its sheet.
    m_doneButton->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_doneButton);
    formLayout->addLayout(buttons);
    m_tabViewPopup->addWidget(form);

    auto* thanks = new QWidget();
    auto* thanksLayout = new QVBoxLayout(thanks);
    thanksLayout->setContentsMargins(24, 16, 24, 16);
    auto* thanksText = new TRLabel(QStringLiteral("Thank you! We have received your request."), thanks);
    thanksText->setWordWrap(true);
    thanksText->setAlignment(Qt::AlignCenter);
    thanksLayout->addWidget(thanksText, 1);
    m_thankYouOkButton = new TRButton(QStringLiteral("OK"), thanks);
    thanksLayout->addWidget(m_thankYouOkButton, 0, Qt::AlignHCenter);
    m_tabViewPopup->addWidget(thanks);

    connect(m_doneButton, &QPushButton::clicked, this, &RequestChannelPopupViewController::submitRequest);
    connect(m_cancelButton, &QPushButton::clicked, this,
            &RequestChannelPopupViewController::closeSheetAndReset);
    connect(m_thankYouOkButton, &QPushButton::clicked, this,
            &RequestChannelPopupViewController::closeSheetAndReset);
    // Escape closes the sheet as Cancel and OK do (before the sheet's own Escape, which would only
    // close it), so that the next opening shows the form.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), root);
    // Limits the shortcut to times when the focus is within this form, so Escape elsewhere in the
    // window is not taken.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &RequestChannelPopupViewController::closeSheetAndReset);
    return root;
}

void RequestChannelPopupViewController::showValidationBanner(const QString& text) {
    view();
    m_banner->showMessage(text.isEmpty() ? kFillBothFields : text);
    // Each showing takes a new number, and its timer hides the banner only while that number is
    // current. With a first message at 0 ms and a second at 3000 ms, the timer at 5000 ms finds 1
    // against 2 and does nothing; the one at 8000 ms hides the second message.
    const quint64 showing = ++m_bannerShown;
    m_clock.after(bannerShownMs, this, [this, showing] {
        if (showing == m_bannerShown) {
            hideBanner();
        }
    });
}

void RequestChannelPopupViewController::hideBanner() {
    ++m_bannerShown; // a pending hide has nothing left to do
    // Closing can reach this point before the view is built, or after its widgets are gone.
    if (m_banner) {
        m_banner->hide();
    }
}

bool RequestChannelPopupViewController::validateFields() {
    // Needed because the fields are null until the view has been built.
    view();
    // White space alone is nothing typed; what was typed is sent as it is.
    if (m_channelName->text().trimmed().isEmpty() || m_locationName->text().trimmed().isEmpty()) {
        showValidationBanner();
        return false;
    }
    return true;
}

void RequestChannelPopupViewController::submitRequest() {
    if (!validateFields()) {
        return;
    }
    // The two keys must match those sendChannelRequest looks up; a key missing there reads as an
    // empty string rather than an error.
    sendChannelRequest({{QStringLiteral("channel_name"), m_channelName->text()},
                        {QStringLiteral("channel_location"), m_locationName->text()}});
}

// Does not check the texts itself, so a caller that bypasses submitRequest has to validate them
// first. It also expects the view to exist, which submitRequest ensures through validateFields.
void RequestChannelPopupViewController::sendChannelRequest(const QMap<QString, QString>& properties) {
    const auto clientId = DefaultsKeys::clientId.value();
    // Asks whether an id is stored at all, not whether it can be used: nothing stored means signed
    // out, while a stored id that yields no value falls through to the banner below.
    if (!DefaultsKeys::clientId.isStored()) {
        // Signed out: the sheet goes, so that the sign-in screen can come.
        closeSheetAndReset();
        NotificationCenter::defaultCenter().post(QStringLiteral("Login_View_Controller_Notification"));
        return;
    }
    if (!clientId || !m_service->requestChannelService) {
        qCDebug(lcServers) << "Channel request not sent: no numeric client id or no channel-request service";
        showValidationBanner(kNotSent);
        return;
    }
    RequestChannelInput input;
    input.deviceId = Uuid::makeString();
    input.deviceType = QStringLiteral("mac");
    input.clientId = *clientId;
    input.token = Misc::clientToken(*clientId);
    input.channelName = properties.value(QStringLiteral("channel_name"));
    input.location = properties.value(QStringLiteral("channel_location"));
    input.dateTime = Misc::currentDateTime();
    // Signed over the very time value that is sent. Reading the clock a second time could give a
    // signature that does not belong to dateTime.
    input.signature = Misc::requestSignature(*input.dateTime);
    input.locale = QStringLiteral("en");
    // Counted and disabled before the call goes out, so that an answer arriving at once still
    // finds the count and the button in the state it undoes. With Done disabled, neither a click
    // nor Return sends the form twice.
    ++m_inFlight;
    m_doneButton->setEnabled(false);
    // The reply can outlive this controller. The guarded pointer turns null on destruction, and
    // the callbacks then do nothing.
    QPointer<RequestChannelPopupViewController> self(this);
    // Copied now, since m_opening may have moved on by the time the reply comes.
    const quint64 opening = m_opening;
    m_service->requestChannelService->requestChannel(
        input, AccountSession::current(),
        [self, opening](const std::shared_ptr<RequestChannelResponse>& reply) {
            if (self) {
                // Only a code that is the number 0 accepts: a text "0", a Boolean or no code does not.
                self->requestAnswered(
                    opening, reply && ReplyValue::integer(reply->header.value(QStringLiteral("code"))) == 0);
            }
        },
        [self, opening](const ApiError&) {
            if (self) {
                self->requestAnswered(opening, false);
            }
        });
}

void RequestChannelPopupViewController::requestAnswered(quint64 opening, bool accepted) {
    // The count and the button are restored before the opening is compared, because a late reply
    // must release them too. For example, a request sent at opening 0 and then cancelled returns
    // when m_opening is 1: Done works again, but no message or page change follows.
    --m_inFlight;
    m_doneButton->setEnabled(true);
    if (opening != m_opening) {
        // The sheet it was sent from has closed (and reset); the reply is no news for this one.
        return;
    }
    if (!accepted) {
        showValidationBanner(kNotSent);
        return;
    }
    // The texts are cleared only on acceptance. A failed request keeps them for another try, and
    // closing the sheet does not clear them either.
    m_channelName->clear();
    m_locationName->clear();
    // What went wrong before is past: the thanks stand alone.
    hideBanner();
    m_tabViewPopup->setCurrentIndex(1);
    // The fields have gone with the form: the keyboard goes to the thank-you view's OK.
    m_thankYouOkButton->setFocus(Qt::OtherFocusReason);
}

void RequestChannelPopupViewController::closeSheetAndReset() {
    // Raised before the delegate is told, so that any reply from here on already counts as
    // belonging to a closed sheet.
    ++m_opening;
    // OK on the thank-you page also arrives here, so the delegate hears the cancel call after a
    // successful request as well. Without a delegate only the reset below takes place.
    if (delegate) {
        delegate->requestChannelCancel();
    }
    // The page stays as it is for half a second, so the thank-you text does not flip back to the
    // form at the moment of closing. The view may be gone by then, hence the check.
    m_clock.after(500, this, [this] {
        if (m_tabViewPopup) {
            m_tabViewPopup->setCurrentIndex(0);
        }
        hideBanner(); // the next opening starts without the last one's message
    });
}
