// A paste in any field of the program inserts the plain text the clipboard offers and nothing else:
// with nothing copied, with an image only, with an owner that offers no format at all (what a display
// with no clipboard owner gives), with markup or addresses alone, the program lives and the field's
// text stays as it was; with markdown offered before the plain text, the plain text goes in, and plain
// text in a named character set is read in it; whichever way the paste comes (the keys or the
// context menu). What a field has no room for under its length limit is cut, pasted, typed, composed or
// dictated.
#include "FieldText.h"
#include "ui/CustomTextField.h"
#include "ui/HintTextView.h"
#include "ui/TRSecureTextField.h"
#include "ui/TRTextField.h"
#include "ui/UiAccessibility.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>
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
    {"markup alone",
     [] {
         auto* markup = new QMimeData();
         markup->setHtml(QStringLiteral("<b>bold</b>"));
         return markup;
     },
     QString()},
    {"a file's address alone",
     [] {
         auto* addresses = new QMimeData();
         addresses->setUrls({QUrl(QStringLiteral("file:///tmp/notes.txt"))});
         return addresses;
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
    // Offered first, markdown is not what goes in: its markup would be dropped, its picture a U+FFFC
    // and its paragraphs line breaks.
    {"markdown before the plain text",
     [] {
         auto* both = new QMimeData();
         both->setData(QStringLiteral("text/markdown"), "**demo**\n\n![logo](logo.png) user");
         both->setText(QStringLiteral(" **demo** user"));
         return both;
     },
     QStringLiteral(" **demo** user")},
    {"plain text in a named character set",
     [] {
         auto* latin = new QMimeData();
         latin->setData(QStringLiteral("text/plain;charset=ISO-8859-1"), " caf\xe9");
         return latin;
     },
     QStringLiteral(u" caf\u00e9")},
};

// The field's context menu, as a user brings it up, and its Paste (disabled, and so doing nothing,
// where the field finds nothing to paste).
void pasteFromContextMenu(QWidget* field) {
    QContextMenuEvent open(QContextMenuEvent::Keyboard, QPoint(4, 4), field->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(field, &open);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no context menu came";
    // The toolkit names its actions by their texts only (the one-line field's have no object names).
    const QList<QAction*> actions = menu->actions();
    const auto paste = std::find_if(actions.cbegin(), actions.cend(), [](const QAction* action) {
        return action->text().startsWith(QStringLiteral("&Paste"));
    });
    ASSERT_NE(paste, actions.cend()) << "the menu has no Paste";
    (*paste)->trigger();
    menu->close();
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

void setMaxLength(QWidget* field, int characters) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->setMaxLength(characters);
    } else {
        qobject_cast<TextOnlyPlainTextEdit*>(field)->setMaxLength(characters);
    }
}

TEST(PasteTest, WhatAFieldHasNoRoomForIsCutWhetherPastedTypedOrComposed) {
    // A megabyte of short lines, as a log copied whole.
    const QString megabyte = QStringLiteral("line of a log\n").repeated(1024 * 1024 / 14);
    UiAccessibility::install();
    for (const FieldKind& kind : kFieldKinds) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<QWidget> field(kind.make());
        field->show();
        setMaxLength(field.get(), 12);
        for (const PasteWay& way : kPasteWays) {
            SCOPED_TRACE(way.name);
            auto* copied = new QMimeData();
            copied->setText(megabyte);
            QGuiApplication::clipboard()->setMimeData(copied);
            FieldText::set(field.get(), QStringLiteral("typed"));
            way.paste(field.get());
            EXPECT_EQ(FieldText::of(field.get()), QStringLiteral("typedline of"));
        }
        // Full: a key types nothing more, and a composed text goes in as far as there is room.
        QTest::keyClicks(field.get(), QStringLiteral("xyz"));
        EXPECT_EQ(FieldText::of(field.get()), QStringLiteral("typedline of"));
        FieldText::set(field.get(), QStringLiteral("typed"));
        QInputMethodEvent composed;
        composed.setCommitString(QStringLiteral(u"\u00e9t\u00e9 \U0001F600\U0001F600"));
        QApplication::sendEvent(field.get(), &composed);
        EXPECT_EQ(FieldText::of(field.get()), QStringLiteral(u"typed\u00e9t\u00e9 \U0001F600"))
            << "cut on a whole character";
        // Dictated (an accessible insertion) past the limit: cut there too.
        FieldText::set(field.get(), QStringLiteral("typed"));
        QAccessible::queryAccessibleInterface(field.get())->editableTextInterface()->insertText(5, megabyte);
        EXPECT_EQ(FieldText::of(field.get()), QStringLiteral("typedline of"));
        // In place of a selection there is the room of the selection too.
        FieldText::set(field.get(), QStringLiteral("typedline of"));
        QTest::keyClick(field.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field.get(), QStringLiteral("new"));
        EXPECT_EQ(FieldText::of(field.get()), QStringLiteral("new"));
    }
}

} // namespace
