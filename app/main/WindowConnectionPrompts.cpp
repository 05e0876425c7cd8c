/*
 * Answers the connection manager's requests by passing them to whatever object can serve them at
 * that moment. Alerts and sheets go to the main window controller, found through the application
 * delegate at each call, so a request made before it exists or after it has gone is dropped or
 * answered with false. Browser and notification requests need no controller. Nothing is stored
 * here between calls.
 */
#include "WindowConnectionPrompts.h"

#include "MainContentLog.h"
#include "UserNotificationCenter.h"
#include "app/AppDelegate.h"
#include "app/shell/TarvoWindowController.h"
#include "ui/SheetPresenter.h"
#include "ui/WebLink.h"

namespace {

// Null both without a delegate and with a delegate that holds no controller, so callers test the
// one result.
MainWindowInterface* windowController() {
    AppDelegate* delegate = AppDelegate::shared();
    return delegate ? delegate->tarvoWindowController() : nullptr;
}

// Ends the dialog with code 0 when it is up as a sheet of a window.
void endIfShownAsSheet(QDialog* sheet) {
    if (sheet && SheetPresenter::sheetParent(sheet)) {
        sheet->done(0);
    }
}

} // namespace

WindowConnectionPrompts& WindowConnectionPrompts::shared() {
    // Built at the first call and kept until the program exits, so a pointer handed out at start
    // stays valid.
    static WindowConnectionPrompts prompts;
    return prompts;
}

bool WindowConnectionPrompts::hasMainWindowController() const {
    return windowController() != nullptr;
}

void WindowConnectionPrompts::showRatingAlert(const QString& title, const QString& message,
                                              const QVariantMap& options, SheetCompletion completion) {
    // Without a controller the call just ends: the completion is dropped and never runs from here,
    // so a caller must not wait for it.
    if (MainWindowInterface* controller = windowController()) {
        controller->showRatingAlert(title, message, options, std::move(completion));
    }
}

void WindowConnectionPrompts::showCustomAlert(const QString& title, const OutsideText& message,
                                              const QVariantMap& options, SheetCompletion completion) {
    if (MainWindowInterface* controller = windowController()) {
        controller->showCustomAlert(title, message, options, std::move(completion));
    }
}

void WindowConnectionPrompts::showReconnectAlert(SheetCompletion completion) {
    if (MainWindowInterface* controller = windowController()) {
        controller->showReconnectAlert(std::move(completion));
    }
}

void WindowConnectionPrompts::endRatingAndCustomAlertSheets() {
    // The cast gives null for a missing controller and for one of another class; either way there
    // is nothing to end.
    if (auto* controller = qobject_cast<TarvoWindowController*>(windowController())) {
        endIfShownAsSheet(controller->ratingAlertWindow());
        endIfShownAsSheet(controller->customAlertWindow());
    }
}

bool WindowConnectionPrompts::beginStartPageSheet() {
    auto* controller = qobject_cast<TarvoWindowController*>(windowController());
    // All three are needed: the controller, the window that carries the sheet and the page shown
    // in it. False tells the caller that no sheet was begun.
    if (!controller || !controller->window() || !controller->startPageWindow()) {
        return false;
    }
    // The completion is empty, so nothing is reported back from here when the sheet ends.
    SheetPresenter::forWindow(controller->window())->beginSheet(controller->startPageWindow(), {});
    return true;
}

void WindowConnectionPrompts::openInBrowser(const QString& address) {
    if (!WebLink::open(address)) {
        qCDebug(lcMainContent) << "not opened: no web address";
    }
}

void WindowConnectionPrompts::deliverUserNotification(const QString& title, const QString& text,
                                                      int delayMilliseconds) {
    UserNotificationCenter::defaultCenter().postLocalNotification(title, text, delayMilliseconds);
}

QList<FeedbackPolicy> WindowConnectionPrompts::totalPolicies() const {
    const AppDelegate* delegate = AppDelegate::shared();
    return delegate ? delegate->totalPolicies : QList<FeedbackPolicy>();
}
