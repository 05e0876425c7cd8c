#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// Text from outside (the back end, the catalogue, the SDK) made cheap to lay out before any view
// lays it out, plain or marked up. The text engine's cost grows faster than the bytes in two ways
// no markup bound sees: a letter under thousands of combining marks is one cluster the engine
// shapes and measures again and again, and a line cut into thousands of items (the runs the engine
// shapes one by one) is walked again for every line it breaks. So:
//   - a run of combining marks (and of joiners and the like: whatever extends the cluster of the
//     letter before it) is cut after kMaxMarks (the stream-safe form of Unicode allows 30, and no
//     writing system needs more);
//   - within one line, past kMaxItemChanges changes of whatever makes the engine start a new item,
//     a line break is written before the change and the count begins again (or, for text that is
//     one line, the text ends there). The engine starts an item where the script changes (common
//     characters such as spaces, punctuation and digits, and marks, take the script of the letters
//     around them), where the bidirectional level changes (a letter of the other direction, a
//     number in right-to-left text or an Arabic-Indic number, each embedding, override or isolate
//     and its end), and at each tab; digits of another kind (European, Arabic-Indic, others) count
//     as a change too;
//   - a lone half of a surrogate pair becomes U+FFFD, the replacement character.
// A character beyond the Basic Multilingual Plane counts as the one character it is. Ordinary text
// in any script is left as it is. The normalizer follows one text piece after piece (the text of
// markup comes between its tags); a line ends where the text breaks one (a line or paragraph
// separator, a new line; in markup only a paragraph separator), or where the caller says so (a
// block of markup).
class OutsideTextNormalizer {
public:
    // What the rules read of a character, looked up once (ASCII, most of what comes, from a table).
    struct Traits {
        QChar::Category category = QChar::Other_NotAssigned;
        QChar::Direction direction = QChar::DirON;
        QChar::Script script = QChar::Script_Unknown;
    };

    static constexpr int kMaxMarks = 30;
    static constexpr int kMaxItemChanges = 64;

    // Text of several lines, or of one (a name): in one line a line break becomes a space, and past
    // the changes' cap the text ends.
    enum class Lines { Many, One };

    // The plain text, normalized.
    static QString normalized(QStringView text, Lines lines = Lines::Many);
    // Whether the text comes out as it went in (most text does): every character kept, nothing
    // written between them.
    static bool keepsAsItIs(QStringView text, Lines lines);

    // lineBreak is what is written where a line is split (markup writes its own).
    explicit OutsideTextNormalizer(QString lineBreak = QString(QChar::LineSeparator));
    explicit OutsideTextNormalizer(Lines lines);

    // Appends the piece, normalized, to `out`, continuing the line of the pieces before it. Once
    // `out` holds more than `limit` code units (when one is given) the rest is left out and the text
    // counts as cut.
    void append(QStringView piece, QString& out, qsizetype limit = -1);
    // Appends `verbatim` whole (such as a character reference of markup), counted as the one
    // character it stands for.
    void appendAs(QStringView verbatim, char32_t standsFor, QString& out);
    // Which characters end a run of marks: any other (plain text), or any but white space (markup,
    // where the engine collapses white space, and leaves out a text that holds nothing else).
    enum class MarksEndAt { AnyOther, AnyButSpace };
    void setMarksEndAt(MarksEndAt endAt) { m_marksEndAt = endAt; }
    // What a new line, a carriage return and a line separator are: the end of a line (plain text),
    // or white space (markup, where the engine collapses them into the space before or after, and
    // begins a line only where a tag or a paragraph separator says so). Either way it is written as
    // it came; a paragraph separator always ends a line.
    enum class Breaks { EndLines, AreSpaces };
    void setBreaks(Breaks breaks) { m_breaks = breaks; }
    // The line ends here. A run of marks goes on across it: where the caller ends a line (a block
    // of markup) the engine may draw the text on the line before it, and a mark at the start of a
    // line has no letter of its own to sit on anyway.
    void endLine();
    // Whether something was left out at the end: one line past its changes' cap, or past the limit.
    bool isCut() const { return m_cut; }

private:
    static const QString& lineSeparator();

    enum class Run : quint8 { None, Left, Right, EuropeanNumber, ArabicNumber, AfterNumber, Control };
    enum class Digits : quint8 { None, European, ArabicIndic, Other };
    // What becomes of a character: kept, left out, kept on a new line, or a space in its place.
    enum class Verdict { Keep, Drop, BreakThenKeep, Space };
    // Counts the character and answers what becomes of it.
    Verdict admit(char32_t c);
    // Writes what the verdict keeps of the character written as `kept`.
    void write(Verdict verdict, QStringView kept, QString& out) const;
    Traits traitsOf(char32_t c);
    // Follows the character in the state of the line: true when it starts a new item.
    bool changesItem(char32_t c, const Traits& traits);

    QString m_lineBreak;
    Lines m_lines = Lines::Many;
    bool m_cut = false;
    int m_marks = 0;
    MarksEndAt m_marksEndAt = MarksEndAt::AnyOther;
    Breaks m_breaks = Breaks::EndLines;
    int m_changes = 0;
    Run m_run = Run::None;
    Run m_lastStrong = Run::None; // Left, Right or None: what a European digit takes its level from
    QChar::Script m_script = QChar::Script_Unknown;
    Digits m_digits = Digits::None;
    char32_t m_lastLookedUp = 0; // below 128: none
    Traits m_lastTraits;
};
