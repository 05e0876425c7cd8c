/*
 * Estimates what a document's layout would involve by walking its formats, never asking for the
 * layout itself. One walk goes through the text blocks and their fragments, the other down the
 * frame tree from the root, where tables turn up as frames. The results are independent of each
 * other.
 */
#include "LayoutReach.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLength>
#include <QTextTable>
#include <QtMath>
#include <functional>

namespace {

// Every length a format gives, without sign.
double lengths(const QTextFormat& format) {
    // Signs are dropped so that margins of -300 and 300 add 600 instead of cancelling out.
    // Properties of other types, such as integers, add nothing, and a percentage adds its bare
    // number.
    double sum = 0;
    const QMap<int, QVariant> properties = format.properties();
    for (const QVariant& value : properties) {
        if (value.metaType() == QMetaType::fromType<double>()) {
            sum += qAbs(value.toDouble());
        } else if (value.metaType() == QMetaType::fromType<QTextLength>()) {
            sum += qAbs(value.value<QTextLength>().rawValue());
        } else if (value.metaType() == QMetaType::fromType<QList<QTextLength>>()) {
            for (const QTextLength& length : value.value<QList<QTextLength>>()) {
                sum += qAbs(length.rawValue());
            }
        }
    }
    return sum;
}

// The depth is passed by value, so sibling tables get the same one. Frames that are not tables
// pass it on unchanged.
template <typename Visit> void forEachTable(QTextFrame* frame, int depth, const Visit& visit) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (table) {
        visit(table, ++depth);
    }
    for (QTextFrame* child : frame->childFrames()) {
        forEachTable(child, depth, visit);
    }
}

} // namespace

int LayoutReach::tableDepth(const QTextDocument& document) {
    int deepest = 0;
    forEachTable(document.rootFrame(), 0,
                 [&](QTextTable*, int depth) { deepest = std::max(deepest, depth); });
    return deepest;
}

long long LayoutReach::tableCells(const QTextDocument& document) {
    long long cells = 0;
    // Widened before multiplying: 100,000 rows by 100,000 columns would overflow an int.
    forEachTable(document.rootFrame(), 0,
                 [&](QTextTable* table, int) { cells += qint64(table->rows()) * table->columns(); });
    return cells;
}

double LayoutReach::of(const QTextDocument& document) {
    double reach = 0;
    QHash<int, double> lineHeights; // by format
    // Fragments of the same format share an index, so font metrics are built once for each format.
    const auto lineHeight = [&](const QTextCharFormat& format, int index) {
        auto known = lineHeights.constFind(index);
        if (known == lineHeights.cend()) {
            known = lineHeights.insert(index, QFontMetricsF(format.font()).height());
        }
        return *known;
    };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Every block counts one line height, even an empty one.
        reach += lengths(block.blockFormat()) + lineHeight(block.charFormat(), block.charFormatIndex());
        for (QTextBlock::iterator piece = block.begin(); !piece.atEnd(); ++piece) {
            const QTextFragment fragment = piece.fragment();
            reach += lengths(fragment.charFormat()) +
                     fragment.length() * lineHeight(fragment.charFormat(), fragment.charFormatIndex());
        }
    }
    std::function<void(QTextFrame*)> frames = [&](QTextFrame* frame) {
        reach += lengths(frame->frameFormat());
        for (QTextFrame* child : frame->childFrames()) {
            frames(child);
        }
    };
    frames(document.rootFrame());
    // A table's spacing and borders come again with every row and column, and its cells have
    // formats of their own.
    forEachTable(document.rootFrame(), 0, [&](QTextTable* table, int) {
        // Comes on top of the single count in the frame walk: lengths of 5 in 100 rows and 3
        // columns add 5 × 103 = 515 more.
        reach += lengths(table->format()) * (table->rows() + table->columns());
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                // A cell spanning three grid places is found at each of them, so its format counts
                // three times.
                reach += lengths(table->cellAt(row, column).format());
            }
        }
    });
    return reach;
}
