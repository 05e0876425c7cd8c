/*
 * Builds and drives the clickable heading of one collapsible help item. A press on the button only
 * runs the stored callback; the open or closed look is set separately, through updateDisclosure or
 * the two setters it uses, so what is drawn follows the item's state and not the click. The
 * question may be set before the view exists: it is kept and shown when the view loads. An event
 * filter on the view watches the pointer and changes only the button's colour.
 */
#include "HeaderViewController.h"

#include "ui/AccessibleName.h"
#include "ui/TRLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// setHovered puts the colour in place of %1; the rest is the same with and without the pointer.
const char* kButtonStyle = "QPushButton { border: none; color: %1; font-size: 14px; padding: 4px; }";
// The arrow of a closed item points down to its answer, that of an open one up.
const QString kClosedArrow = QStringLiteral("\u25BE");
const QString kOpenArrow = QStringLiteral("\u25B4");
constexpr int kButtonSide = 28;

} // namespace

HeaderViewController::HeaderViewController(QObject* parent)
    : PlatformViewController(parent) {}

QWidget* HeaderViewController::loadView() {
    auto* view = new QWidget();
    view->setObjectName(QStringLiteral("HeaderView"));
    auto* outer = new QVBoxLayout(view);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(12, 6, 8, 6);
    m_headerTextField = new TRLabel(view);
    m_headerTextField->setWordWrap(true);
    m_headerTextField->setStyleSheet(
        QStringLiteral("font-size: 14px; font-weight: 600; color: rgb(50,50,50);"));
    row->addWidget(m_headerTextField, 1);
    m_showHideButton = new TRButton(kClosedArrow, view);
    m_showHideButton->setCheckable(true);
    m_showHideButton->setFlat(true);
    m_showHideButton->setAutoDefault(false);
    m_showHideButton->setFixedSize(kButtonSide, kButtonSide);
    m_showHideButton->setCornerRadius(kButtonSide / 4.0);
    row->addWidget(m_showHideButton, 0, Qt::AlignTop);
    outer->addLayout(row);
    m_topHorizontalSeperator = new QFrame(view);
    m_topHorizontalSeperator->setFrameShape(QFrame::HLine);
    m_topHorizontalSeperator->setStyleSheet(QStringLiteral("color: rgb(220,220,220);"));
    outer->addWidget(m_topHorizontalSeperator);
    return view;
}

void HeaderViewController::viewDidLoad() {
    showTitle();
    m_showHideButton->setAccessibleDescription(QStringLiteral("Show or hide the answer"));
    // WA_Hover makes Qt send hover events to a plain widget; the filter sees these, and the enter
    // and leave events, before the view does.
    view()->setAttribute(Qt::WA_Hover);
    view()->installEventFilter(this);
    // Clicks toggle the button's state before the action runs; the state is the item's to set.
    connect(m_showHideButton, &QPushButton::clicked, this, [this] {
        // A checkable button flips itself before clicked is sent, so flipping it again restores
        // what it showed. If the callback then opens the item, setButtonOn checks it; with no
        // callback set, nothing changes.
        m_showHideButton->setChecked(!m_showHideButton->isChecked());
        showHidePressed();
    });
    setHovered(false);
}

void HeaderViewController::setQuestion(const OutsideText& question) {
    m_question = question;
    // Before the view is loaded there is no label yet; viewDidLoad shows the stored question then.
    if (m_headerTextField) {
        showTitle();
    }
}

void HeaderViewController::showTitle() {
    // The button opens and closes the answer to this question: it carries the question as its name.
    if (m_question) {
        m_headerTextField->setText(*m_question);
        AccessibleName::set(m_showHideButton, *m_question);
    } else {
        m_headerTextField->setText(title());
        m_showHideButton->setAccessibleName(title());
    }
}

void HeaderViewController::showHidePressed() {
    if (m_disclose) {
        m_disclose();
    }
}

void HeaderViewController::updateDisclosure(bool closed) {
    setSeparatorHidden(closed);
    setButtonOn(!closed);
}

void HeaderViewController::setSeparatorHidden(bool hidden) {
    // Asking for the view makes it load if it has not yet, so the pointer used next is not null.
    view();
    m_topHorizontalSeperator->setHidden(hidden);
}

void HeaderViewController::setButtonOn(bool on) {
    view();
    m_showHideButton->setChecked(on);
    m_showHideButton->setText(on ? kOpenArrow : kClosedArrow);
}

bool HeaderViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view()) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::HoverEnter) {
            setHovered(true);
        } else if (event->type() == QEvent::Leave || event->type() == QEvent::HoverLeave) {
            setHovered(false);
        }
    }
    return PlatformViewController::eventFilter(watched, event);
}

void HeaderViewController::setHovered(bool hovered) {
    m_hovered = hovered;
    m_showHideButton->setStyleSheet(
        QString::fromLatin1(kButtonStyle)
            .arg(hovered ? QStringLiteral("rgb(35,147,226)") : QStringLiteral("rgb(170,170,170)")));
}
