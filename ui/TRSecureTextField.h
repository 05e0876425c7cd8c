#pragma once

#include <QLineEdit>
#include <QPointer>

// The password field of the sign-in screen: it tells the screen (a TRSecureTextFieldDelegate) which
// of its fields has the focus when it takes it; nothing else is reported. The style draws no mark of
// the focus; where the keyboard brought it, the toolkit's ring (FocusRing) goes round the field.
class TRSecureTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit TRSecureTextField(QWidget* parent = nullptr);

    // Reports reach it only when it adopts TRSecureTextFieldDelegate.
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    QObject* delegate() const { return m_delegate; }
    // The hint of the empty field; also its accessible name unless one was given.
    void setPlaceholderString(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QPointer<QObject> m_delegate;
    QString m_placeholderName;
};
