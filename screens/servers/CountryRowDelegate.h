#pragma once

#include "CountryCellView.h"

#include <QStyledItemDelegate>

class CountryTableModel;

// Draws the rows of a country table with one CountryCellView bound to each visible row in turn,
// shows the connect hint on the row under the pointer, and turns a click on a row's star into the
// row's star press (the click then selects nothing).
class CountryRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    CountryRowDelegate(CountryTableModel* model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    CountryTableModel* m_model;
    mutable CountryCellView m_cell;
};
