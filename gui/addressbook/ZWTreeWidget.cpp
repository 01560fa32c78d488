// The address-book tree: construction, the fill from the local address
// book, the rows and their item-data accessors, the header and the two
// search passes.
#include "ZWTreeWidget.h"

#include "SyncProgressbar.h"
#include "WriteLog.h"
#include "ZWConfigureMgr.h"
#include "ZWCtrlMgr.h"
#include "ZWDBProxy.h"
#include "ZWOffWindow.h"
#include "ZWPOITreeDelegate.h"
#include "ZWTreeResources.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QMetaObject>
#include <QPointer>
#include <QRegion>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QSqlRecord>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <unordered_set>
#include <utility>

namespace {

using Node = ZWTreeModel::Node;

// The two tables the tree is built from. An addressbooks row names its category by id in
// poicategory, and 0 there means it has none and belongs at the top level.
const QString kAddressBooks = QStringLiteral("addressbooks");
const QString kCategories = QStringLiteral("poicategories");
// Books of up to this many rows of the serial are read on the GUI thread,
// and the rows of as many are freed there.
constexpr int kReadHereRows = 2000;

// The result is a temporary, so its constData() holds just to the end of the full expression: good
// as an argument of WriteLog, but a text needed by two log calls has to be kept in a local first,
// as chooseFirstMatch does.
QByteArray logText(const QVariant &value)
{
    return value.toString().toUtf8();
}

// Any value other than 1 and 2 counts as unchecked. That includes 0, which toInt() gives for a
// null or non-numeric sync column.
Qt::CheckState checkStateOfSync(int sync)
{
    if (sync == 1)
        return Qt::Checked;
    if (sync == 2)
        return Qt::PartiallyChecked;
    return Qt::Unchecked;
}

// A range test on the enum, so a new POI role must be declared between these two. One outside the
// range would be dropped without a word by poiNode and refused by the POI accessors.
bool isPOIRole(int role)
{
    return role >= ZWTreeWidget::EP_NamePoiRole && role <= ZWTreeWidget::EP_TypePoiRole;
}

// The category accessors apply this range; categoryNode sets its three roles without asking it.
bool isCategoryRole(int role)
{
    return role >= ZWTreeWidget::EPC_NameRole && role <= ZWTreeWidget::EPC_MemoRole;
}

// A POI row with the values (an invalid value leaves its role unset) and
// the check state.
std::unique_ptr<Node> poiNode(const ZWTreeWidget::RoleValues &values, Qt::CheckState check)
{
    auto node = std::make_unique<Node>(ZWTreeWidget::ET_POIItem);
    for (const auto &[role, value] : values)
        if (value.isValid() && isPOIRole(role))
            node->setValue(role, value);
    // A POI gets a check state even when it is unchecked. categoryNode sets none, and readBook
    // adds one just for categories that hold a row with sync 1.
    node->check = check;
    return node;
}

std::unique_ptr<Node> categoryNode(const QVariant &id, const QVariant &name, const QVariant &memo)
{
    auto node = std::make_unique<Node>(ZWTreeWidget::ET_CategoryItem);
    for (const auto &[role, value] : {std::pair<int, QVariant>(ZWTreeWidget::EPC_IndexRole, id),
                                      std::pair<int, QVariant>(ZWTreeWidget::EPC_NameRole, name),
                                      std::pair<int, QVariant>(ZWTreeWidget::EPC_MemoRole, memo)})
        if (value.isValid())
            node->setValue(role, value);
    return node;
}

} // namespace

// The rows of a refill being read, and what it is for.
struct ZWTreeWidget::Fill
{
    // The wait cursor is tied to the life of the object: on from here, off in the destructor.
    // Whichever way a fill ends, by endFill, by a newer fill or by the tree's destruction,
    // resetting m_fill gives the cursor back.
    explicit Fill(ZWCtrlMgr *ctrl) : ctrlMgr(ctrl) { ctrlMgr->SetWaitCursor(true); }
    // The flag is shared with the reader, not owned by the fill alone, so a reader still running
    // can go on testing it after the fill has been destroyed.
    ~Fill()
    {
        stopped->store(true);
        ctrlMgr->SetWaitCursor(false);
    }
    // A copy would switch the wait cursor off a second time, and its end would stop a reader whose
    // rows the other copy still waits for.
    Fill(const Fill &) = delete;
    Fill &operator=(const Fill &) = delete;

    ZWCtrlMgr *ctrlMgr;
    // Takes no part in reading the rows. endFill uses it to decide whether the finished tree is
    // opened out.
    QString filter;
    // Taken once when the fill begins, so that the count and all queries of one read use the same
    // serial even if the current one changes meanwhile.
    QString serial;
    Qt::SortOrder order = Qt::AscendingOrder;
    // Which fill this is: a reader's rows that come for a dropped one go.
    quint64 generation = 0;
    // Set once the fill is dropped: its reader's rows are no longer wanted.
    std::shared_ptr<std::atomic<bool>> stopped = std::make_shared<std::atomic<bool>>(false);
};

// The order of the steps matters. setModel comes before the header's sections are set up, since
// they exist only with a model, and before selectionModel() is connected, since setModel installs
// a new selection model. A small book is read inside this constructor, so filled() can come before
// an owner has had a chance to connect to it; whenFilled works in either case.
ZWTreeWidget::ZWTreeWidget(const QString &connectionName, QWidget *parent)
    : QTreeView(parent)
    , m_connectionName(connectionName)
    , m_ctrlMgr(ZWCtrlMgr::getInstance())
{
    WriteLog(1, "[ZWTreeWidget][ZWTreeWidget]");
    initTreeResources();
    // The list belongs to the caller and is freed at the end of the constructor, after its
    // pictures are copied. Null leaves the icon list as it is.
    std::unique_ptr<QList<QPixmap>> icons(m_ctrlMgr->GetPOIiconPath(connectionName));
    if (icons)
        m_iconList = *icons;

    m_model = new ZWTreeModel(this);
    m_model->setIcons(m_iconList);
    m_model->setMimeTypes({poiMimeType()});
    // Drops reach the model first; it hands them back here, and dropMimeData takes the same four
    // values in another order.
    m_model->setDropHandler([this](const QMimeData *data, Qt::DropAction action, const QModelIndex &parent, int row) {
        return dropMimeData(parent, row, data, action);
    });
    setModel(m_model);
    // The id column is the rows' own, never shown.
    setColumnHidden(ZWTreeModel::IdColumn, true);

    setObjectName(QStringLiteral("treeWidget"));
    setFrameShadow(QFrame::Sunken);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(true);
    setIconSize(QSize(20, 20));
    setIndentation(0);
    setRootIsDecorated(false);
    setUniformRowHeights(false);
    setSortingEnabled(true);
    setAnimated(true);
    setAllColumnsShowFocus(false);
    setHeaderHidden(false);
    // The delegate's tooltips follow the mouse without a pressed button.
    setMouseTracking(true);

    QHeaderView *head = header();
    head->setDefaultSectionSize(55);
    head->setProperty("showSortIndicator", true);
    head->setStretchLastSection(false);
    head->setSectionResizeMode(ZWTreeModel::TypeColumn, QHeaderView::Fixed);
    head->setSectionResizeMode(ZWTreeModel::NameColumn, QHeaderView::Stretch);
    head->setSectionResizeMode(ZWTreeModel::SyncColumn, QHeaderView::Fixed);
    head->setObjectName(QStringLiteral("headerView"));
    // Must come before refill(): beginFill takes the order of the rows from this indicator, and
    // the header accepts no clicks that would change it.
    head->setSortIndicator(ZWTreeModel::NameColumn, Qt::AscendingOrder);
    head->setSectionsMovable(false);
    head->setSectionsClickable(false);

    // Selectors of the program's style sheet.
    verticalScrollBar()->setObjectName(QStringLiteral("ZWScrollBar"));
    if (QWidget *holder = verticalScrollBar()->parentWidget())
        holder->setObjectName(QStringLiteral("ScrollParent"));

    m_delegate = new ZWPOITreeDelegate(this, connectionName);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::ExtendedSelection);

    // Indexes are reduced to column 0 before they are passed on, so a receiver can compare them
    // with those of currentItem() and the find methods. QModelIndex equality includes the column.
    QItemSelectionModel *selection = selectionModel();
    connect(selection, &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                emit currentItemChanged(current.siblingAtColumn(0), previous.siblingAtColumn(0));
            });
    connect(selection, &QItemSelectionModel::selectionChanged, this, &ZWTreeWidget::itemSelectionChanged);
    connect(this, &QAbstractItemView::pressed, this,
            [this](const QModelIndex &index) { emit itemPressed(index.siblingAtColumn(0)); });

    refill();
    retranslateUi();

    // Connected after the first fill, so that nothing expanded during construction reaches
    // onExpanded, which would look for a page above a tree still being built.
    connect(this, &QTreeView::expanded, this, &ZWTreeWidget::onExpanded);
}

ZWTreeWidget::~ZWTreeWidget()
{
    // A reader stops at its next row; none may outlive the tree, and the
    // page, with a book that may be made anew once they have gone: the
    // pending one nor those a newer refill dropped.
    m_fill.reset();
    // Destroying the fill has set its reader's flag, and a dropped fill set its own earlier, so
    // each wait lasts no longer than the query or row in hand. Pointers whose thread object is
    // already gone are null and skipped.
    for (const QPointer<QThread> &reader : std::as_const(m_readers))
        if (reader)
            reader->wait();
}

// Also serves as a value: the searches and endFill compare the filter with this text and treat a
// match as no filter. The comparison is with the text in the language loaded at that moment.
QString ZWTreeWidget::placeholderText()
{
    return tr("Search Address...");
}

// SearchModel compares its filter with this text and, on a match, returns before it touches the
// rows.
QString ZWTreeWidget::deleteHistoryText()
{
    return tr("delete history");
}

// ---- Items ----

int ZWTreeWidget::itemType(const QModelIndex &item) const
{
    const Node *node = m_model->nodeOf(item);
    return node ? node->type : 0;
}

int ZWTreeWidget::topLevelItemCount() const
{
    return m_model->rowCount();
}

QModelIndex ZWTreeWidget::topLevelItem(int row) const
{
    return m_model->index(row, 0);
}

QModelIndex ZWTreeWidget::currentItem() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.siblingAtColumn(0) : QModelIndex();
}

void ZWTreeWidget::setCurrentItem(const QModelIndex &item)
{
    setCurrentIndex(item.isValid() ? item.siblingAtColumn(0) : QModelIndex());
}

// A selection is a list of cell ranges, and one row may lie in several. If row 3 is selected as
// one range for column 0 and another for column 2, the set of seen nodes lets it through once. The
// result follows the order of the ranges, which need not be the order of the tree.
QList<QModelIndex> ZWTreeWidget::selectedItems() const
{
    QList<QModelIndex> items;
    std::unordered_set<const Node *> seen;
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            const QModelIndex item = m_model->index(row, 0, range.parent());
            if (seen.insert(m_model->nodeOf(item)).second)
                items.append(item);
        }
    }
    return items;
}

// Compares without regard to letter case and returns the first category that fits. This is not a
// pure look-up: finding a hidden category shows all hidden rows and emits searchViewEnded. The
// index is made after that, from the node.
QModelIndex ZWTreeWidget::findCategory(const QString &name)
{
    for (const auto &top : m_model->tops()) {
        if (top->type != ET_CategoryItem || top->name().toString().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // The search view ends: a row hidden by it is about to change.
        if (top->hidden)
            showHiddenItems();
        return m_model->indexOf(top.get());
    }
    return {};
}

// Goes through the top level and one level below it. The validity test matters for id 0: a row
// without an id would otherwise convert to 0 and be taken for it.
QModelIndex ZWTreeWidget::findPOI(int id) const
{
    const auto isIt = [id](const Node *node) {
        const QVariant value = node->value(EP_IndexPoiRole);
        return node->type == ET_POIItem && value.isValid() && value.toInt() == id;
    };
    for (const auto &top : m_model->tops()) {
        if (isIt(top.get()))
            return m_model->indexOf(top.get());
        for (const auto &child : top->children)
            if (isIt(child.get()))
                return m_model->indexOf(child.get());
    }
    return {};
}

// While a fill is pending no row is inserted here and the index returned is invalid, so a caller
// must be ready for that. Otherwise an invalid category puts the row at the top level, and values
// with a role outside the POI range are left out.
QModelIndex ZWTreeWidget::addPOIItem(const QModelIndex &category, const RoleValues &values, Qt::CheckState check)
{
    if (m_fill) {
        // The read may have come before the row was stored.
        refill(m_fill->filter);
        return {};
    }
    Node *parent = category.isValid() ? m_model->nodeOf(category) : nullptr;
    return m_model->indexOf(m_model->insert(poiNode(values, check), parent));
}

QModelIndex ZWTreeWidget::addCategoryItem(const QVariant &id, const QVariant &name, const QVariant &memo)
{
    if (m_fill) {
        refill(m_fill->filter);
        return {};
    }
    return m_model->indexOf(m_model->insert(categoryNode(id, name, memo)));
}

void ZWTreeWidget::removeItem(const QModelIndex &item)
{
    discard(m_model->take(m_model->nodeOf(item)));
}

void ZWTreeWidget::removeItems(const QList<QModelIndex> &items)
{
    // Indexes are turned into nodes before anything is removed: an index holds a row number, which
    // is out of date as soon as a row above it goes, while a node pointer is not.
    const std::vector<Node *> nodes = m_model->nodesOf(items);
    // The rows go with their selection: none of it is carried over the
    // change.
    selectionModel()->clearSelection();
    discard(m_model->take(nodes));
}

// Returns the item's index at its new place; the one passed in is stale after the move. An invalid
// category moves the item to the top level, and an item without a node is left alone.
QModelIndex ZWTreeWidget::moveItem(const QModelIndex &item, const QModelIndex &category)
{
    Node *node = m_model->nodeOf(item);
    if (!node)
        return {};
    m_model->move(node, category.isValid() ? m_model->nodeOf(category) : nullptr);
    return m_model->indexOf(node);
}

// Closes the gaps that deleted categories leave in the ids: an id drops by the number of deleted
// ids below it. With 2 and 5 deleted, 1 stays, 3 becomes 2 and 7 becomes 5. The list may come in
// any order but must hold no id twice, as each entry counts. Only the tree's rows are edited here.
void ZWTreeWidget::renumberCategories(const QList<int> &deleted)
{
    if (deleted.isEmpty())
        return;
    std::vector<int> below(deleted.cbegin(), deleted.cend());
    // lower_bound needs sorted input, and the guard in the edit below takes front() for the
    // smallest deleted id.
    std::sort(below.begin(), below.end());
    const auto renumbered = [&below](const QVariant &id) {
        const int old = id.toInt();
        const int lower = int(std::lower_bound(below.cbegin(), below.cend(), old) - below.cbegin());
        return lower == 0 ? id : QVariant(old - lower);
    };
    m_model->edit([&](Node &node) {
        // A category carries its own id and a POI the id of the category it is in, so both must
        // shift by the same rule or they no longer match. A POI with category 0 lies below real
        // deleted ids and stays as it is.
        const int role = node.type == ET_CategoryItem ? int(EPC_IndexRole) : int(EP_CategoryPoiRole);
        const QVariant id = node.value(role);
        if (id.isValid() && id.toInt() > below.front())
            node.setValue(role, renumbered(id));
    });
}

void ZWTreeWidget::setCheckStates(const QList<QModelIndex> &items, Qt::CheckState state)
{
    m_model->setCheckStates(m_model->nodesOf(items), state);
}

// Empty both for an index without a node and for a row that has no check state, so a caller cannot
// tell the two apart by it.
std::optional<Qt::CheckState> ZWTreeWidget::checkState(const QModelIndex &item) const
{
    const Node *node = m_model->nodeOf(item);
    return node ? node->check : std::nullopt;
}

void ZWTreeWidget::setCheckState(const QModelIndex &item, Qt::CheckState state)
{
    m_model->setCheckState(m_model->nodeOf(item), state);
}

// The role decides, not the type of the item: a role outside the POI range gives an invalid value,
// even if the node holds something under it.
QVariant ZWTreeWidget::getPOIItemData(const QModelIndex &item, int role) const
{
    const Node *node = isPOIRole(role) ? m_model->nodeOf(item) : nullptr;
    return node ? node->value(role) : QVariant();
}

QVariant ZWTreeWidget::getCategoryItemData(const QModelIndex &item, int role) const
{
    const Node *node = isCategoryRole(role) ? m_model->nodeOf(item) : nullptr;
    return node ? node->value(role) : QVariant();
}

// An invalid value is ignored, so this cannot be used to clear a role. The category setter follows
// the same rule with its own range.
void ZWTreeWidget::setPOIItemData(const QModelIndex &item, const QVariant &value, int role)
{
    if (value.isValid() && isPOIRole(role))
        m_model->setValue(m_model->nodeOf(item), role, value);
}

void ZWTreeWidget::setCategoryItemData(const QModelIndex &item, const QVariant &value, int role)
{
    if (value.isValid() && isCategoryRole(role))
        m_model->setValue(m_model->nodeOf(item), role, value);
}

// A key lets a caller remember an item over changes that make indexes stale; itemsOfKeys leads
// back to the index. 0 means no item.
quint64 ZWTreeWidget::keyOf(const QModelIndex &item) const
{
    const Node *node = m_model->nodeOf(item);
    return node ? node->key : 0;
}

// Keys whose node has no valid index now are left out, so the result can be shorter than the list
// of keys and must not be matched to it by position.
QList<QModelIndex> ZWTreeWidget::itemsOfKeys(const QList<quint64> &keys) const
{
    QList<QModelIndex> items;
    for (const Node *node : m_model->nodesOfKeys(keys))
        if (const QModelIndex item = m_model->indexOf(node); item.isValid())
            items.append(item);
    return items;
}

// ---- Header ----

void ZWTreeWidget::retranslateUi()
{
    WriteLog(1, "[ZWTreeWidget][retranslateUi]");
    m_model->setHeaderTexts({QCoreApplication::translate("ZWTreeWidget", "Type"),
                             QCoreApplication::translate("ZWTreeWidget", "Name"),
                             QCoreApplication::translate("ZWTreeWidget", "Sync")});
    resizeSyncColumn();
}

// The column has a fixed resize mode and takes no account of its heading, so the width is set by
// language here. That is why retranslateUi calls this after it has changed the texts.
void ZWTreeWidget::resizeSyncColumn()
{
    const QString language = ZWConfigureMgr::getInstance()->getValue(QStringLiteral("Language"), 0);
    int width = 55;
    if (language == QLatin1String("es-MX") || language == QLatin1String("fr-CA"))
        width = 110;
    else if (language == QLatin1String("pt-BR"))
        width = 90;
    header()->resizeSection(ZWTreeModel::SyncColumn, width);
}

// ---- Fill ----

namespace {

// Reads the selected addressbooks rows that the tree shows (not those of
// "Mexico") as POI rows under parent (the top level when null); marked:
// one of them has sync 1. typeIds keeps the POI types looked up so far.
void readRows(ZWCtrlMgr *ctrl, ZWDBProxy &pois, const QString &connection, ZWTreeModel::Nodes *into, bool *marked,
              QHash<QString, QVariant> *typeIds, const std::atomic<bool> *stopped = nullptr)
{
    // By position: a look-up by name copies the whole record each time.
    const QSqlRecord record = pois.m_query.record();
    const auto at = [&record](const char *name) { return record.indexOf(QLatin1String(name)); };
    const int id = at("id"), name = at("name"), poitype = at("poitype"), type = at("type"),
              address1 = at("address1"), address2 = at("address2"), city = at("city"), state = at("state"),
              country = at("country"), zipCode = at("zipCode"), phone = at("phone"), category = at("poicategory"),
              sync = at("sync");
    // A column the table does not have is found at -1 and reads as an invalid value, which poiNode
    // then leaves unset.
    const auto value = [&pois](int column) { return column < 0 ? QVariant() : pois.m_query.value(column); };
    // The flag is null for a read on the GUI thread, which runs to its end. Relaxed order is
    // enough because the flag guards no other data. A stopped read leaves the rows gathered so
    // far, so its result is incomplete.
    while ((!stopped || !stopped->load(std::memory_order_relaxed)) && pois.m_query.next()) {
        const QVariant rowCountry = value(country);
        // Rows of this country are never shown.
        if (rowCountry.toString() == QLatin1String("Mexico"))
            continue;
        const QVariant rowPoitype = value(poitype);
        const QVariant rowType = value(type);
        // The prefix keeps a null poitype apart from an empty text: with type 3 the keys are "- 3"
        // and "= 3", and "food" gives "=food 3". A null type shares its key with type 0.
        const QString typeKey = (rowPoitype.isNull() ? QStringLiteral("-") : QLatin1Char('=') + rowPoitype.toString())
                                + QLatin1Char(' ') + QString::number(rowType.toInt());
        // Each pair of poitype and type is translated once; later rows with the same pair take the
        // stored answer. readBook passes one table for all its queries, so this holds across
        // categories too.
        auto known = typeIds->constFind(typeKey);
        if (known == typeIds->constEnd())
            known = typeIds->insert(typeKey, ctrl->transferToIDformPOIid(rowPoitype, rowType, connection));
        // Sync 2 does not mark the category, though it gives the row itself a partial check. Rows
        // skipped above do not count either.
        const QVariant rowSync = value(sync);
        *marked = *marked || rowSync.toInt() == 1;
        into->push_back(poiNode({{ZWTreeWidget::EP_IndexPoiRole, value(id)},
                                 {ZWTreeWidget::EP_NamePoiRole, value(name)},
                                 {ZWTreeWidget::EP_PoiTypePoiRole, known.value()},
                                 {ZWTreeWidget::EP_Address1PoiRole, value(address1)},
                                 {ZWTreeWidget::EP_Address2PoiRole, value(address2)},
                                 {ZWTreeWidget::EP_CityPoiRole, value(city)},
                                 {ZWTreeWidget::EP_StatePoiRole, value(state)},
                                 {ZWTreeWidget::EP_CountryPoiRole, rowCountry},
                                 {ZWTreeWidget::EP_ZipCodePoiRole, value(zipCode)},
                                 {ZWTreeWidget::EP_PhonePoiRole, value(phone)},
                                 {ZWTreeWidget::EP_CategoryPoiRole, value(category)},
                                 {ZWTreeWidget::EP_SyncPoiRole, rowSync},
                                 {ZWTreeWidget::EP_TypePoiRole, rowType}},
                                checkStateOfSync(rowSync.toInt())));
    }
}

} // namespace

// Runs on the GUI thread or on a reader's, so it must work from its arguments alone and not touch
// the tree; the database proxies are made here, on the thread that uses them. It runs one query
// for the categories, one for the POIs of each, and a last one for the POIs without a category. If
// stopped, it returns a partial book, which the caller has to discard.
std::unique_ptr<ZWTreeModel::Book> ZWTreeWidget::readBook(ZWCtrlMgr *ctrl, const QString &connection,
                                                         const QString &sn, Qt::SortOrder order,
                                                         const std::atomic<bool> *stopped)
{
    ZWTreeModel::Nodes tops;
    QHash<QString, QVariant> typeIds;
    ZWDBProxy categories(connection);
    ZWDBProxy pois(connection);
    categories.SelectOrderByName(kCategories, order == Qt::DescendingOrder ? 1 : 0);
    while ((!stopped || !stopped->load(std::memory_order_relaxed)) && categories.m_query.next()) {
        const QVariant id = categories.value(QStringLiteral("id"));
        auto category =
            categoryNode(id, categories.value(QStringLiteral("name")), categories.value(QStringLiteral("memo")));
        // The serial narrows the POIs but not the categories: a category with no rows for this
        // serial is still added, empty.
        pois.Select2filter(kAddressBooks, QStringLiteral("poicategory"), id, QStringLiteral("SN"), sn);
        bool marked = false;
        readRows(ctrl, pois, connection, &category->children, &marked, &typeIds, stopped);
        if (marked)
            category->check = Qt::Checked;
        tops.push_back(std::move(category));
    }
    pois.Select2filter(kAddressBooks, QStringLiteral("poicategory"), 0, QStringLiteral("SN"), sn);
    bool unused = false;
    // Rows without a category go in beside the categories. They have no parent to check, hence the
    // unused mark.
    readRows(ctrl, pois, connection, &tops, &unused, &typeIds, stopped);
    // Categories and POIs without one share the top level.
    ZWTreeModel::sortNodes(tops, order);
    for (const auto &top : tops)
        if (top->type == ET_POIItem)
            WriteLog(1, "[ZWTreeWidget][setupModel_POIsInRoot]name = %s", logText(top->name()).constData());
    auto book = std::make_unique<ZWTreeModel::Book>();
    book->adopt(std::move(tops));
    return book;
}

// A book of up to kReadHereRows rows, like a null one, is left to the parameter's own destructor
// and so is freed before the caller goes on.
void ZWTreeWidget::discard(std::unique_ptr<ZWTreeModel::Book> book)
{
    if (!book || book->rows() <= kReadHereRows)
        return;
    // Freeing a large book's rows is work of its own.
    auto held = std::make_shared<std::unique_ptr<ZWTreeModel::Book>>(std::move(book));
    // The shared_ptr makes the lambda copyable, which one that holds a unique_ptr is not. The
    // explicit reset frees the rows on the thread itself, whoever lets go of the last copy of the
    // lambda. The thread is not added to m_readers, as it is given nothing but the rows.
    runDetached([held] { held->reset(); });
}

void ZWTreeWidget::discard(ZWTreeModel::Nodes nodes)
{
    auto book = std::make_unique<ZWTreeModel::Book>();
    book->adopt(std::move(nodes));
    discard(std::move(book));
}

// Reads the whole book before it returns, whatever its size. refill may return with the read still
// pending.
void ZWTreeWidget::setupModel(QString filter)
{
    beginFill(filter, false);
}

void ZWTreeWidget::refill(const QString &filter)
{
    beginFill(filter, true);
}

// Every fill starts here: the old rows are taken out, a new Fill becomes the pending one, and the
// book is read either at once or on a thread. Both ways end in endFill. Until then the tree is
// empty and m_fill is set, which is what the other methods test to know that they have to wait.
void ZWTreeWidget::beginFill(const QString &filter, bool offThread)
{
    WriteLog(1, "[ZWTreeWidget][setupModel]");
    // The rows go, and with them whatever the last search hid.
    m_fill.reset();
    // Asked before the swap, which takes the hidden rows away together with the others.
    const bool searched = hasHiddenItems();
    selectionModel()->clear();
    std::unique_ptr<ZWTreeModel::Book> old = m_model->swapBook(nullptr);
    auto fill = std::make_unique<Fill>(m_ctrlMgr);
    fill->filter = filter;
    fill->order = header()->sortIndicatorOrder();
    fill->serial = m_ctrlMgr->GetCurSN();
    // Tells this fill's rows from those of an earlier reader. The reader's completion carries the
    // number along and compares it.
    fill->generation = ++m_fillGeneration;
    WriteLog(1, "[ZWTreeWidget][setupModel_POIsInRoot]");
    if (searched)
        emit searchViewEnded();

    m_fill = std::move(fill);
    ZWDBProxy count(m_connectionName);
    // The limit is one above kReadHereRows, enough to tell the two cases apart: a result of 2000
    // is read here, one of 2001 goes to a thread, and a larger book need not be counted to its
    // end. A caller that wants the rows at once skips the count.
    if (!offThread
        || count.CountRecordUpTo(kAddressBooks, {QStringLiteral("SN")}, {m_fill->serial}, kReadHereRows + 1)
               <= kReadHereRows) {
        discard(std::move(old));
        endFill(readBook(m_ctrlMgr, m_connectionName, m_fill->serial, m_fill->order));
        return;
    }
    // A large book is read on a thread of its own (with its own clone of
    // the connection), which frees the old rows first.
    auto rows = std::make_shared<std::unique_ptr<ZWTreeModel::Book>>(std::move(old));
    // Readers whose thread object is gone have left null pointers; dropping them keeps the list
    // from growing with each large fill.
    m_readers.removeAll(QPointer<QThread>());
    m_readers.append(runDetached(
        [rows, ctrl = m_ctrlMgr, connection = m_connectionName, sn = m_fill->serial, order = m_fill->order,
         stopped = m_fill->stopped] {
            // Run on the reader's thread, so this part captures values and not the tree. Freeing
            // the old book first also avoids holding two large books in memory.
            rows->reset();
            *rows = readBook(ctrl, connection, sn, order, stopped.get());
        },
        this,
        [this, rows, generation = m_fill->generation] {
            // A newer fill may have begun during the read. If fill 4 was replaced by fill 5, the
            // rows of 4 arrive while m_fill carries 5, or none at all, and are discarded.
            if (m_fill && m_fill->generation == generation)
                endFill(std::move(*rows));
            else
                discard(std::move(*rows));
        }));
}

// Needs a pending fill. The order is fixed: rows in, fill over, the wanted row made current, then
// filled(), and last the waiting work, so receivers and work alike find a complete tree.
void ZWTreeWidget::endFill(std::unique_ptr<ZWTreeModel::Book> book)
{
    // Copied because the reset below destroys the fill that holds it.
    const QString filter = m_fill->filter;
    m_model->swapBook(std::move(book));
    // Before any callback runs: they test m_fill, and while it was set they would queue themselves
    // again instead of doing their work.
    m_fill.reset();
    // Taken out of the member before it is called, so a request made during the call is not wiped
    // out afterwards.
    if (const auto makeCurrent = std::exchange(m_currentAfterFill, {}))
        makeCurrent();
    // A filter given to a fill hides nothing. It opens every category and leaves no row current,
    // which also undoes the request carried out just above.
    if (!filter.isEmpty() && filter != placeholderText()) {
        WriteLog(1, "[ZWTreeWidget][setupModel]expandAll");
        expandEverything();
        // expandEverything keeps the signals back, so this one, with an invalid index, stands for
        // all of them: onExpanded then has the page laid out once.
        emit expanded(QModelIndex());
        setCurrentItem(QModelIndex());
    }
    emit filled();
    // What waited for the whole book; one of them may begin a read again,
    // for which the rest waits in turn.
    std::vector<std::function<void()>> waiting = std::exchange(m_afterFill, {});
    for (size_t i = 0; i < waiting.size(); ++i) {
        // If the second of three pieces began a new fill, the third goes back to the front of the
        // member, ahead of whatever was queued since, and so keeps its turn. A fill begun by a
        // receiver of filled() is caught in the same way before the first piece.
        if (m_fill) {
            m_afterFill.insert(m_afterFill.begin(), waiting.begin() + qsizetype(i), waiting.end());
            break;
        }
        waiting[i]();
    }
}

// Without a pending fill the work runs inside this call; otherwise it runs later, in the order
// given. Work queued for a fill that is then replaced is not lost, as the list passes on to the
// next one.
void ZWTreeWidget::whenFilled(std::function<void()> work)
{
    if (m_fill)
        m_afterFill.push_back(std::move(work));
    else
        work();
}

// One request is kept at a time: a later call here or to makeCurrentPOI replaces it. In an empty
// tree the index is invalid, and no row becomes current.
void ZWTreeWidget::makeFirstRowCurrent()
{
    if (m_fill) {
        m_currentAfterFill = [this] { makeFirstRowCurrent(); };
        return;
    }
    setCurrentIndex(m_model->index(0, 0));
}

// If no row has this id, the current row is cleared and not left where it was.
void ZWTreeWidget::makeCurrentPOI(int id)
{
    if (m_fill) {
        m_currentAfterFill = [this, id] { makeCurrentPOI(id); };
        return;
    }
    setCurrentItem(findPOI(id));
}

// Adds the serial's rows without a category to those already in the tree, with nothing removed or
// compared first. The argument is the serial itself, the value looked for in column SN, not the
// name of a column.
void ZWTreeWidget::setupModel_POIsInRoot(QString SNcloumn)
{
    WriteLog(1, "[ZWTreeWidget][setupModel_POIsInRoot]");
    whenFilled([this, SNcloumn] {
        ZWDBProxy pois(m_connectionName);
        pois.Select2filter(kAddressBooks, QStringLiteral("poicategory"), 0, QStringLiteral("SN"), SNcloumn);
        ZWTreeModel::Nodes rows;
        QHash<QString, QVariant> typeIds;
        bool unused = false;
        readRows(m_ctrlMgr, pois, m_connectionName, &rows, &unused, &typeIds);
        for (auto &row : rows) {
            WriteLog(1, "[ZWTreeWidget][setupModel_POIsInRoot]name = %s", logText(row->name()).constData());
            m_model->insert(std::move(row));
        }
    });
}

void ZWTreeWidget::onExpanded(const QModelIndex &index)
{
    WriteLog(1, "[ZWTreeWidget][onExpanded]");
    setCurrentIndex(index);
    // The page sits three levels up; it lays itself out again on Show.
    QWidget *page = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    page = page ? page->parentWidget() : nullptr;
    // Posted, not sent: the page handles it once control is back in the event loop, after the
    // expansion is finished. Qt takes ownership of the event.
    if (page)
        QCoreApplication::postEvent(page, new QEvent(QEvent::Show));
}

void ZWTreeWidget::expandEverything()
{
    // Only categories hold rows: the other rows look the same open or
    // closed.
    QModelIndexList closed;
    // The closed rows are gathered first, so that a tree already open costs no layout.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QModelIndex top = topLevelItem(i);
        if ((itemType(top) == ET_CategoryItem || m_model->hasChildren(top)) && !isExpanded(top))
            closed.append(top);
    }
    if (closed.isEmpty())
        return;
    // Qt 6 reports every row it opens through expanded(), and onExpanded
    // would make each current in turn. With a layout pending, each
    // expansion is only noted; the one layout follows.
    const QSignalBlocker quiet(this);
    scheduleDelayedItemsLayout();
    for (const QModelIndex &index : std::as_const(closed))
        expand(index);
    executeDelayedItemsLayout();
}

// Rows off screen need no repaint. The view finds a row's place by adding
// up the heights of all rows between it and the top of the view: with
// 50,000 rows, a selection or a current row far from the view took seconds
// to measure.

QModelIndexList ZWTreeWidget::rowsOnScreen() const
{
    // The work is bound by the height of the viewport and not by the size of the book. Below the
    // last row indexAt and indexBelow give an invalid index, which ends the loop, and an empty
    // tree gives an empty list.
    QModelIndexList rows;
    const QRect area = viewport()->rect();
    for (QModelIndex row = indexAt(area.topLeft()); row.isValid(); row = indexBelow(row)) {
        if (visualRect(row).top() > area.bottom())
            break;
        rows.append(row.siblingAtColumn(0));
    }
    return rows;
}

// Returns just the part of the selection now in sight, which is all a repaint needs. Each visible
// cell is looked up in the selection, so the selected rows themselves are not walked.
QRegion ZWTreeWidget::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    if (selection.isEmpty())
        return region;
    for (const QModelIndex &row : rowsOnScreen()) {
        const int columns = model()->columnCount(row.parent());
        for (int column = 0; column < columns; ++column) {
            const QModelIndex cell = row.siblingAtColumn(column);
            if (!isColumnHidden(column) && selection.contains(cell))
                region += visualRect(cell);
        }
    }
    return region;
}

void ZWTreeWidget::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // An editor open on the previous row still needs the view's handling.
    const bool drawnOrEdited = !previous.isValid() || state() == EditingState
                               || rowsOnScreen().contains(previous.siblingAtColumn(0));
    // An invalid previous index spares the base class the measuring of a row out of sight. It is
    // passed on unchanged when the row is visible or an editor is open.
    QTreeView::currentChanged(current, drawnOrEdited ? previous : QModelIndex());
}

// ---- Hidden items ----

QStringList ZWTreeWidget::hiddenNames() const
{
    QStringList names;
    for (const Node *node : m_model->hiddenNodes())
        names << node->name().toString();
    return names;
}

bool ZWTreeWidget::hasHiddenItems() const
{
    return !m_model->hiddenNodes().empty();
}

// Ends the search view and reports it. The searches call reshow directly instead, as they replace
// the view and do not end it. With nothing hidden no signal is sent.
void ZWTreeWidget::showHiddenItems()
{
    if (!hasHiddenItems())
        return;
    reshow(nullptr, false);
    emit searchViewEnded();
}

// Null is allowed and turns the progress reports off.
void ZWTreeWidget::setSearchProgress(SyncProgressbar *dialog)
{
    m_searchProgress = dialog;
}

SyncProgressbar *ZWTreeWidget::searchProgress() const
{
    return m_searchProgress;
}

// ---- Search ----

void ZWTreeWidget::reportSearchProgress(int total, int current)
{
    if (m_searchProgress) {
        WriteLog(1, "[ZWAddressBookWidget][SortSearchAfter] Search progress bar total %d current %d", total, current);
        m_searchProgress->OnProgressRemain(total, current);
    } else {
        WriteLog(1, "[ZWAddressBookWidget][SortSearchAfter] Search progress bar don't exist");
    }
}

int ZWTreeWidget::rowsInTree() const
{
    return m_model->rows();
}

// Brings back all hidden rows. A null format means no log, and quick adds the progress reports.
// The loop has to come before showHidden, because it reads the model's own list of hidden rows by
// reference.
void ZWTreeWidget::reshow(const char *logFormat, bool quick)
{
    const std::vector<Node *> &hidden = m_model->hiddenNodes();
    const int count = int(hidden.size());
    // Asked once, so that without logging the names are not converted; if no progress is wanted
    // either, the loop is skipped altogether.
    const bool logged = logFormat && WriteLogWrites(1);
    for (int i = 0; i < count && (logged || quick); ++i) {
        if (logged)
            WriteLog(1, logFormat, logText(hidden[size_t(i)]->value(EP_NamePoiRole)).constData());
        if (!quick)
            continue;
        // Reached once at most, on the eleventh row, and only with more than 60 hidden: 60 rows
        // leave the cursor alone, 61 change it.
        if (i == 10 && count > 60) {
            WriteLog(1, "[ZWAddressBookWidget][SortSearchAfter] total size %d", count);
            m_ctrlMgr->SetWaitCursor(true);
        }
        reportSearchProgress(count, i);
    }
    // A category open when it was hidden opens again; it is not newly
    // expanded, so it is not reported as such.
    m_model->showHidden([this](const QModelIndex &category) {
        const QSignalBlocker quiet(this);
        expand(category);
    });
}

// Makes the first suitable match current and tells whether there was one. A top-level match is
// taken whatever the filter; a row inside a category needs a real one. For a child followed by a
// top-level row, a real filter chooses the child, while an empty one passes on to the top-level
// row.
bool ZWTreeWidget::chooseFirstMatch(const QList<QModelIndex> &matches, const QString &filter, bool quick)
{
    const char *const pass = quick ? "SearchModel" : "SortSearchAfter";
    const bool realFilter = !filter.isEmpty() && filter != placeholderText();
    for (const QModelIndex &item : matches) {
        if (quick)
            WriteLog(1, "[ZWTreeWidget][SearchModel] POI LIST  == %d", int(matches.size()));
        if (!item.parent().isValid()) {
            if (itemType(item) == ET_POIItem) {
                WriteLog(1, "[ZWTreeWidget][%s] first POI name == %s in root layer", pass,
                         logText(getPOIItemData(item, EP_NamePoiRole)).constData());
                setCurrentItem(item);
                return true;
            }
            if (itemType(item) == ET_CategoryItem) {
                WriteLog(1, "[ZWTreeWidget][%s] first category name == %s be selected", pass,
                         logText(getCategoryItemData(item, EPC_NameRole)).constData());
                setCurrentItem(item);
                return true;
            }
            continue;
        }
        const QByteArray name = logText(getPOIItemData(item, EP_NamePoiRole));
        WriteLog(1, "[ZWTreeWidget][%s] POI name == %s", pass, name.constData());
        if (!realFilter)
            continue;
        // The quick pass opens the tree here so that the chosen child can be seen. In the other
        // pass hideUnmatched does the opening itself.
        if (quick) {
            WriteLog(1, "[ZWTreeWidget][SearchModel]expandAll");
            expandEverything();
            emit expanded(QModelIndex());
        }
        WriteLog(1, "[ZWTreeWidget][%s] first POI name == %s", pass, name.constData());
        setCurrentItem(item);
        return true;
    }
    return false;
}

// The order of the result counts, as chooseFirstMatch takes the first that fits. A child is listed
// even if its category does not match, but not if the category is hidden. An empty filter is
// contained in every name and so matches all visible rows.
QList<QModelIndex> ZWTreeWidget::matchingItems(const QString &filter) const
{
    // As a recursive match of the name column's display text containing
    // filter, in any letter case: each top-level row, then its children.
    QList<QModelIndex> matches;
    const auto test = [&](const Node *node) {
        if (node->name().toString().contains(filter, Qt::CaseInsensitive))
            matches.append(m_model->indexOf(node));
    };
    for (const auto &top : m_model->tops()) {
        if (top->hidden)
            continue;
        test(top.get());
        for (const auto &child : top->children)
            if (!child->hidden)
                test(child.get());
    }
    return matches;
}

void ZWTreeWidget::SearchModel(QString filter)
{
    // A worker hands the pass to the GUI thread.
    if (QThread::currentThread() != thread()) {
        // Queued, so the worker goes on before the search is done. The filter is copied into the
        // lambda, and the second call comes in on the tree's own thread and passes the test.
        QMetaObject::invokeMethod(this, [this, filter] { SearchModel(filter); }, Qt::QueuedConnection);
        return;
    }
    // A search looks at the whole book.
    if (m_fill) {
        whenFilled([this, filter] { SearchModel(filter); });
        return;
    }
    WriteLog(1, "[ZWTreeWidget][SearchModel]filter = %s", filter.toUtf8().constData());
    if (filter == deleteHistoryText())
        return;
    // Rows hidden by an earlier search come back first, since matchingItems skips hidden ones and
    // would miss them. This pass itself hides nothing.
    reshow("[ZWTreeWidget][SearchModel] get hide POI name == %s", true);
    if (filter == placeholderText()) {
        WriteLog(1, "[ZWTreeWidget][SearchModel]Search Address... unnecessary do search function");
    } else {
        if (filter.isEmpty()) {
            WriteLog(1, "[ZWTreeWidget][SearchModel] use no key a word");
        } else {
            // Cleared first, so that a search without a match leaves no old row current.
            setCurrentItem(QModelIndex());
            const QList<QModelIndex> matches = matchingItems(filter);
            // True when nothing matched or no match could be made current, false when a row was
            // chosen.
            emit hideDetailUI(matches.isEmpty() || !chooseFirstMatch(matches, filter, true));
        }
        if (m_searchProgress)
            m_searchProgress->OnProgressRemain(1, 1);
    }
    QApplication::restoreOverrideCursor();
}

void ZWTreeWidget::SortSearchAfter(QString filter)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, filter] { SortSearchAfter(filter); }, Qt::QueuedConnection);
        return;
    }
    if (m_fill) {
        whenFilled([this, filter] { SortSearchAfter(filter); });
        return;
    }
    WriteLog(1, "[ZWTreeWidget][SortSearchAfter]");
    m_ctrlMgr->SetWaitCursor(true);
    // Each search starts from the whole tree: without this step a second search could find only
    // what the first had left visible.
    reshow("[ZWTreeWidget][SortSearchAfter] get hide POI name == %s and set to visible", false);
    hideUnmatched(filter);
    m_ctrlMgr->SetWaitCursor(false);
}

// Hides the rows that do not belong to a match. Matching rows stay, as do all children of a
// matching category and the category of a matching child. For "park", the category Parks keeps its
// child Cafe; Food, which holds Park Grill, stays for its sake but loses Diner.
void ZWTreeWidget::hideUnmatched(const QString &filter)
{
    const QList<QModelIndex> matches = matchingItems(filter);
    WriteLog(1, "[ZWTreeWidget][SortSearchAfter] record be selected POI total == %d", int(matches.size()));
    chooseFirstMatch(matches, filter, false);

    // Matches are recorded by name and not by row. As the name alone decides a match, rows with
    // equal names share one fate. opened holds the categories kept for the sake of a matching
    // child.
    QSet<QString> pois;
    QSet<QString> categories;
    QSet<QString> opened;
    for (const QModelIndex &item : matches) {
        if (itemType(item) == ET_POIItem) {
            const QString name = getPOIItemData(item, EP_NamePoiRole).toString();
            pois.insert(name);
            WriteLog(1, "[ZWTreeWidget][SortSearchAfter] record selected POI name == %s", name.toUtf8().constData());
            WriteLog(1, "[ZWTreeWidget][SortSearchAfter] in category == %d",
                     getPOIItemData(item, EP_CategoryPoiRole).toInt());
            const QModelIndex parent = item.parent();
            if (parent.isValid()) {
                const QString category = getCategoryItemData(parent, EPC_NameRole).toString();
                // Expanding everything again would change nothing.
                if (opened.isEmpty())
                    expandEverything();
                opened.insert(category);
            }
        } else if (itemType(item) == ET_CategoryItem) {
            const QString name = getCategoryItemData(item, EPC_NameRole).toString();
            categories.insert(name);
            WriteLog(1, "[ZWTreeWidget][SortSearchAfter] record selected Category name == %s",
                     name.toUtf8().constData());
        } else {
            WriteLog(1, "[ZWTreeWidget][SortSearchAfter] ***not the defind type***");
        }
    }
    if (matches.isEmpty()) {
        emit hideDetailUI(true);
        emit enableValidateIcon(false);
    }
    // Every row in the tree's order (each top-level row, then its
    // children), as a match of the empty text lists them.
    const int total = rowsInTree();
    WriteLog(1, "[ZWTreeWidget][SortSearchAfter] record all POI total == %d", total);
    const bool logged = WriteLogWrites(1);
    int walked = 0;
    const auto walk = [&] {
        // Called once for each top-level row and each child, with the count of rows already done,
        // so the first report is 0.
        if (m_searchProgress)
            m_searchProgress->OnProgressRemain(total, walked);
        ++walked;
    };
    // Rows are gathered during the walk and hidden together after it, so the lists being walked do
    // not change underfoot.
    std::vector<Node *> hide;
    for (const auto &top : m_model->tops()) {
        if (top->type == ET_POIItem) {
            const QString name = top->value(EP_NamePoiRole).toString();
            if (!pois.contains(name)) {
                hide.push_back(top.get());
                if (logged)
                    WriteLog(1, "[ZWTreeWidget][SortSearchAfter] POI name: %s set to hide in root layer",
                             name.toUtf8().constData());
            }
        } else if (top->type == ET_CategoryItem) {
            const QString name = top->value(EPC_NameRole).toString();
            if (!categories.contains(name) && !opened.contains(name)) {
                hide.push_back(top.get());
                if (logged)
                    WriteLog(1, "[ZWTreeWidget][SortSearchAfter] category name: %s set to hide in root layer",
                             name.toUtf8().constData());
            }
        }
        walk();
        // The test for children comes first and spares rows without any, top-level POIs among
        // them, the look-up of a category name.
        const bool categoryMatched =
            !top->children.empty() && categories.contains(top->value(EPC_NameRole).toString());
        for (const auto &child : top->children) {
            const QString name = child->value(EP_NamePoiRole).toString();
            if (logged)
                WriteLog(1, "[ZWTreeWidget][SortSearchAfter] all POI name == %s", name.toUtf8().constData());
            // When a category was put on the list above, none of its children matched, so they are
            // all added here as well.
            if (!pois.contains(name) && !categoryMatched) {
                hide.push_back(child.get());
                if (logged)
                    WriteLog(1, "[ZWTreeWidget][SortSearchAfter] POI name: %s set to hide", name.toUtf8().constData());
            }
            walk();
        }
    }
    // The callback tells the model which categories are open at the moment of hiding; these are
    // the ones reshow expands again when the rows come back.
    m_model->hide(hide, [this](const Node *category) { return isExpanded(m_model->indexOf(category)); });
    // The first match was made current, and scrolled to, among all the rows:
    // among the rows left it is brought into sight again.
    if (currentIndex().isValid())
        scrollTo(currentIndex());
}
