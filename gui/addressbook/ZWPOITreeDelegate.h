// ZWPOITreeDelegate: draws every cell of the address-book tree and turns
// presses on the "Sync" check box into sync marks.
//
// Painting: the row strip, in "Name" the validation status icon and the
// name shortened to the cell, in "Sync" the three-state check image, in
// "Type" the type icon or the category's expand arrow. Tooltips: the status
// icon's and the check box's balloons (ZWToolTip). Presses on the check box
// write the change at once into addressbooks for the current device serial
// (ZWCtrlMgr::UpdateSyncCloumnFormDB) and keep the net effect of the clicks
// in four lists (POIs and categories marked, POIs and categories unmarked).
//
// The lists refer to the tree's rows by their lasting keys
// (ZWTreeWidget::keyOf): a row a search hides keeps its place in them, and
// one a refill or a deletion takes out is no longer found. GUI thread only.
#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QStyledItemDelegate>

class QTextDocument;
class ZWCtrlMgr;
class ZWTreeWidget;

class ZWPOITreeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // parent: the tree (ZWTreeWidget) whose items the delegate draws;
    // connectionName: the page's address-book connection.
    ZWPOITreeDelegate(QObject *parent, const QString &connectionName);
    ~ZWPOITreeDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Column 0: a press toggles expansion; column 1: status tooltips;
    // column 2: the check box's presses and tooltips. Columns 0 and 1 and
    // the press on an empty category answer what the base class answers;
    // in column 2 presses and moves inside the box are consumed and every
    // other event is refused (a press beside the box selects the row).
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Writes sync 1 for every POI of the marked list and 0 for every POI of
    // the unmarked list (by id), then empties the four lists.
    void clearSync();

    // text shortened to width pixels in font: unchanged when it fits, else
    // the longest prefix narrower than width minus the suffix's width,
    // followed by suffix. With no room for the suffix only the suffix.
    static QString elideText(const QFont &font, int width, const QString &text, const QString &suffix);

    // The font names are measured and drawn in: Arial, its point size the
    // pixel size of optionFont (optionFont's own size when that is given in
    // points).
    static QFont nameFont(const QFont &optionFont);
    // Lays out the "Name" cell's text as paint draws it: the name shortened
    // to the cell less 8 pixels (less the status icon and, for a child, its
    // indent of five blanks), top-level names as escaped rich text.
    void layoutName(QTextDocument *document, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    // The POI's needValidate: 1 (needs validation), -1 (failed), otherwise 0;
    // 0 also for a category, no row and a row that is not found.
    int validateState(const QModelIndex &item) const;

    // The lists' rows that the tree still shows (column 0), in list order.
    QList<QModelIndex> syncList() const;
    QList<QModelIndex> syncCategoryList() const;
    QList<QModelIndex> unsyncList() const;
    QList<QModelIndex> unsyncCategoryList() const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    // A list of tree rows held by their keys.
    using ItemList = QList<quint64>;

    ZWTreeWidget *tree() const;
    QList<QModelIndex> itemsOf(const ItemList &list) const;
    quint64 keyOf(const QModelIndex &item) const;
    // True when a child of category other than except is in list.
    bool childInList(const QModelIndex &category, const ItemList &list, const QModelIndex &except) const;
    // The check box presses by check state; item is the pressed row's.
    void checkRow(const QModelIndex &item);
    void uncheckRow(const QModelIndex &item);
    // The status icon of a validation state, null for none.
    const QImage *statusImage(int state) const;
    // A balloon over area (viewport coordinates) for a move at pos.
    void showTip(const QPoint &pos, const QRect &area, const QString &text) const;

    QImage m_validateImage;
    QImage m_errorImage;
    QImage m_rowImage;
    QImage m_selectedImage;
    QImage m_checkOnImage;
    QImage m_checkOffImage;
    QImage m_bothImage;
    QIcon m_collapsedArrow;
    QIcon m_expandedArrow;
    ItemList m_syncList;
    ItemList m_syncCategoryList;
    ItemList m_unsyncList;
    ItemList m_unsyncCategoryList;
    QString m_connectionName;
    ZWCtrlMgr *m_ctrlMgr = nullptr;
};
