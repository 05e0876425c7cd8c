#pragma once

#include "DocumentSettings.h"
#include "outside/text/OutsideText.h"

#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

class LayoutClock;

// Markup from outside to be measured, as a view will lay it out and draw it.
struct MarkupLayoutRequest {
    OutsideText markup;        // as the gate made it
    DocumentSettings settings; // of the view's document
    int textWidth = 0;         // the width the view lays its text out at
    int pageHeight = 0;        // the most of it one drawing of the view shows (its screen's height)
};

// What a view of outside markup is to show, as measured: the markup, when laying it out and drawing
// it took no longer than the deadline, else its plain text.
struct MeasuredMarkup {
    enum class Form { Markup, PlainText };

    Form form = Form::PlainText;
    // The markup as AllowedMarkup rebuilds it (Form::Markup).
    QString markup;
    // The plain text, paragraph by paragraph as it was measured (Form::PlainText).
    QList<OutsideText> paragraphs;
    // Paragraphs past the deadline were left out.
    bool cut = false;
    int textWidth = 0;
    // What laying out and drawing what is to be shown cost: the window's thread pays no more to
    // show it.
    std::chrono::nanoseconds cost{};
    // Whether the markup was laid out (whether or not it fitted), and what reading it, laying it out
    // and drawing its costliest page cost.
    bool documentLaidOut = false;
    std::chrono::nanoseconds documentCost{};
};

// Measures what the text engine costs to lay out and draw outside markup at a width, by doing it
// under a deadline, on the calling thread (the markup's layout worker), so that the window lays out
// and draws only what was measured:
//   - the markup is rebuilt (AllowedMarkup: its counts are the first filter) and read into a
//     document with the view's settings, on an empty page, which lays nothing out;
//   - its text is laid out and drawn as plain text, a paragraph (a block of the document, or at
//     most kParagraphLength code units of one, the rest in paragraphs of their own) at a time, each
//     in a document of its own with the view's settings and width, as the view will lay it out and
//     draw it, the time checked against the deadline after each: the paragraphs done within it are
//     the plain text, and the rest is left out (cut);
//   - the document itself is laid out only when its whole text fitted, and when what the document
//     would make of that text fits too (the engine lays a block out whole, and a cell's text again
//     for each level of tables around it; counted here as twice the text, and twice that a level):
//     the document's layout cannot be interrupted, and is begun only when it is expected to end
//     within about the deadline; it is then drawn a page (the most one drawing of the view shows) at
//     a time;
//   - the markup is shown when reading it, laying it out and drawing its costliest page took no
//     longer than the deadline together (and drawing all its pages no longer than the deadline),
//     else the plain text.
// A paragraph of plain text (at most kParagraphLength code units) or a page of the document is the
// longest step after which the measuring can be abandoned: `stopped` is read after each one, and once
// it says so the measuring ends and answers nothing.
class MarkupMeasurement {
public:
    // What the window may be held for by a text from outside, at most, before what it shows is
    // plain text: a fraction of the half second a user notices.
    static constexpr std::chrono::milliseconds kDeadline{200};
    // The longest paragraph of plain text, in code units.
    static constexpr qsizetype kParagraphLength = 1000;

    static std::optional<MeasuredMarkup> measure(const MarkupLayoutRequest& request, const LayoutClock& clock,
                                                 std::chrono::nanoseconds deadline,
                                                 const std::function<bool()>& stopped);
};
