#pragma once

#include <QPlainTextEdit>

// The plain text edit every multi-line and growing field of the program is built on. A paste (the
// keys, the context menu, the selection's middle click) and a drop insert only the plain text the
// source offers (PastedText), whatever it offers first, and nothing when it offers none: Qt 6.4's plain
// text edit inserts a "text/markdown" offered first rendered, and reads past the end of the clipboard's
// list of formats when that list is empty, which ends the program. The field holds at most maxLength()
// characters, as the toolkit's line edit does: what is pasted, dropped, typed or composed past it is cut
// there (a paste before it is inserted, so that a megabyte pasted costs no more than the limit).
class TextOnlyPlainTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    // As many as the toolkit's line edit holds unless told.
    static constexpr int defaultMaxLength = 32767;

    explicit TextOnlyPlainTextEdit(QWidget* parent = nullptr);

    int maxLength() const { return m_maxLength; }
    // What the field holds is not cut when the limit changes; what comes next is.
    void setMaxLength(int characters);
    // The text cut to what the field has room for in place of its selection (its length limit, less
    // what it holds outside the selection).
    QString fitted(const QString& text) const;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // Cuts what the last edit added past the limit (a typed or composed text is checked after the
    // toolkit inserted it, as only the toolkit knows which keys type what).
    void cutPastTheLimit();

    int m_maxLength = defaultMaxLength;
    // Where the last edit added text, and how much.
    int m_addedAt = 0;
    int m_added = 0;
};
