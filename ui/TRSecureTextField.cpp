/*
 * A password-echo field that reports gaining the focus to its delegate, which picks the container
 * to highlight.
 */
#include "TRSecureTextField.h"

#include "TRSecureTextFieldDelegate.h"

TRSecureTextField::TRSecureTextField(QWidget* parent)
    : CustomTextField(parent) {
    setEchoMode(QLineEdit::Password);
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

void TRSecureTextField::setPlaceholderString(const QString& text) {
    setPlaceholderText(text);
    // A name set by someone else is kept; one that came from an earlier placeholder follows the
    // new one.
    if (accessibleName().isEmpty() || accessibleName() == m_placeholderName) {
        setAccessibleName(text);
        m_placeholderName = text;
    }
}

void TRSecureTextField::focusInEvent(QFocusEvent* event) {
    CustomTextField::focusInEvent(event);
    auto* screen = dynamic_cast<TRSecureTextFieldDelegate*>(m_delegate.data());
    // The base handler may have passed the focus on, and the delegate may be gone or of another
    // type.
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
