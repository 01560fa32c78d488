// The address-book tree's item with its name text kept for sorting.
#include "ZWTreeItem.h"

#include <QTreeWidget>

#include <typeinfo>

// Keeps a copy of the name column's text as it is stored and sorts by that copy. setData() fills
// m_kind and m_name, and operator< reads them when the tree sorts by that column and neither name
// is of another type.
void ZWTreeItem::setData(int column, int role, const QVariant &value)
{
    // Kept before the base stores it: storing it may already re-sort.
    if (column == kNameColumn && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        if (!value.isValid()) {
            m_kind = Name::None;
            m_name.clear();
        } else if (value.userType() == QMetaType::QString) {
            m_kind = Name::Text;
            m_name = value.toString();
        } else {
            m_kind = Name::Other;
            m_name.clear();
        }
    }
    QTreeWidgetItem::setData(column, role, value);
}

bool ZWTreeItem::nameBefore(const QString *a, const QString *b)
{
    if (!a)
        return false;
    if (!b)
        return true;
    return a->compare(*b, Qt::CaseSensitive) < 0;
}

bool ZWTreeItem::operator<(const QTreeWidgetItem &other) const
{
    const QTreeWidget *tree = treeWidget();
    // The exact type check is what makes the static_cast below valid. A detached item has no tree
    // and so no sort column, and the base class decides.
    if (typeid(other) != typeid(ZWTreeItem) || !tree || tree->sortColumn() != kNameColumn)
        return QTreeWidgetItem::operator<(other);
    const auto &that = static_cast<const ZWTreeItem &>(other);
    if (m_kind == Name::Other || that.m_kind == Name::Other)
        return QTreeWidgetItem::operator<(other);
    return nameBefore(m_kind == Name::Text ? &m_name : nullptr, that.m_kind == Name::Text ? &that.m_name : nullptr);
}
