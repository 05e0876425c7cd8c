#pragma once

#include "outside/text/OutsideText.h"
#include "vpn/FeedbackPolicy.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

// What the connection manager asks of the window and the desktop: the main window's sheets, the
// browser, the user notifications and the rating-prompt policies of the application delegate. The
// application installs one (AppManager::setPrompts); the connection library itself links no
// widgets. Without one, the manager behaves as without a main window controller. Main thread only.
class ConnectionPrompts {
public:
    // Receives a sheet's return code.
    using SheetCompletion = std::function<void(int returnCode)>;

    virtual ~ConnectionPrompts() = default;

    // True while the main window controller exists.
    virtual bool hasMainWindowController() const = 0;
    // The rating sheet and the alert sheet; options "primary_button" and "secondary_button". The alert's
    // message may hold outside text; one of our own is given as a QString.
    virtual void showRatingAlert(const QString& title, const QString& message, const QVariantMap& options,
                                 SheetCompletion completion) = 0;
    virtual void showCustomAlert(const QString& title, const OutsideText& message, const QVariantMap& options,
                                 SheetCompletion completion) = 0;
    void showCustomAlert(const QString& title, const QString& ownMessage, const QVariantMap& options,
                         SheetCompletion completion) {
        showCustomAlert(title, OutsideText::composed(ownMessage, {}), options, std::move(completion));
    }
    // The reconnect sheet, a new one each time: 1 reconnect (pressed or counted down), 0 cancel.
    virtual void showReconnectAlert(SheetCompletion completion) = 0;
    // Ends the rating sheet and the alert sheet with return code 0, each only while it is up.
    virtual void endRatingAndCustomAlertSheets() = 0;
    // Begins the start-page sheet on the main window; false when there is no window to show it on.
    virtual bool beginStartPageSheet() = 0;

    // Opens the address in the user's browser, only when it is an http or https address.
    virtual void openInBrowser(const QString& address) = 0;
    // A desktop notification with this title and text, delivered after the delay.
    virtual void deliverUserNotification(const QString& title, const QString& text,
                                         int delayMilliseconds) = 0;

    // The application delegate's rating-prompt policies.
    virtual QList<FeedbackPolicy> totalPolicies() const = 0;
};
