// A paste in any field of the program inserts what the clipboard offers as text and nothing else:
// with nothing copied, with an image only, or with an owner that offers no format at all (what a
// display with no clipboard owner gives), the program lives and the field's text stays as it was,
// whichever way the paste comes (the keys or the context menu).
#include "FieldText.h"
#include "ui/CustomTextField.h"
#include "ui/HintTextView.h"
#include "ui/TRSecureTextField.h"
#include "ui/TRTextField.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The fields of the program by what they are built on: one-line fields and the password, and every
// field the screens build on a plain text edit (the e-mail and user name fields, the shown password,
// the dedicated host, the help ticket and the feedback).
struct FieldKind {
    const char* name;
    std::function<QWidget*()> make;
};
const FieldKind kFieldKinds[] = {
    {"one-line field", [] { return new CustomTextField(); }},
    {"password", [] { return new TRSecureTextField(); }},
    {"growing text field", [] { return new TRTextField(); }},
    {"text view with a hint", [] { return new HintTextView(QStringLiteral("Describe it")); }},
    {"ticket", [] { return new TextViewWithPlaceHolder(); }},
    {"log counts", [] { return new TextViewWithDifferentPlaceHolder(); }},
    {"feedback", [] { return new TextViewWithFeedBackPlaceHolder(); }},
};

// What the clipboard holds; null for nothing at all.
struct ClipboardCase {
    const char* name;
    std::function<QMimeData*()> make;
    QString pasted;
};
const ClipboardCase kClipboards[] = {
    {"nothing copied", [] { return nullptr; }, QString()},
    {"an owner that offers no format", [] { return new QMimeData(); }, QString()},
    {"an image only",
     [] {
         auto* image = new QMimeData();
         image->setImageData(QImage(8, 8, QImage::Format_RGB32));
         return image;
     },
     QString()},
    // The same ways paste text: the guard takes nothing from what offers text.
    {"text",
     [] {
         auto* text = new QMimeData();
         text->setText(QStringLiteral(" and more"));
         return text;
     },
     QStringLiteral(" and more")},
};

// The context menu's Paste (disabled, and so doing nothing, where the field finds nothing to paste).
void pasteFromContextMenu(QWidget* field) {
    std::unique_ptr<QMenu> menu;
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        menu.reset(line->createStandardContextMenu());
    } else {
        menu.reset(qobject_cast<QPlainTextEdit*>(field)->createStandardContextMenu());
    }
    // The toolkit names its actions by their texts only (the one-line field's have no object names).
    const QList<QAction*> actions = menu->actions();
    const auto paste = std::find_if(actions.cbegin(), actions.cend(), [](const QAction* action) {
        return action->text().startsWith(QStringLiteral("&Paste"));
    });
    ASSERT_NE(paste, actions.cend()) << "the menu has no Paste";
    (*paste)->trigger();
}

struct PasteWay {
    const char* name;
    std::function<void(QWidget*)> paste;
};
const PasteWay kPasteWays[] = {
    {"Ctrl+V", [](QWidget* field) { QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier); }},
    {"Shift+Insert", [](QWidget* field) { QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier); }},
    {"context menu", pasteFromContextMenu},
};

TEST(PasteTest, APasteInsertsTheClipboardsTextAndNothingWhenItOffersNone) {
    const QString before = QStringLiteral("typed");
    for (const FieldKind& kind : kFieldKinds) {
        std::unique_ptr<QWidget> field(kind.make());
        field->show();
        for (const ClipboardCase& clipboard : kClipboards) {
            for (const PasteWay& way : kPasteWays) {
                SCOPED_TRACE(std::string(kind.name) + ", " + clipboard.name + ", " + way.name);
                QGuiApplication::clipboard()->setMimeData(clipboard.make());
                FieldText::set(field.get(), before);
                way.paste(field.get());
                EXPECT_EQ(FieldText::of(field.get()), before + clipboard.pasted);
            }
        }
    }
}

} // namespace
