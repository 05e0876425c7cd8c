#include "TRTextField.h"

#include "FocusRing.h"
#include "TRTextFieldDelegate.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QTextDocument>
#include <QTextOption>

TRTextField::TRTextField(QWidget* parent)
    : TextOnlyPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        m_measured.reset();
        updateGeometry();
    });
}

void TRTextField::setStringValue(const OutsideText& text) {
    setStringValue(text.rawString());
}

void TRTextField::setStringValue(const QString& ownText) {
    setPlainText(ownText);
    if (m_isLabel) {
        setAccessibleName(ownText);
    }
    updateGeometry();
}

void TRTextField::showAsLabel(Qt::Alignment alignment) {
    m_isLabel = true;
    setReadOnly(true);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    QPalette transparent = palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    setPalette(transparent);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::ArrowCursor);
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment);
    document()->setDefaultTextOption(option);
    setAccessibleName(toPlainText());
}

void TRTextField::setPlaceholderString(const QString& text) {
    setPlaceholderText(text);
    if (accessibleName().isEmpty() || accessibleName() == m_placeholderName) {
        setAccessibleName(text);
        m_placeholderName = text;
    }
}

qreal TRTextField::measuredTextHeight() const {
    // Measured once for each change of the text (a layout asks several times for one change), of the
    // font or of the margins; what is measured is bounded by the field's length limit.
    const QMargins margins = contentsMargins();
    const qreal documentMargin = document()->documentMargin();
    if (m_measured && m_measured->font == font() && m_measured->margins == margins &&
        m_measured->documentMargin == documentMargin) {
        return m_measured->height;
    }
    // The text as this field lays it out, wrapped at the measuring width.
    QTextDocument measure;
    measure.setDefaultFont(font());
    measure.setDocumentMargin(document()->documentMargin());
    measure.setPlainText(toPlainText());
    measure.setTextWidth(kMeasureWidth);
    m_measured =
        Measure{font(), margins, documentMargin, measure.size().height() + margins.top() + margins.bottom()};
    return m_measured->height;
}

QSizeF TRTextField::intrinsicContentSize() {
    if (!isEditing && lastSize) {
        return *lastSize;
    }
    QSizeF size(QPlainTextEdit::sizeHint().width(), measuredTextHeight() + bottomSpace);
    if (heightLimit && lastSize && size.height() > *heightLimit) {
        size = *lastSize;
    }
    if (minHeight && size.height() < *minHeight) {
        size.setHeight(*minHeight);
    }
    lastSize = size;
    return size;
}

QSize TRTextField::sizeHint() const {
    return const_cast<TRTextField*>(this)->intrinsicContentSize().toSize();
}

QSize TRTextField::minimumSizeHint() const {
    return QSize(0, sizeHint().height());
}

void TRTextField::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    FocusRing::paintInViewport(this);
}

void TRTextField::focusInEvent(QFocusEvent* event) {
    viewport()->update(); // the ring comes
    QPlainTextEdit::focusInEvent(event);
    if (hasFocus()) {
        if (auto* delegate = dynamic_cast<TRTextFieldDelegate*>(m_delegate.data())) {
            delegate->textFieldDidBecomeActive(this);
        }
    }
}

void TRTextField::focusOutEvent(QFocusEvent* event) {
    viewport()->update(); // and goes
    QPlainTextEdit::focusOutEvent(event);
    // A pop-up (the context menu) or another window taking over leaves the field in edit; only
    // the focus moving elsewhere in the window ends the edit.
    const bool editorRemains = event->reason() == Qt::PopupFocusReason ||
                               event->reason() == Qt::ActiveWindowFocusReason || hasFocus();
    if (editorRemains) {
        return;
    }
    if (auto* delegate = dynamic_cast<TRTextFieldDelegate*>(m_delegate.data())) {
        delegate->textFieldDidEndEditing(this);
    }
}

void TRTextField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // No line break; like a one-line field, it goes on to the window, where a dialog presses
        // its default button.
        emit returnPressed();
        event->ignore();
        return;
    }
    TextOnlyPlainTextEdit::keyPressEvent(event);
}
