#pragma once

#include "AlertSheet.h"
#include "TRButton.h"
#include "TRTextField.h"

class QFrame;

// The alert sheet of the main window: a title, a message and one or two buttons. The options
// choose the buttons:
//   "primary_button"   true: btnOK shown, "OK"; false: btnOK hidden, "OK"; absent: unchanged
//   "secondary_button" true: btnCancel shown, btnOK "YES"; false: btnCancel hidden, btnOK "OK";
//                      absent: unchanged
// "secondary_button" is applied second, so its title for btnOK wins. Only Boolean values count;
// any other key is ignored. btnOK ends the sheet with 1, btnCancel with 0. One controller is reused
// for every alert, so a key left out leaves its button as the previous alert left it.
class CustomAlertController : public AlertSheet {
    Q_OBJECT
    // Announced as an alert (AlertAccessible) as it comes: its title, then its message.
    Q_CLASSINFO("accessibleRole", "alert")
public:
    static constexpr int returnCodeOK = 1;
    static constexpr int returnCodeClose = 0;

    explicit CustomAlertController(QWidget* parent = nullptr);

    void setupAlertView() override;

    // The sheet's widgets; the title and the message are plain text that grows with its lines.
    TRTextField* lblTitle = nullptr;
    TRTextField* lblMessage = nullptr;
    QFrame* viewContainer = nullptr; // the box holding the texts and buttons
    QWidget* view = nullptr;         // the window's content
    TRButton* btnCancel = nullptr;
    TRButton* btnOK = nullptr;

    void buttonActionOK();
    void buttonActionClose();

    // Escape and the window's close button act as the cancel button while it is shown, and do
    // nothing otherwise (an information alert ends only with OK).
    void reject() override;

protected:
    // OK, or the cancel button when the options hide it.
    QWidget* mainControl() const override;

private:
    void buildLayout();
    void windowDidLoad();
    void applyOptions();
};
