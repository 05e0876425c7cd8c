// The text of the program's fields as assistive technology reads it: every query a screen reader
// makes (the character, word, sentence or line at, before or after an offset) answers at once for
// every kind of field and text, and a password's letters leave the program in no answer and in no
// event, whether it is typed, deleted, replaced or set.
#include "ListeningBridge.h"
#include "TestSupport.h"
#include "TextBoundaryKinds.h"
#include "Watchdog.h"
#include "ui/CustomTextField.h"
#include "ui/HintTextView.h"
#include "ui/TRSecureTextField.h"
#include "ui/TRTextField.h"
#include "ui/UiAccessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The fields of the program by kind: the password, a one-line field, and the growing text field and
// the help ticket's text view, which are multi-line.
struct FieldKind {
    const char* name;
    std::function<QWidget*()> make;
    bool secret = false;
};
const FieldKind kFieldKinds[] = {
    {"password", [] { return static_cast<QWidget*>(new TRSecureTextField()); }, true},
    {"one-line field", [] { return static_cast<QWidget*>(new CustomTextField()); }},
    {"growing text field", [] { return static_cast<QWidget*>(new TRTextField()); }},
    {"multi-line text view",
     [] { return static_cast<QWidget*>(new HintTextView(QStringLiteral("Describe it"))); }},
};

void setFieldText(QWidget* field, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->setText(text);
    } else {
        qobject_cast<QPlainTextEdit*>(field)->setPlainText(text);
    }
}

// Texts that start with a dot, a dash, a space and a letter; the multi-line fields get a second line.
const QString kTexts[] = {
    QStringLiteral(".hidden. Then a word"),
    QStringLiteral("-user@example.test"),
    QStringLiteral(" Sec-ret9 and more"),
    QStringLiteral("Sec-ret9. Second sentence"),
};

using Boundary = TestSupport::TextBoundaryKind;
constexpr auto& kBoundaries = TestSupport::kTextBoundaryKinds;

using Query = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*, int*) const;
struct QueryKind {
    const char* name;
    Query query;
};
const QueryKind kQueries[] = {
    {"at", &QAccessibleTextInterface::textAtOffset},
    {"before", &QAccessibleTextInterface::textBeforeOffset},
    {"after", &QAccessibleTextInterface::textAfterOffset},
};

// No letter or digit: only marks (and nothing) come out of a password.
bool hasLetters(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

class AccessibleTextTest : public testing::Test {
protected:
    void SetUp() override { UiAccessibility::install(); }
};

TEST_F(AccessibleTextTest, EveryTextQueryAnswersForEveryFieldTextBoundaryAndOffset) {
    // A query that does not answer holds the program up for good: the watchdog fails the test then.
    const TestSupport::Watchdog watchdog("the text queries of the fields");
    for (const FieldKind& kind : kFieldKinds) {
        std::unique_ptr<QWidget> field(kind.make());
        field->show();
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field.get());
        ASSERT_TRUE(accessible && accessible->textInterface()) << kind.name;
        QAccessibleTextInterface* text = accessible->textInterface();
        for (QString typed : kTexts) {
            if (!qobject_cast<QLineEdit*>(field.get())) {
                typed += QStringLiteral("\nOn a second line");
            }
            setFieldText(field.get(), typed);
            const QString readable = text->text(0, text->characterCount());
            if (kind.secret) {
                ASSERT_FALSE(hasLetters(readable)) << "the password reads as " << readable.toStdString();
                ASSERT_EQ(readable.size(), typed.size()) << "one mark for each character";
            } else {
                ASSERT_EQ(readable, typed);
            }
            const int length = int(readable.size());
            for (const Boundary& boundary : kBoundaries) {
                for (int offset : {0, length / 2, length}) {
                    for (const QueryKind& query : kQueries) {
                        SCOPED_TRACE(std::string(kind.name) + ", \"" + typed.toStdString() + "\", " +
                                     boundary.name + " " + query.name + " " + std::to_string(offset));
                        int start = -2;
                        int end = -2;
                        const QString piece = (text->*query.query)(offset, boundary.type, &start, &end);
                        const bool inText = start >= 0 && start <= end && end <= length;
                        EXPECT_TRUE(inText) << "start " << start << ", end " << end;
                        EXPECT_EQ(piece, inText ? readable.mid(start, end - start) : QString());
                        if (std::string(query.name) == "at") {
                            // As the toolkit's text view answers: the piece holds the offset or ends
                            // there (a word before a space, the last piece at the end).
                            EXPECT_TRUE(start <= offset && offset <= end)
                                << "the piece at the offset holds it";
                        }
                        if (std::string(query.name) == "after") {
                            EXPECT_GE(start, offset == length ? length : offset + 1);
                        }
                        if (std::string(query.name) == "before") {
                            EXPECT_LE(end, offset);
                        }
                        if (kind.secret) {
                            EXPECT_FALSE(hasLetters(piece)) << "a password answered " << piece.toStdString();
                        }
                    }
                }
            }
        }
        // Out of the text: nothing, with -1 for both ends.
        int start = 0;
        int end = 0;
        EXPECT_TRUE(text->textAtOffset(-1, QAccessible::WordBoundary, &start, &end).isEmpty());
        EXPECT_EQ(start, -1);
        EXPECT_EQ(end, -1);
        EXPECT_TRUE(text->textAfterOffset(text->characterCount() + 1, QAccessible::WordBoundary, &start, &end)
                        .isEmpty());
        EXPECT_EQ(start, -1);
    }
}

TEST_F(AccessibleTextTest, AWordIsFoundWhereverItStartsAndPunctuationIsAPieceOfItsOwn) {
    const TestSupport::Watchdog watchdog("the word and line queries");
    // (Fields on show: one that is not answers no text.)
    CustomTextField field;
    field.show();
    field.setText(QStringLiteral("-user@example.test"));
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&field)->textInterface();
    int start = 0;
    int end = 0;
    EXPECT_EQ(text->textAtOffset(0, QAccessible::WordBoundary, &start, &end), QStringLiteral("-"));
    EXPECT_EQ(text->textAtOffset(3, QAccessible::WordBoundary, &start, &end), QStringLiteral("user"));
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 5);
    EXPECT_EQ(text->textAfterOffset(3, QAccessible::WordBoundary, &start, &end), QStringLiteral("@"));
    EXPECT_EQ(text->textBeforeOffset(3, QAccessible::WordBoundary, &start, &end), QStringLiteral("-"));
    // At the end, the last word, as the toolkit's text view answers.
    EXPECT_EQ(text->textBeforeOffset(18, QAccessible::WordBoundary, &start, &end), QStringLiteral("."));
    EXPECT_EQ(text->textAtOffset(18, QAccessible::WordBoundary, &start, &end), QStringLiteral("test"));
    EXPECT_EQ(start, 14);
    EXPECT_EQ(end, 18);

    TRTextField lines;
    lines.show();
    lines.setPlainText(QStringLiteral("first line\nsecond"));
    text = QAccessible::queryAccessibleInterface(&lines)->textInterface();
    // A line is the line drawn, without the break that ends it.
    EXPECT_EQ(text->textAtOffset(3, QAccessible::LineBoundary, &start, &end), QStringLiteral("first line"));
    EXPECT_EQ(text->textAfterOffset(3, QAccessible::LineBoundary, &start, &end), QStringLiteral("second"));
    EXPECT_EQ(text->textBeforeOffset(13, QAccessible::LineBoundary, &start, &end),
              QStringLiteral("first line"));
}

TEST_F(AccessibleTextTest, TheEndAnswersTheLastLineAndWordAndALineIsALineDrawn) {
    const TestSupport::Watchdog watchdog("the line and word queries");
    int start = 0;
    int end = 0;
    // The caret at the end of three lines, as a screen reader asks there.
    TRTextField lines;
    lines.resize(230, 60);
    lines.show();
    lines.setPlainText(QStringLiteral("first line\nsecond line\nthird"));
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&lines)->textInterface();
    EXPECT_EQ(text->textAtOffset(28, QAccessible::LineBoundary, &start, &end), QStringLiteral("third"));
    EXPECT_EQ(start, 23);
    EXPECT_EQ(end, 28);
    EXPECT_EQ(text->textBeforeOffset(28, QAccessible::LineBoundary, &start, &end),
              QStringLiteral("second line"));
    EXPECT_EQ(text->textAtOffset(28, QAccessible::WordBoundary, &start, &end), QStringLiteral("third"));

    // A paragraph drawn on several lines is read a drawn line at a time, each line once, in order.
    const QString paragraph =
        QStringLiteral("one two three four five six seven eight nine ten ").repeated(10);
    lines.setPlainText(paragraph);
    QStringList read;
    text->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
    read << paragraph.mid(start, end - start);
    while (end < paragraph.size()) {
        const int before = end;
        read << text->textAfterOffset(start, QAccessible::LineBoundary, &start, &end);
        ASSERT_GE(start, before) << "a line read twice";
    }
    // At 230 points wide, a line holds no more than 40 of these characters: 500 take over twelve lines.
    EXPECT_GE(read.size(), 13);
    // Every word in order (the space where a line breaks is on no line, as in the toolkit's view).
    EXPECT_EQ(read.join(QString()).remove(u' '), QString(paragraph).remove(u' '));

    // The pieces of "Wait...  now": the word, its dots, the word after the spaces.
    CustomTextField field;
    field.show();
    field.setText(QStringLiteral("Wait...  now"));
    text = QAccessible::queryAccessibleInterface(&field)->textInterface();
    EXPECT_EQ(text->textAtOffset(0, QAccessible::WordBoundary, &start, &end), QStringLiteral("Wait"));
    EXPECT_EQ(text->textAfterOffset(0, QAccessible::WordBoundary, &start, &end), QStringLiteral("..."));
    EXPECT_EQ(text->textAfterOffset(start, QAccessible::WordBoundary, &start, &end), QStringLiteral("now"));
    EXPECT_EQ(start, 9);
    EXPECT_EQ(text->textBeforeOffset(9, QAccessible::WordBoundary, &start, &end), QStringLiteral("..."));
    // -2 stands for the caret, as the toolkit's interfaces take it.
    field.setCursorPosition(10);
    EXPECT_EQ(text->textAtOffset(-2, QAccessible::WordBoundary, &start, &end), QStringLiteral("now"));
}

// A field that is not shown (on a page or a screen not on show, a password's shown copy while it is
// masked, a closed screen's) answers no text: no value, no characters, no piece, caret or selection.
// Shown again, it answers what it holds.
TEST_F(AccessibleTextTest, AFieldNotShownAnswersNoText) {
    const QString held = QStringLiteral("Sec-ret9 words");
    for (const FieldKind& kind : kFieldKinds) {
        SCOPED_TRACE(kind.name);
        QWidget page;
        QWidget* field = kind.make();
        field->setParent(&page);
        page.show();
        setFieldText(field, held);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
        QAccessibleTextInterface* text = accessible->textInterface();
        text->setSelection(0, 2, 6);
        ASSERT_EQ(text->characterCount(), held.size());
        for (const auto& hide : {std::function<void()>([&] { page.hide(); }), std::function<void()>([&] {
                                     page.show();
                                     field->hide();
                                 })}) {
            hide();
            EXPECT_EQ(accessible->text(QAccessible::Value), QString());
            EXPECT_EQ(text->characterCount(), 0);
            EXPECT_EQ(text->text(0, int(held.size())), QString());
            EXPECT_EQ(text->selectionCount(), 0);
            EXPECT_EQ(text->cursorPosition(), 0);
            for (const Boundary& boundary : kBoundaries) {
                for (const QueryKind& query : kQueries) {
                    int start = -2;
                    int end = -2;
                    EXPECT_EQ((text->*query.query)(3, boundary.type, &start, &end), QString())
                        << boundary.name << " " << query.name;
                }
            }
        }
        field->show();
        EXPECT_EQ(text->characterCount(), held.size());
        EXPECT_EQ(text->text(0, 3).size(), 3);
    }
}

// A field whose text was read and is then switched to hide it (as a password) answers its marks at
// once, with the same text: what was read before is not answered again.
TEST_F(AccessibleTextTest, AFieldSwitchedToHideItsTextAnswersItsMarksAtOnce) {
    const QString typed = QStringLiteral("Sec-ret9 words");
    CustomTextField field;
    field.show();
    field.setText(typed);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&field);
    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_EQ(text->text(0, text->characterCount()), typed);
    for (const QLineEdit::EchoMode mode : {QLineEdit::Password, QLineEdit::PasswordEchoOnEdit}) {
        field.setEchoMode(mode);
        EXPECT_FALSE(hasLetters(text->text(0, text->characterCount())));
        EXPECT_FALSE(hasLetters(accessible->text(QAccessible::Value)));
        int start = -2;
        int end = -2;
        EXPECT_FALSE(hasLetters(text->textAtOffset(2, QAccessible::NoBoundary, &start, &end)));
        EXPECT_EQ(text->characterCount(), typed.size());
        field.setEchoMode(QLineEdit::Normal);
        EXPECT_EQ(text->text(0, text->characterCount()), typed) << "shown in clear again";
    }
}

TEST_F(AccessibleTextTest, NoEventOfAPasswordCarriesItsLetters) {
    QWidget window;
    auto* password = new TRSecureTextField(&window);
    auto* other = new CustomTextField(&window);
    other->move(0, 40);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(&window));
    password->setFocus();
    const ListeningBridge::Listening bridge;

    // Typed, deleted with BackSpace, all selected and deleted, typed again, selected and typed over,
    // set by the program and cleared; then the same letters typed into a field that shows them.
    QTest::keyClicks(password, QStringLiteral("Sec-ret9"));
    QTest::keyClick(password, Qt::Key_Backspace);
    QTest::keyClick(password, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(password, Qt::Key_Delete);
    QTest::keyClicks(password, QStringLiteral("Sec-ret9"));
    password->setSelection(1, 3);
    QTest::keyClicks(password, QStringLiteral("XY"));
    password->setText(QStringLiteral("Other7"));
    password->insert(QStringLiteral("Pasted"));
    password->clear();
    ASSERT_TRUE(QAccessible::queryAccessibleInterface(password)->editableTextInterface());
    QAccessible::queryAccessibleInterface(password)->editableTextInterface()->insertText(
        0, QStringLiteral("Said"));
    other->setFocus();
    QTest::keyClicks(other, QStringLiteral("Shown"));

    int passwordTexts = 0;
    for (const ListeningBridge::Event& event : std::as_const(ListeningBridge::recorded())) {
        if (event.object == password) {
            EXPECT_FALSE(hasLetters(event.text))
                << "event " << event.type << " of the password carried " << event.text.toStdString();
            passwordTexts += event.text.isEmpty() ? 0 : 1;
        }
    }
    // What the screen reader hears: the marks of each change.
    EXPECT_GE(passwordTexts, 10) << "the password's changes were not told at all";
    const bool otherTold =
        std::any_of(ListeningBridge::recorded().cbegin(), ListeningBridge::recorded().cend(),
                    [other](const ListeningBridge::Event& e) {
                        return e.object == other && e.text == QStringLiteral("n");
                    });
    EXPECT_TRUE(otherTold) << "a field that shows its text tells its letters as before";
}

} // namespace
