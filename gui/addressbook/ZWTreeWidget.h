// ZWTreeWidget: the address-book page's tree of POI categories and POIs.
//
// Categories are top-level ET_CategoryItem rows with their POIs beneath
// them; POIs without a category are further top-level ET_POIItem rows. The
// tree fills itself from the page's local address-book database (tables
// poicategories and addressbooks, rows of the current device serial only)
// and keeps every field of a row under the fixed roles below, on the
// columns the accessors use. Everybody else (page, editors, workers,
// delegate, dialogs) reads and writes rows only through those accessors.
//
// The rows live in an item model (ZWTreeModel), one plain node per row,
// which the view shows: filling, hiding and showing any number of rows is
// one change of the model, never one view update per row. An "item" here
// is a row of that model: its index in column 0 (an index of another
// column of the row stands for the same item).
//
// A fill reads the rows and builds them in the tree's order before they go
// in at once. setupModel reads them before it returns; refill, which the
// tree's own construction, the refill after a Sync and a save into a
// category without a row use, reads a large book on a thread of its own
// and shows it once read, the tree empty meanwhile. While such a read is pending,
// whatever works on the book as a whole (the search passes, a drop, the
// root fill) waits until the rows are in; other input is handled at once.
//
// The two search passes (SearchModel, SortSearchAfter) work on the rows
// alone; the rows SortSearchAfter hides are left out of the model and
// listed until the next pass or refill shows them again.
//
// Drag and drop (ZWTreeWidgetDrag.cpp) copies entries between the trees of
// two device pages: the payload names the dragged entries by id and their
// category by name and memo; the receiving tree reads the rows from its own
// connection and copies them into new rows.
//
// GUI thread only. The search slots may be invoked from another thread:
// they then run queued on the GUI thread with the same text.
#pragma once

#include <QList>
#include <QModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTreeView>
#include <QVariant>

#include "ZWTreeModel.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDragEnterEvent;
class QMimeData;
class QSqlRecord;
class QThread;
class SyncProgressbar;
class ZWCtrlMgr;
class ZWDBProxy;
class ZWPOITreeDelegate;

class ZWTreeWidget : public QTreeView
{
    Q_OBJECT

public:
    // The types of the tree's rows (itemType).
    enum ItemType { ET_POIItem = 5097, ET_CategoryItem = 5098 };

    // Item-data roles. Category roles live on ET_CategoryItem rows (name on
    // column 1, id on column 0, memo on column 2), POI roles on ET_POIItem
    // rows (name column 1, type column 0, id column 3, all others column 2).
    enum ItemRole {
        EPC_NameRole = 0x1021,
        EPC_IndexRole = 0x1022,
        EPC_MemoRole = 0x1023,
        EP_NamePoiRole = 0x1030,
        EP_PoiTypePoiRole = 0x1031,
        EP_Address1PoiRole = 0x1032,
        EP_Address2PoiRole = 0x1033,
        EP_SyncPoiRole = 0x1034,
        EP_CityPoiRole = 0x1035,
        EP_StatePoiRole = 0x1036,
        EP_CountryPoiRole = 0x1037,
        EP_ZipCodePoiRole = 0x1038,
        EP_PhonePoiRole = 0x1039,
        EP_CategoryPoiRole = 0x103A,
        EP_IndexPoiRole = 0x103B,
        EP_TypePoiRole = 0x103C
    };

    // A POI's values by role, as a row or an editor gives them.
    using RoleValues = QList<QPair<int, QVariant>>;

    // connectionName: the page's open address-book connection ("<user>_AB"
    // or "default_AB"); every query of the tree and its delegate runs on it.
    // Builds the view, installs the delegate and fills the tree (refill).
    ZWTreeWidget(const QString &connectionName, QWidget *parent = nullptr);
    ~ZWTreeWidget() override;

    // Rebuilds the tree as setupModel does; a book of more than a few
    // thousand rows is read off the GUI thread, the tree empty until the
    // rows are in. A read begun earlier and still pending is dropped (it
    // stops at its next row); a tree that goes waits for every read it began.
    void refill(const QString &filter = QString());
    // False while a refill's rows are still being read.
    bool isFilled() const { return !m_fill; }
    // Makes the first top-level row current (no current item in an empty
    // tree); while a read is pending, once its rows are in.
    void makeFirstRowCurrent();
    // Makes the POI of that id current (the first of its rows); while a
    // read is pending, once its rows are in. None when there is no such row.
    void makeCurrentPOI(int id);

    // ---- Items
    // The row's type (ET_POIItem, ET_CategoryItem); 0 for no row.
    int itemType(const QModelIndex &item) const;
    int topLevelItemCount() const;
    QModelIndex topLevelItem(int row) const;
    // The current row (column 0), invalid for none.
    QModelIndex currentItem() const;
    // Makes item's row current (none for an invalid item), the selection
    // following as a click would make it.
    void setCurrentItem(const QModelIndex &item);
    // The selected rows (column 0), each once, in the order of the
    // selection.
    QList<QModelIndex> selectedItems() const;
    // The first top-level category whose name equals name in any letter
    // case; invalid for none. One hidden by a search is shown again first,
    // with every other row the search hid.
    QModelIndex findCategory(const QString &name);
    // The first POI row of that id; invalid for none.
    QModelIndex findPOI(int id) const;
    // A new POI row under category (the top level when invalid) with the
    // values, each set as setPOIItemData sets it, and the check state; its
    // item. While a read is pending nothing is added (the read is begun
    // again, to find the row stored) and the item is invalid.
    QModelIndex addPOIItem(const QModelIndex &category, const RoleValues &values, Qt::CheckState check);
    // A new top-level category row; its item (invalid while a read is
    // pending, as addPOIItem).
    QModelIndex addCategoryItem(const QVariant &id, const QVariant &name, const QVariant &memo);
    // Takes item (a category with its POIs) out of the tree.
    void removeItem(const QModelIndex &item);
    // Takes every row of items out of the tree, in one change; the
    // selection is cleared first.
    void removeItems(const QList<QModelIndex> &items);
    // Moves a POI row under category (the top level when invalid); its new
    // item.
    QModelIndex moveItem(const QModelIndex &item, const QModelIndex &category);
    // After the categories of ids deleted (ids as the rows knew them) went
    // from the book: every category above one of them takes its new id,
    // its id less the deleted ids below it, and so does the category
    // number of every POI in it; in one change.
    void renumberCategories(const QList<int> &deleted);
    // The check state of the "Sync" column; none when it was never set.
    std::optional<Qt::CheckState> checkState(const QModelIndex &item) const;
    void setCheckState(const QModelIndex &item, Qt::CheckState state);
    // The same for every row of items, in one change.
    void setCheckStates(const QList<QModelIndex> &items, Qt::CheckState state);

    // One role's value of item: invalid for no row or a role that is not
    // one of the POI (0x1030-0x103C) or category (0x1021-0x1023) roles of
    // the row's kind.
    QVariant getPOIItemData(const QModelIndex &item, int role) const;
    QVariant getCategoryItemData(const QModelIndex &item, int role) const;
    // Sets one role (and the display data that goes with it) on item; an
    // invalid value, no row or a role of the other kind changes nothing.
    // The type setter takes 0 as 1 and picks the icon of the type; a name
    // moves the row to its place.
    void setPOIItemData(const QModelIndex &item, const QVariant &value, int role);
    void setCategoryItemData(const QModelIndex &item, const QVariant &value, int role);
    // Which rows of items' delegate lists still stand (ZWPOITreeDelegate):
    // a row's lasting key, and the items of keys, in their order (a row
    // hidden or gone is left out).
    quint64 keyOf(const QModelIndex &item) const;
    QList<QModelIndex> itemsOfKeys(const QList<quint64> &keys) const;

    // Header texts in the current language, then resizeSyncColumn().
    void retranslateUi();
    // Width of the "Sync" column by the saved language: 110 for "es-MX" and
    // "fr-CA", 90 for "pt-BR", 55 for any other value.
    void resizeSyncColumn();

    // The names of the rows the last full search pass hid, in the order
    // hidden (POIs by their POI name; a category's POI name is empty).
    QStringList hiddenNames() const;
    bool hasHiddenItems() const;
    // Shows every hidden row again and empties the list; the search view
    // has ended (searchViewEnded).
    void showHiddenItems();

    // The progress dialog the page keeps open while it runs a search pass
    // behind it; the passes report their progress to it. Null for none. The
    // tree does not own it and forgets it when it is deleted.
    void setSearchProgress(SyncProgressbar *dialog);
    SyncProgressbar *searchProgress() const;

    ZWPOITreeDelegate *poiDelegate() const { return m_delegate; }
    QString connectionName() const { return m_connectionName; }

    // The search box's placeholder and its command entry, translated in the
    // tree's context; the passes compare the filter with them.
    static QString placeholderText();
    static QString deleteHistoryText();

    // ---- Drag and drop.
    // The MIME type of the payload, "text/zw-poi".
    static QString poiMimeType();
    QStringList mimeTypes() const;
    // The payload of items (a QDataStream in the Qt 4.8 format): this
    // tree's connection name, then per item a tag ("POI" for a POI, also one
    // without category; "CATEGORY"), the id, and the category's name and
    // memo (empty for a POI without category). The caller owns the result.
    QMimeData *mimeData(const QList<QModelIndex> &items) const;
    // Copies the first entry of a payload into this tree's database and
    // rows, as new rows with sync 0: a POI into the category of its name
    // (found ignoring case; made with the next free id when missing; none
    // for a POI without category), a category's POIs likewise. parent and
    // index are not used. True for IgnoreAction and for every well-formed
    // payload, also when nothing could be copied; false for data without
    // the type and for a damaged or truncated payload, which changes nothing.
    // While a read is pending the copy is made once the rows are in.
    bool dropMimeData(const QModelIndex &parent, int index, const QMimeData *data, Qt::DropAction action);
    // The drag's picture of item: its type's icon (a category's: the last
    // one) at 150/255 opacity; a null pixmap when there is no such icon.
    QPixmap dragPixmap(const QModelIndex &item) const;

signals:
    // A drop created the category name.
    void refreshCategory(QString name);
    // A search pass found no item to select (true) or selected one (false).
    void hideDetailUI(bool hide);
    // Emitted with false when the full search pass matches nothing.
    void enableValidateIcon(bool enable);
    // A fill is complete: every row in, a filter's expansion done.
    void filled();
    // A drag started here has ended (emitted as startDrag returns).
    void dragFinished();
    // The current row changed (column 0 of each; invalid for none).
    void currentItemChanged(const QModelIndex &current, const QModelIndex &previous);
    void itemSelectionChanged();
    // A mouse press on a row.
    void itemPressed(const QModelIndex &item);
    // The rows a full search pass hid are all shown again (not by another
    // pass): the tree shows the whole book.
    void searchViewEnded();

public slots:
    // Rebuilds the whole tree from the database before it returns; a filter
    // other than empty and the placeholder expands everything and leaves no
    // current item.
    void setupModel(QString filter = QString());
    // Adds the POIs without category of serial SNcloumn as top-level rows.
    void setupModel_POIsInRoot(QString SNcloumn = QStringLiteral("1"));
    // Quick pass: shows what a pass hid, selects the first match, hides
    // nothing.
    void SearchModel(QString filter = QString());
    // Full pass: shows what a pass hid, selects the first match, hides every
    // row that neither matches nor belongs to a matched category.
    void SortSearchAfter(QString filter = QString());
    // Makes index current and posts a Show event to the page (the tree's
    // third ancestor).
    void onExpanded(const QModelIndex &index);

protected:
    // Refuses a drag that started on this tree.
    void dragEnterEvent(QDragEnterEvent *event) override;
    // Drags the selected items with the current item's picture.
    void startDrag(Qt::DropActions supportedActions) override;
    // The part of the viewport that shows rows of selection: only the rows
    // on screen are looked at.
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    // The view's own handling, without the repaint of a previous current
    // row that is off screen.
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    // The rows of one fill and how far it is (ZWTreeWidget.cpp).
    struct Fill;
    // The rows the tree shows of serial sn, in the tree's order; any
    // thread (ctrl's POI type look-ups go through connection's clone).
    // Once stopped is set it reads no further row (what it returns then is
    // not the book).
    static std::unique_ptr<ZWTreeModel::Book> readBook(ZWCtrlMgr *ctrl, const QString &connection,
                                                     const QString &sn, Qt::SortOrder order,
                                                     const std::atomic<bool> *stopped = nullptr);
    // Begins a fill of the book's rows for filter, dropping a pending one;
    // offThread: a large book is read on a thread of its own.
    void beginFill(const QString &filter, bool offThread);
    // Puts the rows read in and ends the fill.
    void endFill(std::unique_ptr<ZWTreeModel::Book> book);
    // Frees the rows of an old book: a large one off the GUI thread.
    static void discard(std::unique_ptr<ZWTreeModel::Book> book);
    static void discard(ZWTreeModel::Nodes nodes);
    // Runs work now, or once the pending read's rows are in.
    void whenFilled(std::function<void()> work);
    // Opens every category, as expandAll shows the tree, without reporting
    // each through expanded().
    void expandEverything();
    // The items whose name contains filter in any letter case, in the
    // tree's order (each top-level item, then its children).
    QList<QModelIndex> matchingItems(const QString &filter) const;
    // The rows the viewport shows (column 0), top to bottom.
    QModelIndexList rowsOnScreen() const;
    // The first step of both passes: every row the last full pass hid shown
    // again, each logged with logFormat; quick: the quick pass's progress
    // and wait cursor.
    void reshow(const char *logFormat, bool quick);
    // The full pass's hiding of what neither matches nor belongs to a match.
    void hideUnmatched(const QString &filter);
    // The rows of the tree, categories and POIs.
    int rowsInTree() const;
    // Selects the first match as both passes do; true when one was chosen.
    bool chooseFirstMatch(const QList<QModelIndex> &matches, const QString &filter, bool quick);
    // The search dialog's progress, logged as the passes do.
    void reportSearchProgress(int total, int current);
    // A drop's copy of row into category, stored with the next free id;
    // that id, 0 when the copy could not be stored.
    int storeDroppedCopy(const QSqlRecord &row, int category);
    // The item of a stored copy under parent (invalid: the top level).
    QModelIndex addDroppedPOI(const QSqlRecord &row, int id, int category, const QModelIndex &parent);
    // A category a drop brings along, stored with the next free id; that
    // id, 0 when it could not be stored. Its item, announced by
    // refreshCategory.
    int storeDroppedCategory(const QString &name, const QString &memo);
    QModelIndex addDroppedCategory(int id, const QString &name, const QString &memo);
    // The drop itself, once the rows are in.
    bool dropPayload(const QByteArray &payload);

    ZWTreeModel *m_model = nullptr;
    QList<QPixmap> m_iconList;
    QString m_connectionName;
    ZWCtrlMgr *m_ctrlMgr = nullptr;
    ZWPOITreeDelegate *m_delegate = nullptr;
    QPointer<SyncProgressbar> m_searchProgress;
    // The pending fill; null when the tree holds all its rows.
    std::unique_ptr<Fill> m_fill;
    quint64 m_fillGeneration = 0;
    // Every reader started and not yet gone, the dropped ones too: the
    // tree waits for them all as it goes.
    QList<QPointer<QThread>> m_readers;
    // What waits for the pending read's rows, in order.
    std::vector<std::function<void()>> m_afterFill;
    // What makes a row current once the pending read's rows are in.
    std::function<void()> m_currentAfterFill;
};
