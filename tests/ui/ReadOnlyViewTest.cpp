// The view of outside markup (the update notice, a help answer) is read-only for assistive technology
// as for the user: no call from the bus edits what it shows, and it still reads as the text shown.
#include "AccessibleActions.h"
#include "AccessibleEdits.h"
#include "outside/text/OutsideText.h"
#include "ui/OfflineHtmlView.h"
#include "ui/UiAccessibility.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <gtest/gtest.h>

namespace {

const QString kShown = QStringLiteral("How do I connect?\nPick a country and press Connect.");

TEST(ReadOnlyViewTest, NoCallFromTheBusEditsTheViewOfOutsideMarkup) {
    UiAccessibility::install();
    OfflineHtmlView view;
    view.resize(400, 300);
    view.showOutsideMarkup(OutsideText::admit(
        QStringLiteral("<p>How do I connect?</p><p>Pick a country and press <b>Connect</b>.</p>"),
        OutsideText::Kind::Markup));
    view.show();
    ASSERT_EQ(view.toPlainText(), kShown);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&view);
    ASSERT_TRUE(accessible && accessible->textInterface());
    for (const AccessibleEdits::Edit& edit : AccessibleEdits::kEdits) {
        SCOPED_TRACE(edit.name);
        edit.apply(accessible);
        EXPECT_EQ(view.toPlainText(), kShown);
        EXPECT_EQ(AccessibleActions::textContents(&view), kShown);
        EXPECT_EQ(accessible->text(QAccessible::Value), kShown);
    }
    EXPECT_TRUE(accessible->state().readOnly);
    EXPECT_FALSE(accessible->state().editable);

    // It reads as before: pieces by the toolkit's rule, nothing outside the text.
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

} // namespace
