#include "MarkupNesting.h"

#include "AllowedMarkup.h"

#include <algorithm>

// The elements whose place in the tree the engine decides apart; the rest are Other.
enum class MarkupNesting::Kind : int {
    Other,
    P,
    Li,
    Ul,
    Ol,
    Table,
    Thead,
    Tbody,
    Tfoot,
    Caption,
    Tr,
    Td,
    Th,
    Br,
};

// An open element of the tree the engine builds from what is written.
struct MarkupNesting::Open {
    enum class Display { Inline, Block, Table };

    Kind kind = Kind::Other;
    Display display = Display::Inline;
    QString tag;     // the name the engine was given
    QString written; // the name the markup gave it, which its end tag repeats
    Flat flattened = Flat::No;
    // A table's grid: its rows times its widest row and the columns that cells spanning rows take
    // in the rows below them.
    qint64 rows = 0;
    qint64 widest = 0;
    qint64 spanning = 0;
    // A row's columns so far.
    qint64 width = 0;

    bool isBlock() const { return display == Display::Block; }
    // Whether the engine begins a new line for the text after the element's start tag: a block
    // (a paragraph, a heading, a list or its item, a cell, a caption) or a line break. The groups
    // of a table's rows, and a table or row with nothing in it, leave the text on its line.
    bool startsLine() const { return display == Display::Block || kind == Kind::Br; }
    // Whether it begins one for the text after its end tag: a block, but a "div" (the engine goes on
    // with the block its text ended in when nothing but text was inside it). After a table the
    // engine's line depends on how the table began (a row outside a table makes one it may not
    // draw), so no table part but a cell counts.
    bool endsLine() const { return display == Display::Block && tag != QLatin1String("div"); }
    qint64 cells() const { return rows * (widest + spanning); }
};

struct MarkupNesting::Unwritten {
    QString written;
    Flat flat;
    qsizetype inside; // the elements open when it began
};

struct MarkupNesting::Rules {
    using Display = Open::Display;

    // Every element the allowlist writes, with how the engine displays it.
    static std::pair<Kind, Display> elementOf(const QString& tag) {
        static const QHash<QString, std::pair<Kind, Display>> elements = [] {
            QHash<QString, std::pair<Kind, Display>> table;
            const auto add = [&table](std::initializer_list<const char*> names, Kind kind, Display display) {
                for (const char* name : names) {
                    table.insert(QString::fromLatin1(name), {kind, display});
                }
            };
            add({"b", "strong", "i", "em", "u", "span", "font"}, Kind::Other, Display::Inline);
            add({"div", "h1", "h2", "h3", "h4", "h5", "h6"}, Kind::Other, Display::Block);
            add({"p"}, Kind::P, Display::Block);
            add({"li"}, Kind::Li, Display::Block);
            add({"ul"}, Kind::Ul, Display::Block);
            add({"ol"}, Kind::Ol, Display::Block);
            add({"table"}, Kind::Table, Display::Table);
            add({"thead"}, Kind::Thead, Display::Table);
            add({"tbody"}, Kind::Tbody, Display::Table);
            add({"tfoot"}, Kind::Tfoot, Display::Table);
            add({"caption"}, Kind::Caption, Display::Block);
            add({"tr"}, Kind::Tr, Display::Table);
            add({"td"}, Kind::Td, Display::Block);
            add({"th"}, Kind::Th, Display::Block);
            add({"br"}, Kind::Br, Display::Inline);
            return table;
        }();
        return elements.value(tag, {Kind::Other, Display::Inline});
    }

    static bool isTablePart(Kind kind) {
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

    static bool isListPart(Kind kind) { return kind == Kind::Ul || kind == Kind::Ol || kind == Kind::Li; }

    // The parts of a table or list that hold its text: flattened, each becomes a block.
    static bool holdsText(Kind kind) {
        return kind == Kind::Td || kind == Kind::Th || kind == Kind::Caption || kind == Kind::Li;
    }

    // Where the engine lets an element sit; elsewhere it is moved up to the nearest ancestor that
    // fits.
    static bool allowedIn(Kind kind, Kind parent) {
        switch (kind) {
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
        default:
            return true;
        }
    }
};

MarkupNesting::MarkupNesting(QString& out)
    : m_out(out) {
    m_open.append(Open{}); // the document
}

MarkupNesting::~MarkupNesting() = default;

bool MarkupNesting::open(const QString& name, const QString& tag, const QString& startTag, bool closed,
                         int columns, int rows) {
    const auto [elementKind, display] = Rules::elementOf(tag);
    Open open;
    open.kind = elementKind;
    open.display = display;
    open.tag = tag;
    open.written = name;
    const bool holds = open.kind != Kind::Br && !closed;
    int implicitParts = 0;
    qsizetype parent = resolveParent(open.kind, implicitParts);
    bool flat = flattens(open.kind);
    bool newLine = false;
    if (!flat && !gridFits(open.kind, parent, implicitParts, columns, rows)) {
        // The rest of the table the cell or row would widen past the cell cap is flattened.
        if (const qsizetype table = implicitParts > 0 ? 0 : nearest(Kind::Table, parent + 1)) {
            newLine = flattenTable(table);
            parent = resolveParent(open.kind, implicitParts);
        }
        flat = true;
    }
    if (flat) {
        // A table or list past its caps: a block for each of its cells or items, nothing for the
        // rest.
        const Flat kind = Rules::isTablePart(open.kind) ? Flat::Table : Flat::List;
        if (!Rules::holdsText(open.kind)) {
            if (!closed) {
                leaveOut(name, kind);
            }
            return newLine;
        }
        open.flattened = kind;
        open.kind = Kind::Other;
        open.display = Open::Display::Block;
        open.tag = QStringLiteral("div");
        parent = resolveParent(open.kind, implicitParts);
    }
    const qsizetype depth = parent + implicitParts + 1;
    if (holds && depth > AllowedMarkup::kMaxDepth) {
        ++m_leftOpen[name];
        return newLine;
    }
    if (open.flattened != Flat::No) {
        m_out += closed ? QStringLiteral("<div/>") : QStringLiteral("<div>");
    } else {
        m_out += startTag;
    }
    m_dropsText = holds && (open.kind == Kind::Table || open.kind == Kind::Tr);
    m_open.resize(parent + 1);
    // The table and row the engine makes for a lone cell or row are displayed inline.
    if (implicitParts > 0) {
        m_open.append(implicitPart(Kind::Table));
    }
    if (implicitParts > 1) {
        m_open.append(implicitPart(Kind::Tr));
        addRow(m_open.size() - 2);
    }
    if (holds) {
        m_open.append(open);
    }
    const qsizetype top = m_open.size();
    if (open.kind == Kind::Tr) {
        addRow(nearest(Kind::Table, top));
    } else if (open.kind == Kind::Td || open.kind == Kind::Th) {
        addCell(nearest(Kind::Tr, top), nearest(Kind::Table, top), columns, rows);
    }
    return newLine || open.startsLine();
}

MarkupNesting::Open MarkupNesting::implicitPart(Kind kind) {
    Open part;
    part.kind = kind;
    part.tag = part.written = kind == Kind::Table ? QStringLiteral("table") : QStringLiteral("tr");
    return part;
}

bool MarkupNesting::gridFits(Kind kind, qsizetype parent, int implicitParts, int columns, int rows) const {
    const qint64 spanning = rows > 1 ? columns : 0;
    if (implicitParts == 2) {
        return m_cells + columns + spanning <= AllowedMarkup::kMaxTableCells;
    }
    if (implicitParts == 1) {
        return true; // a table with one row and no cells yet
    }
    const qsizetype table = nearest(Kind::Table, parent + 1);
    if (table == 0) {
        return true;
    }
    const Open& grid = m_open.at(table);
    qint64 cells = grid.cells();
    if (kind == Kind::Tr) {
        cells = (grid.rows + 1) * (grid.widest + grid.spanning);
    } else if (kind == Kind::Td || kind == Kind::Th) {
        const qsizetype row = nearest(Kind::Tr, parent + 1);
        if (row == 0) {
            return true;
        }
        const qint64 widest = std::max(grid.widest, m_open.at(row).width + columns);
        cells = grid.rows * (widest + grid.spanning + spanning);
    }
    return m_cells - grid.cells() + cells <= AllowedMarkup::kMaxTableCells;
}

void MarkupNesting::addRow(qsizetype table) {
    if (table == 0) {
        return;
    }
    Open& grid = m_open[table];
    m_cells -= grid.cells();
    ++grid.rows;
    m_cells += grid.cells();
}

void MarkupNesting::addCell(qsizetype row, qsizetype table, int columns, int rows) {
    if (row == 0 || table == 0) {
        return;
    }
    Open& grid = m_open[table];
    m_cells -= grid.cells();
    m_open[row].width += columns;
    grid.widest = std::max(grid.widest, m_open.at(row).width);
    if (rows > 1) {
        grid.spanning += columns;
    }
    m_cells += grid.cells();
}

// The table ends here for the engine; its parts still open in the markup are left out from now
// on, so that its cells become blocks.
bool MarkupNesting::flattenTable(qsizetype table) {
    QList<Unwritten> parts;
    for (qsizetype i = table; i < m_open.size(); ++i) {
        if (Rules::isTablePart(m_open.at(i).kind)) {
            parts.append(Unwritten{m_open.at(i).written, Flat::Table, table});
        }
    }
    const bool newLine = closeTo(table);
    for (const Unwritten& part : std::as_const(parts)) {
        leaveOut(part.written, part.flat);
    }
    return newLine;
}

void MarkupNesting::leaveOut(const QString& name, Flat flat) {
    // Left-out parts nest no deeper than written elements; past that only their end tags are
    // counted.
    if (m_unwritten.size() < AllowedMarkup::kMaxDepth) {
        m_unwritten.append(Unwritten{name, flat, m_open.size()});
    } else {
        ++m_leftOpen[name];
    }
}

// A table or list part past its cap (a table once the cell cap is reached), or inside one that
// was flattened.
bool MarkupNesting::flattens(Kind kind) const {
    if (Rules::isTablePart(kind)) {
        const bool opensTable = kind == Kind::Table || (kind == Kind::Td && count(Kind::Tr) == 0) ||
                                (kind == Kind::Tr && count(Kind::Table) == 0);
        return withinFlattened(Flat::Table, Rules::isTablePart) ||
               (opensTable && (count(Kind::Table) >= AllowedMarkup::kMaxTableDepth || !inCellIfInTable() ||
                               m_cells >= AllowedMarkup::kMaxTableCells));
    }
    if (Rules::isListPart(kind)) {
        return withinFlattened(Flat::List, Rules::isListPart) ||
               (kind != Kind::Li && count(Kind::Ul) + count(Kind::Ol) >= AllowedMarkup::kMaxListDepth);
    }
    return false;
}

// Outside tables, or in a cell of the innermost. The engine lays a table that sits in another but
// in none of its cells out within the cell laid out last, and the tables after it within that one.
bool MarkupNesting::inCellIfInTable() const {
    for (qsizetype i = m_open.size() - 1; i > 0; --i) {
        if (Rules::isTablePart(m_open.at(i).kind)) {
            return m_open.at(i).kind == Kind::Td || m_open.at(i).kind == Kind::Th;
        }
    }
    return true;
}

// The innermost open part of a table (or of a list) is one that was flattened: a block made of a
// cell (or an item), or a part left out.
bool MarkupNesting::withinFlattened(Flat flat, bool (*isPart)(Kind)) const {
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

// The open element nearest the innermost (below `below`) that is of the kind; 0 (the document)
// when none is.
qsizetype MarkupNesting::nearest(Kind kind, qsizetype below) const {
    for (qsizetype i = std::min(below, m_open.size()) - 1; i > 0; --i) {
        if (m_open.at(i).kind == kind) {
            return i;
        }
    }
    return 0;
}

int MarkupNesting::count(Kind kind) const {
    return int(std::count_if(m_open.begin(), m_open.end(), [kind](const Open& o) { return o.kind == kind; }));
}

// The open element the engine makes the parent of a new one, as its tree building does; a cell
// outside a row, or a row outside a table, first gets a table (and a row) of its own.
qsizetype MarkupNesting::resolveParent(Kind kind, int& implicitParts) const {
    qsizetype parent = m_open.size() - 1;
    implicitParts = 0;
    if (kind == Kind::Td && count(Kind::Tr) == 0) {
        implicitParts = 2;
        return parent;
    }
    if (kind == Kind::Tr && count(Kind::Table) == 0) {
        implicitParts = 1;
        return parent;
    }
    // A paragraph ends the paragraph it would sit in through inline elements only.
    if (kind == Kind::P) {
        qsizetype block = parent;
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
    while (parent > 0 && !Rules::allowedIn(kind, m_open.at(parent).kind)) {
        --parent;
    }
    return parent;
}

bool MarkupNesting::close(const QString& name) {
    if (auto left = m_leftOpen.find(name); left != m_leftOpen.end() && *left > 0) {
        --*left;
        return false;
    }
    qsizetype open = m_open.size() - 1;
    while (open > 0 && m_open.at(open).written != name) {
        --open;
    }
    // A part left out that began inside the element is the one ended, with what it holds.
    for (qsizetype i = m_unwritten.size() - 1; i >= 0; --i) {
        if (m_unwritten.at(i).written == name) {
            if (m_unwritten.at(i).inside > open) {
                const qsizetype inside = m_unwritten.at(i).inside;
                m_unwritten.resize(i);
                return closeTo(inside);
            }
            break;
        }
    }
    return open > 0 && closeTo(open);
}

void MarkupNesting::closeAll() {
    closeTo(1);
}

// Ends the open elements from the innermost down to the one at `index`, each by its own name, so
// that the engine ends exactly those; true when one of them starts a new line where it ends.
bool MarkupNesting::closeTo(qsizetype index) {
    bool newLine = false;
    while (m_open.size() > index) {
        m_out += QStringLiteral("</") + m_open.last().tag + u'>';
        m_dropsText = false;
        newLine = newLine || m_open.last().endsLine();
        m_open.removeLast();
    }
    // The parts left out that began inside them end with them.
    while (!m_unwritten.isEmpty() && m_unwritten.last().inside > index) {
        m_unwritten.removeLast();
    }
    return newLine;
}
