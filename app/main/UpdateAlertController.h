#pragma once

#include "ui/AlertSheet.h"
#include "ui/TRButton.h"
#include "ui/TRTextField.h"

#include <functional>

class OfflineHtmlView;
class QFrame;

// The update notice: a title, the back end's HTML message (no script, nothing loaded), an upgrade
// button that opens the download page ("force_update_file_url", http or https only) and leaves the
// sheet up, and a button that closes the notice ("No Thanks") or, for a mandatory update
// ("quit_enable" true), closes it and quits the program without the quit confirmation ("Quit").
// The main window controller reuses one sheet for every notice.
class UpdateAlertController : public AlertSheet {
    Q_OBJECT
    // Read as an alert (AlertAccessible) as it comes: its title, and its message as shown (the
    // markup's text) for its description.
    Q_CLASSINFO("accessibleRole", "alert")
public:
    explicit UpdateAlertController(QWidget* parent = nullptr);

    void setupAlertView() override;

    // The sheet's widgets; the title is plain text that grows with its lines.
    TRTextField* lblTitle = nullptr;
    OfflineHtmlView* webViewDescription = nullptr;
    QFrame* viewContainer = nullptr;
    QWidget* view = nullptr;
    TRButton* btnNoThanks = nullptr;
    TRButton* btnUpgrade = nullptr;

    void buttonActionClose();
    void buttonActionOK();

    // Ends the program without asking (default: leaves every event loop at once, as the end of the
    // session does, so the will-terminate steps still run; a sheet that comes up next cannot hold it
    // up).
    void setTerminateHandler(std::function<void()> terminate) { m_terminate = std::move(terminate); }

    // Escape and the window's close button act as the left button while it is shown.
    void reject() override;

protected:
    // "Upgrade", or the left button when the options hide it.
    QWidget* mainControl() const override;

private:
    void buildLayout();
    void fitMessageHeight();

    std::function<void()> m_terminate;
};
