#pragma once

#include "PlatformViewController.h"
#include "app/MainWindowInterface.h"
#include "ui/CustomAlertController.h"

#include <QAction>
#include <QDialog>
#include <QList>
#include <QMainWindow>
#include <QPointer>

// The controller of the program's one main window. It registers itself and the window's main content
// with the application delegate, installs the main content after the splash, owns the reusable sheet
// controllers (made from their nibs: "CustomAlertController", "UpdateAlertController",
// "RatingAlertController", "StartPagePopupController"; a nib that is not there leaves its sheet out)
// and is the one way the program shows a sheet. Sheets come down from the window one at a time;
// one requested while another is up waits its turn, and takes its title, message and options only
// when it comes up. While a sheet or another modal window holds the window back, the menus of its
// menu bar and every item of them are disabled. Main thread only.
class TarvoWindowController : public MainWindowInterface {
    Q_OBJECT
public:
    explicit TarvoWindowController(QObject* parent = nullptr);
    ~TarvoWindowController() override;

    // None once the window has gone.
    QMainWindow* window() const { return m_window; }

    // The controller whose view fills the window. Setting it replaces (and deletes) the previous one.
    PlatformViewController* contentViewController() const { return m_content; }
    void setContentViewController(PlatformViewController* controller);

    // The window is ready: the controller becomes the delegate's main window controller, and the
    // delegate's main content becomes the window's content when that is a ViewController (else none).
    void windowDidLoad();

    // The window's sheets, each made from its nib on first use: made with the window, they held up
    // the splash (and so the main content) by a good part of the launch.
    CustomAlertController* customAlertWindow();
    AlertSheet* updateAlertWindow();
    AlertSheet* ratingAlertWindow();
    QDialog* startPageWindow();

    bool hasWindow() const override { return m_window != nullptr; }
    void showWindow() override;
    bool isWindowShown() const override;
    std::optional<QVariantMap> updateAlertOptions() const override;
    // The application menu's Quit (Ctrl+Q).
    QAction* quitAction() const { return m_quitAction; }
    using MainWindowInterface::showCustomAlert;
    void showCustomAlert(const QString& title, const OutsideText& message, const QVariantMap& options,
                         SheetCompletion completion) override;
    void showUpdateAlert(const QString& title, const OutsideText& markup, const QVariantMap& options,
                         SheetCompletion completion) override;
    void showRatingAlert(const QString& title, const QString& message, const QVariantMap& options,
                         SheetCompletion completion) override;
    void showReconnectAlert(SheetCompletion completion) override;
    // Asks the main storyboard for "ViewController"; when that is a ViewController it becomes the
    // window's content and the delegate's main content. Otherwise nothing changes.
    void showMainContent() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showAlertSheet(AlertSheet* sheet, const QString& title, const OutsideText& message,
                        const QVariantMap& options, SheetCompletion completion);
    // The sheet, made from the nib when it is not made yet.
    template <class T> T* madeSheet(QPointer<T>& made, const QString& nibName);
    // Enables or disables the menu bar's menus and their items together.
    void setMenusWithinReach(bool withinReach);

    QPointer<QMainWindow> m_window;
    QPointer<PlatformViewController> m_content;
    QPointer<CustomAlertController> m_customAlertWindow;
    QPointer<AlertSheet> m_updateAlertWindow;
    QPointer<AlertSheet> m_ratingAlertWindow;
    QPointer<QDialog> m_startPageWindow;
    QPointer<QAction> m_quitAction;
    // The menus' actions a sheet put out of reach, enabled again when it goes.
    QList<QPointer<QAction>> m_actionsOutOfReach;
};
