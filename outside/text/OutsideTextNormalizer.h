#pragma once

#include <QString>
#include <QStringView>

// Text from outside (the back end, the catalogue, the SDK) made cheap to lay out before any view
// lays it out, plain or marked up. The text engine's cost grows faster than the bytes in two ways
// no markup bound sees: a letter under thousands of combining marks is one cluster the engine
// shapes and measures again and again, and a line whose direction changes at every letter is cut
// into as many runs, which the line breaking walks for every line. So:
//   - a run of combining marks is cut after kMaxMarks (the stream-safe form of Unicode allows 30,
//     and no writing system needs more);
//   - past kMaxDirectionChanges changes of direction within one line, the line is split: a line
//     break is written before the change, and the count begins again.
// Ordinary text in any script is left as it is. The normalizer follows one text piece after piece
// (the text of markup comes between its tags); a line ends where the text breaks one (a line or
// paragraph separator, a new line), or where the caller says so (a block of markup).
class OutsideTextNormalizer {
public:
    static constexpr int kMaxMarks = 30;
    static constexpr int kMaxDirectionChanges = 64;

    // The plain text, normalized.
    static QString normalized(QStringView text);

    // lineBreak is what is written where a line is split (markup writes its own).
    explicit OutsideTextNormalizer(QString lineBreak = QString(QChar::LineSeparator));

    // Appends the piece, normalized, to `out`, continuing the line of the pieces before it.
    void append(QStringView piece, QString& out);
    // Appends `verbatim` whole (such as a character reference of markup), counted as the one
    // character it stands for.
    void appendAs(QStringView verbatim, char32_t standsFor, QString& out);
    // The line ends here.
    void endLine();

private:
    enum class Direction { None, LeftToRight, RightToLeft, Number, Control };
    static Direction directionOf(char32_t c);
    // Counts the character; false when it is to be left out. May write a line break first.
    bool admit(char32_t c, QString& out);

    QString m_lineBreak;
    int m_marks = 0;
    int m_changes = 0;
    Direction m_direction = Direction::None;
};
