#include "OutsideTextNormalizer.h"

#include <array>

namespace {

bool endsLine(char32_t c) {
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

} // namespace

namespace {

OutsideTextNormalizer::Traits lookUp(char32_t c) {
    return {QChar::category(c), QChar::direction(c), QChar::script(c)};
}

OutsideTextNormalizer::Traits asciiTraits(char32_t c) {
    static const auto ascii = [] {
        std::array<OutsideTextNormalizer::Traits, 128> table{};
        for (char32_t unit = 0; unit < table.size(); ++unit) {
            table[unit] = lookUp(unit);
        }
        return table;
    }();
    return ascii[c];
}

// Characters that join the letter before them: combining marks, the joiners, and the skin-tone
// modifiers of pictographs. None of them starts an item: the engine gives a mark the script of its
// letter, whatever its own, and the direction of the character before it.
bool extendsCluster(char32_t c, QChar::Category category) {
    switch (category) {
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

OutsideTextNormalizer::OutsideTextNormalizer(Lines lines)
    : m_lineBreak(lineSeparator())
    , m_lines(lines) {}

const QString& OutsideTextNormalizer::lineSeparator() {
    static const QString separator{QChar(QChar::LineSeparator)};
    return separator;
}

QString OutsideTextNormalizer::normalized(QStringView text, Lines lines) {
    OutsideTextNormalizer normalizer(lines);
    QString out;
    out.reserve(text.size());
    normalizer.append(text, out);
    return out;
}

bool OutsideTextNormalizer::changesItem(char32_t c, const Traits& traits) {
    bool changes = false;
    // Scripts as the engine itemizes them: characters of the common and inherited scripts (spaces,
    // punctuation, digits, symbols) join the script around them.
    const QChar::Script script = traits.script;
    if (script > QChar::Script_Common) {
        changes = m_script != QChar::Script_Unknown && script != m_script;
        m_script = script;
    }

    // Bidirectional levels. Neutral characters (spaces, punctuation) take the level of the text
    // around them, except between numbers of right-to-left text, where each number is a run of its
    // own: a number after a neutral counts as a change.
    Run run = Run::None;
    switch (traits.direction) {
    case QChar::DirL:
        run = Run::Left;
        m_lastStrong = Run::Left;
        break;
    case QChar::DirR:
    case QChar::DirAL:
        run = Run::Right;
        m_lastStrong = Run::Right;
        break;
    case QChar::DirEN:
        // European digits take the level of left-to-right text before them; anywhere else (after
        // right-to-left text, or with no strong text before them in a paragraph that may turn out
        // right-to-left) they are a number of their own.
        run = m_lastStrong == Run::Left ? Run::Left : Run::EuropeanNumber;
        break;
    case QChar::DirAN:
        run = Run::ArabicNumber;
        break;
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        // Each embedding, override or isolate opens or closes a level of its own.
        run = Run::Control;
        m_lastStrong = Run::None;
        break;
    case QChar::DirS:
    case QChar::DirB:
        // A tab is an item of its own; so are the other separators, at the paragraph's level.
        run = Run::Control;
        break;
    default:
        if (c == QChar::ObjectReplacementCharacter) {
            run = Run::Control; // an inline object of a document: an item of its own
        } else if (m_run == Run::EuropeanNumber || m_run == Run::ArabicNumber) {
            m_run = Run::AfterNumber;
        }
        break;
    }
    if (run != Run::None) {
        changes = changes || (run == Run::Control ? m_run != Run::None : m_run != Run::None && run != m_run);
        m_run = run;
    }

    if (traits.category == QChar::Number_DecimalDigit) {
        const Digits digits = c >= u'0' && c <= u'9' ? Digits::European
                              : (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9)
                                  ? Digits::ArabicIndic
                                  : Digits::Other;
        changes = changes || (m_digits != Digits::None && digits != m_digits);
        m_digits = digits;
    }
    return changes;
}

bool OutsideTextNormalizer::keepsAsItIs(QStringView text, Lines lines) {
    // Printable ASCII whose first letter or digit is a letter (a name, a slug, a web address) starts
    // no item after its first: one script, and its digits take the level of the letters before them.
    // Shorter printable ASCII (an address of digits) cannot start more items than the cap allows.
    const bool fewUnits = text.size() <= kMaxItemChanges + 1;
    const char16_t* unit = text.utf16();
    const char16_t* const end = unit + text.size();
    for (bool letterFirst = false; unit != end; ++unit) {
        const unsigned value = *unit;
        if (value - 0x20u >= 0x5Fu || (!letterFirst && !fewUnits && value - u'0' < 10u)) {
            break;
        }
        letterFirst = letterFirst || (value | 0x20u) - u'a' < 26u;
    }
    if (unit == end) {
        return true;
    }
    OutsideTextNormalizer normalizer(lines);
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = text.at(i++).unicode();
        if (QChar::isSurrogate(c)) {
            if (!QChar::isHighSurrogate(c) || i == text.size() || !text.at(i).isLowSurrogate()) {
                return false; // a lone half, replaced
            }
            c = QChar::surrogateToUcs4(char16_t(c), text.at(i++).unicode());
        }
        if (normalizer.admit(c) != Verdict::Keep) {
            return false;
        }
    }
    return true;
}

OutsideTextNormalizer::Traits OutsideTextNormalizer::traitsOf(char32_t c) {
    if (c < 128) {
        return asciiTraits(c);
    }
    // Text of another script repeats its characters: the last one's traits are kept.
    if (c != m_lastLookedUp) {
        m_lastLookedUp = c;
        m_lastTraits = lookUp(c);
    }
    return m_lastTraits;
}

OutsideTextNormalizer::Verdict OutsideTextNormalizer::admit(char32_t c) {
    if (m_cut) {
        return Verdict::Drop;
    }
    if (endsLine(c)) {
        if (m_breaks == Breaks::AreSpaces && c != QChar::ParagraphSeparator) {
            // Counted as the space the engine draws in its place; written as it came.
            admit(u' ');
            return Verdict::Keep;
        }
        if (m_lines == Lines::One) {
            // A space joins the text around it: it changes no item and is always kept.
            admit(u' ');
            return Verdict::Space;
        }
        if (m_marksEndAt == MarksEndAt::AnyOther) {
            m_marks = 0; // the text's own line break ends the run of marks too
        }
        endLine();
        return Verdict::Keep;
    }
    const Traits traits = traitsOf(c);
    if (extendsCluster(c, traits.category)) {
        return m_marks++ < kMaxMarks ? Verdict::Keep : Verdict::Drop;
    }
    // QChar::isSpace takes in what markup collapses, no-break spaces too.
    if (m_marksEndAt == MarksEndAt::AnyOther || !QChar::isSpace(c)) {
        m_marks = 0;
    }
    if (changesItem(c, traits) && ++m_changes > kMaxItemChanges) {
        if (m_lines == Lines::One) {
            m_cut = true;
            return Verdict::Drop;
        }
        // The new line begins as a line of the text would: its first character starts its state.
        endLine();
        changesItem(c, traits);
        return Verdict::BreakThenKeep;
    }
    return Verdict::Keep;
}

void OutsideTextNormalizer::write(Verdict verdict, QStringView kept, QString& out) const {
    switch (verdict) {
    case Verdict::BreakThenKeep:
        out += m_lineBreak;
        out += kept;
        break;
    case Verdict::Keep:
        out += kept;
        break;
    case Verdict::Space:
        out += u' ';
        break;
    case Verdict::Drop:
        break;
    }
}

void OutsideTextNormalizer::append(QStringView piece, QString& out, qsizetype limit) {
    // What is kept goes to out in runs: the characters from runStart on are kept as they are, until
    // one is not.
    const qsizetype size = piece.size();
    qsizetype runStart = 0;
    qsizetype i = 0;
    while (i < size && !m_cut) {
        if (limit >= 0 && out.size() + (i - runStart) > limit) {
            m_cut = true;
            break;
        }
        const qsizetype from = i;
        char32_t c = piece.at(i++).unicode();
        const bool lone =
            QChar::isSurrogate(c) && !(QChar::isHighSurrogate(c) && i < size && piece.at(i).isLowSurrogate());
        if (lone) {
            c = QChar::ReplacementCharacter;
        } else if (QChar::isHighSurrogate(c)) {
            c = QChar::surrogateToUcs4(char16_t(c), piece.at(i++).unicode());
        }
        const Verdict verdict = admit(c);
        if (verdict == Verdict::Keep && !lone) {
            continue;
        }
        if (from > runStart) {
            out += piece.mid(runStart, from - runStart);
        }
        runStart = i;
        if (verdict == Verdict::Drop) {
            continue;
        }
        const QChar replacement(QChar::ReplacementCharacter);
        write(verdict, lone ? QStringView(&replacement, 1) : piece.mid(from, i - from), out);
    }
    out += piece.mid(runStart, i - runStart);
}

void OutsideTextNormalizer::appendAs(QStringView verbatim, char32_t standsFor, QString& out) {
    write(admit(standsFor), verbatim, out);
}

void OutsideTextNormalizer::endLine() {
    // The run of marks goes on: only a character that is not a mark ends it.
    m_changes = 0;
    m_run = Run::None;
    m_lastStrong = Run::None;
    m_script = QChar::Script_Unknown;
    m_digits = Digits::None;
}
