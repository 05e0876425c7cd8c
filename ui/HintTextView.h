#pragma once

#include "TextOnlyPlainTextEdit.h"

// A text view that shows a grey hint (12 points, #8e8e8e) at (5, 5) while its text is empty and it
// does not have the focus; a single space already counts as text. The hint is also its accessible
// name. Where the keyboard brought the focus, the toolkit's ring (FocusRing) goes round the text.
class HintTextView : public TextOnlyPlainTextEdit {
    Q_OBJECT
public:
    explicit HintTextView(const QString& hint, QWidget* parent = nullptr);

    const QString& placeHolderTitleString() const { return m_hint; }
    // Whether the hint is drawn now.
    bool showsHint() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_hint;
};

class TextViewWithPlaceHolder : public HintTextView {
    Q_OBJECT
public:
    explicit TextViewWithPlaceHolder(QWidget* parent = nullptr)
        : HintTextView(QStringLiteral("Please describe the issue you are facing"), parent) {}
};

class TextViewWithDifferentPlaceHolder : public HintTextView {
    Q_OBJECT
public:
    explicit TextViewWithDifferentPlaceHolder(QWidget* parent = nullptr)
        : HintTextView(QStringLiteral("log counts here"), parent) {}
};

class TextViewWithFeedBackPlaceHolder : public HintTextView {
    Q_OBJECT
public:
    explicit TextViewWithFeedBackPlaceHolder(QWidget* parent = nullptr)
        : HintTextView(QStringLiteral("Please give your valuable feedback"), parent) {}
};
