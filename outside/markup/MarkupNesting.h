#pragma once

#include <QHash>
#include <QList>
#include <QString>

// The tree the rich-text engine builds from the tags AllowedMarkup writes, followed tag by tag as
// they are written, so that what the engine lays out stays within the nesting bounds (the numbers
// are AllowedMarkup's):
//   - elements nested deeper than the depth cap lose their tags (their text stays where it is);
//   - tables nested deeper than the table cap, tables that would sit in a table but in none of its
//     cells (the engine lays each out within the one before) and lists nested deeper than the list
//     cap are flattened: each cell or item becomes a block, and the other parts of the table or
//     list are left out (the text stays, in the same order and format);
//   - the grids of the document's tables (rows times columns, which cells spanning several columns
//     or rows widen) hold at most the cell cap: the table whose grid would pass it ends there, and
//     the rest of it is flattened.
// The engine closes some elements by itself (a paragraph ends the paragraph it would sit in, an
// item the item, a cell the cell before it) and makes a table and row for a cell outside a row;
// the tree does the same, and every end tag written ends exactly the elements the tree ends.
// The work per tag is bounded by the caps, whatever the markup: the cost is linear in its tags.
class MarkupNesting {
public:
    explicit MarkupNesting(QString& out);
    ~MarkupNesting();

    MarkupNesting(const MarkupNesting&) = delete;
    MarkupNesting& operator=(const MarkupNesting&) = delete;

    // A start tag of an element the engine knows: `tag` is its name as written for the engine,
    // `startTag` the whole tag, `name` the name its end tag repeats in the markup. Written as it
    // is, as a block, or not at all, as the bounds say. `closed`: the tag ends with "/>".
    // A cell spans `columns` and `rows`. True when what was written starts a new line for the
    // engine (a block, a part of a table, a line break, or the end of one of them); false when
    // nothing was written, or only what the engine draws on the same line.
    [[nodiscard]] bool open(const QString& name, const QString& tag, const QString& startTag, bool closed,
                            int columns = 1, int rows = 1);
    // An end tag of the markup: ends the element of that name the tree holds open, and those inside
    // it; nothing when none is open. True when an end tag written starts a new line for the engine.
    [[nodiscard]] bool close(const QString& name);
    // Ends every element open.
    void closeAll();
    // Whether the engine leaves out text written now: text right after the start tag of a table or
    // a row lies in none of its cells, and the engine drops it, up to the next tag.
    bool dropsText() const { return m_dropsText; }

private:
    enum class Kind : int;
    enum class Flat { No, Table, List };
    struct Open;
    struct Unwritten;
    // The engine's rules for where an element may sit.
    struct Rules;

    bool flattens(Kind kind) const;
    bool withinFlattened(Flat flat, bool (*isPart)(Kind)) const;
    bool inCellIfInTable() const;
    qsizetype resolveParent(Kind kind, int& implicitParts) const;
    bool gridFits(Kind kind, qsizetype parent, int implicitParts, int columns, int rows) const;
    bool flattenTable(qsizetype table);
    void leaveOut(const QString& name, Flat flat);
    Open implicitPart(Kind kind);
    void addRow(qsizetype table);
    void addCell(qsizetype row, qsizetype table, int columns, int rows);
    qsizetype nearest(Kind kind, qsizetype below) const;
    int count(Kind kind) const;
    bool closeTo(qsizetype index);

    QString& m_out;
    QList<Open> m_open;
    // Parts of flattened tables and lists other than cells and items, given to the engine as
    // nothing: what was open when each began, and the name its end tag repeats.
    QList<Unwritten> m_unwritten;
    // Elements left out past the depth cap, by name, whose end tags are left out too.
    QHash<QString, int> m_leftOpen;
    // Cells of the grids of the tables written so far.
    qint64 m_cells = 0;
    // The last tag written is the start tag of a table or a row.
    bool m_dropsText = false;
};
