#pragma once

#include "vpn/ConnectionPrompts.h"

// The connection manager's prompts over the application: the main window controller's sheets (as
// the application delegate holds it), the desktop notifications and the browser. Install it once at
// start: AppManager::shared().setPrompts(&WindowConnectionPrompts::shared()).
class WindowConnectionPrompts final : public ConnectionPrompts {
public:
    static WindowConnectionPrompts& shared();

    bool hasMainWindowController() const override;
    void showRatingAlert(const QString& title, const QString& message, const QVariantMap& options,
                         SheetCompletion completion) override;
    using ConnectionPrompts::showCustomAlert;
    void showCustomAlert(const QString& title, const OutsideText& message, const QVariantMap& options,
                         SheetCompletion completion) override;
    void showReconnectAlert(SheetCompletion completion) override;
    void endRatingAndCustomAlertSheets() override;
    bool beginStartPageSheet() override;
    void openInBrowser(const QString& address) override;
    void deliverUserNotification(const QString& title, const QString& text, int delayMilliseconds) override;
    QList<FeedbackPolicy> totalPolicies() const override;
};
