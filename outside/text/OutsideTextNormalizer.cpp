#include "OutsideTextNormalizer.h"

namespace {

bool endsLine(char32_t c) {
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Characters that join the letter before them: combining marks, the joiners, and the skin-tone
// modifiers of pictographs.
bool extendsCluster(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return c == 0x200C || c == 0x200D || (c >= 0x1F3FB && c <= 0x1F3FF);
    }
}

} // namespace

OutsideTextNormalizer::OutsideTextNormalizer(QString lineBreak)
    : m_lineBreak(std::move(lineBreak)) {}

QString OutsideTextNormalizer::normalized(QStringView text) {
    OutsideTextNormalizer normalizer;
    QString out;
    out.reserve(text.size());
    normalizer.append(text, out);
    return out;
}

OutsideTextNormalizer::Direction OutsideTextNormalizer::directionOf(char32_t c) {
    switch (QChar::direction(c)) {
    case QChar::DirL:
        return Direction::LeftToRight;
    case QChar::DirR:
    case QChar::DirAL:
        return Direction::RightToLeft;
    case QChar::DirAN:
        return Direction::Number;
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return Direction::Control;
    default:
        return Direction::None;
    }
}

bool OutsideTextNormalizer::admit(char32_t c, QString& out) {
    if (endsLine(c)) {
        endLine();
        return true;
    }
    if (extendsCluster(c)) {
        return m_marks++ < kMaxMarks;
    }
    m_marks = 0;
    Direction direction = directionOf(c);
    // European digits take the direction of the text around them, apart from right-to-left text,
    // where each number is a run of its own.
    if (QChar::direction(c) == QChar::DirEN && m_direction == Direction::RightToLeft) {
        direction = Direction::Number;
    }
    if (direction == Direction::None) {
        return true;
    }
    // Each embedding, override or isolate opens or closes a level of its own: a change each.
    if (m_direction != Direction::None && (direction != m_direction || direction == Direction::Control) &&
        ++m_changes > kMaxDirectionChanges) {
        out += m_lineBreak;
        m_changes = 0;
    }
    m_direction = direction;
    return true;
}

void OutsideTextNormalizer::append(QStringView piece, QString& out) {
    const qsizetype size = piece.size();
    for (qsizetype i = 0; i < size;) {
        const qsizetype from = i;
        char32_t c = piece.at(i++).unicode();
        if (QChar::isHighSurrogate(c) && i < size && piece.at(i).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), piece.at(i++).unicode());
        }
        if (admit(c, out)) {
            out += piece.mid(from, i - from);
        }
    }
}

void OutsideTextNormalizer::appendAs(QStringView verbatim, char32_t standsFor, QString& out) {
    if (admit(standsFor, out)) {
        out += verbatim;
    }
}

void OutsideTextNormalizer::endLine() {
    m_marks = 0;
    m_changes = 0;
    m_direction = Direction::None;
}
