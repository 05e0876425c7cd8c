#pragma once

#include <QDialog>

class TRLabel;
class TRButton;

// The start-page sheet, offered by the connection manager after a connection: start (open the
// start page in the browser), dismiss, and "Don't Show Me Again". Each button records the answer in
// the connection manager's start-page flags, saves them and ends the sheet with -1000. The main
// window controller keeps one sheet and begins it again for each offer.
class StartPagePopupController : public QDialog {
    Q_OBJECT
public:
    // The return code of every button.
    static constexpr int returnCode = -1000;

    explicit StartPagePopupController(QWidget* parent = nullptr);

    TRButton* dismissBtnOutlet = nullptr;
    TRButton* startBtnOutlet = nullptr;
    TRButton* donttShowBtnOutlet = nullptr;
    TRLabel* privacyLabel = nullptr;

    // The user opened the start page: the global configuration's address (http or https only).
    void startBtnPressed();
    void dismissBtnPressed();
    // Offering stops, also after a restart.
    void dontShowBtnPressed();

    // Escape and the window's close button dismiss.
    void reject() override;

private:
    void buildLayout();
    void windowDidLoad();
    // Ends the sheet when it is up as a sheet; otherwise nothing.
    void endSheet();
};
