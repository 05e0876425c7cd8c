#include "TRSecureTextField.h"

#include "FocusRing.h"
#include "TRSecureTextFieldDelegate.h"

#include <QPainter>

TRSecureTextField::TRSecureTextField(QWidget* parent)
    : QLineEdit(parent) {
    setEchoMode(QLineEdit::Password);
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

void TRSecureTextField::setPlaceholderString(const QString& text) {
    setPlaceholderText(text);
    if (accessibleName().isEmpty() || accessibleName() == m_placeholderName) {
        setAccessibleName(text);
        m_placeholderName = text;
    }
}

void TRSecureTextField::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (FocusRing::isShown(this)) {
        QPainter painter(this);
        FocusRing::paint(painter, QRectF(rect()), 4);
    }
}

void TRSecureTextField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    auto* screen = dynamic_cast<TRSecureTextFieldDelegate*>(m_delegate.data());
    if (!hasFocus() || !screen) {
        return;
    }
    const QObject* username = screen->usernameTextField();
    if (username && username == this) {
        screen->highlightUsernameContainer();
    } else {
        screen->highlightPasswordContainer();
    }
}
