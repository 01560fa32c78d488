// ZWTreeWidget: the address-book page's tree of POI categories and POIs.
//
// Categories are top-level ET_CategoryItem items with their POIs beneath
// them; POIs without a category are further top-level ET_POIItem items. The
// tree fills itself from the page's local address-book database (tables
// poicategories and addressbooks, rows of the current device serial only)
// and keeps every field of a row on its item under the fixed roles below,
// on the columns the accessors use. Everybody else (page, editors, workers,
// delegate, dialogs) reads and writes items only through those accessors.
//
// The two search passes (SearchModel, SortSearchAfter) work on the items
// alone; the items SortSearchAfter hides are listed until the next pass or
// refill shows them again.
//
// A fill reads the rows first, then makes the items in the tree's order
// (sorting is off meanwhile and comes back on at the end, with nothing left
// to move). setupModel does it all before it returns; fillInSteps, which the
// tree's own construction, the refill after a Sync and after a category's
// deletion use, makes the items in short steps from the event loop, so that
// a large book never stops the window for long. While such a fill is
// pending, every operation on the items as a whole (the search passes, a
// drop, the root fill) and any user input to the program complete it first;
// a category always enters the tree with all its POIs. A refill takes the
// old items out at once and deletes a large book's in steps.
//
// The search passes hide and show rows by their place: with 50,000 rows,
// looking each item's row up is what would stop the window. In a large
// tree a pass hides and shows its rows in steps from the event loop, as a
// fill makes its items; it is completed first as a pending fill is, and
// before any row is inserted, removed or moved.
//
// Drag and drop (ZWTreeWidgetDrag.cpp) copies entries between the trees of
// two device pages: the payload names the dragged entries by id and their
// category by name and memo; the receiving tree reads the rows from its own
// connection and copies them into new rows.
//
// GUI thread only. The search slots may be invoked from another thread:
// they then run queued on the GUI thread with the same text.
#pragma once

#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTreeWidget>
#include <QVariant>

#include <memory>
#include <vector>

class QDragEnterEvent;
class QMimeData;
class QSqlRecord;
class QTimer;
class SyncProgressbar;
class ZWCtrlMgr;
class ZWDBProxy;
class ZWPOITreeDelegate;

class ZWTreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    // The QTreeWidgetItem types of the tree's rows.
    enum ItemType { ET_POIItem = 5097, ET_CategoryItem = 5098 };

    // Item-data roles. Category roles live on ET_CategoryItem items (name on
    // column 1, id on column 0, memo on column 2), POI roles on ET_POIItem
    // items (name column 1, type column 0, id column 3, all others column 2).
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

    // connectionName: the page's open address-book connection ("<user>_AB"
    // or "default_AB"); every query of the tree and its delegate runs on it.
    // Builds the view, installs the delegate and fills the tree in steps
    // (fillInSteps).
    ZWTreeWidget(const QString &connectionName, QWidget *parent = nullptr);
    ~ZWTreeWidget() override;

    // Rebuilds the tree as setupModel does, its items made in steps: the
    // first before this returns (a small book is then complete), the rest
    // from the event loop, each a few tens of milliseconds at most. A fill
    // begun earlier and still pending is dropped.
    void fillInSteps(const QString &filter = QString());
    // False while a fill's items are still to be made or a search pass's
    // rows still to be hidden or shown.
    bool isFilled() const { return !m_fill && !m_pass; }
    // Completes the pending search pass and makes every item the pending
    // fill has left, now; nothing when none is pending.
    void finishFill();
    // The view's layout of the rows, put off while a search pass is
    // pending (between its steps) until it ends.
    void doItemsLayout() override;
    // Makes the first top-level row current (no current item in an empty
    // tree); while a fill in steps has made no item yet, once its first
    // items are in.
    void makeFirstRowCurrent();

    // One role's value of item: invalid for a null item or a role that is
    // not one of the POI (0x1030-0x103C) or category (0x1021-0x1023) roles.
    QVariant getPOIItemData(QTreeWidgetItem *item, int role) const;
    QVariant getCategoryItemData(QTreeWidgetItem *item, int role) const;
    // Sets one role (and the display data that goes with it) on item; an
    // invalid value, a null item or a role of the other kind changes nothing.
    // The type setter takes 0 as 1 and picks the icon of the type.
    void setPOIItemData(QTreeWidgetItem *item, const QVariant &value, int role);
    void setCategoryItemData(QTreeWidgetItem *item, const QVariant &value, int role);

    // Header texts in the current language, then resizeSyncColumn().
    void retranslateUi();
    // Width of the "Sync" column by the saved language: 110 for "es-MX" and
    // "fr-CA", 90 for "pt-BR", 55 for any other value.
    void resizeSyncColumn();

    // The items the last full search pass hid and that still belong to the
    // tree, in the order hidden (a pending pass completed first).
    QList<QTreeWidgetItem *> hiddenItems();
    bool hasHiddenItems();
    // Shows every listed item that still belongs to the tree again and
    // empties the list.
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
    QStringList mimeTypes() const override;
    // The payload of items (a QDataStream in the Qt 4.8 format): this
    // tree's connection name, then per item a tag ("POI" for a POI, also one
    // without category; "CATEGORY"), the id, and the category's name and
    // memo (empty for a POI without category). The caller owns the result.
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    // Copies the first entry of a payload into this tree's database and
    // items, as new rows with sync 0: a POI into the category of its name
    // (found ignoring case; made with the next free id when missing; none
    // for a POI without category), a category's POIs likewise. parent and
    // index are not used. True for IgnoreAction and for every well-formed
    // payload, also when nothing could be copied; false for data without
    // the type and for a damaged or truncated payload, which changes nothing.
    bool dropMimeData(QTreeWidgetItem *parent, int index, const QMimeData *data, Qt::DropAction action) override;
    // The drag's picture of item: its type's icon (a category's: the last
    // one) at 150/255 opacity; a null pixmap when there is no such icon.
    QPixmap dragPixmap(QTreeWidgetItem *item) const;

signals:
    // A drop created the category name.
    void refreshCategory(QString name);
    // A search pass found no item to select (true) or selected one (false).
    void hideDetailUI(bool hide);
    // Emitted with false when the full search pass matches nothing.
    void enableValidateIcon(bool enable);
    // A fill is complete: every item made, the tree sorted, a filter's
    // expansion done.
    void filled();
    // A drag started here has ended (emitted as startDrag returns).
    void dragFinished();

public slots:
    // Rebuilds the whole tree from the database before it returns; a filter
    // other than empty and the placeholder expands everything and leaves no
    // current item.
    void setupModel(QString filter = QString());
    // Adds the POIs without category of serial SNcloumn as top-level items.
    void setupModel_POIsInRoot(QString SNcloumn = QStringLiteral("1"));
    // Quick pass: shows what a pass hid, selects the first match, hides
    // nothing. In a tree of more than a few thousand rows the rows are
    // shown in steps, the match chosen after them (isFilled() is false
    // until the pass has ended).
    void SearchModel(QString filter = QString());
    // Full pass: shows what a pass hid, selects the first match, hides every
    // item that neither matches nor belongs to a matched category; in a
    // large tree the rows are shown and hidden in steps, as by SearchModel.
    void SortSearchAfter(QString filter = QString());
    void onItemChanged(QTreeWidgetItem *item, int column);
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
    // The rows of one fill and how far its items are made (ZWTreeWidget.cpp).
    struct Fill;
    struct FillRow;
    struct FillTop;
    // Reads the rows of the selected addressbooks rows that the tree shows
    // (not those of "Mexico"); marked: one of them has sync 1.
    static void readRows(ZWDBProxy &pois, QList<FillRow> *rows, bool *marked);
    // The rows the tree shows of serial sn, in the tree's order.
    static QList<FillTop> readBook(const QString &connection, const QString &sn, Qt::SortOrder order);
    // Begins a fill of the book's rows for filter, dropping a pending one;
    // inSteps: a large book is read off the GUI thread.
    void beginFill(const QString &filter, bool inSteps);
    // The next step from the event loop.
    void nextFillStep();
    // Makes items for about budgetMs (at least minimumRows rows' worth) and
    // adds them. True once all are in (endFill() is then the caller's).
    bool fillStep(int minimumRows, qint64 budgetMs);
    void endFill();
    // The POI item of a row, filled and with its check box; typeIds keeps
    // the POI types looked up so far.
    QTreeWidgetItem *makePOIItem(const FillRow &row, QHash<QString, QVariant> *typeIds);
    // Sorting on or off, the header keeping its look either way.
    void setSorted(bool on);
    // Opens every category, as expandAll shows the tree, without reporting
    // each through expanded().
    void expandEverything();
    // The items whose name contains filter in any letter case, in the
    // tree's order (each top-level item, then its children).
    QList<QTreeWidgetItem *> matchingItems(const QString &filter) const;
    // Deletes the items a refill took out: a few thousand at once, more in
    // steps from the event loop.
    void discardInSteps();
    // The rows the viewport shows (column 0), top to bottom.
    QModelIndexList rowsOnScreen() const;
    // Hides a row (under parent, the top level when invalid) and lists it.
    void hideRow(int row, const QModelIndex &parent);
    // The row work of a search pass and how far it is (ZWTreeWidget.cpp).
    struct Pass;
    // Runs pass: at once in a small tree, else a first step now and the
    // rest from the event loop.
    void runPass(std::unique_ptr<Pass> pass);
    // Works on the pending pass's rows for about budgetMs (all of them for
    // a negative budget). True once the pass has nothing left to do
    // (endPass() is then the caller's).
    bool passStep(qint64 budgetMs);
    // Drops the pending pass, runs its end and lays the rows out if that
    // was put off.
    void endPass();
    // Does all that the pending pass has left, now; nothing when none, or
    // from within one of its steps.
    void finishPass();
    // The full pass's work once what it hid before is shown again: the
    // first match chosen, and the rows to hide set out for the steps.
    void setOutHiding(const QString &filter);
    // The rows of the tree, categories and POIs.
    int rowsInTree() const;
    // The input guard on while a fill or a pass is pending, off otherwise.
    void guardInput();
    // Selects the first match as both passes do; true when one was chosen.
    bool chooseFirstMatch(const QList<QTreeWidgetItem *> &matches, const QString &filter, bool quick);
    // The search dialog's progress, logged as the passes do.
    void reportSearchProgress(int total, int current);
    // A drop's copy of row into category, stored with the next free id;
    // that id, 0 when the copy could not be stored.
    int storeDroppedCopy(const QSqlRecord &row, int category);
    // The item of a stored copy under parent (null: the top level).
    QTreeWidgetItem *addDroppedPOI(const QSqlRecord &row, int id, int category, QTreeWidgetItem *parent);
    // A category a drop brings along, stored with the next free id; that
    // id, 0 when it could not be stored. Its item, announced by
    // refreshCategory.
    int storeDroppedCategory(const QString &name, const QString &memo);
    QTreeWidgetItem *addDroppedCategory(int id, const QString &name, const QString &memo);

    // The rows the last full pass hid, in the order hidden; a row deleted
    // since has an invalid index.
    QList<QPersistentModelIndex> m_hideList;
    QList<QPixmap> m_iconList;
    QString m_connectionName;
    ZWCtrlMgr *m_ctrlMgr = nullptr;
    ZWPOITreeDelegate *m_delegate = nullptr;
    QPointer<SyncProgressbar> m_searchProgress;
    // The pending fill; null when the tree holds all its items.
    std::unique_ptr<Fill> m_fill;
    QTimer *m_fillTimer = nullptr;
    bool m_inFillStep = false;
    // Items a refill took out, still to be deleted.
    std::vector<QTreeWidgetItem *> m_discarded;
    QTimer *m_discardTimer = nullptr;
    // makeFirstRowCurrent waits for the pending fill's first items.
    bool m_firstRowPending = false;
    quint64 m_fillGeneration = 0;
    // Completes the pending fill at the program's next user input.
    QObject *m_inputGuard = nullptr;
    // The pending search pass; null when none.
    std::unique_ptr<Pass> m_pass;
    QTimer *m_passTimer = nullptr;
    bool m_inPassStep = false;
    // A layout of the rows was put off until the pending pass ends.
    bool m_layoutAfterPass = false;
    // The model's notices that complete a pending pass before rows move.
    QList<QMetaObject::Connection> m_passHooks;
};
