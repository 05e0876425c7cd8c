#pragma once

#include "CountryCityViewPopupController.h"
#include "app/shell/BaseViewController.h"
#include "ui/TRCConnectButtonView.h"
#include "ui/TRLabel.h"
#include "ui/TRTextField.h"

#include <QFrame>
#include <QMetaObject>
#include <QPointer>
#include <QTableWidget>
#include <functional>

// The dedicated-server screen: a signed-in user types the host name or IPv4 address of a server of
// their own and clicks the big connect button. The click checks the network, the sign-in and the
// text, stores the choice as a manual connection ("Manual Connect" with the typed text as the
// address) and switches the main window to the connecting screen, which dials that host with the
// user's protocol. The screen keeps a location pop-up list of its own and supplies that list's
// rows. One of the side menu's tabs. Main thread only.
class DedicatedIPController : public BaseViewController, public TableViewDelegate {
    Q_OBJECT
public:
    // Whether the network can be reached now.
    using Reachability = std::function<bool()>;

    // Default reachability: AppManager::isNetworkReachable().
    explicit DedicatedIPController(Reachability isNetworkReachable = {}, QObject* parent = nullptr);

    // The view's parts; none before the view is loaded.
    QFrame* actionButtonContainer() const { return m_actionButtonContainer; }
    QFrame* automaticButtonContainer() const { return m_automaticButtonContainer; }
    TRCConnectButtonView* connectButtonView() const { return m_connectButtonView; }
    TRTextField* txtField() const { return m_txtField; }
    // The location pop-up list, made with the screen and owned by it; the screen supplies its rows
    // once its own view has loaded.
    CountryCityViewPopupController* contentVC() const { return m_contentVC; }

    // The connect button answers clicks (the click gesture is installed).
    bool hasClickGesture() const { return static_cast<bool>(m_clickGesture); }

    // The click of the connect button; the first refusal ends it (no network: the no-internet
    // sheet; signed out: the sign-in request; an empty or invalid text: an "Error" sheet).
    void connectManually();
    // The field's text, as typed, is a host name or an IPv4 address.
    bool isValidHostOrIP() const;

    // The location pop-up list's row: an image (tag 100) and a text (tag 101) in a plain cell,
    // without content of its own. None without a table.
    QWidget* popoverCell(QTableWidget* table);
    QWidget* cellView(QTableWidget* table) override { return popoverCell(table); }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;

private:
    void styleButtonContainers();
    void installClickGesture();
    void removeClickGesture();
    void showError(const char* message);

    QPointer<QFrame> m_actionButtonContainer;
    QPointer<QFrame> m_automaticButtonContainer;
    QPointer<TRCConnectButtonView> m_connectButtonView;
    QPointer<TRTextField> m_txtField;
    QPointer<TRLabel> m_titleLabel;
    Reachability m_isNetworkReachable;
    CountryCityViewPopupController* m_contentVC; // a child of this screen
    QMetaObject::Connection m_clickGesture;
};
