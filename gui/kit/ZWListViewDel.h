// A list delegate that draws each row on the u6.png strip with the map name
// and, when the local device database's "SubMap" table knows the name, that
// row's fourth column in a small font beside it. No view of the program
// uses it.
#pragma once

#include <QSqlRelationalDelegate>

class ZWListViewDel : public QSqlRelationalDelegate
{
    Q_OBJECT

public:
    explicit ZWListViewDel(QObject *parent = nullptr);
    ~ZWListViewDel() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
