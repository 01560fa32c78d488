// The item delegate of the device list and update list trees.
//
// Top-level rows become expandable headers: a press in column 0 opens or
// closes the row and its icon becomes an arrow at the left that shows
// whether it is open. Other decorations move to the right of the cell,
// texts show only in columns 1 to 5, in white on rows that have children.
// The parent must be the tree view the delegate serves.
#pragma once

#include <QStyledItemDelegate>

class ZWStyleItemDel : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ZWStyleItemDel(QObject *parent);
    ~ZWStyleItemDel() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Public so that tests can see the option a cell is drawn with.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};
