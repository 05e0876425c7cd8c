// Text from outside (the back end, the catalogue, the SDK, the user) is shown, never obeyed: the
// toolkit's labels, text fields and tool tips show markup as written, the HTML view loads nothing
// the markup names, and a button shows an "&" instead of making it a shortcut. A named pipe stands
// for the local file: any reader that opens it is seen.
#include "GatedText.h"
#include "MeasuredMarkup.h"
#include "NamedPipeProbe.h"
#include "TestSupport.h"
#include "ToolTipProbe.h"
#include "ui/ButtonText.h"
#include "ui/OfflineHtmlView.h"
#include "ui/PlainToolTip.h"
#include "ui/TRButton.h"
#include "ui/TRLabel.h"
#include "ui/TRTextField.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Lays the widget out and paints it, as the screen would when it comes up.
void showAndPaint(QWidget& widget) {
    widget.resize(320, 240);
    widget.show();
    widget.adjustSize();
    widget.grab();
    ASSERT_TRUE(TestSupport::processQueuedWork());
}

TEST(OutsideTextTest, TheHtmlViewLoadsNoResourceTheMarkupNames) {
    NamedPipeProbe pipe;
    ASSERT_TRUE(pipe.isMade());
    const QString path = pipe.path();
    struct Case {
        const char* name;
        QString html;
        bool asksToLoad; // the engine asks the view for the resource
    } cases[] = {
        {"style sheet by path", "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + path + "\">", true},
        {"style sheet by file URL", "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + pipe.url() + "\">",
         true},
        {"picture by path", "<img src=\"" + path + "\">", true},
        {"picture by file URL", "<img src=\"" + pipe.url() + "\" width=10 height=10>", true},
        // The document keeps answers by address alone: the style sheet's answer is then asked
        // for as a picture.
        {"style sheet, then a picture of the same file",
         "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + path + "\"><img src=\"" + path + "\">", true},
        {"table background", "<table background=\"" + path + "\"><tr><td>cell</td></tr></table>", true},
        {"imported style sheet", "<style>@import url(\"" + path + "\");</style>", false},
    };
    for (const Case& c : cases) {
        const QString html = QStringLiteral("<p>Visible answer</p>") + c.html;
        // What the view shows is rebuilt from the allowlist, which keeps no address.
        OfflineHtmlView view;
        view.setHtml(html);
        showAndPaint(view);
        ASSERT_TRUE(TestSupport::waitUntilMeasured(view)) << c.name;
        EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("Visible answer"))) << c.name;
        EXPECT_GT(view.documentHeight(), 0) << c.name;
        EXPECT_FALSE(OfflineHtmlView::shownMarkup(html).contains(path)) << c.name;
        EXPECT_TRUE(view.refusedLoads().isEmpty()) << c.name;
        // Behind the allowlist, the view's document refuses what markup given to it directly names.
        // (The view itself lays out only what it measured: the document is laid out here.)
        OfflineHtmlView direct;
        direct.QTextBrowser::setHtml(html);
        direct.document()->setTextWidth(400);
        showAndPaint(direct);
        if (c.asksToLoad) {
            EXPECT_FALSE(direct.refusedLoads().isEmpty()) << c.name;
        }
        EXPECT_EQ(pipe.readerOpens(), 0) << c.name;
    }
}

// Each toolkit surface that shows outside text (the alert and update sheets' texts are among
// them), given markup that names the pipe: the text is
// shown exactly as written and nothing is opened.
TEST(OutsideTextTest, ToolkitLabelsAndFieldsShowMarkupAsWritten) {
    NamedPipeProbe pipe;
    ASSERT_TRUE(pipe.isMade());
    const QString markup = "<img src=\"" + pipe.path() +
                           "\"><b>Refused</b> <link rel=\"stylesheet\" href=\"" + pipe.path() + "\">";
    struct Case {
        const char* name;
        std::function<QString(QWidget& host)> show; // fills the surface, answers the text it shows
    } cases[] = {
        {"label made with its text",
         [&](QWidget& host) {
             auto* label = new TRLabel(GatedText::message(markup), &host);
             showAndPaint(host);
             EXPECT_EQ(label->textFormat(), Qt::PlainText);
             return label->text();
         }},
        {"label given its text later",
         [&](QWidget& host) {
             auto* label = new TRLabel(&host);
             label->setWordWrap(true);
             label->setText(GatedText::message(markup));
             showAndPaint(host);
             return label->text();
         }},
        {"text field as a growing label",
         [&](QWidget& host) {
             auto* field = new TRTextField(&host);
             field->showAsLabel(Qt::AlignCenter);
             field->setStringValue(GatedText::message(markup));
             showAndPaint(host);
             return field->stringValue();
         }},
    };
    for (const Case& c : cases) {
        QWidget host;
        EXPECT_EQ(c.show(host), markup) << c.name;
        EXPECT_EQ(pipe.readerOpens(), 0) << c.name;
    }
}

// The back end's HTML carries "title" attributes; the text control would show them as tool tips
// laid out as markup, reading the pictures they name. The pointer rests on each titled text: the
// tip shows the title's markup as written and nothing is opened.
TEST(OutsideTextTest, TheHtmlViewShowsTitleToolTipsAsWritten) {
    NamedPipeProbe pipe;
    ASSERT_TRUE(pipe.isMade());
    const QString markup = "<img src=\"" + pipe.path() + "\"><b>Details</b> & more";
    const QString title = markup.toHtmlEscaped();
    struct Case {
        const char* name;
        QString html;
        std::optional<QString> tip; // what the tip shows over the word "Hover"
    } cases[] = {
        {"paragraph", "<p title=\"" + title + "\">Hover here</p>", markup},
        {"link", "<p><a href=\"https://tarvo.example/\" title=\"" + title + "\">Hover here</a></p>", markup},
        {"span in a list", "<ul><li><span title=\"" + title + "\">Hover</span> here</li></ul>", markup},
        {"no title", "<p>Hover here</p>", std::nullopt},
    };
    for (const Case& c : cases) {
        OfflineHtmlView view;
        view.setHtml(c.html);
        showAndPaint(view);
        ASSERT_TRUE(TestSupport::waitUntilMeasured(view)) << c.name;
        EXPECT_EQ(ToolTipProbe::restOn(view, QStringLiteral("Hover")), c.tip) << c.name;
        EXPECT_EQ(pipe.readerOpens(), 0) << c.name;
        QToolTip::hideText();
    }
}

// A widget given outside text as its tool tip through the toolkit: the tip shows it as written,
// and toolTip() (which assistive technology reads) keeps it unchanged.
TEST(OutsideTextTest, APlainToolTipShowsMarkupAsWritten) {
    NamedPipeProbe pipe;
    ASSERT_TRUE(pipe.isMade());
    const QString markup = "<img src=\"" + pipe.path() + "\">Details";
    QWidget window;
    auto* target = new TRButton(QStringLiteral("Target"), &window);
    PlainToolTip::set(target, GatedText::message(markup));
    showAndPaint(window);
    EXPECT_EQ(target->toolTip(), markup);
    const QPoint at = target->rect().center();
    QHelpEvent rest(QEvent::ToolTip, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &rest);
    QLabel* tip = ToolTipProbe::shownTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(tip)->text(QAccessible::Name), markup);
    EXPECT_EQ(pipe.readerOpens(), 0);
    QToolTip::hideText();
}

// Outside text on a button: each "&" is shown, no letter is underlined and no Alt shortcut
// presses the button. A button of the program's own with a mnemonic shows that Alt shortcuts work.
TEST(OutsideTextTest, AButtonShowsAnAmpersandAndMakesNoShortcut) {
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* outside = new TRButton(QString(), &window);
    outside->setTitle(ButtonText::asWritten(GatedText::name(u"Open&VPN & More&&")));
    auto* own = new TRButton(QStringLiteral("&Go"), &window);
    row->addWidget(outside);
    row->addWidget(own);
    QSignalSpy outsideClicked(outside, &QAbstractButton::clicked);
    QSignalSpy ownClicked(own, &QAbstractButton::clicked);
    showAndPaint(window);
    window.activateWindow();
    ASSERT_TRUE(TestSupport::waitForActiveWindow(&window));
    EXPECT_TRUE(outside->shortcut().isEmpty());
    EXPECT_TRUE(QKeySequence::mnemonic(outside->text()).isEmpty());
    // What assistive technology reads is what the button shows.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(outside)->text(QAccessible::Name),
              QStringLiteral("Open&VPN & More&&"));
    for (const Qt::Key key : {Qt::Key_V, Qt::Key_M, Qt::Key_G}) {
        QTest::keyClick(&window, key, Qt::AltModifier);
    }
    ASSERT_TRUE(TestSupport::waitUntil([&] { return ownClicked.size() == 1; }));
    EXPECT_TRUE(outsideClicked.isEmpty());
}

// The surfaces that show outside names take the text the gate made, normalized (the rules
// themselves are the outside text's own table).
TEST(OutsideTextTest, TheSurfacesThatShowOutsideNamesShowTheGatedText) {
    const QString accent(QChar(0x0301));
    const OutsideText heavy = GatedText::name(QString("a" + accent.repeated(500)));
    const QString light = "a" + accent.repeated(30);
    QWidget host;
    TRLabel made(heavy, &host);
    EXPECT_EQ(made.text(), light);
    TRLabel given(&host);
    given.setText(heavy);
    EXPECT_EQ(given.text(), light);
    EXPECT_EQ(ButtonText::asWritten(GatedText::name(QString(heavy.rawString() + "&"))), light + "&&");
    TRTextField field(&host);
    field.setStringValue(heavy);
    EXPECT_EQ(field.stringValue(), light);
}

// The hazard the toolkit guards against, so the probe is known to see it: a QLabel left to guess
// its format lays markup out as rich text and opens the file it names.
TEST(OutsideTextTest, AGuessingLabelWouldOpenTheNamedFile) {
    NamedPipeProbe pipe;
    ASSERT_TRUE(pipe.isMade());
    QWidget host;
    auto* label = new QLabel(&host);
    label->setText("<img src=\"" + pipe.path() + "\"> text");
    showAndPaint(host);
    EXPECT_GT(pipe.readerOpens(), 0);
}

} // namespace
