#pragma once

#include <QLineEdit>

// A plain text field; it exists so that interface code can name it.
class CustomTextField : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
};
