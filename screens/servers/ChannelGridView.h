#pragma once

#include "CollectionViewItem.h"
#include "PickListView.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

class RemoteImageLoader;

// What the channel grid asks its screen: how many items there are and what each shows.
class ChannelGridDataSource {
public:
    virtual ~ChannelGridDataSource() = default;
    virtual int numberOfItems() const = 0;
    // Binds item to position p; false for the "no favourites" placeholder.
    virtual bool bindItem(CollectionViewItem& item, int position) = 0;
    virtual QString placeholderText() const { return QStringLiteral("No favourite channels yet"); }
};

// The items of the grid as an item model over the data source: text = the tile's name, checkable
// (checked for a favourite) when the tile has a star, and setting the check state presses the star.
class ChannelGridModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ChannelGridModel(QObject* parent = nullptr);

    void setDataSource(ChannelGridDataSource* source);
    void reloadData();
    void reloadItem(int position);
    bool bindItem(CollectionViewItem& item, int position) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    ChannelGridDataSource* m_source = nullptr;
    int m_items = 0;
    mutable CollectionViewItem m_scratch;
};

// Draws the tiles with one CollectionViewItem bound to each visible position, and turns a click on
// a tile's star into its star press.
class ChannelTileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ChannelTileDelegate(ChannelGridModel* model, RemoteImageLoader* loader, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    ChannelGridModel* m_model;
    RemoteImageLoader* m_loader;
    mutable CollectionViewItem m_item;
};

// The channel grid: tiles of 120 x 150 in rows, the placeholder 247 x 42; a selected tile is picked
// and deselected at once (PickListView). Tiles are redrawn when an icon arrives.
class ChannelGridView : public PickListView {
    Q_OBJECT
public:
    ChannelGridView(RemoteImageLoader* loader, QWidget* parent = nullptr);

    void setDataSource(ChannelGridDataSource* source);
    ChannelGridModel* gridModel() const { return m_model; }
    void reloadData();
    void reloadItem(int position);

private:
    ChannelGridModel* m_model;
};
