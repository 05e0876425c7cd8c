/*
 * Keeps a column without margins, closed by a stretch that arrangedSubviews() leaves out because
 * it has no widget; with two views added count() is 3, so the next one goes in at index 2.
 */
#include "CustomStackView.h"

#include <QVBoxLayout>

CustomStackView::CustomStackView(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
}

void CustomStackView::addArrangedSubview(QWidget* view) {
    // Before the closing stretch, so the items stay at the top.
    m_layout->insertWidget(m_layout->count() - 1, view);
}

QList<QWidget*> CustomStackView::arrangedSubviews() const {
    QList<QWidget*> views;
    for (int index = 0; index < m_layout->count(); ++index) {
        if (QWidget* view = m_layout->itemAt(index)->widget()) {
            views.append(view);
        }
    }
    return views;
}
