#include "CountryRowDelegate.h"

#include "CountryTableModel.h"
#include "StarClick.h"
#include "ui/FocusRing.h"

#include <QPainter>

namespace {

constexpr qreal kKeyboardRowRadius = 6;

} // namespace

CountryRowDelegate::CountryRowDelegate(CountryTableModel* model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model) {}

void CountryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    if (!m_model->bindRow(m_cell, index.row())) {
        // The placeholder row: its text, centred and grey.
        painter->save();
        painter->setPen(QColor(111, 118, 124));
        painter->drawText(option.rect, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
        painter->restore();
        return;
    }
    // The row the keyboard stands on looks as the row under the pointer, and has the keyboard's ring
    // while the keyboard brought the list its focus.
    const bool keyboardRow = option.state.testFlag(QStyle::State_HasFocus);
    m_cell.setHovered(option.state.testFlag(QStyle::State_MouseOver) || keyboardRow);
    m_cell.paint(painter, option.rect, option.palette);
    if (keyboardRow && option.widget && FocusRing::isShown(option.widget)) {
        FocusRing::paint(*painter, QRectF(option.rect), kKeyboardRowRadius);
    }
}

QSize CountryRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    Q_UNUSED(index);
    return QSize(option.rect.width(), CountryCellView::rowHeight);
}

bool CountryRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                     const QStyleOptionViewItem& option, const QModelIndex& index) {
    Q_UNUSED(model);
    if (!m_model->bindRow(m_cell, index.row()) || m_cell.isStarHidden()) {
        return false;
    }
    return takeStarClick(event, CountryCellView::starRect(option.rect), [this] { m_cell.starAction(); });
}
