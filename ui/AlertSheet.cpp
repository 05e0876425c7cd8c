#include "AlertSheet.h"

#include "SheetPresenter.h"

#include <QFrame>
#include <QVBoxLayout>

QVBoxLayout* AlertSheet::buildContentBox(const QString& boxName, int width, QWidget*& view, QFrame*& box) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    view = new QWidget(this);
    outer->addWidget(view);
    auto* viewLayout = new QVBoxLayout(view);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    box = new QFrame(view);
    box->setObjectName(boxName);
    box->setStyleSheet(QStringLiteral("#%1 { background: white; border: 1px solid #c8c8c8; }").arg(boxName));
    box->setFixedWidth(width);
    viewLayout->addWidget(box);
    auto* content = new QVBoxLayout(box);
    content->setContentsMargins(24, 20, 24, 20);
    content->setSpacing(12);
    return content;
}

void AlertSheet::showEvent(QShowEvent* event) {
    // A screen reader announces the sheet by its name: its title, as a sighted user reads it first.
    setAccessibleName(title);
    QDialog::showEvent(event);
    // The sheet is reused: whatever had the keyboard when it last went, it starts on its main button.
    if (QWidget* control = mainControl(); control && control->isVisible() && control->isEnabled()) {
        control->setFocus(Qt::OtherFocusReason);
    }
}

void AlertSheet::endSheet(int returnCode) {
    if (SheetPresenter::sheetParent(this)) {
        done(returnCode);
    }
}
