// The item delegate of the device pages' lists.
//
// Every cell gets the row image (":/Resources/u6.png") stretched under it.
// The look of the name column depends on the object name of the view:
// "mapsView" (the content list) draws its name column as "  <name>" in
// Arial 12 with a light grey line along the right edge; "loadedMapsView"
// (the loaded-maps list) draws column 0 as "  <map>" in Arial 12 followed by
// the map's version (column 1 of the row) in Arial 8, 10 pixels past the
// name. Every other cell is the base delegate's. Editing is the base's.
// GUI thread.
#pragma once

#include <QImage>
#include <QSqlRelationalDelegate>

class QTableView;

class ZWAddOnsDel : public QSqlRelationalDelegate
{
    Q_OBJECT

public:
    // view is also the Qt parent; nameCol is the content name's column of
    // "mapsView".
    ZWAddOnsDel(QTableView *view, int nameCol);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // The selection highlight (or the index's background brush) over the
    // cell, as the classic item delegate draws its background.
    static void drawBackground(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index);

    QTableView *m_pView = nullptr;
    int m_nNameCol = 0;
    QImage m_rowImage;
};
