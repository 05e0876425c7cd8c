#pragma once

#include "CustomTextField.h"

#include <QPointer>

// The password field of the sign-in screen: it tells the screen (a TRSecureTextFieldDelegate) which
// of its fields has the focus when it takes it; nothing else is reported. Where the keyboard brought
// the focus, the toolkit's ring goes round the field (CustomTextField).
class TRSecureTextField : public CustomTextField {
    Q_OBJECT
public:
    explicit TRSecureTextField(QWidget* parent = nullptr);

    // Reports reach it only when it adopts TRSecureTextFieldDelegate.
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    QObject* delegate() const { return m_delegate; }
    // The hint of the empty field; also its accessible name unless one was given.
    void setPlaceholderString(const QString& text);

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    QPointer<QObject> m_delegate;
    QString m_placeholderName;
};
