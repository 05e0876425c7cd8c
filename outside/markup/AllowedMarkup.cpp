#include "AllowedMarkup.h"

#include "MarkupNesting.h"
#include "NamedCharacterReferences.h"
#include "outside/text/OutsideTextNormalizer.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <algorithm>
#include <optional>

namespace {

enum class Role {
    Block,  // a block of its own, kept (alignment)
    Inline, // kept
    Font,   // kept with its colour and size
    Link,   // kept as its text, a span
    Cell,   // kept with its alignment and spans
    Break,  // a line break
    Part,   // a list or table part, kept as is
    Plain,  // a block the engine knows, kept as a block without attributes
    Hidden, // shows nothing, nor does what it holds
};

const QHash<QString, Role>& roles() {
    static const QHash<QString, Role> table = [] {
        QHash<QString, Role> roles;
        const auto add = [&roles](std::initializer_list<const char*> names, Role role) {
            for (const char* name : names) {
                roles.insert(QString::fromLatin1(name), role);
            }
        };
        add({"p", "div", "h1", "h2", "h3", "h4", "h5", "h6"}, Role::Block);
        add({"b", "strong", "i", "em", "u", "span"}, Role::Inline);
        add({"font"}, Role::Font);
        add({"a"}, Role::Link);
        add({"td", "th"}, Role::Cell);
        add({"br"}, Role::Break);
        add({"ul", "ol", "li", "table", "thead", "tbody", "tfoot", "tr", "caption"}, Role::Part);
        add({"blockquote", "center", "pre", "dl", "dt", "dd", "address"}, Role::Plain);
        add({"style", "script", "title", "textarea"}, Role::Hidden);
        return roles;
    }();
    return table;
}

bool isNameStart(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isTagSpace(QChar c) {
    return c.isSpace();
}

QString alignment(const QString& value) {
    const QString v = value.trimmed().toLower();
    for (const char* kept : {"left", "right", "center", "justify"}) {
        if (v == QLatin1String(kept)) {
            return v;
        }
    }
    return {};
}

// A colour as "#rrggbb" (its alpha dropped), or nothing.
QString colour(const QString& value) {
    const QString v = value.trimmed();
    if (v.size() > 32 || !QColor::isValidColorName(v)) {
        return {};
    }
    return QColor::fromString(v).name(QColor::HexRgb);
}

std::optional<int> number(QStringView text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !(value > -1e6 && value < 1e6)) {
        return std::nullopt;
    }
    return int(value);
}

QString span(const QString& value) {
    const std::optional<int> n = number(value);
    return n ? QString::number(std::clamp(*n, 1, AllowedMarkup::kWidestSpan)) : QString();
}

// An HTML font size 1 to 7, absolute or relative to 3.
QString htmlSize(const QString& value) {
    const QString v = value.trimmed();
    std::optional<int> n = number(v);
    if (!n) {
        return {};
    }
    if (v.startsWith(u'+') || v.startsWith(u'-')) {
        *n += 3;
    }
    return QString::number(std::clamp(*n, AllowedMarkup::kSmallestHtmlSize, AllowedMarkup::kLargestHtmlSize));
}

// A font size in points or pixels (a pixel taken as 3/4 of a point).
QString fontSize(const QString& value) {
    const QString v = value.trimmed().toLower();
    double scale = 0;
    if (v.endsWith(QLatin1String("pt"))) {
        scale = 1;
    } else if (v.endsWith(QLatin1String("px"))) {
        scale = 0.75;
    } else {
        return {};
    }
    const std::optional<int> n = number(QStringView(v).chopped(2));
    if (!n) {
        return {};
    }
    const int points =
        std::clamp(int(*n * scale), AllowedMarkup::kSmallestPoints, AllowedMarkup::kLargestPoints);
    return QString::number(points) + QStringLiteral("pt");
}

QString fontWeight(const QString& value) {
    const QString v = value.trimmed().toLower();
    if (v == QLatin1String("bold") || v == QLatin1String("normal")) {
        return v;
    }
    const std::optional<int> n = number(v);
    return n ? QString::number(std::clamp(*n / 100 * 100, 100, 900)) : QString();
}

QString oneOf(const QString& value, std::initializer_list<const char*> kept) {
    const QString v = value.trimmed().toLower();
    for (const char* k : kept) {
        if (v == QLatin1String(k)) {
            return v;
        }
    }
    return {};
}

// The properties of a "style" that are kept, each checked, as a new style.
QString keptStyle(const QString& style) {
    QString kept;
    for (const QString& declaration : style.split(u';')) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0) {
            continue;
        }
        const QString property = declaration.left(colon).trimmed().toLower();
        const QString value = declaration.mid(colon + 1);
        QString checked;
        if (property == QLatin1String("color")) {
            checked = colour(value);
        } else if (property == QLatin1String("text-align")) {
            checked = alignment(value);
        } else if (property == QLatin1String("font-size")) {
            checked = fontSize(value);
        } else if (property == QLatin1String("font-weight")) {
            checked = fontWeight(value);
        } else if (property == QLatin1String("font-style")) {
            checked = oneOf(value, {"normal", "italic"});
        } else if (property == QLatin1String("text-decoration")) {
            checked = oneOf(value, {"none", "underline"});
        }
        if (!checked.isEmpty()) {
            kept += property + u':' + checked + u';';
        }
    }
    return kept;
}

// What a named character reference stands for: the character the engine resolves it to, or, for a
// name it does not know and shows as written, a letter.
char32_t namedStandsFor(QStringView name) {
    return NamedCharacterReferences::character(name).value_or(U'x');
}

// The number a numeric reference's name ("#769", "#x301") stands for, read as the engine reads it;
// none when the engine cannot read it, and shows it as written.
std::optional<uint> referencedNumber(QStringView name) {
    const bool hex = name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X');
    bool ok = false;
    const uint number = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
    return ok ? std::optional<uint>(number) : std::nullopt;
}

// Whether a referenced number is no character of its own, as markup reads references: zero, a half
// of a surrogate pair, or beyond the last code point. Each stands for U+FFFD. (The engine would
// write a half as it is, join two adjacent halves into one character beyond the Basic Multilingual
// Plane, and write a number beyond the last code point as two halves.)
bool isNoCharacter(uint number) {
    return number == 0 || number > 0x10FFFF || QChar::isSurrogate(number);
}

// Where the engine's reading of a reference that begins at `amp` (its "&") stops: at its ";" when
// the name before it has at most eight characters and no white space, else at the character where
// the reading gives up, or at the end of the text. A reference whose ";" it is has a name of one
// character at least.
qsizetype referenceEnd(QStringView text, qsizetype amp) {
    qsizetype end = amp + 1;
    while (end < text.size() && end - amp <= 9 && text.at(end) != u';' && !text.at(end).isSpace()) {
        ++end;
    }
    return end;
}

bool endsReference(QStringView text, qsizetype amp, qsizetype end) {
    return end < text.size() && text.at(end) == u';' && end > amp + 1;
}

// An attribute's value with each numeric reference to no character written as U+FFFD: the engine
// reads references in values too (a title becomes a tool tip).
QString withCharacterReferences(const QString& value) {
    QString out;
    qsizetype done = 0;
    for (qsizetype amp = value.indexOf(QLatin1String("&#")); amp >= 0;
         amp = value.indexOf(QLatin1String("&#"), amp + 1)) {
        const qsizetype end = referenceEnd(value, amp);
        if (!endsReference(value, amp, end)) {
            continue;
        }
        const std::optional<uint> number = referencedNumber(QStringView(value).mid(amp + 1, end - amp - 1));
        if (number && isNoCharacter(*number)) {
            out += QStringView(value).mid(done, amp - done);
            out += QLatin1String("&#xFFFD;");
            done = end + 1;
        }
    }
    if (done == 0) {
        return value;
    }
    out += QStringView(value).mid(done);
    return out;
}

// The name of a named reference: a word of ASCII letters and digits. Anything else (another
// reference within it, say) the engine cannot resolve, and shows as written.
bool isReferenceWord(QStringView name) {
    return !name.isEmpty() && isNameStart(name.front()) && std::all_of(name.begin(), name.end(), [](QChar c) {
        return isNameStart(c) || (c >= u'0' && c <= u'9');
    });
}

class Rebuilder {
public:
    explicit Rebuilder(const QString& in)
        : m_in(in)
        , m_length(in.size())
        , m_text(QStringLiteral("<br/>"))
        , m_nesting(m_out) {
        // White space never ends a run of marks: the engine collapses it, and leaves out a text that
        // holds nothing else.
        m_text.setMarksEndAt(OutsideTextNormalizer::MarksEndAt::AnyButSpace);
        // Nor does a line break of the text end the engine's line: it is white space too.
        m_text.setBreaks(OutsideTextNormalizer::Breaks::AreSpaces);
        m_out.reserve(std::min<qsizetype>(m_length, AllowedMarkup::kMaxCharacters) + 64);
        while (m_pos < m_length && !m_cut) {
            if (m_in.at(m_pos) == u'<') {
                tag();
            } else {
                text();
            }
        }
        if (m_cut) {
            m_nesting.closeAll();
            m_out += QStringLiteral("<p>") + AllowedMarkup::cutMark() + QStringLiteral("</p>");
        }
    }

    QString result() && { return std::move(m_out); }

private:
    bool at(QChar c) const { return m_pos < m_length && m_in.at(m_pos) == c; }
    void skipSpace() {
        while (m_pos < m_length && isTagSpace(m_in.at(m_pos))) {
            ++m_pos;
        }
    }
    void skipPast(const QString& end) {
        const qsizetype found = m_in.indexOf(end, m_pos);
        m_pos = found < 0 ? m_length : found + end.size();
    }

    // Characters written before the cap is reached.
    qsizetype room() const { return AllowedMarkup::kMaxCharacters - m_out.size(); }

    // Appends the text, normalized, as far as the cap allows, cut on a whole character; false when
    // it was cut. The normalizer may write line breaks of its own, so the text goes in pieces of at
    // most half the room left: what is written passes the cap by a character and a break at most.
    // Text the engine would leave out is not written, nor counted on the normalizer's line, which
    // goes on as the engine draws it.
    bool appendText(QStringView piece) {
        if (m_nesting.dropsText()) {
            return true;
        }
        while (!piece.isEmpty()) {
            if (room() <= 0) {
                m_cut = true;
                return false;
            }
            qsizetype take = std::min(piece.size(), std::max<qsizetype>(1, room() / 2));
            if (take < piece.size() && piece.at(take - 1).isHighSurrogate()) {
                take = take > 1 ? take - 1 : take + 1;
            }
            m_text.append(piece.left(take), m_out);
            piece = piece.mid(take);
        }
        return true;
    }

    // Appends a character reference whole, or cuts before it.
    bool appendAs(QStringView verbatim, char32_t standsFor) {
        if (m_nesting.dropsText()) {
            return true;
        }
        if (verbatim.size() > room()) {
            m_cut = true;
            return false;
        }
        m_text.appendAs(verbatim, standsFor, m_out);
        return true;
    }

    void text() {
        qsizetype end = m_in.indexOf(u'<', m_pos);
        if (end < 0) {
            end = m_length;
        }
        writeText(QStringView(m_in).mid(m_pos, end - m_pos));
        m_pos = end;
    }

    // Text with its character references: a number the engine would read as a character beyond
    // Latin-1's controls is written as that character, so that the normalizer sees it, and a number
    // that is no character (zero, a half of a surrogate pair, past the last code point) as U+FFFD;
    // any other reference is written as it came, counted as what it stands for.
    void writeText(QStringView piece) {
        qsizetype done = 0;
        for (qsizetype amp = piece.indexOf(u'&'); amp >= 0; amp = piece.indexOf(u'&', amp + 1)) {
            const qsizetype end = referenceEnd(piece, amp);
            if (end >= piece.size()) {
                // What would end the reference lies past this text: in what is written after it
                // (the text after a tag left out, the end of the markup) the engine may find a
                // reference the reader did not. The "&" is written as a reference of its own, which
                // shows it as written whatever follows.
                if (!appendText(piece.mid(done, amp - done)) || !appendAs(u"&amp;", u'&')) {
                    return;
                }
                done = amp + 1;
                continue;
            }
            if (!endsReference(piece, amp, end)) {
                continue; // not a reference: the engine reads the "&" as written
            }
            const QStringView name = piece.mid(amp + 1, end - amp - 1);
            const bool numeric = name.startsWith(u'#');
            const std::optional<uint> number = numeric ? referencedNumber(name) : std::nullopt;
            if (numeric ? !number.has_value() : !isReferenceWord(name)) {
                // Not one the engine can read: it shows the "&" as written and goes on reading
                // after it, as this loop does (a reference may begin within what was not one).
                continue;
            }
            if (!appendText(piece.mid(done, amp - done))) {
                return;
            }
            const QStringView whole = piece.mid(amp, end - amp + 1);
            bool written = false;
            if (numeric) {
                const uint referenced = number.value_or(0);
                const char32_t c =
                    isNoCharacter(referenced) ? char32_t(QChar::ReplacementCharacter) : char32_t(referenced);
                written = c >= 0xA0 ? appendText(QString::fromUcs4(&c, 1)) : appendAs(whole, c);
            } else {
                written = appendAs(whole, namedStandsFor(name));
            }
            if (!written) {
                return;
            }
            done = end + 1;
            amp = end;
        }
        appendText(piece.mid(done));
    }

    void tag() {
        const qsizetype start = m_pos++;
        if (m_in.mid(m_pos, 3) == QLatin1String("!--")) {
            skipPast(QStringLiteral("-->"));
            return;
        }
        if (at(u'!') || at(u'?')) {
            skipPast(QStringLiteral(">"));
            return;
        }
        const bool end = at(u'/');
        if (end) {
            ++m_pos;
        }
        if (!(m_pos < m_length && isNameStart(m_in.at(m_pos)))) {
            // Not a tag: the "<" is text.
            m_pos = start + 1;
            appendAs(QStringLiteral("&lt;"), u'<');
            return;
        }
        const qsizetype nameStart = m_pos;
        while (m_pos < m_length && !isTagSpace(m_in.at(m_pos)) && m_in.at(m_pos) != u'>' &&
               m_in.at(m_pos) != u'/') {
            ++m_pos;
        }
        const QString name = m_in.mid(nameStart, m_pos - nameStart).toLower();
        QList<std::pair<QString, QString>> attributes;
        const bool closed = readAttributes(attributes);
        if (end) {
            endTag(name);
        } else {
            startTag(name, attributes, closed);
        }
    }

    // The attributes up to the tag's end, names lower-cased and values without their quotes;
    // true when a '/' ends the tag.
    bool readAttributes(QList<std::pair<QString, QString>>& attributes) {
        bool closed = false;
        while (m_pos < m_length) {
            skipSpace();
            if (at(u'>')) {
                ++m_pos;
                return closed;
            }
            if (at(u'/')) {
                ++m_pos;
                closed = true;
                continue;
            }
            closed = false;
            const qsizetype keyStart = m_pos;
            while (m_pos < m_length && !isTagSpace(m_in.at(m_pos)) && !at(u'>') && !at(u'=') && !at(u'/')) {
                ++m_pos;
            }
            const QString key = m_in.mid(keyStart, m_pos - keyStart).toLower();
            skipSpace();
            QString value;
            if (at(u'=')) {
                ++m_pos;
                skipSpace();
                value = readValue();
            }
            if (!key.isEmpty() && attributes.size() < 32) {
                attributes.append({key, value});
            } else if (key.isEmpty() && m_pos < m_length && !at(u'>') && !at(u'/')) {
                ++m_pos; // a stray '=' or the like
            }
        }
        return closed;
    }

    QString readValue() {
        if (at(u'"') || at(u'\'')) {
            const QChar quote = m_in.at(m_pos++);
            const qsizetype from = m_pos;
            const qsizetype close = m_in.indexOf(quote, m_pos);
            m_pos = close < 0 ? m_length : close + 1;
            return m_in.mid(from, (close < 0 ? m_length : close) - from);
        }
        const qsizetype from = m_pos;
        while (m_pos < m_length && !isTagSpace(m_in.at(m_pos)) && !at(u'>')) {
            ++m_pos;
        }
        return m_in.mid(from, m_pos - from);
    }

    void startTag(const QString& name, const QList<std::pair<QString, QString>>& attributes, bool closed) {
        const auto found = roles().constFind(name);
        if (found == roles().cend()) {
            return; // its text only
        }
        const Role role = *found;
        if (role == Role::Hidden) {
            // What it holds is text up to its end tag, whatever it looks like.
            if (!closed) {
                const qsizetype end = m_in.indexOf(QStringLiteral("</") + name, m_pos, Qt::CaseInsensitive);
                m_pos = end < 0 ? m_length : end;
                if (end >= 0) {
                    skipPast(QStringLiteral(">"));
                }
            }
            return;
        }
        const QString written = role == Role::Break ? name : writtenName(name, role);
        QString startTag = u'<' + written;
        int columns = 1;
        int rows = 1;
        for (const auto& [key, value] : attributes) {
            const QString kept = role == Role::Break ? QString() : keptAttribute(role, key, value);
            if (!kept.isEmpty()) {
                startTag += u' ' + key + QStringLiteral("=\"") + kept + u'"';
                if (key == QLatin1String("colspan")) {
                    columns = kept.toInt();
                } else if (key == QLatin1String("rowspan")) {
                    rows = kept.toInt();
                }
            }
        }
        const bool holdsNothing = closed || role == Role::Break;
        startTag += holdsNothing ? QStringLiteral("/>") : QStringLiteral(">");
        if (startTag.size() > room()) {
            m_cut = true;
            return;
        }
        // The normalizer's line is the engine's: it ends only where what is written starts a new
        // one, not at a tag the bounds leave out.
        if (m_nesting.open(name, written, startTag, holdsNothing, columns, rows)) {
            m_text.endLine();
        }
    }

    static QString writtenName(const QString& name, Role role) {
        if (role == Role::Link) {
            return QStringLiteral("span");
        }
        return role == Role::Plain ? QStringLiteral("div") : name;
    }

    static QString keptAttribute(Role role, const QString& key, const QString& value) {
        if (key == QLatin1String("title") && role != Role::Plain) {
            // Shown as a plain tool tip; quoted here, so its own quotes are written as references.
            return withCharacterReferences(value).replace(u'"', QStringLiteral("&quot;"));
        }
        if (key == QLatin1String("style") && role != Role::Plain) {
            return keptStyle(value);
        }
        if (key == QLatin1String("align") && (role == Role::Block || role == Role::Cell)) {
            return alignment(value);
        }
        if ((key == QLatin1String("colspan") || key == QLatin1String("rowspan")) && role == Role::Cell) {
            return span(value);
        }
        if (key == QLatin1String("color") && role == Role::Font) {
            return colour(value);
        }
        if (key == QLatin1String("size") && role == Role::Font) {
            return htmlSize(value);
        }
        return {};
    }

    void endTag(const QString& name) {
        const auto found = roles().constFind(name);
        if (found == roles().cend() || *found == Role::Hidden || *found == Role::Break) {
            return;
        }
        // Nor at an end tag that ends nothing, or only what the engine draws on the same line.
        if (m_nesting.close(name)) {
            m_text.endLine();
        }
    }

    const QString& m_in;
    const qsizetype m_length;
    qsizetype m_pos = 0;
    QString m_out;
    OutsideTextNormalizer m_text;
    MarkupNesting m_nesting;
    bool m_cut = false;
};

} // namespace

const QString& AllowedMarkup::cutMark() {
    static const QString mark(QChar(0x2026));
    return mark;
}

QString AllowedMarkup::rebuilt(const QString& html) {
    return Rebuilder(html).result();
}
