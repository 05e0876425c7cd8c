#include "BoundedMarkup.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <algorithm>
#include <optional>

namespace {

enum class Display { Inline, Block, Table, None };

// The elements whose tree building the rich-text engine treats apart; the rest are Other.
enum class Kind {
    Other,
    Span,
    Div,
    P,
    Li,
    Ul,
    Ol,
    Dl,
    Dd,
    Dt,
    Table,
    Thead,
    Tbody,
    Tfoot,
    Caption,
    Tr,
    Td,
    Th,
    Body,
    Head,
    Style,
    Img,
    Hr,
    Br,
    Meta,
};

struct Element {
    Kind kind;
    Display display;
};

// Every element the engine knows, with how it displays it ("qt" is its other name for a body).
const QHash<QString, Element>& knownElements() {
    static const QHash<QString, Element> elements = [] {
        QHash<QString, Element> table;
        const auto add = [&table](std::initializer_list<const char*> names, Kind kind, Display display) {
            for (const char* name : names) {
                table.insert(QString::fromLatin1(name), Element{kind, display});
            }
        };
        add({"a",   "address", "b", "big",  "cite",  "code",   "dfn", "em",  "font", "html", "i",
             "kbd", "nobr",    "s", "samp", "small", "strong", "sub", "sup", "tt",   "u",    "var"},
            Kind::Other, Display::Inline);
        add({"blockquote", "center", "h1", "h2", "h3", "h4", "h5", "h6", "pre"}, Kind::Other, Display::Block);
        add({"link", "script", "title"}, Kind::Other, Display::None);
        add({"span"}, Kind::Span, Display::Inline);
        add({"div"}, Kind::Div, Display::Block);
        add({"p"}, Kind::P, Display::Block);
        add({"li"}, Kind::Li, Display::Block);
        add({"ul"}, Kind::Ul, Display::Block);
        add({"ol"}, Kind::Ol, Display::Block);
        add({"dl"}, Kind::Dl, Display::Block);
        add({"dd"}, Kind::Dd, Display::Block);
        add({"dt"}, Kind::Dt, Display::Block);
        add({"table"}, Kind::Table, Display::Table);
        add({"thead"}, Kind::Thead, Display::Table);
        add({"tbody"}, Kind::Tbody, Display::Table);
        add({"tfoot"}, Kind::Tfoot, Display::Table);
        add({"caption"}, Kind::Caption, Display::Block);
        add({"tr"}, Kind::Tr, Display::Table);
        add({"td"}, Kind::Td, Display::Block);
        add({"th"}, Kind::Th, Display::Block);
        add({"body", "qt"}, Kind::Body, Display::Block);
        add({"head"}, Kind::Head, Display::None);
        add({"style"}, Kind::Style, Display::None);
        add({"img"}, Kind::Img, Display::Inline);
        add({"hr"}, Kind::Hr, Display::Block);
        add({"br"}, Kind::Br, Display::Inline);
        add({"meta"}, Kind::Meta, Display::None);
        return table;
    }();
    return elements;
}

// Elements that never hold others: the engine closes them at once.
bool holdsNothing(Kind kind) {
    return kind == Kind::Img || kind == Kind::Hr || kind == Kind::Br || kind == Kind::Meta;
}

bool isTablePart(Kind kind) {
    switch (kind) {
    case Kind::Table:
    case Kind::Thead:
    case Kind::Tbody:
    case Kind::Tfoot:
    case Kind::Caption:
    case Kind::Tr:
    case Kind::Td:
    case Kind::Th:
        return true;
    default:
        return false;
    }
}

// The parts of a table or list that hold its text: flattened, each becomes a block.
bool holdsText(Kind kind) {
    return kind == Kind::Td || kind == Kind::Th || kind == Kind::Caption || kind == Kind::Li;
}

bool isListPart(Kind kind) {
    return kind == Kind::Ul || kind == Kind::Ol || kind == Kind::Li;
}

// Where the engine lets an element sit; elsewhere it is moved up to the nearest ancestor that fits.
bool allowedIn(Kind kind, Kind parent) {
    switch (kind) {
    case Kind::Dd:
    case Kind::Dt:
        return parent == Kind::Dl;
    case Kind::Tr:
        return parent == Kind::Table || parent == Kind::Thead || parent == Kind::Tbody ||
               parent == Kind::Tfoot;
    case Kind::Td:
    case Kind::Th:
        return parent == Kind::Tr;
    case Kind::Thead:
    case Kind::Tbody:
    case Kind::Tfoot:
    case Kind::Caption:
        return parent == Kind::Table;
    case Kind::Body:
        return parent != Kind::Head;
    default:
        return true;
    }
}

// Readings of one markup at most; what still passes a bound after them is caught once the engine
// has read it (OfflineHtmlView).
constexpr int kMaxReadings = 4;

// The engine's widest column span.
constexpr int kWidestSpan = 20480;

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A name the engine reads as written (no quotes, no character references), lower-cased alike.
bool isPlainName(const QString& name) {
    if (name.isEmpty() || !isAsciiLetter(name.front())) {
        return false;
    }
    for (const QChar c : name) {
        if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'-' && c != u'_' && c != u':' &&
            c != u'.') {
            return false;
        }
    }
    return true;
}

// An open element of the tree the engine builds from what it is given.
struct Open {
    Kind kind = Kind::Other;
    Display display = Display::Inline;
    bool hidden = false; // displayed as nothing, or inside an element that is
    QString tag;         // the name the engine was given
    QString written;     // the name the markup gave it, which its end tag repeats
    enum class Flat { No, Table, List } flattened = Flat::No;
    int grid = -1; // a table's grid of cells
    int width = 0; // a row's columns so far

    bool isBlock() const { return display == Display::Block && !hidden; }
};

// One pass over the markup, reading it as the engine does (where a tag ends, what it names) and
// following the tree the engine builds from what is written out.
class Reader {
public:
    struct Choices {
        bool leaveOutStyles = false;
        // Tables flattened for the size of their grid, by where they begin.
        QSet<qsizetype> flatTables;
    };
    // The grid of cells of a table the engine is given: its rows times its columns, which cells
    // spanning several columns, and rows, widen.
    struct Grid {
        qsizetype begin = 0;
        qint64 rows = 0;
        qint64 widestRow = 0;
        qint64 spanningRows = 0; // columns taken in later rows by cells spanning rows

        qint64 cells() const { return rows * (widestRow + spanningRows); }
    };

    Reader(const QString& markup, const Choices& choices)
        : m_in(markup)
        , m_length(markup.size())
        , m_choices(choices) {
        m_open.append(Open{}); // the document
        m_out.reserve(std::min(m_length, BoundedMarkup::kMaxCharacters) + 64);
        while (m_pos < m_length && !m_cut) {
            if (m_in.at(m_pos) == u'<') {
                tag();
            } else {
                text();
            }
        }
        if (m_cut) {
            closeTo(1);
            m_out += QStringLiteral("<p>") + BoundedMarkup::cutMark() + QStringLiteral("</p>");
        }
    }

    const QString& result() const { return m_out; }
    const QList<Grid>& grids() const { return m_grids; }
    // Elements times their depth, times the rules of the style sheets.
    qint64 styleMatches() const { return m_depths * m_styleRules; }

private:
    // The engine's white space between the parts of a tag.
    static bool isSpace(QChar c) { return c.isSpace() && c != QChar::ParagraphSeparator; }
    bool at(QChar c) const { return m_pos < m_length && m_in.at(m_pos) == c; }
    void skipSpace() {
        while (m_pos < m_length && isSpace(m_in.at(m_pos))) {
            ++m_pos;
        }
    }

    // A character reference, as far as the engine reads it: up to ';' within nine characters and
    // no white space. What it cannot resolve it reads again as plain characters. A reference of
    // letters, digits and '#' holds nothing that ends a word, so the word ends at the same place
    // whether the engine resolves it or not; any other is read again.
    void skipReference() {
        const qsizetype from = m_pos;
        while (m_pos < m_length) {
            const QChar c = m_in.at(m_pos++);
            if (m_pos - from > 9) {
                break;
            }
            if (c == u';') {
                return;
            }
            if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'#') {
                break;
            }
        }
        m_pos = from;
    }

    // A word of a tag (a name, a key or a value), quoted or not; true when it holds a character.
    bool skipWord() {
        const qsizetype from = m_pos;
        if (at(u'"')) {
            ++m_pos;
            while (m_pos < m_length) {
                const QChar c = m_in.at(m_pos++);
                if (c == u'"') {
                    return m_pos - from > 2;
                }
                if (c == u'&') {
                    skipReference();
                }
            }
            return m_pos - from > 1;
        }
        if (at(u'\'')) {
            ++m_pos;
            while (m_pos < m_length) {
                const QChar c = m_in.at(m_pos++);
                // A quote after a backslash is part of the word.
                if (c == u'\'' && m_in.at(m_pos - 2) != u'\\') {
                    return m_pos - from > 2;
                }
            }
            return m_pos - from > 1;
        }
        while (m_pos < m_length) {
            const QChar c = m_in.at(m_pos++);
            if (c == u'>' || (c == u'/' && at(u'>')) || c == u'<' || c == u'=' || c.isSpace()) {
                --m_pos;
                break;
            }
            if (c == u'&') {
                skipReference();
            }
        }
        return m_pos > from;
    }

    // The attributes of a start tag, keeping the cell spans they give.
    void skipAttributes() {
        while (m_pos < m_length) {
            skipSpace();
            const qsizetype keyStart = m_pos;
            if (at(u'>') || at(u'/') || !skipWord()) {
                return;
            }
            const QString key = m_in.mid(keyStart, m_pos - keyStart).toLower();
            skipSpace();
            QString value = QStringLiteral("1");
            if (at(u'=')) {
                ++m_pos;
                skipSpace();
                const qsizetype valueStart = m_pos;
                skipWord();
                value = m_in.mid(valueStart, m_pos - valueStart);
            }
            noteSpan(key, value);
        }
    }

    // A column or row span, as the engine takes it: a column span within 1 and the widest span,
    // a row span of at least 1. A key or value this reading does not follow as the engine does
    // (a character reference, a quote left open) counts as a span of any size.
    void noteSpan(const QString& key, const QString& value) {
        const std::optional<QString> name = unquoted(key);
        const bool unreadableKey = !name || key.contains(u'&');
        if (!unreadableKey && name != QLatin1String("colspan") && name != QLatin1String("rowspan")) {
            return;
        }
        const std::optional<QString> number = unquoted(value);
        if (unreadableKey || !number || value.contains(u'&')) {
            m_colspan = kWidestSpan;
            m_rowspan = std::max(m_rowspan, 2);
            return;
        }
        bool isNumber = false;
        const int span = number->trimmed().toInt(&isNumber);
        if (!isNumber) {
            return; // the engine keeps the span it had
        }
        if (name == QLatin1String("colspan")) {
            m_colspan = std::clamp(span, 1, kWidestSpan);
        } else {
            m_rowspan = std::max(1, span);
        }
    }

    // A word without its quotes; none when a quote is left open.
    static std::optional<QString> unquoted(const QString& word) {
        if (word.isEmpty() || (word.front() != u'"' && word.front() != u'\'')) {
            return word;
        }
        if (word.size() < 2 || word.back() != word.front()) {
            return std::nullopt;
        }
        return word.mid(1, word.size() - 2);
    }

    // Past the '>' that ends a tag; true when a '/' came before it (the element holds nothing).
    bool skipToTagEnd() {
        bool closed = false;
        while (m_pos < m_length && m_in.at(m_pos) != u'>') {
            closed = closed || m_in.at(m_pos) == u'/';
            ++m_pos;
        }
        m_pos = std::min(m_pos + 1, m_length);
        return closed;
    }

    // What has been read reaches past the character cap: the rest is cut.
    bool pastCap() {
        m_cut = m_pos > BoundedMarkup::kMaxCharacters;
        return m_cut;
    }

    void text() {
        qsizetype end = m_in.indexOf(u'<', m_pos);
        if (end < 0) {
            end = m_length;
        }
        if (end > BoundedMarkup::kMaxCharacters) {
            end = textCut(m_pos, BoundedMarkup::kMaxCharacters);
            m_cut = true;
        }
        if (m_styleSkip == 0) {
            const QStringView piece = QStringView(m_in).mid(m_pos, end - m_pos);
            if (m_open.last().kind == Kind::Style) {
                m_styleRules += piece.count(u'{') + piece.count(u',');
            }
            m_out += piece;
        }
        m_pos = end;
    }

    // Where text is cut at the limit without splitting a character or a character reference.
    qsizetype textCut(qsizetype from, qsizetype limit) const {
        qsizetype cut = limit;
        if (cut > from && m_in.at(cut - 1).isHighSurrogate()) {
            --cut;
        }
        for (qsizetype i = cut - 1; i >= from && i >= cut - 10; --i) {
            const QChar c = m_in.at(i);
            if (c == u';' || c.isSpace()) {
                break;
            }
            if (c == u'&') {
                return i;
            }
        }
        return cut;
    }

    void tag() {
        const qsizetype start = m_pos++;
        skipSpace();
        if (at(u'!')) {
            ++m_pos;
            if (at(u'-') && m_pos + 1 < m_length && m_in.at(m_pos + 1) == u'-') {
                m_pos += 2;
                const qsizetype end = m_in.indexOf(QStringLiteral("-->"), m_pos);
                m_pos = end >= 0 ? end + 3 : m_length;
            } else {
                skipToTagEnd();
            }
            if (!pastCap() && m_styleSkip == 0) {
                m_out += QStringView(m_in).mid(start, m_pos - start);
            }
            return;
        }
        if (at(u'/')) {
            ++m_pos;
            const qsizetype nameStart = m_pos;
            skipWord();
            const QString name = m_in.mid(nameStart, m_pos - nameStart).toLower().trimmed();
            skipToTagEnd();
            if (!pastCap()) {
                endTag(name);
            }
            return;
        }
        const qsizetype nameStart = m_pos;
        skipWord();
        const qsizetype nameEnd = m_pos;
        m_colspan = 1;
        m_rowspan = 1;
        if (m_pos < m_length && m_in.at(m_pos).isSpace()) {
            skipAttributes();
        }
        const bool closed = skipToTagEnd();
        if (!pastCap()) {
            startTag(m_in.mid(nameStart, nameEnd - nameStart), start, nameEnd, closed);
        }
    }

    void startTag(const QString& rawName, qsizetype start, qsizetype nameEnd, bool closed) {
        const QString written = rawName.toLower();
        const std::optional<Element> element = isPlainName(rawName) && knownElements().contains(written)
                                                   ? std::optional<Element>(knownElements().value(written))
                                                   : std::nullopt;
        if (m_styleSkip > 0) {
            m_styleSkip += element && element->kind == Kind::Style && !closed ? 1 : 0;
            return;
        }
        if (element && element->kind == Kind::Style && m_choices.leaveOutStyles) {
            m_styleSkip = closed ? 0 : 1;
            return;
        }
        // What the engine is given: the tag as written, a span for an element it does not know
        // (whose layout is the same), or, for a table or list past its cap, a block for each of
        // its cells or items and nothing for the rest.
        Open open;
        open.written = written;
        open.kind = element ? element->kind : Kind::Span;
        open.display = element ? element->display : Display::Inline;
        open.tag = element ? written : QStringLiteral("span");
        if (flattens(open.kind, start)) {
            const Open::Flat flat = isTablePart(open.kind) ? Open::Flat::Table : Open::Flat::List;
            if (!holdsText(open.kind)) {
                if (!closed) {
                    m_unwritten.append(Unwritten{written, flat, m_open.size()});
                }
                return;
            }
            open.flattened = flat;
            open.kind = Kind::Div;
            open.display = Display::Block;
            open.tag = QStringLiteral("div");
        }
        if (open.kind == Kind::Img && m_pictures++ >= BoundedMarkup::kMaxPictures) {
            return;
        }
        const bool holds = !holdsNothing(open.kind) && !closed;
        int implicitParts = 0;
        const int parent = resolveParent(open.kind, implicitParts);
        const int depth = parent + implicitParts + 1;
        if (holds && depth > BoundedMarkup::kMaxDepth) {
            ++m_leftOpen[written];
            return;
        }
        if (open.flattened != Open::Flat::No) {
            m_out += closed ? QStringLiteral("<div/>") : QStringLiteral("<div>");
        } else if (element) {
            m_out += QStringView(m_in).mid(start, m_pos - start);
        } else {
            // The attributes are kept when the engine read them (they follow white space).
            const QStringView rest = QStringView(m_in).mid(nameEnd, m_pos - nameEnd);
            m_out += QStringLiteral("<span");
            if (!rest.isEmpty() && rest.front().isSpace()) {
                m_out += rest;
            } else {
                m_out += closed ? QStringLiteral("/>") : QStringLiteral(">");
            }
        }
        m_depths += depth;
        m_open.resize(parent + 1);
        // The table and row the engine makes for a lone cell or row are displayed inline.
        if (implicitParts > 0) {
            m_open.append(implicitPart(Kind::Table, start));
        }
        if (implicitParts > 1) {
            m_open.append(implicitPart(Kind::Tr, start));
        }
        if (open.kind == Kind::Table) {
            open.grid = newGrid(start);
        }
        open.hidden = open.display == Display::None || m_open.last().hidden;
        if (holds) {
            m_open.append(open);
        }
        if (open.kind == Kind::Tr) {
            addRow();
        } else if (open.kind == Kind::Td || open.kind == Kind::Th) {
            addCell();
        }
    }

    Open implicitPart(Kind kind, qsizetype begin) {
        Open part;
        part.kind = kind;
        part.tag = part.written = kind == Kind::Table ? QStringLiteral("table") : QStringLiteral("tr");
        if (kind == Kind::Table) {
            part.grid = newGrid(begin);
        } else {
            m_open.append(part);
            addRow();
            m_open.removeLast();
        }
        return part;
    }

    int newGrid(qsizetype begin) {
        m_grids.append(Grid{begin});
        return int(m_grids.size()) - 1;
    }

    // The open element nearest the innermost that is of the kind; 0 (the document) when none is.
    qsizetype nearest(Kind kind) const {
        for (qsizetype i = m_open.size() - 1; i > 0; --i) {
            if (m_open.at(i).kind == kind) {
                return i;
            }
        }
        return 0;
    }

    void addRow() {
        if (const qsizetype table = nearest(Kind::Table)) {
            ++m_grids[m_open.at(table).grid].rows;
        }
    }

    void addCell() {
        const qsizetype row = nearest(Kind::Tr);
        const qsizetype table = nearest(Kind::Table);
        if (row == 0 || table == 0) {
            return;
        }
        Grid& grid = m_grids[m_open.at(table).grid];
        m_open[row].width += m_colspan;
        grid.widestRow = std::max<qint64>(grid.widestRow, m_open.at(row).width);
        if (m_rowspan > 1) {
            grid.spanningRows += m_colspan;
        }
    }

    // A table or list part past its cap, inside one that was flattened, or that begins a table
    // chosen to be flattened.
    bool flattens(Kind kind, qsizetype begin) const {
        if (isTablePart(kind)) {
            const bool opensTable = kind == Kind::Table || (kind == Kind::Td && !isOpen(Kind::Tr)) ||
                                    (kind == Kind::Tr && !isOpen(Kind::Table));
            return withinFlattened(Open::Flat::Table, isTablePart) ||
                   (opensTable && (count(Kind::Table) >= BoundedMarkup::kMaxTableDepth ||
                                   m_choices.flatTables.contains(begin) || !inCellIfInTable()));
        }
        if (isListPart(kind)) {
            return withinFlattened(Open::Flat::List, isListPart) ||
                   (kind != Kind::Li && count(Kind::Ul) + count(Kind::Ol) >= BoundedMarkup::kMaxListDepth);
        }
        return false;
    }

    // Outside tables, or in a cell of the innermost. The engine lays a table that sits in another
    // but in none of its cells out within the cell laid out last, and the tables after it within
    // that one.
    bool inCellIfInTable() const {
        for (qsizetype i = m_open.size() - 1; i > 0; --i) {
            if (isTablePart(m_open.at(i).kind)) {
                return m_open.at(i).kind == Kind::Td || m_open.at(i).kind == Kind::Th;
            }
        }
        return true;
    }

    // The innermost open part of a table (or of a list) is one that was flattened: a block made of
    // a cell (or an item), or a part left unwritten.
    bool withinFlattened(Open::Flat flat, bool (*isPart)(Kind)) const {
        qsizetype part = m_open.size() - 1;
        while (part > 0 && m_open.at(part).flattened != flat && !isPart(m_open.at(part).kind)) {
            --part;
        }
        for (qsizetype i = m_unwritten.size() - 1; i >= 0; --i) {
            if (m_unwritten.at(i).flat == flat) {
                return m_unwritten.at(i).inside > part || m_open.at(part).flattened == flat;
            }
        }
        return part > 0 && m_open.at(part).flattened == flat;
    }

    int count(Kind kind) const {
        return int(
            std::count_if(m_open.begin(), m_open.end(), [kind](const Open& o) { return o.kind == kind; }));
    }
    bool isOpen(Kind kind) const { return count(kind) > 0; }

    // The open element the engine makes the parent of a new one, as its tree building does; a
    // cell outside a row, or a row outside a table, first gets a table (and a row) of its own.
    int resolveParent(Kind kind, int& implicitParts) const {
        int parent = int(m_open.size()) - 1;
        implicitParts = 0;
        if (kind == Kind::Td && !isOpen(Kind::Tr)) {
            implicitParts = 2;
            return parent;
        }
        if (kind == Kind::Tr && !isOpen(Kind::Table)) {
            implicitParts = 1;
            return parent;
        }
        // A paragraph ends the paragraph it would sit in through inline elements only.
        if (kind == Kind::P) {
            int block = parent;
            while (block > 0 && !m_open.at(block).isBlock()) {
                --block;
            }
            if (block > 0 && m_open.at(block).kind == Kind::P) {
                parent = block;
            }
        }
        if ((kind == Kind::P || kind == Kind::Li) && m_open.at(parent).kind == kind) {
            --parent;
        }
        while (parent > 0 && !allowedIn(kind, m_open.at(parent).kind)) {
            --parent;
        }
        return parent;
    }

    void endTag(const QString& written) {
        if (m_styleSkip > 0) {
            m_styleSkip -= written == QLatin1String("style") ? 1 : 0;
            return;
        }
        if (auto left = m_leftOpen.find(written); left != m_leftOpen.end() && *left > 0) {
            --*left;
            return;
        }
        qsizetype open = m_open.size() - 1;
        while (open > 0 && m_open.at(open).written != written) {
            --open;
        }
        // An unwritten part that began inside the element is the one ended, with what it holds.
        for (qsizetype i = m_unwritten.size() - 1; i >= 0; --i) {
            if (m_unwritten.at(i).written == written) {
                if (m_unwritten.at(i).inside > open) {
                    const qsizetype inside = m_unwritten.at(i).inside;
                    m_unwritten.resize(i);
                    closeTo(inside);
                    return;
                }
                break;
            }
        }
        if (open > 0) {
            closeTo(open);
        }
    }

    // Ends the open elements from the innermost down to the one at `index`, each by its own name,
    // so that the engine ends exactly those.
    void closeTo(qsizetype index) {
        while (m_open.size() > index) {
            m_out += QStringLiteral("</") + m_open.last().tag + u'>';
            m_open.removeLast();
        }
        // The unwritten parts that began inside them end with them.
        while (!m_unwritten.isEmpty() && m_unwritten.last().inside > index) {
            m_unwritten.removeLast();
        }
    }

    const QString& m_in;
    const qsizetype m_length;
    const Choices& m_choices;
    qsizetype m_pos = 0;
    QString m_out;
    QList<Open> m_open;
    // Elements left out past the depth cap, by name, whose end tags are left out too.
    QHash<QString, int> m_leftOpen;
    // Parts of flattened tables and lists other than cells and items, given to the engine as
    // nothing: what was open when each began, and the name its end tag repeats.
    struct Unwritten {
        QString written;
        Open::Flat flat;
        qsizetype inside;
    };
    QList<Unwritten> m_unwritten;
    QList<Grid> m_grids;
    // The cell spans written in the tag being read.
    int m_colspan = 1;
    int m_rowspan = 1;
    int m_pictures = 0;
    // Inside a style sheet that is left out, how many are open.
    int m_styleSkip = 0;
    qint64 m_depths = 0;
    qint64 m_styleRules = 0;
    bool m_cut = false;
};

} // namespace

const QString& BoundedMarkup::cutMark() {
    static const QString mark(QChar(0x2026));
    return mark;
}

QString BoundedMarkup::bound(const QString& html) {
    // Read again while a reading finds what to leave out or flatten: style sheets too costly to
    // match, and the tables whose grids, in the order they come, pass the document's cell cap
    // (a flattened table flattens those inside it, which may change the grids that follow).
    Reader::Choices choices;
    for (int reading = 1;; ++reading) {
        const Reader reader(html, choices);
        bool again = false;
        if (!choices.leaveOutStyles && reader.styleMatches() > kStyleMatchBudget) {
            choices.leaveOutStyles = again = true;
        }
        qint64 cells = 0;
        for (const Reader::Grid& grid : reader.grids()) {
            if (cells + grid.cells() > kMaxTableCells) {
                choices.flatTables.insert(grid.begin);
                again = true;
            } else {
                cells += grid.cells();
            }
        }
        if (!again || reading == kMaxReadings) {
            return reader.result();
        }
    }
}
