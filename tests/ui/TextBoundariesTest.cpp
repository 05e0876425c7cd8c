// The pieces of a text at, before and after an offset as the fields answer assistive technology
// (TextBoundaries): the piece after an offset is the toolkit's first piece that starts where the piece
// at the offset ends, for every offset of texts of every shape, found without asking the toolkit at
// each offset of a run; and a run of 80,000 spaces and tabs between two words is passed over, in the
// finder and in each kind of field.
#include "ui/TextBoundaries.h"

#include "TextBoundaryKinds.h"
#include "Watchdog.h"
#include "ui/CustomTextField.h"
#include "ui/HintTextView.h"
#include "ui/TRTextField.h"
#include "ui/UiAccessibility.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using Boundary = TestSupport::TextBoundaryKind;
constexpr auto& kBoundaries = TestSupport::kTextBoundaryKinds;

using Piece = TestSupport::TextPiece;
using TestSupport::pieceText;

// The toolkit's piece of the kind at the offset.
std::pair<int, int> toolkitPieceAt(QTextDocument* document, int offset, QAccessible::TextBoundaryType type) {
    QTextCursor cursor(document);
    cursor.setPosition(offset);
    const QPair<int, int> found = QAccessible::qAccessibleTextBoundaryHelper(cursor, type);
    return {found.first, found.second};
}

// What the piece after the offset is: the first piece the toolkit finds at an offset from the end of
// the piece at the offset on, that starts there or later and is not that piece; at the end of the
// text, the empty piece there. Asked at every offset.
std::pair<int, int> pieceAfterByEveryOffset(QTextDocument* document, int offset,
                                            QAccessible::TextBoundaryType type) {
    const int length = document->characterCount() - 1;
    const std::pair<int, int> current = toolkitPieceAt(document, offset, type);
    for (int next = current.second; next < length; ++next) {
        const std::pair<int, int> found = toolkitPieceAt(document, next, type);
        if (found.first >= current.second && found != current) {
            return found;
        }
    }
    return {length, length};
}

struct Shape {
    const char* name;
    QString text;
};
const Shape kShapes[] = {
    {"words", QStringLiteral("Wait...  now is the time")},
    {"spaces", QStringLiteral("   ")},
    {"spaces around", QStringLiteral("  two words  ")},
    {"tabs", QStringLiteral("a\t\t\tb\tc")},
    {"spaces and tabs", QStringLiteral("a \t \t b")},
    {"punctuation runs", QStringLiteral("-user@example.test, ... -- !? end.")},
    {"marks", QStringLiteral(u"e\u0301\u0301\u0301 a\u0300\u0300 \u0301\u0301 b")},
    {"marks on spaces", QStringLiteral(u"a \u0301 \u0301 \u0301b")},
    {"lines", QStringLiteral("first line  \n\n  second\tline\n third ")},
    {"blank lines", QStringLiteral("\n\n \n")},
    {"sentences", QStringLiteral("One. Two?  Three!\tFour.\nFive")},
    {"emoji", QStringLiteral(u"ok 👍🏽  🇫🇮 done")},
    {"right-to-left", QStringLiteral(u"שלום  עולם, מה שלומך")},
    {"wrapped paragraph",
     QStringLiteral("The connection drops when the network changes, and the program dials "
                    "again on its own after a few seconds; meanwhile the window says so.")},
};

TEST(TextBoundariesTest, ThePieceAfterAnOffsetIsTheToolkitsNextPieceAtEveryOffsetOfEveryShape) {
    for (const Shape& shape : kShapes) {
        QTextDocument document;
        QTextCursor(&document).insertText(shape.text);
        document.setTextWidth(120); // lines drawn across a paragraph too
        const int length = document.characterCount() - 1;
        for (const Boundary& boundary : kBoundaries) {
            const TextBoundaries boundaries(&document, boundary.type);
            for (int offset = 0; offset <= length; ++offset) {
                SCOPED_TRACE(std::string(shape.name) + ", " + boundary.name + " after " +
                             std::to_string(offset));
                const auto [start, end] = pieceAfterByEveryOffset(&document, offset, boundary.type);
                Piece answered;
                answered.text = boundaries.after(offset, &answered.start, &answered.end);
                const Piece expected{start, end, shape.text.mid(start, end - start)};
                EXPECT_EQ(answered, expected) << pieceText(answered) << ", not " << pieceText(expected);
            }
        }
    }
}

// "a", 80,000 spaces and tabs, "b".
QString longRun() {
    return QStringLiteral("a") + QStringLiteral(" \t").repeated(40000) + QStringLiteral("b");
}

TEST(TextBoundariesTest, ARunOf80000SpacesAndTabsIsPassedOverToTheWordAfterIt) {
    const TestSupport::Watchdog watchdog("the pieces around a long run of white space");
    const QString text = longRun();
    QTextDocument document;
    QTextCursor(&document).insertText(text);
    const TextBoundaries words(&document, QAccessible::WordBoundary);
    Piece after;
    after.text = words.after(0, &after.start, &after.end);
    EXPECT_EQ(after, (Piece{80001, 80002, QStringLiteral("b")})) << pieceText(after);
    after.text = words.after(40000, &after.start, &after.end);
    EXPECT_EQ(after, (Piece{80001, 80002, QStringLiteral("b")})) << pieceText(after);
    Piece before;
    before.text = words.before(80001, &before.start, &before.end);
    EXPECT_EQ(before, (Piece{0, 1, QStringLiteral("a")})) << pieceText(before);

    // The same through each kind of field's interface, its length limit lifted above the text.
    UiAccessibility::install();
    const std::function<QWidget*()> kinds[] = {
        [] {
            auto* field = new CustomTextField();
            field->setMaxLength(100000);
            return static_cast<QWidget*>(field);
        },
        [] {
            auto* field = new TRTextField();
            field->setMaxLength(100000);
            return static_cast<QWidget*>(field);
        },
        [] {
            auto* field = new HintTextView(QStringLiteral("Say it"));
            field->setMaxLength(100000);
            return static_cast<QWidget*>(field);
        },
    };
    for (const auto& make : kinds) {
        std::unique_ptr<QWidget> field(make());
        SCOPED_TRACE(field->metaObject()->className());
        field->show();
        if (auto* line = qobject_cast<QLineEdit*>(field.get())) {
            line->setText(text);
        } else {
            qobject_cast<QPlainTextEdit*>(field.get())->setPlainText(text);
        }
        QAccessibleTextInterface* accessible =
            QAccessible::queryAccessibleInterface(field.get())->textInterface();
        ASSERT_EQ(accessible->characterCount(), 80002);
        Piece piece;
        piece.text = accessible->textAfterOffset(0, QAccessible::WordBoundary, &piece.start, &piece.end);
        EXPECT_EQ(piece, (Piece{80001, 80002, QStringLiteral("b")})) << pieceText(piece);
    }
}

} // namespace
