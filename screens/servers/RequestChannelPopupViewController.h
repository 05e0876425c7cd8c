#pragma once

#include "app/shell/BaseViewController.h"
#include "platform/Clock.h"
#include "ui/BannerLabel.h"

#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <memory>
#include <optional>

class RequestChannelDelegate;
class Service;

// The request-a-channel form: the channel's name and where it is watched; Done sends one channel
// request and, once the back end has accepted it (header code 0), shows the thank-you view. A
// field that is empty or holds only white space shows the red banner and sends nothing; a request
// that fails or is refused leaves the form with its texts and says so in the banner. The banner is
// announced to assistive technology and stays long enough to be read (bannerShownMs), until the
// form is sent or closed at the latest. Without a signed-in account the sheet closes and the
// sign-in screen is asked for. Main thread only.
class RequestChannelPopupViewController : public BaseViewController {
    Q_OBJECT
public:
    // How long the banner stays: time to read a sentence, also for someone who reads slowly.
    static constexpr int bannerShownMs = 5000;

    explicit RequestChannelPopupViewController(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~RequestChannelPopupViewController() override;

    void showValidationBanner(const QString& text = QString());
    bool validateFields();
    // Sends the request when signed in; the reply decides the thank-you view.
    void sendChannelRequest(const QMap<QString, QString>& properties);
    // Done.
    void submitRequest();
    // Cancel, OK on the thank-you view and Escape: the sheet closes; half a second later the form is
    // back. A request still on its way then belongs to a closed sheet: its reply changes nothing on
    // screen, so the next opening shows the form.
    void closeSheetAndReset();

    RequestChannelDelegate* delegate = nullptr;

    QLineEdit* textFieldChannelName() const { return m_channelName; }
    QLineEdit* textFieldLocationName() const { return m_locationName; }
    BannerLabel* banner() const { return m_banner; }
    QStackedWidget* tabViewPopup() const { return m_tabViewPopup; }
    QPushButton* doneButton() const { return m_doneButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* thankYouOkButton() const { return m_thankYouOkButton; }
    // Requests sent and not answered yet.
    int requestsInFlight() const { return m_inFlight; }

protected:
    QWidget* loadView() override;

private:
    void hideBanner();
    // opening: the sheet's opening the request was sent from.
    void requestAnswered(quint64 opening, bool accepted);

    Clock& m_clock;
    std::unique_ptr<Service> m_service;
    QPointer<QLineEdit> m_channelName;
    QPointer<QLineEdit> m_locationName;
    QPointer<BannerLabel> m_banner;
    QPointer<QStackedWidget> m_tabViewPopup;
    QPointer<QPushButton> m_doneButton;
    QPointer<QPushButton> m_cancelButton;
    QPointer<QPushButton> m_thankYouOkButton;
    int m_inFlight = 0;
    quint64 m_opening = 0;     // counts the closings: which opening of the sheet is on screen
    quint64 m_bannerShown = 0; // which showing a pending hide belongs to
};
