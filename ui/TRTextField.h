#pragma once

#include "TextOnlyPlainTextEdit.h"
#include "outside/text/OutsideText.h"

#include <QFont>
#include <QMargins>
#include <QPointer>
#include <QSizeF>
#include <optional>

// A wrapping text field that grows with its text: its height is that of the text wrapped at 230
// points (whatever the field's own width) plus a bottom space, never below a minimum and, once a
// limit is set, not past it; the text is measured once for each change, and holds no more than the
// field's length limit (TextOnlyPlainTextEdit), so a key costs what that much text costs to lay out. Used as
// an input field (Return does not insert a line break; it sends returnPressed and goes on to the window, as
// in a one-line field, so that a dialog's default button answers it) and, read-only and frameless, as a
// multi-line label that grows. Reports focus gained and editing ended to a TRTextFieldDelegate. The style
// draws no mark of the focus; where the keyboard brought it, the toolkit's ring (FocusRing) goes round the
// field.
class TRTextField : public TextOnlyPlainTextEdit {
    Q_OBJECT
public:
    explicit TRTextField(QWidget* parent = nullptr);

    QString stringValue() const { return toPlainText(); }
    // Sets the text; layout then asks for the new size. Outside text (a reply's message) comes as
    // the gate made it, bounded; a text of our own or the user's as a QString.
    void setStringValue(const OutsideText& text);
    void setStringValue(const QString& ownText);
    // The grey hint of the empty field; it is also the field's accessible name unless one was given.
    void setPlaceholderString(const QString& text);
    // Makes the field a multi-line label: read-only, frameless, transparent, not focusable, its
    // lines aligned as given; its text is then also its accessible name.
    void showAsLabel(Qt::Alignment alignment);

    // The field's delegate; it receives the focus reports only when it adopts TRTextFieldDelegate.
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    QObject* delegate() const { return m_delegate; }

    std::optional<qreal> minHeight = 30;
    qreal bottomSpace = 5;
    std::optional<qreal> heightLimit;
    std::optional<QSizeF> lastSize;
    // While false and lastSize is present, the last size is answered without measuring.
    bool isEditing = true;

    // The growth rule (it stores what it answers in lastSize).
    QSizeF intrinsicContentSize();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The width the text is measured at.
    static constexpr qreal kMeasureWidth = 230;

signals:
    void returnPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    qreal measuredTextHeight() const;

    // The last measure and what it was made with.
    struct Measure {
        QFont font;
        QMargins margins;
        qreal documentMargin = 0;
        qreal height = 0;
    };
    mutable std::optional<Measure> m_measured;
    QPointer<QObject> m_delegate;
    QString m_placeholderName;
    bool m_isLabel = false;
};
