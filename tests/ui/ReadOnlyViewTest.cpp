// The views of outside text are read-only for assistive technology as for the user: no call from the
// bus edits what they show, the view of outside markup reads as the text it shows, and a covered view's
// caret and selection stay where they were.
#include "AccessibleActions.h"
#include "AccessibleEdits.h"
#include "FieldText.h"
#include "MeasuredMarkup.h"
#include "outside/text/OutsideText.h"
#include "ui/KeyboardCover.h"
#include "ui/OfflineHtmlView.h"
#include "ui/TRTextField.h"
#include "ui/UiAccessibility.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QTextCursor>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kShown = QStringLiteral("How do I connect?\nPick a country and press Connect.");

// The views of outside text that could take text: the view of outside markup (the update notice, a
// help answer) and a growing text field shown as a label (the update notice's and the rating
// sheet's titles); each shows kShown.
struct ViewKind {
    const char* name;
    std::function<QWidget*()> make;
};
const ViewKind kViewKinds[] = {
    {"view of outside markup",
     [] {
         auto* view = new OfflineHtmlView();
         view->resize(400, 300);
         view->showOutsideMarkup(OutsideText::admit(
             QStringLiteral("<p>How do I connect?</p><p>Pick a country and press <b>Connect</b>.</p>"),
             OutsideText::Kind::Markup));
         EXPECT_TRUE(TestSupport::waitUntilMeasured(*view));
         return view;
     }},
    {"text field shown as a label",
     [] {
         auto* label = new TRTextField();
         label->setStringValue(OutsideText::admit(kShown, OutsideText::Kind::Message));
         label->showAsLabel(Qt::AlignHCenter);
         return label;
     }},
};

TEST(ReadOnlyViewTest, NoCallFromTheBusEditsAViewOfOutsideText) {
    UiAccessibility::install();
    for (const ViewKind& kind : kViewKinds) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<QWidget> view(kind.make());
        view->show();
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view.get());
        ASSERT_TRUE(accessible && accessible->textInterface());
        ASSERT_EQ(AccessibleActions::textContents(view.get()), kShown);
        for (const AccessibleEdits::Edit& edit : AccessibleEdits::kEdits) {
            SCOPED_TRACE(edit.name);
            edit.apply(accessible);
            EXPECT_EQ(FieldText::of(view.get()), kShown);
            EXPECT_EQ(AccessibleActions::textContents(view.get()), kShown);
            EXPECT_EQ(accessible->text(QAccessible::Value), kShown);
        }
        EXPECT_TRUE(accessible->state().readOnly);
        EXPECT_FALSE(accessible->state().editable);
    }
}

TEST(ReadOnlyViewTest, TheViewOfOutsideMarkupReadsAsItsTextByTheToolkitsRule) {
    UiAccessibility::install();
    const std::unique_ptr<QWidget> view(kViewKinds[0].make());
    view->show();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view.get());
    ASSERT_TRUE(accessible && accessible->textInterface());

    // Pieces by the toolkit's rule, nothing outside the text.
    using Query = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*, int*) const;
    struct Read {
        Query query;
        int offset;
        QAccessible::TextBoundaryType boundary;
        QString piece;
        int start;
        int end;
    };
    const Read reads[] = {
        {&QAccessibleTextInterface::textAtOffset, 4, QAccessible::WordBoundary, QStringLiteral("do"), 4, 6},
        {&QAccessibleTextInterface::textAtOffset, 20, QAccessible::ParagraphBoundary,
         QStringLiteral("Pick a country and press Connect."), 18, 51},
        {&QAccessibleTextInterface::textBeforeOffset, 20, QAccessible::ParagraphBoundary,
         QStringLiteral("How do I connect?"), 0, 17},
        {&QAccessibleTextInterface::textAfterOffset, 2, QAccessible::LineBoundary,
         QStringLiteral("Pick a country and press Connect."), 18, 51},
        {&QAccessibleTextInterface::textAtOffset, 30, QAccessible::NoBoundary, kShown, 0, 51},
        {&QAccessibleTextInterface::textBeforeOffset, 0, QAccessible::CharBoundary, QString(), -1, -1},
        {&QAccessibleTextInterface::textAtOffset, -1, QAccessible::WordBoundary, QString(), -1, -1},
        {&QAccessibleTextInterface::textAfterOffset, 51, QAccessible::CharBoundary, QString(), -1, -1},
    };
    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_EQ(text->characterCount(), 51);
    for (const Read& read : reads) {
        SCOPED_TRACE(read.offset);
        int start = -2;
        int end = -2;
        EXPECT_EQ((text->*read.query)(read.offset, read.boundary, &start, &end), read.piece);
        EXPECT_EQ(start, read.start);
        EXPECT_EQ(end, read.end);
    }
}

// Under a cover (an overlay, a banner) a user moves neither the caret nor the selection of the view of
// outside markup, nor does a script from the bus; once the cover has gone, both move as asked.
TEST(ReadOnlyViewTest, ACoveredViewsCaretAndSelectionStayWhereTheyWere) {
    UiAccessibility::install();
    QWidget window;
    window.resize(400, 300);
    auto* view = qobject_cast<QTextEdit*>(kViewKinds[0].make());
    view->setParent(&window);
    auto* cover = new QWidget(&window);
    cover->setGeometry(window.rect());
    cover->hide();
    KeyboardCover::install(cover);
    window.show();
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(view)->textInterface();
    ASSERT_TRUE(text);
    text->setCursorPosition(3);
    ASSERT_EQ(view->textCursor().position(), 3);

    cover->show();
    text->setCursorPosition(10);
    text->setSelection(0, 18, 22);
    text->addSelection(4, 6);
    text->scrollToSubstring(30, 35);
    EXPECT_EQ(view->textCursor().position(), 3);
    EXPECT_FALSE(view->textCursor().hasSelection());
    EXPECT_EQ(text->cursorPosition(), 3);
    EXPECT_EQ(text->selectionCount(), 0);

    cover->hide();
    text->setSelection(0, 18, 22);
    EXPECT_EQ(view->textCursor().selectionStart(), 18);
    EXPECT_EQ(view->textCursor().selectionEnd(), 22);
}

} // namespace
