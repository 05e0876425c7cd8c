#pragma once

#include <QLineEdit>

// A plain text field of the toolkit: where the keyboard brought the focus, the toolkit's ring
// (FocusRing) goes round it, as on every other control.
class CustomTextField : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void paintEvent(QPaintEvent* event) override;
};
