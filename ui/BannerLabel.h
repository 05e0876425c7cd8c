#pragma once

#include "TRLabel.h"

// A banner of one line that reports an error or a state (a form's "could not be sent"). Assistive
// technology reads it as an alert (AlertAccessible), and each message it shows is announced: the
// first as the banner comes, another or the same again while it is up as it shows anew.
class BannerLabel : public TRLabel {
    Q_OBJECT
    Q_CLASSINFO("accessibleRole", "alert")
public:
    explicit BannerLabel(QWidget* parent = nullptr);

    // Shows the message (ours) and announces it, also when the banner was up already.
    void showMessage(const QString& ownText);
};
