#pragma once

#include <QPushButton>

// A push button whose title stands one word to a line, small (10 points) and centred over the whole
// button.
class TRCButtonMultiLineCell : public QPushButton {
    Q_OBJECT
public:
    explicit TRCButtonMultiLineCell(const QString& title = QString(), QWidget* parent = nullptr);

    // The title with every space made a line break ("a  b" gives an empty line between the words).
    static QString multiLineTitle(const QString& title);
    // The rectangle the title is drawn in: full width, the text's height, centred vertically.
    QRectF titleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont() const;
};
