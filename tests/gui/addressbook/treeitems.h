// Reading the address-book tree's rows in tests, as its view shows them:
// an item is a row of the tree's model (its index in column 0).
#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QTreeView>
#include <QVariant>

namespace treeitems {

// The text a column of item's row shows (the name by default).
inline QString text(const QModelIndex &item, int column = 1)
{
    return item.siblingAtColumn(column).data().toString();
}

// A role of a column of item's row, as the view reads it.
inline QVariant cell(const QModelIndex &item, int column, int role)
{
    return item.siblingAtColumn(column).data(role);
}

// The check state of item's "Sync" column, -1 for none.
inline int checkOf(const QModelIndex &item)
{
    const QVariant state = cell(item, 2, Qt::CheckStateRole);
    return state.isValid() ? state.toInt() : -1;
}

inline QString checkText(const QModelIndex &item)
{
    const QVariant state = cell(item, 2, Qt::CheckStateRole);
    return state.isValid() ? QString::number(state.toInt()) : QStringLiteral("-");
}

// The children of item (the top level when invalid), column 0.
inline QList<QModelIndex> childrenOf(const QAbstractItemModel *model, const QModelIndex &item = {})
{
    QList<QModelIndex> out;
    for (int i = 0; i < model->rowCount(item); ++i)
        out << model->index(i, 0, item);
    return out;
}

// Every row the tree shows, in its order: each top-level row, then its
// children (open or not).
inline QList<QModelIndex> allItems(const QTreeView *tree)
{
    QList<QModelIndex> out;
    for (const QModelIndex &top : childrenOf(tree->model())) {
        out << top;
        out << childrenOf(tree->model(), top);
    }
    return out;
}

// The tree in its order: "Name=check" at top level, "  Name=check" below.
inline QStringList treeText(const QTreeView *tree)
{
    QStringList out;
    for (const QModelIndex &item : allItems(tree))
        out << (item.parent().isValid() ? QStringLiteral("  ") : QString()) + text(item) + QLatin1Char('=')
                   + checkText(item);
    return out;
}

inline QModelIndex itemNamed(const QTreeView *tree, const QString &name)
{
    for (const QModelIndex &item : allItems(tree))
        if (text(item) == name)
            return item;
    return {};
}

inline QString namesOf(const QList<QModelIndex> &items)
{
    QStringList names;
    for (const QModelIndex &item : items)
        names << text(item);
    names.sort();
    return names.join(QLatin1Char(','));
}

} // namespace treeitems
