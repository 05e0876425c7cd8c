// The rows of a list as assistive technology sees them: each row's interface describes the row at
// its position even after the rows changed, a row's actions reach the view's chooser, the check
// box of a checkable row sets its check state, and a row is told as focused only while its list
// has the focus.
#include "AccessibleActions.h"
#include "ListeningBridge.h"
#include "TestSupport.h"
#include "ui/ChoosingItemView.h"
#include "ui/RowChooser.h"
#include "ui/UiAccessibility.h"

#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ChoosingList : public QListView, public RowChooser {
public:
    void chooseRow(int row) override { chosen.append(row); }
    QList<int> chosen;
};

class ItemListAccessibleTest : public testing::Test {
protected:
    void SetUp() override {
        UiAccessibility::install();
        for (const char* name : {"Algeria", "Germany", "Greece"}) {
            auto* item = new QStandardItem(QString::fromLatin1(name));
            item->setCheckable(std::string_view(name) != "Greece");
            model.appendRow(item);
        }
        list.setModel(&model);
        list.resize(200, 200);
        list.show();
    }

    QStringList names() {
        QStringList seen;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&list);
        for (int i = 0; i < accessible->childCount(); ++i) {
            QAccessibleInterface* row = accessible->child(i);
            EXPECT_EQ(accessible->indexOfChild(row), i);
            seen.append(row->text(QAccessible::Name));
        }
        return seen;
    }

    QStandardItemModel model;
    ChoosingList list;
};

TEST_F(ItemListAccessibleTest, RowsFollowTheModelAndTheirActionsReachTheChooser) {
    EXPECT_EQ(names(), (QStringList{"Algeria", "Germany", "Greece"}));
    // A row asked for before a change describes the row now at its place afterwards.
    model.removeRow(0);
    EXPECT_EQ(names(), (QStringList{"Germany", "Greece"}));
    model.insertRow(0, new QStandardItem(QStringLiteral("Niger")));
    EXPECT_EQ(names(), (QStringList{"Niger", "Germany", "Greece"}));

    for (const QString& action : {AccessibleActions::press(), AccessibleActions::toggle()}) {
        EXPECT_TRUE(AccessibleActions::perform(AccessibleActions::child(&list, 2), action));
    }
    EXPECT_EQ(list.chosen, (QList<int>{2, 2}));
    EXPECT_TRUE(model.item(2)->checkState() == Qt::Unchecked) << "the row's actions leave its check alone";
}

TEST_F(ItemListAccessibleTest, OnlyACheckableRowHasACheckBoxAndItSetsTheCheckState) {
    struct Case {
        int row;
        bool checkBox;
    };
    for (const Case c : {Case{0, true}, Case{1, true}, Case{2, false}}) {
        QAccessibleInterface* row = AccessibleActions::child(&list, c.row);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->childCount(), c.checkBox ? 1 : 0) << c.row;
        EXPECT_EQ(row->state().checkable, c.checkBox) << c.row;
    }
    QAccessibleInterface* box = AccessibleActions::child(&list, 1)->child(0);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->role(), QAccessible::CheckBox);
    EXPECT_TRUE(AccessibleActions::perform(box, AccessibleActions::toggle()));
    EXPECT_EQ(model.item(1)->checkState(), Qt::Checked);
    EXPECT_TRUE(box->state().checked);
    EXPECT_TRUE(AccessibleActions::perform(box, AccessibleActions::press()));
    EXPECT_EQ(model.item(1)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(list.chosen.isEmpty()) << "the check box picks nothing";
}

// A list made of a table, as the side menu and the drop-down lists are.
class ChoosingTable : public ChoosingItemView<QTableWidget> {
public:
    void chooseRow(int) override {}
};

// The current row moved from code (a screen chosen, a choice restored) while the keyboard is on
// another control is no focus to tell; the keyboard coming to the list tells the row it lands on,
// and moved by the keyboard in the list, the row is told again.
TEST(ItemListFocusTest, ARowIsToldAsFocusedOnlyWhileItsListHasTheFocus) {
    UiAccessibility::install();
    QWidget window;
    auto* list = new ChoosingTable();
    list->setParent(&window);
    list->setColumnCount(1);
    list->setRowCount(3);
    int row = 0;
    for (const char* name : {"Algeria", "Germany", "Greece"}) {
        list->setItem(row++, 0, new QTableWidgetItem(QString::fromLatin1(name)));
    }
    list->resize(200, 150);
    auto* elsewhere = new QPushButton(QStringLiteral("Elsewhere"), &window);
    elsewhere->move(0, 160);
    window.resize(220, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(&window));
    elsewhere->setFocus(Qt::TabFocusReason);
    const ListeningBridge::Listening bridge;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(list);

    const auto toldRows = [list] {
        QStringList told;
        for (const ListeningBridge::Event& event : std::as_const(ListeningBridge::recorded())) {
            if (event.type == QAccessible::Focus && event.object == list && event.child >= 0) {
                told.append(event.name);
            }
        }
        return told;
    };

    list->setCurrentCell(1, 0);
    EXPECT_NE(accessible->focusChild(), accessible->child(1));
    EXPECT_FALSE(accessible->child(1)->state().focused);
    EXPECT_EQ(toldRows(), QStringList()) << "a row was told before the keyboard came";
    // The keyboard comes to the list, on its row, and moves down a row.
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(toldRows(), (QStringList{QStringLiteral("Germany"), QStringLiteral("Greece")}));
    EXPECT_EQ(accessible->focusChild(), accessible->child(2));
    EXPECT_TRUE(accessible->child(2)->state().focused);
}

} // namespace
