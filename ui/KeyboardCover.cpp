#include "KeyboardCover.h"

#include "FocusChain.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace {

// On each covered widget: how many covers lie over it, and whether it was disabled before the first.
const char* const kCovers = "keyboardCovers";
const char* const kDisabledBefore = "keyboardCoverFoundItDisabled";

void addCover(QWidget* widget) {
    const int covers = widget->property(kCovers).toInt();
    if (covers == 0) {
        // Disabled by its own code (not merely through a disabled parent): it stays so afterwards.
        const bool disabledBefore = widget->testAttribute(Qt::WA_ForceDisabled);
        widget->setProperty(kDisabledBefore, disabledBefore);
        if (!disabledBefore) {
            widget->setEnabled(false);
        }
    }
    widget->setProperty(kCovers, covers + 1);
}

void removeCover(QWidget* widget) {
    const int covers = widget->property(kCovers).toInt();
    if (covers <= 0) {
        return;
    }
    if (covers > 1) {
        widget->setProperty(kCovers, covers - 1);
        return;
    }
    const bool disabledBefore = widget->property(kDisabledBefore).toBool();
    widget->setProperty(kCovers, QVariant());
    widget->setProperty(kDisabledBefore, QVariant());
    if (!disabledBefore) {
        widget->setEnabled(true);
    }
}

bool within(const QWidget* ancestor, const QWidget* widget) {
    return widget && (widget == ancestor || ancestor->isAncestorOf(widget));
}

} // namespace

KeyboardCover* KeyboardCover::install(QWidget* cover) {
    auto* watch = new KeyboardCover(cover);
    if (cover->isVisible()) {
        watch->cover();
    }
    return watch;
}

KeyboardCover::KeyboardCover(QWidget* cover)
    : QObject(cover) {
    cover->installEventFilter(this);
}

KeyboardCover::~KeyboardCover() {
    // A cover deleted while it lies over them: the widgets under it are given back.
    m_covering = false;
    for (const QPointer<QWidget>& widget : std::as_const(m_covered)) {
        if (widget) {
            widget->removeEventFilter(this);
            removeCover(widget);
        }
    }
}

QWidget* KeyboardCover::coverWidget() const {
    return static_cast<QWidget*>(parent());
}

void KeyboardCover::cover() {
    QWidget* cover = coverWidget();
    if (!cover->parentWidget()) {
        return;
    }
    if (!m_covering) {
        m_covering = true;
        // The focus moves before the widgets under the cover are disabled, which would otherwise
        // hand it to whatever control comes next.
        QWidget* focused = cover->window()->focusWidget();
        const QList<QWidget*> under = siblingsUnder();
        const bool focusCovered =
            std::any_of(under.cbegin(), under.cend(), [focused](QWidget* w) { return within(w, focused); });
        const bool focusNowhere = !focused || !focused->isVisible();
        QWidget* stop = firstStop();
        if (focusCovered) {
            m_focusBefore = focused;
        }
        if (focusCovered || (focusNowhere && stop)) {
            // Held by the cover itself when it has no stop of its own.
            (stop ? stop : cover)->setFocus(Qt::OtherFocusReason);
        }
    }
    coverSiblings();
}

QList<QWidget*> KeyboardCover::siblingsUnder() const {
    QWidget* cover = coverWidget();
    QWidget* host = cover->parentWidget();
    QList<QWidget*> under;
    if (!host) {
        return under;
    }
    // The children of a widget are stacked in the order of its list: those before the cover lie
    // under it.
    for (QObject* child : host->children()) {
        if (child == cover) {
            break;
        }
        auto* sibling = qobject_cast<QWidget*>(child);
        if (sibling && !sibling->isWindow()) {
            under.append(sibling);
        }
    }
    return under;
}

void KeyboardCover::coverSiblings() {
    for (QWidget* sibling : siblingsUnder()) {
        if (!m_covered.contains(sibling)) {
            addCover(sibling);
            m_covered.append(sibling);
            sibling->installEventFilter(this);
        }
    }
}

void KeyboardCover::keepCovered(QWidget* sibling) {
    if (!m_covering || !sibling->isEnabled() || sibling->property(kCovers).toInt() <= 0) {
        return;
    }
    // Its code enabled it (or the parent it was disabled through) while the cover lies over it: that
    // is what it comes back as, once the last cover goes; until then it stays out of reach.
    sibling->setProperty(kDisabledBefore, false);
    sibling->setEnabled(false);
}

QWidget* KeyboardCover::firstStop() const {
    return FocusChain::firstStop(coverWidget());
}

void KeyboardCover::release() {
    if (!m_covering) {
        return;
    }
    m_covering = false;
    const QList<QPointer<QWidget>> covered = std::exchange(m_covered, {});
    for (const QPointer<QWidget>& widget : covered) {
        if (widget) {
            widget->removeEventFilter(this);
            removeCover(widget);
        }
    }
    const QPointer<QWidget> before = std::exchange(m_focusBefore, nullptr);
    QWidget* cover = coverWidget();
    if (!before || !before->isVisible() || !before->isEnabled()) {
        return;
    }
    // Back where the cover found it, unless the user has put it elsewhere meanwhile.
    QWidget* focused = cover->window()->focusWidget();
    if (!focused || !focused->isVisible() || within(cover, focused)) {
        before->setFocus(Qt::OtherFocusReason);
    }
}

bool KeyboardCover::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::EnabledChange && watched != parent() && watched->isWidgetType()) {
        keepCovered(static_cast<QWidget*>(watched));
        return false;
    }
    if (watched != parent() || event->spontaneous()) {
        return false;
    }
    switch (event->type()) {
    case QEvent::Show:
        cover();
        break;
    case QEvent::Hide:
    case QEvent::ParentAboutToChange:
        release();
        break;
    case QEvent::ParentChange:
        if (coverWidget()->isVisible()) {
            cover();
        }
        break;
    case QEvent::ZOrderChange:
        if (m_covering) {
            coverSiblings();
        }
        break;
    default:
        break;
    }
    return false;
}
