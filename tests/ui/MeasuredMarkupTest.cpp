// The view of outside markup lays out only what was measured off the window's thread, at the width
// it lays out at: the markup when its layout fitted the deadline, else its plain text cut to what
// fitted, with a line saying the rest was left out. The window's thread never waits for the worker,
// and the worker can be abandoned between any two lines of text.
#include "MeasuredMarkup.h"

#include "LayoutCount.h"
#include "MarkupShapes.h"
#include "TestSupport.h"
#include "TextDocumentShape.h"
#include "Watchdog.h"
#include "outside/markup/AllowedMarkup.h"
#include "outside/markup/NothingLoadedDocument.h"

#include <QTextBlock>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using std::chrono::milliseconds;

using MarkupShapes::nest;
using MarkupShapes::text;

// The plain text the view shows: one line per paragraph.
QStringList shownParagraphs(const QTextDocument& document) {
    QStringList paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        paragraphs.append(block.text());
    }
    return paragraphs;
}

// Checks that what the view shows is what the worker measured for it, laid out once, at the width
// it was measured at, and that it keeps the caps on marks and surrogate halves.
void expectShownAsMeasured(const OfflineHtmlView& view, const LayoutCount& layouts) {
    ASSERT_NE(view.shown(), OfflineHtmlView::Shown::Nothing);
    const MeasuredMarkup* measured = view.measured();
    ASSERT_NE(measured, nullptr);
    EXPECT_EQ(measured->textWidth, view.textWidth());
    EXPECT_EQ(layouts.layouts(), 1);
    EXPECT_LE(measured->cost, MarkupMeasurement::kDeadline);
    const QTextDocument& shown = *view.document();
    if (view.shown() == OfflineHtmlView::Shown::Markup) {
        EXPECT_EQ(measured->form, MeasuredMarkup::Form::Markup);
        EXPECT_TRUE(measured->documentLaidOut);
        NothingLoadedDocument read;
        read.setHtml(measured->markup);
        EXPECT_EQ(shown.toPlainText(), read.toPlainText());
    } else {
        EXPECT_EQ(measured->form, MeasuredMarkup::Form::PlainText);
        QStringList expected;
        for (const OutsideText& paragraph : measured->paragraphs) {
            expected.append(paragraph.rawString());
        }
        if (measured->cut) {
            expected.append(OfflineHtmlView::leftOutLine());
        }
        EXPECT_EQ(shownParagraphs(shown), expected);
        for (const OutsideText& paragraph : measured->paragraphs) {
            EXPECT_LE(paragraph.rawString().size(), MarkupMeasurement::kParagraphLength);
        }
    }
    const QString raw = shown.toRawText();
    EXPECT_TRUE(raw.isValidUtf16());
    EXPECT_LE(TextDocumentShape::longestMarkRun(raw), 30);
}

struct Marks {
    const char* name;
    int count; // after the first letter
};

const Marks kMarks[] = {{"no marks", 0}, {"30 marks", 30}, {"40 marks", 40}};

struct References {
    const char* name;
    bool written;
    bool halves;
};

const References kReferences[] = {
    {"as written", false, false}, {"by references", true, false}, {"by references to halves", true, true}};

// Products of nesting, scripts, marks and references, each shown by the view of outside markup at a
// help answer's width with the program's worker and clock: whatever the worker measured it to fit,
// the view shows that, laid out once.
TEST(MeasuredMarkup, EveryShapeIsShownAsItWasMeasured) {
    for (const MarkupShapes::Nesting& nesting : MarkupShapes::nestings()) {
        for (const MarkupShapes::Script& script : MarkupShapes::scripts()) {
            for (const Marks& marks : kMarks) {
                for (const References& references : kReferences) {
                    SCOPED_TRACE(std::string(nesting.name) + ", " + script.name + ", " + marks.name + ", " +
                                 references.name);
                    const QString letters = MarkupShapes::withMarks(script.letters(400), marks.count);
                    const QString inside =
                        references.written ? MarkupShapes::asReferences(letters, references.halves) : letters;
                    OfflineHtmlView view;
                    const LayoutCount layouts(*view.document());
                    view.resize(566, 320);
                    view.show();
                    view.setHtml(nesting.wrap(inside));
                    EXPECT_EQ(layouts.layouts(), 0);
                    ASSERT_TRUE(TestSupport::waitUntilMeasured(view));
                    view.grab();
                    expectShownAsMeasured(view, layouts);
                    const qsizetype replaced =
                        view.document()->toRawText().count(QChar(QChar::ReplacementCharacter));
                    if (references.halves && letters.toUcs4().size() != letters.size()) {
                        EXPECT_GT(replaced, 0);
                    } else {
                        EXPECT_EQ(replaced, 0);
                    }
                }
            }
        }
    }
}

// The shapes whose layout held the window for seconds, shown at a help answer's width with a clock
// that moves on 10 ms at every reading (a paragraph laid out costs 10 ms): each is shown as its plain
// text cut to the paragraphs that fitted 200 ms, and the line saying the rest was left out, and the
// document's own layout, which could not have been abandoned, is never begun.
TEST(MeasuredMarkup, WhatDoesNotFitIsShownAsItsPlainTextCutToWhatFitted) {
    const ProgramLayoutClock tenMillisecondsALine(std::make_shared<SteppingLayoutClock>(milliseconds(10)),
                                                  milliseconds(200));
    const QString saraAm = text(U"\u0E01") + QString(32000, QChar(0x0E33));
    QString cells;
    for (int cell = 0; cell < 460; ++cell) {
        cells += "<td>" + text(U"a\u03B1").repeated(32);
    }
    struct Case {
        const char* what;
        QString html;
    } cases[] = {
        {"Thai SARA AM in tables 4 deep", nest(4, saraAm)},
        {"a row of 460 cells in tables 3 deep", nest(2, "<table><tr>" + cells + "</tr></table>")},
        {"Latin and Hebrew in tables 4 deep", nest(4, text(U"a\u05D0").repeated(16000))},
        {"Thai SARA AM in a paragraph", "<p>" + saraAm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OfflineHtmlView view;
        const LayoutCount layouts(*view.document());
        view.resize(566, 320);
        view.show();
        view.setHtml(c.html);
        ASSERT_TRUE(TestSupport::waitUntilMeasured(view));
        view.grab();
        expectShownAsMeasured(view, layouts);
        EXPECT_EQ(view.shown(), OfflineHtmlView::Shown::PlainText);
        const MeasuredMarkup& measured = *view.measured();
        EXPECT_TRUE(measured.cut);
        EXPECT_FALSE(measured.documentLaidOut);
        EXPECT_FALSE(measured.paragraphs.isEmpty());
        // What is shown is the beginning of the text, with the line after it in italics.
        QString kept;
        for (const OutsideText& paragraph : measured.paragraphs) {
            kept += paragraph.rawString();
        }
        NothingLoadedDocument whole;
        whole.setHtml(AllowedMarkup::rebuilt(c.html));
        QString all;
        for (QTextBlock block = whole.begin(); block.isValid(); block = block.next()) {
            all += block.text();
        }
        EXPECT_TRUE(all.startsWith(kept));
        EXPECT_LT(kept.size(), all.size());
        const QTextBlock last = view.document()->lastBlock();
        EXPECT_EQ(last.text(), OfflineHtmlView::leftOutLine());
        EXPECT_TRUE(last.begin().fragment().charFormat().fontItalic());
    }
}

// With a clock that stands still every layout fits, and a short text whose tables would make its
// layout pass the deadline is shown whole as plain text without its layout being begun.
TEST(MeasuredMarkup, TheDocumentIsLaidOutOnlyWhenItsTextSaysItFits) {
    struct Case {
        const char* what;
        std::shared_ptr<const LayoutClock> clock;
        MeasuredMarkup::Form form;
        bool documentLaidOut;
    } cases[] = {
        {"a clock that stands still", std::make_shared<StandingLayoutClock>(), MeasuredMarkup::Form::Markup,
         true},
        // Its text takes a paragraph of 10 ms, 32 times that in tables 4 deep: past 200 ms.
        {"10 ms a line", std::make_shared<SteppingLayoutClock>(milliseconds(10)),
         MeasuredMarkup::Form::PlainText, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramLayoutClock clock(c.clock, milliseconds(200));
        OfflineHtmlView view;
        const LayoutCount layouts(*view.document());
        view.resize(566, 320);
        view.show();
        view.setHtml(nest(4, QStringLiteral("a few words")));
        ASSERT_TRUE(TestSupport::waitUntilMeasured(view));
        view.grab();
        expectShownAsMeasured(view, layouts);
        EXPECT_EQ(view.measured()->form, c.form);
        EXPECT_EQ(view.measured()->documentLaidOut, c.documentLaidOut);
        EXPECT_FALSE(view.measured()->cut);
        EXPECT_TRUE(view.document()->toPlainText().contains(QStringLiteral("a few words")));
    }
}

// A clock whose readings wait, on the worker's thread, until the test lets them through: the worker
// is then held in the middle of its measuring for as long as the test likes.
class HeldClock : public LayoutClock {
public:
    std::chrono::nanoseconds now() const override {
        std::unique_lock lock(m_mutex);
        ++m_waiting;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
        return {};
    }
    // Whether the worker waits in a reading now.
    bool holds() const {
        std::lock_guard lock(m_mutex);
        return m_waiting > 0;
    }
    void release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    mutable int m_waiting = 0;
    bool m_released = false;
};

// A worker of its own held in the middle of measuring a long text, with other markup queued behind.
struct HeldWorker {
    HeldWorker() {
        worker.setClock(clock);
        measuring.resize(566, 320);
        measuring.setHtml("<p>" + QStringLiteral("Pick a country or a city. ").repeated(2000));
        queued.resize(566, 320);
        queued.setHtml(QStringLiteral("<p>Queued.</p>"));
    }
    // Waits until the worker is held.
    [[nodiscard]] bool holds() const {
        return TestSupport::waitUntil([this] { return clock->holds(); });
    }

    MarkupLayoutWorker worker;
    const std::shared_ptr<HeldClock> clock = std::make_shared<HeldClock>();
    OfflineHtmlView measuring{worker, nullptr};
    OfflineHtmlView queued{worker, nullptr};
};

// The window's thread goes on while the worker measures: the event loop runs, the view shows nothing,
// and the answer comes through the event loop once the worker is let go.
TEST(MeasuredMarkup, TheWindowNeverWaitsForTheWorker) {
    MarkupLayoutWorker worker;
    const auto clock = std::make_shared<HeldClock>();
    worker.setClock(clock);
    OfflineHtmlView view(worker, nullptr);
    view.resize(566, 320);
    view.show();
    view.setHtml(QStringLiteral("<p>Pick a country.</p>"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return clock->holds(); }));
    ASSERT_TRUE(TestSupport::processQueuedWork());
    view.grab();
    EXPECT_EQ(view.shown(), OfflineHtmlView::Shown::Nothing);
    EXPECT_EQ(view.documentHeight(), 0);
    clock->release();
    ASSERT_TRUE(TestSupport::waitUntilMeasured(view));
    EXPECT_EQ(view.shown(), OfflineHtmlView::Shown::Markup);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("Pick a country."));
}

// The view lays out only at the width the text was measured at: given the markup before it has its
// width, it has the text measured again at that width, and lays it out once.
TEST(MeasuredMarkup, TheViewLaysOutOnlyAtTheWidthItWasMeasuredAt) {
    OfflineHtmlView view;
    const LayoutCount layouts(*view.document());
    view.resize(200, 320);
    view.setHtml(QStringLiteral("<p>") + QStringLiteral("Pick a country or a city. ").repeated(40));
    ASSERT_TRUE(TestSupport::waitUntilMeasured(view));
    EXPECT_EQ(view.measured()->textWidth, view.textWidth());
    const int narrow = view.textWidth();
    view.resize(566, 320);
    view.show();
    EXPECT_EQ(view.shown(), OfflineHtmlView::Shown::Nothing);
    ASSERT_TRUE(TestSupport::waitUntilMeasured(view));
    view.grab();
    EXPECT_NE(view.measured()->textWidth, narrow);
    expectShownAsMeasured(view, layouts);
}

// What is abandoned ends between two paragraphs: a worker held in the middle of a text, abandoned, answers
// nothing, its thread ends once let go, and it takes no more requests; a request withdrawn, or whose
// view is gone, is not answered.
TEST(MeasuredMarkup, AWorkerIsAbandonedBetweenTwoParagraphs) {
    {
        MarkupLayoutWorker worker;
        OfflineHtmlView view(worker, nullptr);
        view.resize(566, 320);
        auto gone = std::make_unique<OfflineHtmlView>(worker, nullptr);
        gone->resize(566, 320);
        gone->setHtml(QStringLiteral("<p>Gone.</p>"));
        gone.reset();
        OfflineHtmlView withdrawn(worker, nullptr);
        withdrawn.resize(566, 320);
        withdrawn.setHtml(QStringLiteral("<p>Withdrawn.</p>"));
        withdrawn.setHtml(QStringLiteral("<p>Shown.</p>"));
        view.setHtml(QStringLiteral("<p>Also shown.</p>"));
        ASSERT_TRUE(TestSupport::waitUntilMeasured(view));
        ASSERT_TRUE(TestSupport::waitUntilMeasured(withdrawn));
        EXPECT_EQ(withdrawn.toPlainText(), QStringLiteral("Shown."));
        EXPECT_EQ(worker.pendingCount(), 0);
    }
    HeldWorker held;
    ASSERT_TRUE(held.holds());
    held.worker.abandon();
    EXPECT_EQ(held.worker.pendingCount(), 0);
    held.clock->release();
    {
        const TestSupport::Watchdog watchdog("the abandoned worker's thread ending");
        EXPECT_TRUE(held.worker.waitUntilEnded(QDeadlineTimer(QDeadlineTimer::Forever)));
    }
    ASSERT_TRUE(TestSupport::processQueuedWork());
    EXPECT_EQ(held.measuring.shown(), OfflineHtmlView::Shown::Nothing);
    EXPECT_EQ(held.queued.shown(), OfflineHtmlView::Shown::Nothing);
    EXPECT_EQ(held.worker.measure(MarkupLayoutRequest{}, &held.measuring, [](const MeasuredMarkup&) {}), 0u);
}

// When the event loop ends, the program's worker settles: what was queued is dropped, what was under
// way stops after its paragraph, and requests are answered again after.
TEST(MeasuredMarkup, ASettledWorkerDropsWhatItHeldAndTakesRequestsAgain) {
    HeldWorker held;
    ASSERT_TRUE(held.holds());
    // The worker waits in the clock until another thread lets it go, while this one waits in settle().
    std::thread letGo([&held] { held.clock->release(); });
    {
        const TestSupport::Watchdog watchdog("the worker settling");
        held.worker.settle();
    }
    letGo.join();
    EXPECT_EQ(held.worker.pendingCount(), 0);
    ASSERT_TRUE(TestSupport::processQueuedWork());
    EXPECT_EQ(held.measuring.shown(), OfflineHtmlView::Shown::Nothing);
    EXPECT_EQ(held.queued.shown(), OfflineHtmlView::Shown::Nothing);
    OfflineHtmlView after(held.worker, nullptr);
    after.resize(566, 320);
    after.setHtml(QStringLiteral("<p>After.</p>"));
    ASSERT_TRUE(TestSupport::waitUntilMeasured(after));
    EXPECT_EQ(after.toPlainText(), QStringLiteral("After."));
}

} // namespace
