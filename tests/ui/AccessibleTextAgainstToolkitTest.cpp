// What the program's fields answer assistive technology, measured against the toolkit's own
// interface for the same text, width and font: a line edit for the one-line fields (for a password,
// a line edit holding the marks the field shows, never its letters) and a plain text view for the
// fields of several lines. Every kind of field, every kind of text (right-to-left, emoji, combining
// marks, a paragraph drawn on several lines, ten thousand characters) and every question: each kind
// of piece at, before and after the offsets around and in the text, the extents of a character and of
// the whole text, the offsets at points, the caret and the selection.
#include "TestSupport.h"
#include "TextBoundaryKinds.h"
#include "Watchdog.h"
#include "ui/CustomTextField.h"
#include "ui/HintTextView.h"
#include "ui/TRSecureTextField.h"
#include "ui/TRTextField.h"
#include "ui/TextFieldAccessible.h"
#include "ui/UiAccessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The toolkit's own widgets, whose interfaces are asked for before the program's are installed: an
// interface, once made, stays its widget's for the widget's life.
struct ToolkitWidgets {
    std::unique_ptr<QLineEdit> line;
    std::unique_ptr<QPlainTextEdit> lines;
    // The pieces of a one-line field's text: the toolkit's line edit never answers some (it goes
    // round for ever for a word or a sentence at the end of the text, or in a text of spaces), its
    // text view answers every one, here on a single line.
    std::unique_ptr<QPlainTextEdit> oneLine;
};
ToolkitWidgets& toolkit() {
    static ToolkitWidgets widgets;
    return widgets;
}

struct FieldKind {
    const char* name;
    std::function<QWidget*()> make;
    QSize size;
};
const FieldKind kFieldKinds[] = {
    {"one-line", [] { return static_cast<QWidget*>(new CustomTextField()); }, {200, 30}},
    {"password", [] { return static_cast<QWidget*>(new TRSecureTextField()); }, {200, 30}},
    {"several lines",
     [] { return static_cast<QWidget*>(new HintTextView(QStringLiteral("Say it"))); },
     {230, 140}},
    {"wrapped", [] { return static_cast<QWidget*>(new TRTextField()); }, {230, 60}},
};

QString longText() {
    QString text;
    const QString words = QStringLiteral("Wait...  now, the tunnel is up. ");
    while (text.size() < 10000) {
        text += words;
    }
    return text.left(10000);
}

struct Text {
    const char* name;
    QString text;
};
const std::vector<Text>& texts() {
    static const std::vector<Text> all = {
        {"empty", QString()},
        {"words", QStringLiteral("Wait...  now is the time")},
        {"spaces", QStringLiteral("   ")},
        {"right-to-left", QStringLiteral(u"שלום עולם, מה שלומך")},
        {"emoji", QStringLiteral(u"ok 👍🏽 🇫🇮 done")},
        {"marks", QStringLiteral(u"e\u0301le\u0300ve nai\u0308ve")},
        {"lines", QStringLiteral("first line\nsecond line\nthird")},
        {"wrapped paragraph",
         QStringLiteral("The connection drops when the network changes, and the program dials again on its "
                        "own after a few seconds; meanwhile the window says so. Should it keep failing, "
                        "pick another city or country from the list, or let Smart Connect choose the "
                        "fastest server for you. A dedicated host keeps the same address every time, "
                        "which some services ask for. Nothing you type here leaves the machine until "
                        "you press Send, and the answer comes by e-mail.")},
        {"10,000 characters", longText()},
    };
    return all;
}

void setText(QWidget* field, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->setText(text);
    } else {
        qobject_cast<QPlainTextEdit*>(field)->setPlainText(text);
    }
}

// The toolkit's widget of the field's kind, laid out as the field: its font, width, frame and wrapping,
// holding what the field shows (a password's marks).
QWidget* toolkitLike(QWidget* field) {
    QWidget* measure = nullptr;
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        QLineEdit* own = toolkit().line.get();
        own->setFrame(line->hasFrame());
        own->setTextMargins(line->textMargins());
        own->setAlignment(line->alignment());
        own->setText(line->echoMode() == QLineEdit::Normal ? line->text() : line->displayText());
        measure = own;
    } else {
        auto* view = qobject_cast<QPlainTextEdit*>(field);
        QPlainTextEdit* own = toolkit().lines.get();
        own->setFrameShape(view->frameShape());
        own->setLineWrapMode(view->lineWrapMode());
        own->setWordWrapMode(view->wordWrapMode());
        own->setHorizontalScrollBarPolicy(view->horizontalScrollBarPolicy());
        own->setVerticalScrollBarPolicy(view->verticalScrollBarPolicy());
        own->document()->setDocumentMargin(view->document()->documentMargin());
        own->setPlainText(view->toPlainText());
        measure = own;
    }
    measure->setFont(field->font());
    measure->resize(field->size());
    measure->show();
    return measure;
}

// The toolkit's text view that measures the pieces of the field's text: the field's kind of view, or
// for a one-line field a view of one unwrapped line holding what the toolkit's line edit holds.
QWidget* toolkitPieces(QWidget* field, QWidget* like) {
    if (!qobject_cast<QLineEdit*>(field)) {
        return like;
    }
    QPlainTextEdit* own = toolkit().oneLine.get();
    own->setLineWrapMode(QPlainTextEdit::NoWrap);
    own->setFont(field->font());
    own->setPlainText(qobject_cast<QLineEdit*>(like)->text());
    own->show();
    return own;
}

// One answer of an interface, named by the question.
struct Answer {
    std::string question;
    QString value;
};

QAccessibleTextInterface* textOf(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->textInterface();
}

// The extents, from the widget's corner. In a text view only across and the size: the toolkit's view
// places every paragraph's lines where the first paragraph's are (expectOnDrawnLines measures them
// down).
QString rectText(const QRect& rect, const QWidget* widget) {
    if (rect.isEmpty()) {
        return QStringLiteral("empty");
    }
    const QRect at = rect.translated(-widget->mapToGlobal(QPoint(0, 0)));
    if (qobject_cast<const QPlainTextEdit*>(widget)) {
        return QStringLiteral("%1 %2x%3").arg(at.x()).arg(at.width()).arg(at.height());
    }
    return QStringLiteral("%1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height());
}

// Each character's extents in a text view lie on the line where the toolkit's view draws it: its
// caret there, the view scrolled as the field.
void expectOnDrawnLines(QPlainTextEdit* field, QPlainTextEdit* measure) {
    QAccessibleTextInterface* text = textOf(field);
    const int count = text->characterCount();
    measure->verticalScrollBar()->setValue(field->verticalScrollBar()->value());
    for (int offset : {0, count / 2, count - 1}) {
        if (offset < 0 || offset >= count) {
            continue;
        }
        QTextCursor cursor(measure->document());
        cursor.setPosition(offset);
        const QRect line =
            measure->cursorRect(cursor).translated(measure->viewport()->mapTo(measure, QPoint()));
        const QRect extents = text->characterRect(offset).translated(-field->mapToGlobal(QPoint(0, 0)));
        EXPECT_TRUE(line.top() <= extents.center().y() && extents.center().y() <= line.bottom())
            << "character " << offset << " at " << extents.y() << " high, drawn on the line at " << line.y();
    }
}

using Boundary = TestSupport::TextBoundaryKind;
constexpr auto& kBoundaries = TestSupport::kTextBoundaryKinds;

using Piece = TestSupport::TextPiece;
using TestSupport::pieceText;
using Query = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*, int*) const;
Piece ask(QAccessibleTextInterface* text, Query query, int offset, QAccessible::TextBoundaryType type) {
    Piece piece;
    piece.text = (text->*query)(offset, type, &piece.start, &piece.end);
    return piece;
}
Piece pieceAt(QAccessibleTextInterface* text, int offset, QAccessible::TextBoundaryType type) {
    return ask(text, &QAccessibleTextInterface::textAtOffset, offset, type);
}

// The pieces at the offsets in the text, its end included (out of the text the toolkit's view answers
// from wherever its caret is).
std::vector<Answer> piecesAt(QWidget* widget) {
    QAccessibleTextInterface* text = textOf(widget);
    const int count = text->characterCount();
    std::vector<Answer> answers;
    for (const Boundary& boundary : kBoundaries) {
        for (int offset : {0, count / 2, std::max(count - 1, 0), count}) {
            answers.push_back({std::string(boundary.name) + " at " + std::to_string(offset),
                               QString::fromStdString(pieceText(pieceAt(text, offset, boundary.type)))});
        }
    }
    return answers;
}

// Every other question, in one order, asked of the interface of a widget.
std::vector<Answer> otherAnswersOf(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QAccessibleTextInterface* text = accessible->textInterface();
    std::vector<Answer> answers;
    const int count = text->characterCount();
    answers.push_back({"characters", QString::number(count)});
    answers.push_back({"text", text->text(0, count)});
    answers.push_back({"value", accessible->text(QAccessible::Value)});

    for (int offset : {-1, 0, count / 2, count - 1, count, count + 1}) {
        answers.push_back(
            {"extents of " + std::to_string(offset), rectText(text->characterRect(offset), widget)});
    }
    // The whole text's extents, as the bridge gathers them: each character's, joined.
    QRect whole;
    for (int offset = 0; offset <= count; ++offset) {
        whole |= text->characterRect(offset);
    }
    QString wholeText = rectText(whole, widget);
    if (qobject_cast<QPlainTextEdit*>(widget)) {
        wholeText = wholeText.section(u'x', 0, 0); // across only: the toolkit's view stacks no lines
    }
    answers.push_back({"extents of the whole text across", wholeText});

    const QPoint points[] = {{6, 8},
                             {widget->width() / 2, widget->height() / 2},
                             {widget->width() - 4, 14},
                             {widget->width() + 20, widget->height() + 20}};
    for (const QPoint& point : points) {
        int offset = text->offsetAtPoint(widget->mapToGlobal(point));
        if (widget == toolkit().lines.get()) {
            // The toolkit's interface finds no offset in a plain text view at all (-1 wherever it is
            // asked): the measure is where a click there puts the view's caret.
            auto* view = toolkit().lines.get();
            offset = view->cursorForPosition(view->viewport()->mapFrom(view, point)).position();
        }
        answers.push_back({"offset at " + std::to_string(point.x()) + "," + std::to_string(point.y()),
                           QString::number(offset)});
    }

    text->setCursorPosition(count / 2);
    answers.push_back({"caret", QString::number(text->cursorPosition())});
    if (count > 1) {
        text->setSelection(0, 1, count / 2);
        int start = 0;
        int end = 0;
        text->selection(0, &start, &end);
        answers.push_back({"selections", QString::number(text->selectionCount())});
        answers.push_back({"selection", QStringLiteral("[%1,%2]").arg(start).arg(end)});
    }
    return answers;
}

QString shortened(const QString& value) {
    return value.size() <= 90 ? value : value.left(60) + QStringLiteral("…(%1 in all)").arg(value.size());
}

// Each answer of ours beside the toolkit's: every one that differs fails (the first few are shown).
void expectSameAnswers(const std::vector<Answer>& ours, const std::vector<Answer>& theirs) {
    ASSERT_EQ(ours.size(), theirs.size());
    int differences = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        if (ours[i].value != theirs[i].value && ++differences <= 12) {
            ADD_FAILURE() << ours[i].question << ": ours " << shortened(ours[i].value).toStdString()
                          << ", the toolkit's " << shortened(theirs[i].value).toStdString();
        }
    }
    EXPECT_EQ(differences, 0) << "answers that differ from the toolkit's";
}

// The pieces before and after an offset are the toolkit's pieces next to the one at the offset (its
// view answers the piece itself there): each is a piece the toolkit knows, on its side of the piece at
// the offset, and none is left out between; at the start and the end of the text it is the empty piece
// there. Out of the text, nothing.
void expectNeighbourPieces(QWidget* field, QWidget* pieces) {
    QAccessibleTextInterface* ours = textOf(field);
    QAccessibleTextInterface* theirs = textOf(pieces);
    const int count = ours->characterCount();
    for (const Boundary& boundary : kBoundaries) {
        for (int offset : {-1, 0, count / 2, count, count + 1}) {
            SCOPED_TRACE(std::string(boundary.name) + " at offset " + std::to_string(offset));
            const Piece before =
                ask(ours, &QAccessibleTextInterface::textBeforeOffset, offset, boundary.type);
            const Piece after = ask(ours, &QAccessibleTextInterface::textAfterOffset, offset, boundary.type);
            if (offset < 0 || offset > count) {
                const Piece nothing{-1, -1, QString()};
                EXPECT_EQ(before, nothing) << pieceText(before);
                EXPECT_EQ(after, nothing) << pieceText(after);
                EXPECT_EQ(pieceAt(ours, offset, boundary.type), nothing);
                continue;
            }
            const Piece at = pieceAt(theirs, offset, boundary.type);
            if (const Piece atStart{0, 0, QString()}; before != atStart) {
                EXPECT_EQ(pieceAt(theirs, before.start, boundary.type), before)
                    << "before: " << pieceText(before);
                EXPECT_LE(before.end, at.start) << "before: " << pieceText(before);
            } else if (at.start > 0) {
                const Piece left = pieceAt(theirs, at.start - 1, boundary.type);
                EXPECT_TRUE(left.start >= at.start || left.text.isEmpty())
                    << "the piece " << pieceText(left) << " before " << pieceText(at) << " was left out";
            }
            if (const Piece atEnd{count, count, QString()}; after != atEnd) {
                EXPECT_EQ(pieceAt(theirs, after.start, boundary.type), after)
                    << "after: " << pieceText(after);
                EXPECT_GE(after.start, at.end) << "after: " << pieceText(after);
            }
        }
    }
}

class AccessibleTextAgainstToolkitTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        toolkit().line = std::make_unique<QLineEdit>();
        toolkit().lines = std::make_unique<QPlainTextEdit>();
        toolkit().oneLine = std::make_unique<QPlainTextEdit>();
        for (QWidget* own : toolkitOwn()) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(own);
            ASSERT_TRUE(accessible && accessible->textInterface());
        }
        UiAccessibility::install();
    }
    static void TearDownTestSuite() { toolkit() = {}; }

    static std::vector<QWidget*> toolkitOwn() {
        return {toolkit().line.get(), toolkit().lines.get(), toolkit().oneLine.get()};
    }
};

TEST_F(AccessibleTextAgainstToolkitTest, TheToolkitsOwnWidgetsAnswerForThemselves) {
    // The measure is the toolkit's, not ours.
    for (QWidget* own : toolkitOwn()) {
        EXPECT_EQ(dynamic_cast<TextFieldAccessible*>(QAccessible::queryAccessibleInterface(own)), nullptr);
    }
    CustomTextField ours;
    EXPECT_NE(dynamic_cast<TextFieldAccessible*>(QAccessible::queryAccessibleInterface(&ours)), nullptr);
}

TEST_F(AccessibleTextAgainstToolkitTest, EveryAnswerOfEveryFieldIsTheToolkitsForTheSameText) {
    const TestSupport::Watchdog watchdog("the answers of the fields");
    for (const FieldKind& kind : kFieldKinds) {
        std::unique_ptr<QWidget> field(kind.make());
        field->resize(kind.size);
        field->show();
        for (const Text& text : texts()) {
            SCOPED_TRACE(std::string(kind.name) + " field, " + text.name);
            setText(field.get(), text.text);
            QWidget* like = toolkitLike(field.get());
            QWidget* pieces = toolkitPieces(field.get(), like);
            if (auto* view = qobject_cast<QPlainTextEdit*>(field.get())) {
                QApplication::sendPostedEvents();
                ASSERT_EQ(view->viewport()->size(), toolkit().lines->viewport()->size()) << "the same width";
            }
            expectSameAnswers(piecesAt(field.get()), piecesAt(pieces));
            expectNeighbourPieces(field.get(), pieces);
            expectSameAnswers(otherAnswersOf(field.get()), otherAnswersOf(like));
            if (auto* view = qobject_cast<QPlainTextEdit*>(field.get())) {
                expectOnDrawnLines(view, toolkit().lines.get());
            }
        }
    }
}

} // namespace
