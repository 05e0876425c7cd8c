// What a user cannot reach, assistive technology cannot reach either: what a cover lies over
// refuses keys, actions and the editing calls of its text fields until the last cover over it
// goes, and then is as its own code left it; a control on a page that is not on show, or in a
// window a sheet holds back, refuses its actions (and its text), and what is not shown reads as
// neither enabled nor focusable.
#include "AccessibleActions.h"
#include "AccessibleEdits.h"
#include "FieldText.h"
#include "TestSupport.h"
#include "ui/ChoosingItemView.h"
#include "ui/HintTextView.h"
#include "ui/KeyboardCover.h"
#include "ui/OfflineHtmlView.h"
#include "ui/TRSecureTextField.h"
#include "ui/TRTextField.h"
#include "ui/UiAccessibility.h"

#include <QAccessibleActionInterface>
#include <QAccessibleEditableTextInterface>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kBefore = QStringLiteral("typed by the user");

// The text fields of the program: a search field, the password, the growing e-mail field and the
// help ticket's text.
struct FieldKind {
    const char* name;
    std::function<QWidget*(QWidget* parent)> make;
};
const FieldKind kFields[] = {
    {"search field", [](QWidget* parent) { return new QLineEdit(parent); }},
    {"password", [](QWidget* parent) { return new TRSecureTextField(parent); }},
    {"e-mail field", [](QWidget* parent) { return new TRTextField(parent); }},
    {"ticket text", [](QWidget* parent) { return new HintTextView(QStringLiteral("Describe it"), parent); }},
};

// Whether each text call changes the field's text (taken) or leaves it as it was (refused), and the
// field reads as editable or read-only accordingly.
void expectText(QWidget* field, bool taken) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
    ASSERT_TRUE(accessible && accessible->editableTextInterface() && accessible->textInterface());
    for (const AccessibleEdits::Edit& c : AccessibleEdits::kEdits) {
        FieldText::set(field, kBefore);
        c.apply(accessible);
        EXPECT_EQ(FieldText::of(field) != kBefore, taken)
            << c.name << (taken ? " was refused" : " changed the text");
    }
    EXPECT_EQ(accessible->state().readOnly, !taken);
    EXPECT_EQ(accessible->state().editable, taken);
}
void expectRefusesText(QWidget* field) {
    expectText(field, false);
}
void expectTakesText(QWidget* field) {
    expectText(field, true);
    EXPECT_TRUE(AccessibleActions::setTextContents(field, QStringLiteral("Åland")));
    EXPECT_EQ(FieldText::of(field), QStringLiteral("Åland"));
}

// A window with a page of controls and, stacked over it, the covers of a test.
class OutOfReachTest : public testing::Test {
protected:
    void SetUp() override {
        UiAccessibility::install();
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        page = new QWidget(window.get());
        page->setGeometry(window->rect());
        button = new QPushButton(QStringLiteral("Send"), page);
        for (const FieldKind& kind : kFields) {
            fields.append(kind.make(page));
        }
        // A control its own code disabled, beside the page.
        disabledByItsCode = new QPushButton(QStringLiteral("Not yet"), window.get());
        disabledByItsCode->setEnabled(false);
        window->show();
        ASSERT_TRUE(TestSupport::waitForExposedWindow(window.get()));
    }

    // A cover over what the window holds so far, not shown yet.
    QWidget* makeCover() {
        auto* cover = new QWidget(window.get());
        cover->setGeometry(window->rect());
        cover->hide();
        KeyboardCover::install(cover);
        return cover;
    }

    std::unique_ptr<QWidget> window;
    QWidget* page = nullptr;
    QPushButton* button = nullptr;
    QList<QWidget*> fields;
    QPushButton* disabledByItsCode = nullptr;
};

TEST_F(OutOfReachTest, ACoveredFieldTakesNoTextFromAssistiveTechnologyUntilTheCoverGoes) {
    QWidget* cover = makeCover();
    cover->show();
    for (int i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(kFields[i].name);
        expectRefusesText(fields.at(i));
    }
    EXPECT_FALSE(AccessibleActions::perform(button, AccessibleActions::press()));

    cover->hide();
    for (int i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(kFields[i].name);
        expectTakesText(fields.at(i));
    }
}

// Two covers over one page, either going first: the page comes back only when the last goes, and
// a control its own code disabled stays disabled.
TEST_F(OutOfReachTest, AControlComesBackOnlyWhenTheLastCoverGoesAndAsItsCodeLeftIt) {
    QWidget* covers[] = {makeCover(), makeCover()};
    QSignalSpy clicked(button, &QPushButton::clicked);
    for (int first : {0, 1}) {
        SCOPED_TRACE(first == 0 ? "the lower cover goes first" : "the upper cover goes first");
        covers[0]->show();
        covers[1]->show();
        ASSERT_FALSE(page->isEnabled());
        covers[first]->hide();
        EXPECT_FALSE(page->isEnabled()) << "the other cover still lies over it";
        EXPECT_FALSE(AccessibleActions::perform(button, AccessibleActions::press()));
        expectRefusesText(fields.first());
        EXPECT_EQ(clicked.count(), 0);

        covers[1 - first]->hide();
        EXPECT_TRUE(page->isEnabled());
        EXPECT_FALSE(disabledByItsCode->isEnabled()) << "the covers gave back what its code disabled";
        EXPECT_TRUE(AccessibleActions::perform(button, AccessibleActions::press()));
        EXPECT_EQ(clicked.count(), 1);
        clicked.clear();
    }
}

// A control disabled through its parent (its code disabled the parent) lies under a cover; the
// parent's code enables it again meanwhile: the control stays out of reach until the cover goes,
// and then is reached as the parent's code left it.
TEST_F(OutOfReachTest, AControlEnabledAgainByItsCodeUnderACoverStaysOutOfReachUntilTheCoverGoes) {
    auto* panel = new QWidget(window.get());
    panel->setGeometry(0, 200, 400, 60);
    auto* inPanel = new QPushButton(QStringLiteral("Renew"), panel);
    panel->setEnabled(false);
    panel->show();
    QSignalSpy clicked(inPanel, &QPushButton::clicked);
    QWidget* cover = makeCover();
    cover->show();
    panel->setEnabled(true); // the request it waited for has come
    EXPECT_FALSE(inPanel->isEnabled()) << "enabled under the cover";
    EXPECT_FALSE(AccessibleActions::perform(inPanel, AccessibleActions::press()));
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(inPanel)->state().focusable);
    EXPECT_EQ(clicked.count(), 0);

    cover->hide();
    EXPECT_TRUE(inPanel->isEnabled()) << "the cover gave back what the code disabled at the start";
    EXPECT_TRUE(AccessibleActions::perform(inPanel, AccessibleActions::press()));
    EXPECT_EQ(clicked.count(), 1);
}

// An alert opened over an application-modal window (the forgotten-password window over the main
// window) is on top of both: its buttons are within reach, though its window is the main window's.
TEST_F(OutOfReachTest, AnAlertOverAnApplicationModalWindowIsReached) {
    QDialog modal;
    modal.setWindowModality(Qt::ApplicationModal);
    auto* modalButton = new QPushButton(QStringLiteral("Reset Password"), &modal);
    modal.show();
    ASSERT_TRUE(TestSupport::waitForExposedWindow(&modal));
    EXPECT_FALSE(AccessibleActions::perform(button, AccessibleActions::press())) << "the window is held back";
    EXPECT_TRUE(AccessibleActions::perform(modalButton, AccessibleActions::press()));

    // The alert: a sheet of the main window, up after the modal window.
    QDialog alert(window.get());
    alert.setWindowModality(Qt::WindowModal);
    auto* ok = new QPushButton(QStringLiteral("OK"), &alert);
    QSignalSpy okClicked(ok, &QPushButton::clicked);
    alert.open();
    ASSERT_TRUE(TestSupport::waitForExposedWindow(&alert));
    EXPECT_TRUE(AccessibleActions::perform(ok, AccessibleActions::press())) << "the alert is out of reach";
    EXPECT_EQ(okClicked.count(), 1);
    EXPECT_FALSE(AccessibleActions::perform(button, AccessibleActions::press()));
    alert.done(0);
    EXPECT_TRUE(AccessibleActions::perform(modalButton, AccessibleActions::press()));
    modal.hide();
    EXPECT_TRUE(AccessibleActions::perform(button, AccessibleActions::press()));
}

// A way to take what a window shows out of a user's reach and to bring it back; what it takes away
// reads as disabled or not.
struct WayOutOfReach {
    const char* name;
    std::function<void()> hide;
    std::function<void()> show;
    bool readsDisabled;
};
// Behind a sheet of the window, which holds the window back.
WayOutOfReach behindASheet(const char* name, QDialog& sheet) {
    return {name,
            [&sheet] {
                sheet.open();
                ASSERT_TRUE(TestSupport::waitForExposedWindow(&sheet));
            },
            [&sheet] { sheet.done(0); }, false};
}

class ChoosingList : public ChoosingItemView<QListView> {
public:
    void chooseRow(int) override { ++choices; }
    int choices = 0;
};

// A page that is not on show, a window a sheet holds back and a minimized window: their button,
// list (its row, and the keyboard's focus it takes), field and the segments refuse what assistive
// technology asks; once on show (the sheet gone, the window back) they take it.
TEST_F(OutOfReachTest, WhatIsNotShownOrBehindASheetRefusesEveryAction) {
    auto* pages = new QStackedWidget(page);
    pages->setGeometry(0, 0, 300, 200);
    pages->addWidget(new QWidget());
    auto* other = new QWidget();
    pages->addWidget(other);
    auto* otherButton = new QPushButton(QStringLiteral("Logout"), other);
    auto* otherField = new QLineEdit(other);
    auto* list = new ChoosingList();
    list->setParent(other);
    list->setModel(new QStringListModel({QStringLiteral("Algeria"), QStringLiteral("Norway")}, list));
    list->move(0, 60);
    auto* listNeighbour = new QPushButton(QStringLiteral("Near"), other);
    listNeighbour->move(0, 160);
    pages->show();
    QSignalSpy clicked(otherButton, &QPushButton::clicked);
    QDialog sheet(window.get());
    sheet.setWindowModality(Qt::WindowModal);

    const WayOutOfReach cases[] = {
        {"a page not on show", [&] { pages->setCurrentIndex(0); }, [&] { pages->setCurrentIndex(1); }, true},
        behindASheet("a window behind a sheet", sheet),
        {"a minimized window", [&] { window->showMinimized(); }, [&] { window->showNormal(); }, true},
    };
    // The button, the row and the field act (reached) or refuse.
    const auto expectReached = [&](bool reached) {
        EXPECT_EQ(AccessibleActions::perform(otherButton, AccessibleActions::press()), reached);
        EXPECT_EQ(AccessibleActions::perform(AccessibleActions::child(list, 1), AccessibleActions::press()),
                  reached);
        expectText(otherField, reached);
        // The list takes the keyboard's focus from assistive technology only where a user reaches it
        // (focus asked for behind a sheet lands where the keyboard goes when the sheet closes).
        listNeighbour->setFocus(Qt::OtherFocusReason);
        EXPECT_EQ(AccessibleActions::perform(list, QAccessibleActionInterface::setFocusAction()), reached);
        EXPECT_EQ(list->hasFocus() || listNeighbour->window()->focusWidget() == list, reached);
        EXPECT_EQ(clicked.count(), reached ? 1 : 0);
        EXPECT_EQ(list->choices, reached ? 1 : 0);
        clicked.clear();
        list->choices = 0;
    };
    for (const WayOutOfReach& c : cases) {
        SCOPED_TRACE(c.name);
        pages->setCurrentIndex(1);
        ASSERT_NO_FATAL_FAILURE(c.hide());
        expectReached(false);
        if (c.readsDisabled) {
            for (QAccessibleInterface* a :
                 {QAccessible::queryAccessibleInterface(otherButton), AccessibleActions::child(list, 1)}) {
                EXPECT_TRUE(a->state().disabled) << a->text(QAccessible::Name).toStdString();
                EXPECT_FALSE(a->state().focusable) << a->text(QAccessible::Name).toStdString();
            }
        }
        c.show();
        expectReached(true);
    }
    // The sheet's own buttons are within reach.
    auto* sheetButton = new QPushButton(QStringLiteral("OK"), &sheet);
    QSignalSpy sheetClicked(sheetButton, &QPushButton::clicked);
    sheet.open();
    ASSERT_TRUE(TestSupport::waitForExposedWindow(&sheet));
    EXPECT_TRUE(AccessibleActions::perform(sheetButton, AccessibleActions::press()));
    EXPECT_EQ(sheetClicked.count(), 1);
    sheet.done(0);
}

// The focus action itself, called as the bridge calls it (without asking for the listed actions
// first): a field, the view of outside markup and a list out of reach refuse it, under a cover, on a
// page not on show and behind a sheet, and read as not focusable (a covered one, or one not on
// show, as not enabled either). Within reach, each takes the focus from it.
TEST_F(OutOfReachTest, OutOfReachTheFocusActionItselfIsRefused) {
    auto* view = new OfflineHtmlView(page);
    view->setFocusPolicy(Qt::StrongFocus);
    view->move(0, 160);
    auto* list = new ChoosingList();
    list->setParent(page);
    list->setModel(new QStringListModel({QStringLiteral("Algeria"), QStringLiteral("Norway")}, list));
    list->move(200, 0);
    QList<QWidget*> controls = fields;
    controls << view << list;
    for (QWidget* control : std::as_const(controls)) {
        control->show();
    }
    QWidget* cover = makeCover();
    QDialog sheet(window.get());
    sheet.setWindowModality(Qt::WindowModal);

    const WayOutOfReach cases[] = {
        {"covered", [&] { cover->show(); }, [&] { cover->hide(); }, true},
        {"on a page not on show", [&] { page->hide(); }, [&] { page->show(); }, true},
        behindASheet("behind a sheet", sheet),
    };
    const auto focusAction = [](QWidget* control) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_TRUE(accessible && accessible->actionInterface());
        accessible->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    };
    const auto hasFocus = [this](QWidget* control) { return window->focusWidget() == control; };
    for (const WayOutOfReach& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.hide());
        for (QWidget* control : std::as_const(controls)) {
            const std::string name = control->metaObject()->className();
            button->setFocus(Qt::OtherFocusReason);
            focusAction(control);
            EXPECT_FALSE(hasFocus(control)) << name << " took the focus";
            const QAccessible::State state = QAccessible::queryAccessibleInterface(control)->state();
            EXPECT_EQ(bool(state.disabled), c.readsDisabled) << name;
            EXPECT_FALSE(state.focusable) << name;
        }
        c.show();
        for (QWidget* control : std::as_const(controls)) {
            focusAction(control);
            EXPECT_TRUE(hasFocus(control)) << control->metaObject()->className() << " is within reach again";
        }
    }
}

} // namespace
