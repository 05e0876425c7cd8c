#pragma once

#include "app/shell/BaseViewController.h"
#include "platform/Clock.h"
#include "ui/DropDownButton.h"
#include "ui/PopUpList.h"
#include "ui/SegmentedControl.h"
#include "ui/TRButton.h"
#include "ui/TRCheckBoxButton.h"
#include "ui/TRLabel.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringList>
#include <QTableWidget>
#include <functional>
#include <memory>

class Protocols;

// The settings screen. It edits the user's settings, which live in the defaults store under keys
// that other parts of the program read directly: four switches (redial, launch at login, connect at
// launch, disconnect on quit), the default purpose ("selected_mood_type") and the VPN protocol
// (automatic, or one protocol of the catalogue). It also clears the user's preferences after a
// confirmation and shows the program's version. Main thread only.
//
// Two families of protocol keys: while the automatic choice is restored the screen writes those
// beginning "default_protocol", otherwise those beginning "selected_protocol".
class SettingViewController : public BaseViewController {
    Q_OBJECT
public:
    // The protocol rows of the catalogue, in the store's order.
    using ProtocolSource = std::function<QList<std::shared_ptr<Protocols>>()>;

    // A protocol choice whose description is this text is stored under the name "Automatic".
    static const QString automaticDescription;
    // The protocol list's opening button carries this tag.
    static constexpr int protocolListTag = 15002;
    static constexpr int listRowHeight = 25;
    static constexpr int clearedSheetDelayMs = 500;

    // Default source: every row of the catalogue store.
    explicit SettingViewController(ProtocolSource protocols = {}, Clock& clock = Clock::system(),
                                   QObject* parent = nullptr);
    ~SettingViewController() override;

    // The view's parts; none before the view is loaded.
    SegmentedControl* settingTabControl() const { return m_settingTabControl; }
    QStackedWidget* tabView() const { return m_tabView; }
    TRButton* generalBtn() const { return m_generalBtn; }
    TRButton* connectionBtn() const { return m_connectionBtn; }
    TRButton* iksBtn() const { return m_iksBtn; }
    TRCheckBoxButton* redialButton() const { return m_redialButton; }
    TRCheckBoxButton* launchOnSystemStart() const { return m_launchOnSystemStart; }
    TRCheckBoxButton* autoConnect() const { return m_autoConnect; }
    TRCheckBoxButton* disconnectVPN() const { return m_disconnectVPN; }
    DropDownButton* selectModeBtn() const { return m_selectModeBtn; }
    PopUpList* purposeTableView() const { return m_purposeTableView; }
    TRButton* automaticBtn() const { return m_automaticBtn; }
    TRButton* ipsecBtn() const { return m_ipsecBtn; }
    TRButton* ikevBtn() const { return m_ikevBtn; }
    TRCheckBoxButton* automaticProtoButton() const { return m_automaticProtoButton; }
    QFrame* protocolListBox() const { return m_protocolListBox; }
    TRLabel* selectProtocolLabel() const { return m_selectProtocolLabel; }
    DropDownButton* protocolListButton() const { return m_protocolListButton; }
    PopUpList* protocolTableView() const { return m_protocolTableView; }
    TRLabel* descriptionLabel() const { return m_descriptionLabel; }
    TRLabel* versionLabel() const { return m_versionLabel; }
    QPushButton* clearPreferencesButton() const { return m_clearPreferencesButton; }

    bool isDefaultProtocolActivated() const { return m_isDefaultProtocolActivated; }
    const QStringList& purposesTitles() const { return m_purposesTitles; }
    const QList<std::shared_ptr<Protocols>>& protocols() const { return m_protocols; }

    // Tabs: segment 0 general (tab 0), 1 connection (tab 1), 2 version (tab 3); scheduled to run
    // after the current event.
    void selectSettingTab(int segment);
    // The tab buttons: generalBtn, connectionBtn and iksBtn choose tabs 0, 1 and 2.
    void selectTabButton(TRButton* sender);

    // The four switches from their keys (on only for a stored Boolean true).
    void loadGeneralSettings();
    // A switch was toggled: its key stores the new state; launch at login then switches the login
    // item, and a failed switch puts the stored value (and the check box) back as it was.
    void radioButtonAction(QCheckBox* sender);

    // Opens the purpose list, or the protocol list for a sender tagged protocolListTag.
    void showPopupAction(QPushButton* sender);
    // A row of the purpose list or of the protocol list was chosen.
    void purposeSelected(int row);
    void protocolSelected(int row);
    // A click outside the lists closes both.
    void hideLists();
    // The stored default purpose becomes selectModeBtn's title.
    void showMoodType();

    // The protocol choice.
    bool isAutomaticProtocol();
    void setAutomaticProtocolEnabled(bool on);
    void automaticBtnPressed();
    void ipsecBtnPressed();
    void ikevBtnPressed();
    void automaticProtocolButtonAction();
    void useDefaultProtocol();
    void showSelectedProtocol();
    // The user's stored choice, shown as it is: the check box on for "Automatic" (or no choice),
    // else the chosen protocol's name on the list's button. Stores nothing.
    void showStoredProtocolChoice();
    void restoreProtocolButtons();

    // The confirmation, then (0.5 s after a yes) the "cleared" sheet, whose closing clears.
    void clearPreferencesAction();
    void showPreferencesCleared();

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeGeneralTab();
    QWidget* makeConnectionTab();
    QWidget* makeVersionTab();
    PopUpList* makeList(QWidget* parent, const QString& name);
    void setUpLists();
    void reloadPurposeList();
    void reloadProtocolList();
    void openList(PopUpList* list, int rows);
    // The list's row that shows the choice (a drop-down's title); -1 when none does.
    static int chosenRow(const PopUpList* list, const OutsideText& choice);
    void applyProtocol(const std::shared_ptr<Protocols>& row, TRButton* button,
                       const QList<TRButton*>& otherButtons, const OutsideText& description);
    void chooseProtocolButton(const QString& slug, TRButton* button, const QList<TRButton*>& others);
    std::shared_ptr<Protocols> defaultProtocol() const;
    std::shared_ptr<Protocols> protocolWithSlug(const QString& slug) const;
    // The protocol's slug, id and number, under the keys of the catalogue's default or of the
    // user's choice.
    void storeProtocol(const std::shared_ptr<Protocols>& row, bool defaultFamily);
    QString keyOf(const QCheckBox* box) const;

    ProtocolSource m_protocolSource;
    Clock& m_clock;

    QPointer<SegmentedControl> m_settingTabControl;
    QPointer<QStackedWidget> m_tabView;
    QPointer<TRButton> m_generalBtn;
    QPointer<TRButton> m_connectionBtn;
    QPointer<TRButton> m_iksBtn;
    QPointer<TRCheckBoxButton> m_redialButton;
    QPointer<TRCheckBoxButton> m_launchOnSystemStart;
    QPointer<TRCheckBoxButton> m_autoConnect;
    QPointer<TRCheckBoxButton> m_disconnectVPN;
    QPointer<DropDownButton> m_selectModeBtn;
    QPointer<PopUpList> m_purposeTableView;
    QPointer<TRButton> m_automaticBtn;
    QPointer<TRButton> m_ipsecBtn;
    QPointer<TRButton> m_ikevBtn;
    QPointer<TRCheckBoxButton> m_automaticProtoButton;
    QPointer<QFrame> m_protocolListBox;
    QPointer<TRLabel> m_selectProtocolLabel;
    QPointer<DropDownButton> m_protocolListButton;
    QPointer<PopUpList> m_protocolTableView;
    QPointer<TRLabel> m_descriptionLabel;
    QPointer<TRLabel> m_versionLabel;
    QPointer<QPushButton> m_clearPreferencesButton;

    bool m_isDefaultProtocolActivated = false;
    QStringList m_purposesTitles;
    QList<std::shared_ptr<Protocols>> m_protocols;
};
