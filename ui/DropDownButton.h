#pragma once

#include "TRButton.h"
#include "outside/text/OutsideText.h"

// The control that opens a drop-down list (PopUpList) and shows the list's present choice as its
// title. Assistive technology names it by what it chooses (its caption, "Protocol") and tells the
// choice shown as its description, as a sighted user reads the title.
class DropDownButton : public TRButton {
    Q_OBJECT
public:
    DropDownButton(const QString& caption, QWidget* parent = nullptr);

    // The choice shown: the title (every "&" as written) and the description assistive
    // technology reads.
    void setChoice(const OutsideText& choice);
    const OutsideText& choice() const { return m_choice; }

private:
    OutsideText m_choice;
};
