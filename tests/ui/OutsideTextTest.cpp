// Text from outside (the back end, the catalogue, the SDK, the user) is shown, never obeyed: the
// toolkit's labels and text fields show markup as written, and the HTML view loads nothing the
// markup names. A named pipe stands for the local file: any reader that opens it is seen.
#include "NamedPipeProbe.h"
#include "TestSupport.h"
#include "ui/OfflineHtmlView.h"
#include "ui/TRLabel.h"
#include "ui/TRTextField.h"

#include <QLabel>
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
        OfflineHtmlView view;
        view.setHtml(QStringLiteral("<p>Visible answer</p>") + c.html);
        showAndPaint(view);
        EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("Visible answer"))) << c.name;
        EXPECT_GT(view.documentHeight(), 0) << c.name;
        if (c.asksToLoad) {
            EXPECT_FALSE(view.refusedLoads().isEmpty()) << c.name;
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
             auto* label = new TRLabel(markup, &host);
             showAndPaint(host);
             EXPECT_EQ(label->textFormat(), Qt::PlainText);
             return label->text();
         }},
        {"label given its text later",
         [&](QWidget& host) {
             auto* label = new TRLabel(&host);
             label->setWordWrap(true);
             label->setText(markup);
             showAndPaint(host);
             return label->text();
         }},
        {"text field as a growing label",
         [&](QWidget& host) {
             auto* field = new TRTextField(&host);
             field->showAsLabel(Qt::AlignCenter);
             field->setStringValue(markup);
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
