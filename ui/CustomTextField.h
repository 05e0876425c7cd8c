#pragma once

#include <QClipboard>
#include <QLineEdit>

// A plain text field of the toolkit: where the keyboard brought the focus, the toolkit's ring
// (FocusRing) goes round it, as on every other control. A paste (the keys, the context menu, the
// selection's middle click) inserts only the plain text the clipboard offers (PastedText), where the
// toolkit's line edit also took the addresses of a list of files as text. What the field's length
// limit has no room for is cut between two characters, where the toolkit's line edit cut a pasted or
// composed text within a surrogate pair.
class CustomTextField : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // The text cut to what the field has room for in place of its selection.
    QString fitted(const QString& text) const;
    // Puts the plain text of the clipboard (or the selection) in place of the field's selection, as
    // the toolkit's paste does: one step to undo, cut at the field's length limit.
    void pastePlainText(QClipboard::Mode mode);
};
