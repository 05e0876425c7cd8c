#include "OutsideText.h"

#include "OutsideTextNormalizer.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace {

// Whether `at` falls between the halves of a surrogate pair of the text.
bool withinPair(const QString& text, qsizetype at) {
    return at > 0 && at < text.size() && text.at(at - 1).isHighSurrogate() && text.at(at).isLowSurrogate();
}

} // namespace

// The beginning ends between two characters the text engine does not keep together (a surrogate
// pair, a letter and its marks, a sequence of pictographs, a pair of regional indicators). A
// boundary depends only on the characters before it and the one after it, so the text may be a
// longer text's beginning. The boundary finder's answer is checked on the code units: some versions
// place a boundary between the halves of a pair (regional indicators after a Devanagari letter), and
// a lone half would be replaced when the text passes the gate again. A first cluster longer than the
// limit (a run of tag characters or of Hangul jamo, a chain of joined pictographs) is cut within it,
// at a code point, rather than dropped whole.
qsizetype OutsideText::wholeCharacters(const QString& text, qsizetype limit) {
    if (text.size() <= limit) {
        return text.size();
    }
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(limit);
    qsizetype cut = graphemes.isAtBoundary() ? limit : graphemes.toPreviousBoundary();
    if (cut < 0 || cut > limit) {
        cut = 0;
    }
    if (withinPair(text, cut)) {
        --cut;
    }
    if (cut == 0) {
        cut = withinPair(text, limit) ? limit - 1 : limit;
    }
    return cut;
}

namespace {

OutsideTextNormalizer::Lines linesOf(OutsideText::Kind kind) {
    return kind == OutsideText::Kind::Message ? OutsideTextNormalizer::Lines::Many
                                              : OutsideTextNormalizer::Lines::One;
}

// The text with each lone half of a surrogate pair replaced by U+FFFD.
QString withWholePairs(QStringView text) {
    QString out(text.size(), Qt::Uninitialized);
    QChar* written = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate()) {
            written[i] = c;
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            written[i] = c;
            written[i + 1] = text.at(i + 1);
            ++i;
        } else {
            written[i] = QChar(QChar::ReplacementCharacter);
        }
    }
    return out;
}

} // namespace

qsizetype OutsideText::maxLength(Kind kind) {
    switch (kind) {
    case Kind::Name:
    case Kind::Identifier:
        return 256;
    case Kind::Address:
        return 2048;
    case Kind::Message:
        return 4096;
    case Kind::Markup:
        break;
    }
    return 256 * 1024;
}

OutsideText OutsideText::admit(QStringView raw, Kind kind) {
    const qsizetype limit = maxLength(kind);
    QString out;
    if (kind == Kind::Markup) {
        // One unit past the cap is enough to know where the last whole character ends.
        out = withWholePairs(raw.left(limit + 2));
    } else {
        OutsideTextNormalizer normalizer(linesOf(kind));
        out.reserve(std::min(raw.size(), limit + 2));
        normalizer.append(raw, out, limit);
    }
    out.truncate(wholeCharacters(out, limit));
    return OutsideText(std::move(out));
}

OutsideText OutsideText::admit(const QString& raw, Kind kind) {
    if (raw.size() <= maxLength(kind) &&
        (kind == Kind::Markup ? raw.isValidUtf16()
                              : OutsideTextNormalizer::keepsAsItIs(raw, linesOf(kind)))) {
        return OutsideText(raw);
    }
    return admit(QStringView(raw), kind);
}

std::optional<OutsideText> OutsideText::admitIfPresent(const std::optional<QString>& raw, Kind kind) {
    if (!raw) {
        return std::nullopt;
    }
    return admit(*raw, kind);
}

OutsideText OutsideText::composed(QStringView ownPattern, std::initializer_list<OutsideText> parts,
                                  Kind kind) {
    QString text;
    for (qsizetype i = 0; i < ownPattern.size(); ++i) {
        if (ownPattern.at(i) == u'%' && i + 1 < ownPattern.size()) {
            const int number = ownPattern.at(i + 1).digitValue();
            if (number >= 1 && number <= int(parts.size())) {
                text += (parts.begin() + (number - 1))->m_text;
                ++i;
                continue;
            }
        }
        text += ownPattern.at(i);
    }
    return admit(text, kind);
}
