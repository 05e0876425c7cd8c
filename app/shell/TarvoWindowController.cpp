#include "TarvoWindowController.h"

#include "PlatformViewController.h"
#include "app/AppDelegate.h"
#include "app/Storyboard.h"
#include "ui/CustomAlertController.h"
#include "ui/SheetPresenter.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// The window's size when it first comes up.
constexpr int kWindowWidth = 900;
constexpr int kWindowHeight = 600;

} // namespace

TarvoWindowController::TarvoWindowController(QObject* parent)
    : MainWindowInterface(parent) {
    m_window = new QMainWindow();
    m_window->setObjectName(QStringLiteral("TarvoMainWindow"));
    m_window->setWindowTitle(QStringLiteral("Tarvo"));
    m_window->resize(kWindowWidth, kWindowHeight);
    // Closing the window and Quit ask the application first (see eventFilter).
    m_window->installEventFilter(this);
    QMenu* applicationMenu = m_window->menuBar()->addMenu(QStringLiteral("Tarvo"));
    m_quitAction = applicationMenu->addAction(QStringLiteral("Quit Tarvo"));
    m_quitAction->setShortcut(QKeySequence::Quit);
    m_quitAction->setShortcutContext(Qt::ApplicationShortcut);
    connect(m_quitAction, &QAction::triggered, this, &MainWindowInterface::quitRequested);
}

TarvoWindowController::~TarvoWindowController() {
    if (m_window) {
        // The sheets end as closed before their window goes (each completion runs once).
        SheetPresenter::forWindow(m_window)->endAllSheets(QDialog::Rejected);
        // The window's teardown sends events (its children leaving) while it is no longer a
        // QMainWindow; the filter has nothing to do with them.
        m_window->removeEventFilter(this);
    }
    delete m_content.data();
    delete m_window.data(); // with the sheets, its children
}

template <class T> T* TarvoWindowController::madeSheet(QPointer<T>& made, const QString& nibName) {
    if (!made && m_window) {
        made = Storyboard::nibs().instantiate<T>(nibName);
        if (made) {
            // The window keeps the sheet for the controller's life; the sheet stays a window of its own.
            made->setParent(m_window, made->windowFlags() | Qt::Dialog);
        }
    }
    return made;
}

CustomAlertController* TarvoWindowController::customAlertWindow() {
    return madeSheet(m_customAlertWindow, QStringLiteral("CustomAlertController"));
}

AlertSheet* TarvoWindowController::updateAlertWindow() {
    return madeSheet(m_updateAlertWindow, QStringLiteral("UpdateAlertController"));
}

AlertSheet* TarvoWindowController::ratingAlertWindow() {
    return madeSheet(m_ratingAlertWindow, QStringLiteral("RatingAlertController"));
}

QDialog* TarvoWindowController::startPageWindow() {
    return madeSheet(m_startPageWindow, QStringLiteral("StartPagePopupController"));
}

void TarvoWindowController::setContentViewController(PlatformViewController* controller) {
    if (!m_window || controller == m_content) {
        return;
    }
    PlatformViewController* previous = m_content;
    if (previous && m_window->centralWidget() == previous->view()) {
        // Taken out (and so hidden) before the new content goes in; it goes with its controller.
        m_window->takeCentralWidget();
    }
    m_content = controller;
    if (controller) {
        controller->setParent(this);
        m_window->setCentralWidget(controller->view());
    }
    if (previous) {
        previous->deleteLater();
    }
}

void TarvoWindowController::windowDidLoad() {
    AppDelegate* delegate = AppDelegate::shared();
    if (!delegate) {
        return;
    }
    delegate->setTarvoWindowController(this);
    QObject* content = m_content;
    delegate->setTarvoMainViewController(content && content->inherits("ViewController") ? content : nullptr);
}

void TarvoWindowController::showWindow() {
    if (!m_window) {
        return;
    }
    if (m_window->isMinimized()) {
        m_window->showNormal();
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void TarvoWindowController::showCustomAlert(const QString& title, const OutsideText& message,
                                            const QVariantMap& options, SheetCompletion completion) {
    showAlertSheet(customAlertWindow(), title, message, options, std::move(completion));
}

void TarvoWindowController::showUpdateAlert(const QString& title, const OutsideText& markup,
                                            const QVariantMap& options, SheetCompletion completion) {
    showAlertSheet(updateAlertWindow(), title, markup, options, std::move(completion));
}

void TarvoWindowController::showRatingAlert(const QString& title, const QString& message,
                                            const QVariantMap& options, SheetCompletion completion) {
    showAlertSheet(ratingAlertWindow(), title, OutsideText::composed(message, {}), options,
                   std::move(completion));
}

void TarvoWindowController::showAlertSheet(AlertSheet* sheet, const QString& title,
                                           const OutsideText& message, const QVariantMap& options,
                                           SheetCompletion completion) {
    if (!sheet || !m_window) {
        return;
    }
    // The sheet is reused: it takes this alert's content when its turn comes, so that an alert
    // waiting behind another never changes the one on screen.
    const QPointer<AlertSheet> target(sheet);
    SheetPresenter::forWindow(m_window)->beginSheet(sheet, std::move(completion),
                                                    [target, title, message, options] {
                                                        if (target) {
                                                            target->title = title;
                                                            target->message = message;
                                                            target->options = options;
                                                            target->setupAlertView();
                                                        }
                                                    });
}

void TarvoWindowController::showReconnectAlert(SheetCompletion completion) {
    QDialog* sheet = Storyboard::nibs().instantiate<QDialog>(QStringLiteral("ReconnectAlertController"));
    if (!sheet) {
        return;
    }
    if (!m_window) {
        delete sheet;
        return;
    }
    sheet->setParent(m_window, sheet->windowFlags() | Qt::Dialog);
    const QPointer<QDialog> made(sheet);
    SheetPresenter::forWindow(m_window)->beginSheet(sheet,
                                                    [made, completion = std::move(completion)](int code) {
                                                        if (made) {
                                                            made->deleteLater(); // a new prompt every time
                                                        }
                                                        if (completion) {
                                                            completion(code);
                                                        }
                                                    });
}

void TarvoWindowController::showMainContent() {
    QObject* made = Storyboard::main().instantiateController(QStringLiteral("ViewController"));
    auto* content = qobject_cast<PlatformViewController*>(made);
    if (!content || !content->inherits("ViewController")) {
        delete made;
        return;
    }
    setContentViewController(content);
    if (AppDelegate* delegate = AppDelegate::shared()) {
        delegate->setTarvoMainViewController(content);
    }
}

bool TarvoWindowController::isWindowShown() const {
    return m_window && m_window->isVisible();
}

std::optional<QVariantMap> TarvoWindowController::updateAlertOptions() const {
    return m_updateAlertWindow ? m_updateAlertWindow->options : std::nullopt;
}

void TarvoWindowController::setMenusWithinReach(bool withinReach) {
    if (withinReach) {
        for (const QPointer<QAction>& action : std::as_const(m_actionsOutOfReach)) {
            if (action) {
                action->setEnabled(true);
            }
        }
        m_actionsOutOfReach.clear();
        return;
    }
    if (!m_actionsOutOfReach.isEmpty()) {
        return; // out of reach already
    }
    // The menus' titles and every item of them, down to those of submenus; an action disabled for
    // reasons of its own stays so afterwards.
    QList<QAction*> actions = m_window->menuBar()->actions();
    for (qsizetype next = 0; next < actions.size(); ++next) {
        QAction* action = actions.at(next);
        if (QMenu* menu = action->menu()) {
            actions.append(menu->actions());
        }
        if (action->isEnabled()) {
            action->setEnabled(false);
            m_actionsOutOfReach.append(action);
        }
    }
}

bool TarvoWindowController::eventFilter(QObject* watched, QEvent* event) {
    // The close button asks to quit; the window stays as it is until the answer. At the end of the
    // desktop session, and once the program is ending, the window closes without asking.
    const AppDelegate* delegate = AppDelegate::shared();
    const bool ending = qApp->isSavingSession() || (delegate && delegate->isTerminating());
    // The event's type first: a window being torn down still sends events, and comparing it with
    // the window pointer then would look at a half-destroyed object.
    if (event->type() == QEvent::Close && watched == m_window && !ending) {
        event->ignore();
        emit quitRequested();
        return true;
    }
    if ((event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked) &&
        watched == m_window) {
        // A sheet (or another modal window) holds the window back: its menus are out of reach, as
        // every other control of the window is, also for assistive technology, which opens a menu
        // through its title in the menu bar and presses an item of it without opening it.
        setMenusWithinReach(event->type() == QEvent::WindowUnblocked);
    }
    return MainWindowInterface::eventFilter(watched, event);
}
