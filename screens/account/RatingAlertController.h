#pragma once

#include "ui/AlertSheet.h"

class QFrame;
class StarRatingView;
class TRButton;
class TRTextField;

// The rating sheet: a title, a message, five stars and two buttons. A rating of 3 stars or fewer
// shows the help screen and ends the sheet with -1001; a higher one ends it with 1; either is
// sent as "VPNApp_Rating" and the stars go back to none. "No Thanks" ends it with 0 (not asked
// again), "Maybe Later" with -1002 (asked again). "primary_button" shows or hides "Maybe Later",
// "secondary_button" "No Thanks"; a key left out leaves its button as it was. The main window
// controller reuses one sheet for every prompt.
class RatingAlertController : public AlertSheet {
    Q_OBJECT
public:
    static constexpr int returnCodeHigh = 1;
    static constexpr int returnCodeClose = 0;
    static constexpr int returnCodeLow = -1001;
    static constexpr int returnCodeLater = -1002;

    explicit RatingAlertController(QWidget* parent = nullptr);

    void setupAlertView() override;

    // The return code of a rating.
    static int returnCode(double rating);

    TRTextField* lblTitle = nullptr;
    TRTextField* lblMessage = nullptr;
    StarRatingView* starRatingImage = nullptr;
    QFrame* viewContainer = nullptr;
    QWidget* view = nullptr;
    TRButton* btnNoThanks = nullptr;
    TRButton* btnMayBeLater = nullptr;

    void starsSelectionChanged(double rating);
    void buttonActionClose();
    void buttonActionOK();

    // Escape and the window's close button act as "Maybe Later": the prompt may come again.
    void reject() override;

private:
    void buildLayout();
    void setupStarRating();
};
