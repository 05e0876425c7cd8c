/*
 * Turns an open or close request into two heights, the item's and its content's, and either sets
 * them at once or eases them through one shared animation. setExpanded records the end heights
 * first, so a request made before the view is loaded is kept and viewDidLoad applies it. The
 * header and container are made separately, on the first request for the container.
 */
#include "StackBaseViewController.h"

#include "AccountLog.h"
#include "HeaderViewController.h"
#include "app/Storyboard.h"

#include <QEasingCurve>
#include <QWidget>

StackBaseViewController::StackBaseViewController(QObject* parent)
    : PlatformViewController(parent) {
    m_animation.setDuration(animationMs);
    m_animation.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const int height = value.toInt();
        applyHeights(height, height);
    });
}

StackBaseViewController::~StackBaseViewController() = default;

void StackBaseViewController::viewDidLoad() {
    view()->setAutoFillBackground(true);
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, Qt::white);
    view()->setPalette(palette);
    applyHeights(m_heightConstraint, m_heightConstraintWebview);
}

void StackBaseViewController::setExpanded(bool expand, bool animated) {
    const int target = expand ? static_cast<int>(m_savedWebviewContentLenght) : 0;
    // Starts from the height on screen, so reversing halfway does not jump: an item closing from
    // 300 and now at 120 reopens from 120.
    const int from = isViewLoaded() ? view()->height() : m_heightConstraint;
    m_heightConstraint = target;
    m_heightConstraintWebview = target;
    // Stopped before the direct path too, or a running animation would overwrite the heights set
    // there.
    m_animation.stop();
    if (!animated || !isViewLoaded() || !view()->isVisible()) {
        applyHeights(target, target);
        return;
    }
    m_animation.setStartValue(from);
    m_animation.setEndValue(target);
    m_animation.start();
}

void StackBaseViewController::applyHeights(int itemHeight, int contentHeight) {
    if (!isViewLoaded()) {
        return;
    }
    view()->setFixedHeight(itemHeight);
    if (QWidget* content = contentView()) {
        content->setFixedHeight(contentHeight);
        // A closed item's content is out of sight: out of the keyboard's reach and of assistive
        // technology's too.
        content->setVisible(contentHeight > 0);
    }
}

StackItemContainer* StackBaseViewController::stackItemContainer() {
    if (m_containerMade) {
        return m_stackItemContainer.get();
    }
    // Set before the header is looked up, so a failed attempt also counts as made.
    m_containerMade = true;
    auto* header =
        Storyboard::main().instantiate<HeaderViewController>(QStringLiteral("HeaderViewController"));
    if (!header) {
        qCDebug(lcAccount) << "no header controller for a help item; the item is left out";
        return nullptr;
    }
    // The header lives as long as its body.
    header->setParent(this);
    header->setTitle(headerTitle());
    // The state is copied here; a later setDislcosureState does not reach the container.
    m_stackItemContainer = std::make_unique<StackItemContainer>(header, m_dislcosureState, this);
    return m_stackItemContainer.get();
}
