// Painting and check-box presses of the address-book tree's cells.
#include "ZWPOITreeDelegate.h"

#include "ZWTreeWidget.h"

ZWPOITreeDelegate::ZWPOITreeDelegate(QObject *parent, const QString &connectionName)
    : QStyledItemDelegate(parent)
    , m_connectionName(connectionName)
{
}

ZWPOITreeDelegate::~ZWPOITreeDelegate() = default;

void ZWPOITreeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
}
QSize ZWPOITreeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QStyledItemDelegate::sizeHint(option, index);
}
bool ZWPOITreeDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
void ZWPOITreeDelegate::clearSync() {}
QString ZWPOITreeDelegate::elideText(const QFont &, int, const QString &text, const QString &) { return text; }
int ZWPOITreeDelegate::validateState(QTreeWidgetItem *) const { return 0; }
QList<QTreeWidgetItem *> ZWPOITreeDelegate::syncList() const { return {}; }
QList<QTreeWidgetItem *> ZWPOITreeDelegate::syncCategoryList() const { return {}; }
QList<QTreeWidgetItem *> ZWPOITreeDelegate::unsyncList() const { return {}; }
QList<QTreeWidgetItem *> ZWPOITreeDelegate::unsyncCategoryList() const { return {}; }
void ZWPOITreeDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
}
