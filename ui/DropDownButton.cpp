/*
 * The caption becomes the accessible name once; each new choice replaces the stored value, title
 * and description together.
 */
#include "DropDownButton.h"

#include "AccessibleName.h"
#include "ButtonText.h"

DropDownButton::DropDownButton(const QString& caption, QWidget* parent)
    : TRButton(QString(), parent) {
    setAccessibleName(caption);
}

void DropDownButton::setChoice(const OutsideText& choice) {
    m_choice = choice;
    setText(ButtonText::asWritten(choice));
    AccessibleName::setDescription(this, choice);
}
