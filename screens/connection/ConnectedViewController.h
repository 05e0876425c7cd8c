#pragma once

#include "app/shell/BaseViewController.h"
#include "ui/TRButton.h"
#include "ui/TRCConnectButtonView.h"
#include "ui/TRLabel.h"

#include <QDateTime>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <optional>

class Clock;
class DataBaseFetchRequestManegar;
class QVariantAnimation;
class RemoteImageLoader;
class StateListener;
class TunnelManager;

// The connected screen, the main content's tab for the connected phase. It shows how long the
// tunnel has been up (a clock ticking once a second on the screen's Clock), the traffic sent and
// received, the public address and the location reached; after each new connection a panel asks
// whether the connection works. A click on the connected button disconnects.
//
// The clock counts from the appearance that first follows a connection and, on later appearances
// while "isTimerRunning" is stored true, from the SDK's connected time; it runs only while the
// screen is shown. Traffic samples may come from the SDK's own thread: the screen shows them on
// the main thread only. Main thread otherwise.
class ConnectedViewController : public BaseViewController {
    Q_OBJECT
public:
    using SdkProvider = std::function<TunnelManager*()>;

    explicit ConnectedViewController(QObject* parent = nullptr);
    ConnectedViewController(Clock& clock, const DataBaseFetchRequestManegar& catalogue,
                            QObject* parent = nullptr);
    ~ConnectedViewController() override;

    // The SDK (TunnelManager::sharedInstance by default); returning none is "no SDK set up".
    void setSdkProvider(SdkProvider sdk) { m_sdk = std::move(sdk); }

    QWidget* timerViewBox() const { return m_timerViewBox; }
    TRCConnectButtonView* buttonConnectedView() const { return m_buttonConnectedView; }
    TRLabel* IPAddressLabel() const { return m_IPAddressLabel; }
    TRButton* uploadUsage() const { return m_uploadUsage; }
    TRButton* downloadUsage() const { return m_downloadUsage; }
    TRButton* showMyIpButton() const { return m_showMyIpButton; }
    TRLabel* lblConnectedCounter() const { return m_lblConnectedCounter; }
    TRLabel* lblCounterHours() const { return m_lblCounterHours; }
    TRLabel* lblCounterMinutes() const { return m_lblCounterMinutes; }
    TRLabel* lblCounterSeconds() const { return m_lblCounterSeconds; }
    TRLabel* lblYourLocation() const { return m_lblYourLocation; }
    TRLabel* countryIcon() const { return m_countryIcon; }
    // The image the location icon shows: a bundle image name, a flag's ISO code in lower case, or
    // the channel icon's address.
    QString countryIconName() const { return m_countryIconName; }
    QWidget* didWorkView() const { return m_didWorkView; }
    TRButton* didItWorkYesBtn() const { return m_didItWorkYesBtn; }
    TRButton* didItWorkNoBtn() const { return m_didItWorkNoBtn; }
    // How far the panel's bottom edge sits above the screen's bottom edge once its slide ends
    // (30 shown, -100 out of sight).
    int didItWorkBottomConstraint() const { return m_didItWorkBottomConstraint; }
    StateListener* stateListener() const { return m_stateListener; }

    bool isTimerRunning() const { return m_isTimerRunning; }
    bool isClockTicking() const { return m_timer.has_value(); }
    std::optional<QDateTime> startDate() const { return m_startDate; }

    // "STATE_LISTENER_OBSERVER": the usage buttons show the totals of a DataTransmission (anything
    // else is ignored). Called off the main thread, it hands the totals over to the main thread.
    void updateDataTransmission(const QVariant& object);
    // "UPDATE_LOCATION_IP_ADDRESS": the address and the location.
    void updateLocation();
    void updateIPAddress();
    // The local notification "killLauncher": stops the clock and stores its start under
    // "timerStartDate".
    void pauseApp();
    // The clock's restore and start decision, as on appearance.
    void startApp();
    // One clock tick.
    void updateTimer();
    // Opens the catalogue's address-location page in the browser (web addresses only).
    void showMyIp();
    // The connected button's click: disconnects, unless the channel prompt is open.
    void disconnectOnClick();
    // The panel's answers.
    void answerYes();
    void retryAfterNo();

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewDidDisappear() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpStateListener();
    void attachStateListener();
    void showFetchingLocation();
    void installDisconnectClick();
    void startTimerIfConnected();
    void stopTimer();
    void scheduleTick(quint64 timer);
    void showDidItWorkPanel();
    void hideDidItWorkPanel();
    void slideDidItWorkPanel(int bottom, int milliseconds);
    void placeDidWorkView();
    void showImage(const QString& name);
    void showChannelIcon(const std::optional<OutsideText>& address);
    void showUsage(quint64 bitsIn, quint64 bitsOut);

    Clock& m_clock;
    const DataBaseFetchRequestManegar& m_catalogue;
    SdkProvider m_sdk;
    RemoteImageLoader* m_imageLoader;

    // The running clock: the id of its tick chain; none when stopped. A tick of an older chain
    // does nothing, so a clock is never doubled.
    std::optional<quint64> m_timer;
    quint64 m_lastTimer = 0;
    bool m_isTimerRunning = false;
    std::optional<QDateTime> m_startDate;
    StateListener* m_stateListener = nullptr; // a child of this controller
    bool m_stateListenerAttached = false;
    // The disconnect click; none until the first appearance and after a disconnect.
    std::optional<QMetaObject::Connection> m_clickGesture;
    int m_didItWorkBottomConstraint = -100;
    QPointer<QVariantAnimation> m_didItWorkSlide;
    int m_shownBottom = -100;
    QString m_countryIconName;
    std::optional<QUrl> m_pendingChannelIcon;

    QPointer<QWidget> m_actionButtonContainer;
    QPointer<QWidget> m_automaticButtonContainer;
    QPointer<QWidget> m_timerViewBox;
    QPointer<TRCConnectButtonView> m_buttonConnectedView;
    QPointer<TRLabel> m_IPAddressLabel;
    QPointer<TRButton> m_uploadUsage;
    QPointer<TRButton> m_downloadUsage;
    QPointer<TRButton> m_showMyIpButton;
    QPointer<TRLabel> m_lblConnectedCounter;
    QPointer<TRLabel> m_lblCounterHours;
    QPointer<TRLabel> m_lblCounterMinutes;
    QPointer<TRLabel> m_lblCounterSeconds;
    QPointer<TRLabel> m_lblYourLocation;
    QPointer<TRLabel> m_countryIcon;
    QPointer<QWidget> m_didWorkView;
    QPointer<TRLabel> m_didItWorkLabel;
    QPointer<TRButton> m_didItWorkYesBtn;
    QPointer<TRButton> m_didItWorkNoBtn;
};
