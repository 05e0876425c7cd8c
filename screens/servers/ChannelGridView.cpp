/*
 * Draws a grid of channel tiles without a widget per tile: the model and the tile delegate each
 * hold one CollectionViewItem and have the data source bind it again before they read, draw or
 * press a tile. The model itself keeps only the item count, taken at the last reload, so a change
 * in the number of items needs reloadData(), while a change within one tile needs just
 * reloadItem(). A star press arrives through the delegate's editorEvent() or through setData()
 * with the check state, and both end in imgFunc() of the freshly bound item.
 */
#include "ChannelGridView.h"

#include "RemoteImageLoader.h"
#include "StarClick.h"
#include "ui/FocusRing.h"

#include <QPainter>

ChannelGridModel::ChannelGridModel(QObject* parent)
    : QAbstractListModel(parent) {}

// The source is a plain pointer and not owned: replace it or set null before it is destroyed. Null
// leaves an empty grid.
void ChannelGridModel::setDataSource(ChannelGridDataSource* source) {
    m_source = source;
    reloadData();
}

void ChannelGridModel::reloadData() {
    beginResetModel();
    // Read between the begin and end of the reset, so views never combine a new count with old
    // rows. A negative count becomes 0.
    m_items = m_source ? std::max(0, m_source->numberOfItems()) : 0;
    endResetModel();
}

void ChannelGridModel::reloadItem(int position) {
    if (position >= 0 && position < m_items) {
        emit dataChanged(index(position), index(position));
    }
}

// The position is checked against the count of the last reload, not the source's present one.
// False means "no tile here", for a bad position as well as for the placeholder.
bool ChannelGridModel::bindItem(CollectionViewItem& item, int position) const {
    return m_source && position >= 0 && position < m_items && m_source->bindItem(item, position);
}

int ChannelGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_items;
}

QVariant ChannelGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_items) {
        return {};
    }
    // Every role binds anew. When this fails, m_scratch may still hold an earlier tile, so each
    // role below tests isTile before reading from it.
    const bool isTile = bindItem(m_scratch, index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // The grid shows the tile's name, and assistive technology reads it, as the gate made it.
        return isTile ? m_scratch.channelName().rawString()
                      : (m_source ? m_source->placeholderText() : QString());
    case Qt::CheckStateRole:
        if (!isTile || m_scratch.isStarHidden()) {
            return {};
        }
        return m_scratch.isShownAsFavourite() ? Qt::Checked : Qt::Unchecked;
    case Qt::SizeHintRole:
        return isTile ? CollectionViewItem::tileSize : CollectionViewItem::placeholderSize;
    // The identity does not depend on the position, so a channel that moved in a reload gives the
    // same value. The placeholder gives an empty one.
    case PickListView::RowIdentityRole:
        return isTile ? m_scratch.identity() : QString();
    default:
        return {};
    }
}

// The value is ignored, as setting the check state counts as a press: sending Checked for a tile
// that is already a favourite still reports a press to the screen.
bool ChannelGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    Q_UNUSED(value);
    if (role != Qt::CheckStateRole || !index.isValid() || !bindItem(m_scratch, index.row()) ||
        m_scratch.isStarHidden()) {
        return false;
    }
    // Nothing is read from m_scratch after the press, because the screen may reload meanwhile and
    // have it bound to another tile.
    m_scratch.imgFunc();
    return true;
}

Qt::ItemFlags ChannelGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (bindItem(m_scratch, index.row()) && !m_scratch.isStarHidden()) {
        result |= Qt::ItemIsUserCheckable;
    }
    return result;
}

ChannelTileDelegate::ChannelTileDelegate(ChannelGridModel* model, RemoteImageLoader* loader, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_loader(loader) {}

void ChannelTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    // The delegate has its own item because index.data() binds the model's m_scratch, which
    // therefore cannot disturb the tile being drawn.
    if (!m_model->bindItem(m_item, index.row())) {
        painter->save();
        painter->setPen(QColor(111, 118, 124));
        painter->drawText(option.rect, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
        painter->restore();
    } else {
        m_item.paint(painter, option.rect, m_loader);
    }
    if (option.state.testFlag(QStyle::State_HasFocus) && option.widget && FocusRing::isShown(option.widget)) {
        // The tile the keyboard stands on, while the keyboard brought the grid its focus: the
        // keyboard's ring round the tile's rounded card, which lies 2 points inside the tile.
        FocusRing::paint(*painter, QRectF(option.rect), CollectionViewItem::cornerRadius + 2);
    }
}

QSize ChannelTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    Q_UNUSED(option);
    return index.data(Qt::SizeHintRole).toSize();
}

bool ChannelTileDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                      const QStyleOptionViewItem& option, const QModelIndex& index) {
    Q_UNUSED(model);
    // Bound again before the press: m_item may still hold the tile painted last, and the press
    // would go out with that tile's index.
    if (!m_model->bindItem(m_item, index.row()) || m_item.isStarHidden()) {
        return false;
    }
    // The same starRect() places the star in paint(), so the area that takes clicks is where the
    // star is seen.
    return takeStarClick(event, CollectionViewItem::starRect(option.rect), [this] { m_item.imgFunc(); });
}

ChannelGridView::ChannelGridView(RemoteImageLoader* loader, QWidget* parent)
    : PickListView(AfterPick::ClearSelection, parent)
    , m_model(new ChannelGridModel(this)) {
    setModel(m_model);
    setItemDelegate(new ChannelTileDelegate(m_model, loader, this));
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    // Icon mode would otherwise let the user drag the tiles about.
    setMovement(QListView::Static);
    setSpacing(5);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The signal is not matched to a tile; the whole viewport is repainted and each visible tile
    // asks the loader again. qOverload picks the update() without arguments.
    connect(loader, &RemoteImageLoader::imageLoaded, viewport(), qOverload<>(&QWidget::update));
    connect(loader, &RemoteImageLoader::imageFailed, viewport(), qOverload<>(&QWidget::update));
    // Comes after setModel(), which gives the view a new selection model; a connection to the
    // earlier one would hear nothing.
    watchSelection();
}

void ChannelGridView::setDataSource(ChannelGridDataSource* source) {
    m_model->setDataSource(source);
}

void ChannelGridView::reloadData() {
    // A bare model reset clears the view's current item and selection, so the reset runs inside
    // the base class's helper.
    resetKeepingCurrentRow([this] { m_model->reloadData(); });
}

void ChannelGridView::reloadItem(int position) {
    m_model->reloadItem(position);
}
