#include "MarkupMeasurement.h"

#include "AllowedMarkup.h"
#include "LayoutClock.h"
#include "NothingLoadedDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>

namespace {

using std::chrono::nanoseconds;

// The tables around a block.
int tableDepth(const QTextDocument& document, const QTextBlock& block) {
    int depth = 0;
    for (const QTextFrame* frame = document.frameAt(block.position()); frame; frame = frame->parentFrame()) {
        depth += qobject_cast<const QTextTable*>(frame) ? 1 : 0;
    }
    return depth;
}

// What the document's layout of a block's text costs, in times what the text cost in paragraphs of
// plain text, with `depth` tables around it: a table lays each of its cells out to find the widths
// of its columns, and again at them, and a cell nested in another is laid out each time the outer
// one is (laid out by the engine, a long text took 2.7, 3.9, 7.8 and 12.7 times as long in tables 1
// to 4 deep, and a row of 460 cells 3 deep 20 times as long as its text): twice a level; and the
// document lays a block out whole, where the plain text's paragraphs were laid out apart, which costs
// up to twice as much when a cluster runs on past a paragraph (a run of SARA AM is one cluster, and
// the engine's work on a line grows with the cluster's length).
qint64 documentFactor(int depth) {
    return qint64(2) << depth;
}

// How much of the text from `from` goes in one paragraph of the plain text: at most the paragraph
// length, up to a place where a line may break when one lies in its second half, else up to a whole
// character. `lines` finds the places where the text's lines may break.
qsizetype paragraphLength(const QString& text, qsizetype from, QTextBoundaryFinder& lines) {
    constexpr qsizetype kLength = MarkupMeasurement::kParagraphLength;
    if (text.size() - from <= kLength) {
        return text.size() - from;
    }
    lines.setPosition(from + kLength);
    const qsizetype lineBreak = lines.isAtBoundary() ? from + kLength : lines.toPreviousBoundary();
    if (lineBreak > from + kLength / 2) {
        return lineBreak - from;
    }
    // The boundary at the cut depends on the characters before it and the one after it.
    return OutsideText::wholeCharacters(text.mid(from, kLength + 2), kLength);
}

struct TextPass {
    QList<OutsideText> paragraphs;
    bool cut = false;
    nanoseconds cost{};
    // What the document's layout of the same text is expected to cost, its tables counted.
    nanoseconds documentEstimate{};
};

// Draws what of the laid-out document lies on the page that begins at `top`.
void drawPage(QTextDocument& document, QImage& page, qreal top) {
    QPainter painter(&page);
    painter.translate(0, -top);
    document.drawContents(&painter, QRectF(0, top, page.width(), page.height()));
}

// Lays out and draws the text of each block of the document as plain text, a paragraph at a time,
// each in a document of its own with the view's settings and width, as the view will lay it out and
// draw it, until the deadline; none when stopped.
std::optional<TextPass> layOutText(const QTextDocument& document, const MarkupLayoutRequest& request,
                                   const LayoutClock& clock, nanoseconds deadline,
                                   const std::function<bool()>& stopped) {
    TextPass pass;
    QImage device = request.settings.paintDevice();
    QImage page = request.settings.paintDevice(QSize(request.textWidth, std::max(request.pageHeight, 1)));
    const nanoseconds began = clock.now();
    nanoseconds blockBegan = began;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
        for (qsizetype from = 0; from < text.size();) {
            const qsizetype length = paragraphLength(text, from, lines);
            const OutsideText paragraph =
                OutsideText::admit(QStringView(text).mid(from, length), OutsideText::Kind::Message);
            from += length;
            NothingLoadedDocument alone;
            request.settings.applyTo(alone, device);
            alone.setPageSize(QSizeF(0, 0));
            QTextCursor(&alone).insertText(paragraph.rawString());
            alone.setTextWidth(request.textWidth);
            const qreal height = alone.size().height();
            for (qreal top = 0; top < height; top += page.height()) {
                drawPage(alone, page, top);
            }
            if (stopped()) {
                return std::nullopt;
            }
            if (clock.now() - began > deadline) {
                pass.cut = true;
                return pass;
            }
            pass.paragraphs.append(paragraph);
            pass.cost = clock.now() - began;
        }
        const nanoseconds now = clock.now();
        pass.documentEstimate += (now - blockBegan) * documentFactor(tableDepth(document, block));
        blockBegan = now;
    }
    return pass;
}

// Draws the laid-out document a page at a time; answers what its costliest page cost, or a time
// past the deadline when drawing the pages took longer than it; none when stopped.
std::optional<nanoseconds> drawPages(QTextDocument& document, const MarkupLayoutRequest& request,
                                     const LayoutClock& clock, nanoseconds deadline,
                                     const std::function<bool()>& stopped) {
    QImage page = request.settings.paintDevice(QSize(request.textWidth, std::max(request.pageHeight, 1)));
    const qreal height = document.size().height();
    nanoseconds costliest{};
    nanoseconds all{};
    for (qreal top = 0; top < height; top += page.height()) {
        const nanoseconds began = clock.now();
        drawPage(document, page, top);
        const nanoseconds cost = clock.now() - began;
        if (stopped()) {
            return std::nullopt;
        }
        costliest = std::max(costliest, cost);
        all += cost;
        if (costliest > deadline || all > deadline) {
            return all;
        }
    }
    return costliest;
}

} // namespace

std::optional<MeasuredMarkup> MarkupMeasurement::measure(const MarkupLayoutRequest& request,
                                                         const LayoutClock& clock, nanoseconds deadline,
                                                         const std::function<bool()>& stopped) {
    MeasuredMarkup measured;
    measured.textWidth = request.textWidth;
    const QString rebuilt = AllowedMarkup::rebuilt(request.markup.rawString());
    if (stopped()) {
        return std::nullopt;
    }
    QImage device = request.settings.paintDevice();
    NothingLoadedDocument document;
    request.settings.applyTo(document, device);
    // Read on an empty page, which lays nothing out, as the view reads it.
    document.setPageSize(QSizeF(0, 0));
    const nanoseconds readBegan = clock.now();
    document.setHtml(rebuilt);
    const nanoseconds read = clock.now() - readBegan;

    std::optional<TextPass> pass = layOutText(document, request, clock, deadline, stopped);
    if (!pass) {
        return std::nullopt;
    }
    measured.paragraphs = std::move(pass->paragraphs);
    measured.cut = pass->cut;
    measured.cost = pass->cost;
    if (pass->cut || read + pass->documentEstimate > deadline || stopped()) {
        return measured;
    }

    const nanoseconds layoutBegan = clock.now();
    document.setTextWidth(request.textWidth);
    document.documentLayout()->documentSize();
    const nanoseconds layout = clock.now() - layoutBegan;
    measured.documentLaidOut = true;
    const std::optional<nanoseconds> page = drawPages(document, request, clock, deadline, stopped);
    if (!page) {
        return std::nullopt;
    }
    measured.documentCost = read + layout + *page;
    if (measured.documentCost <= deadline) {
        measured.form = MeasuredMarkup::Form::Markup;
        measured.markup = rebuilt;
        measured.paragraphs.clear();
        measured.cost = measured.documentCost;
    }
    return measured;
}
