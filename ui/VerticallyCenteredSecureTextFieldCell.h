/*
 * Makes the field a password entry: only the display is masked, and text() still returns what was
 * typed.
 */
#pragma once

#include "VerticallyCenteredTextFieldCell.h"

// The password form of VerticallyCenteredTextFieldCell.
class VerticallyCenteredSecureTextFieldCell : public VerticallyCenteredTextFieldCell {
    Q_OBJECT
public:
    explicit VerticallyCenteredSecureTextFieldCell(QWidget* parent = nullptr)
        : VerticallyCenteredTextFieldCell(parent) {
        setEchoMode(QLineEdit::Password);
    }
};
