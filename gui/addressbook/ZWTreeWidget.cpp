// The address-book tree: construction, the fill from the local address
// book, the item-data accessors, the header and the two search passes.
#include "ZWTreeWidget.h"

#include "SyncProgressbar.h"
#include "WriteLog.h"
#include "ZWConfigureMgr.h"
#include "ZWCtrlMgr.h"
#include "ZWDBProxy.h"
#include "ZWPOITreeDelegate.h"
#include "ZWTreeItem.h"
#include "ZWTreeResources.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelection>
#include <QMetaObject>
#include <QRegion>
#include <QScrollBar>
#include <QSqlRecord>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include <memory>

namespace {

const QString kAddressBooks = QStringLiteral("addressbooks");
const QString kCategories = QStringLiteral("poicategories");
constexpr int kTypeColumn = 0;
constexpr int kNameColumn = 1;
constexpr int kSyncColumn = 2;
constexpr int kIdColumn = 3;
// Types above the last default type show the picture of this index.
constexpr int kLastTypeIcon = 29;

QByteArray logText(const QVariant &value)
{
    return value.toString().toUtf8();
}

Qt::CheckState checkStateOfSync(int sync)
{
    if (sync == 1)
        return Qt::Checked;
    if (sync == 2)
        return Qt::PartiallyChecked;
    return Qt::Unchecked;
}

bool isPOIRole(int role)
{
    return role >= ZWTreeWidget::EP_NamePoiRole && role <= ZWTreeWidget::EP_TypePoiRole;
}

int columnOfPOIRole(int role)
{
    switch (role) {
    case ZWTreeWidget::EP_NamePoiRole:
        return kNameColumn;
    case ZWTreeWidget::EP_PoiTypePoiRole:
        return kTypeColumn;
    case ZWTreeWidget::EP_IndexPoiRole:
        return kIdColumn;
    default:
        return kSyncColumn;
    }
}


} // namespace

ZWTreeWidget::ZWTreeWidget(const QString &connectionName, QWidget *parent)
    : QTreeWidget(parent)
    , m_connectionName(connectionName)
    , m_ctrlMgr(ZWCtrlMgr::getInstance())
{
    WriteLog(1, "[ZWTreeWidget][ZWTreeWidget]");
    initTreeResources();
    std::unique_ptr<QList<QPixmap>> icons(m_ctrlMgr->GetPOIiconPath(connectionName));
    if (icons)
        m_iconList = *icons;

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
    setColumnCount(3);
    // The delegate's tooltips follow the mouse without a pressed button.
    setMouseTracking(true);

    QHeaderView *head = header();
    head->setDefaultSectionSize(55);
    head->setProperty("showSortIndicator", true);
    head->setStretchLastSection(false);
    head->setSectionResizeMode(kTypeColumn, QHeaderView::Fixed);
    head->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    head->setSectionResizeMode(kSyncColumn, QHeaderView::Fixed);
    head->setObjectName(QStringLiteral("headerView"));
    head->setSortIndicator(kNameColumn, Qt::AscendingOrder);
    head->setSectionsMovable(false);
    head->setSectionsClickable(false);

    // Selectors of the program's style sheet.
    verticalScrollBar()->setObjectName(QStringLiteral("ZWScrollBar"));
    if (QWidget *holder = verticalScrollBar()->parentWidget())
        holder->setObjectName(QStringLiteral("ScrollParent"));

    m_delegate = new ZWPOITreeDelegate(this, connectionName);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::ExtendedSelection);

    fillInSteps();
    retranslateUi();

    connect(this, &QTreeWidget::itemChanged, this, &ZWTreeWidget::onItemChanged);
    connect(this, &QTreeView::expanded, this, &ZWTreeWidget::onExpanded);
    // A pending pass walks rows by their place.
    const auto completePass = [this] { finishPass(); };
    QAbstractItemModel *rows = model();
    m_passHooks = {connect(rows, &QAbstractItemModel::rowsAboutToBeInserted, this, completePass),
                   connect(rows, &QAbstractItemModel::rowsAboutToBeRemoved, this, completePass),
                   connect(rows, &QAbstractItemModel::rowsAboutToBeMoved, this, completePass),
                   connect(rows, &QAbstractItemModel::layoutAboutToBeChanged, this, completePass),
                   connect(rows, &QAbstractItemModel::modelAboutToBeReset, this, completePass)};
}

ZWTreeWidget::~ZWTreeWidget()
{
    // The base class's end resets the model; the hooks would call into
    // what is gone by then.
    for (const QMetaObject::Connection &hook : std::as_const(m_passHooks))
        disconnect(hook);
    // A pending pass's end still puts the cursor back.
    endPass();
    for (QTreeWidgetItem *item : m_discarded)
        delete item;
}

QString ZWTreeWidget::placeholderText()
{
    return tr("Search Address...");
}

QString ZWTreeWidget::deleteHistoryText()
{
    return tr("delete history");
}

// ---- Item data ----

QVariant ZWTreeWidget::getPOIItemData(QTreeWidgetItem *item, int role) const
{
    if (!item || !isPOIRole(role))
        return {};
    return item->data(columnOfPOIRole(role), role);
}

QVariant ZWTreeWidget::getCategoryItemData(QTreeWidgetItem *item, int role) const
{
    if (!item)
        return {};
    switch (role) {
    case EPC_IndexRole:
        return item->data(kTypeColumn, role);
    case EPC_MemoRole:
        return item->data(kSyncColumn, role);
    case EPC_NameRole:
        return item->data(kNameColumn, role);
    default:
        return {};
    }
}

void ZWTreeWidget::setPOIItemData(QTreeWidgetItem *item, const QVariant &value, int role)
{
    if (!item || !value.isValid() || !isPOIRole(role))
        return;
    switch (role) {
    case EP_PoiTypePoiRole: {
        const QVariant type = value.toInt() == 0 ? QVariant(1) : value;
        const int number = type.toInt();
        const int icon = number > 31 ? kLastTypeIcon : number - 1;
        // An index outside the list shows no picture.
        item->setData(kTypeColumn, Qt::DecorationRole,
                      icon >= 0 && icon < m_iconList.size() ? QVariant(m_iconList.at(icon)) : QVariant());
        item->setData(kTypeColumn, Qt::DisplayRole, type.toString());
        item->setData(kTypeColumn, role, type);
        break;
    }
    case EP_SyncPoiRole:
        item->setData(kSyncColumn, Qt::DisplayRole, QString(QChar(value.toInt())));
        item->setData(kSyncColumn, Qt::SizeHintRole, QSize(28, 20));
        item->setData(kSyncColumn, role, value);
        break;
    case EP_IndexPoiRole:
        item->setData(kIdColumn, role, value);
        break;
    case EP_NamePoiRole:
        item->setData(kNameColumn, Qt::DisplayRole, value.toString());
        item->setData(kNameColumn, role, value);
        break;
    default:
        item->setData(kSyncColumn, role, value);
        break;
    }
}

void ZWTreeWidget::setCategoryItemData(QTreeWidgetItem *item, const QVariant &value, int role)
{
    if (!item || !value.isValid())
        return;
    switch (role) {
    case EPC_IndexRole:
        item->setData(kTypeColumn, role, value);
        item->setData(kTypeColumn, Qt::DecorationRole, m_iconList.isEmpty() ? QVariant() : QVariant(m_iconList.first()));
        break;
    case EPC_MemoRole:
        item->setData(kSyncColumn, role, value);
        break;
    case EPC_NameRole:
        item->setData(kTypeColumn, Qt::DisplayRole, value.toString());
        item->setData(kNameColumn, Qt::DisplayRole, value.toString());
        item->setData(kNameColumn, role, value);
        break;
    default:
        break;
    }
}

// ---- Header ----

void ZWTreeWidget::retranslateUi()
{
    WriteLog(1, "[ZWTreeWidget][retranslateUi]");
    QTreeWidgetItem *head = headerItem();
    head->setText(kTypeColumn, QCoreApplication::translate("ZWTreeWidget", "Type"));
    head->setText(kNameColumn, QCoreApplication::translate("ZWTreeWidget", "Name"));
    head->setText(kSyncColumn, QCoreApplication::translate("ZWTreeWidget", "Sync"));
    resizeSyncColumn();
}

void ZWTreeWidget::resizeSyncColumn()
{
    const QString language = ZWConfigureMgr::getInstance()->getValue(QStringLiteral("Language"), 0);
    int width = 55;
    if (language == QLatin1String("es-MX") || language == QLatin1String("fr-CA"))
        width = 110;
    else if (language == QLatin1String("pt-BR"))
        width = 90;
    header()->resizeSection(kSyncColumn, width);
}

// ---- Fill ----

// One addressbooks row as its item takes it.
struct ZWTreeWidget::FillRow
{
    QVariant id, name, poitype, type, address1, address2, city, state, country, zipCode, phone, category, sync;
};

// A top-level entry: a category with its rows, or a POI without one.
struct ZWTreeWidget::FillTop
{
    bool category = false;
    QVariant id, name, memo;
    bool marked = false;
    QList<FillRow> rows;
};

struct ZWTreeWidget::Fill
{
    using Top = FillTop;
    explicit Fill(ZWCtrlMgr *ctrl) : ctrlMgr(ctrl) { ctrlMgr->SetWaitCursor(true); }
    ~Fill()
    {
        delete building;
        ctrlMgr->SetWaitCursor(false);
    }
    Fill(const Fill &) = delete;
    Fill &operator=(const Fill &) = delete;

    ZWCtrlMgr *ctrlMgr;
    QString filter;
    QString serial;
    Qt::SortOrder order = Qt::AscendingOrder;
    // Which fill this is, and whether its rows are still being read.
    quint64 generation = 0;
    bool reading = false;
    // In the tree's order; the next entry to make, and the next row of a
    // category's.
    QList<Top> tops;
    int top = 0;
    int row = 0;
    // The category being made, not in the tree before all its POIs are.
    QTreeWidgetItem *building = nullptr;
    // The POI type of each (poitype, type) seen, looked up once.
    QHash<QString, QVariant> typeIds;
};

namespace {

// Rows made between two looks at the clock.
constexpr int kRowsPerLook = 32;
// A step of a fill in steps, and the rows its first step makes at least.
constexpr qint64 kStepMs = 20;
constexpr int kFirstStepRows = 1000;
// Books of up to this many rows of the serial are read on the GUI thread.
constexpr int kReadHereRows = 2000;
// The rows a step of a search pass works on at most; a tree of no more
// rows has its passes done at once.
constexpr int kPassStepRows = 2000;

// Ordered as the tree sorts by name (each name as its item shows it):
// descending is the ascending order turned around, the tree's sort being
// stable either way.
template <class T, class Name>
void sortByName(QList<T> *list, Qt::SortOrder order, Name name)
{
    std::vector<std::pair<QString, qsizetype>> keys;
    keys.reserve(size_t(list->size()));
    for (qsizetype i = 0; i < list->size(); ++i)
        keys.emplace_back(name(list->at(i))->toString(), i);
    std::stable_sort(keys.begin(), keys.end(), [order](const auto &a, const auto &b) {
        return order == Qt::AscendingOrder ? ZWTreeItem::nameBefore(&a.first, &b.first)
                                           : ZWTreeItem::nameBefore(&b.first, &a.first);
    });
    QList<T> sorted;
    sorted.reserve(list->size());
    for (const auto &key : keys)
        sorted.append(std::move((*list)[key.second]));
    *list = std::move(sorted);
}

// Completes a tree's pending fill or search pass before the program
// handles user input, so that no command works on part of the book.
class FillInputGuard : public QObject
{
public:
    explicit FillInputGuard(ZWTreeWidget *tree) : QObject(tree), m_tree(tree) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            m_tree->finishFill();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    ZWTreeWidget *m_tree;
};

} // namespace

void ZWTreeWidget::readRows(ZWDBProxy &pois, QList<FillRow> *rows, bool *marked)
{
    // By position: a look-up by name copies the whole record each time.
    const QSqlRecord record = pois.m_query.record();
    const auto at = [&record](const char *name) { return record.indexOf(QLatin1String(name)); };
    const int id = at("id"), name = at("name"), poitype = at("poitype"), type = at("type"),
              address1 = at("address1"), address2 = at("address2"), city = at("city"), state = at("state"),
              country = at("country"), zipCode = at("zipCode"), phone = at("phone"), category = at("poicategory"),
              sync = at("sync");
    const auto value = [&pois](int column) { return column < 0 ? QVariant() : pois.m_query.value(column); };
    while (pois.m_query.next()) {
        FillRow row;
        row.country = value(country);
        // Rows of this country are never shown.
        if (row.country.toString() == QLatin1String("Mexico"))
            continue;
        row.id = value(id);
        row.name = value(name);
        row.poitype = value(poitype);
        row.type = value(type);
        row.address1 = value(address1);
        row.address2 = value(address2);
        row.city = value(city);
        row.state = value(state);
        row.zipCode = value(zipCode);
        row.phone = value(phone);
        row.category = value(category);
        row.sync = value(sync);
        *marked = *marked || row.sync.toInt() == 1;
        rows->append(std::move(row));
    }
}

QTreeWidgetItem *ZWTreeWidget::makePOIItem(const FillRow &row, QHash<QString, QVariant> *typeIds)
{
    auto *item = new ZWTreeItem(ET_POIItem);
    setPOIItemData(item, row.id, EP_IndexPoiRole);
    setPOIItemData(item, row.name, EP_NamePoiRole);
    const QString typeKey = (row.poitype.isNull() ? QStringLiteral("-") : QLatin1Char('=') + row.poitype.toString())
                            + QLatin1Char(' ') + QString::number(row.type.toInt());
    auto known = typeIds->constFind(typeKey);
    if (known == typeIds->constEnd())
        known = typeIds->insert(typeKey, m_ctrlMgr->transferToIDformPOIid(row.poitype, row.type, m_connectionName));
    setPOIItemData(item, known.value(), EP_PoiTypePoiRole);
    setPOIItemData(item, row.address1, EP_Address1PoiRole);
    setPOIItemData(item, row.address2, EP_Address2PoiRole);
    setPOIItemData(item, row.city, EP_CityPoiRole);
    setPOIItemData(item, row.state, EP_StatePoiRole);
    setPOIItemData(item, row.country, EP_CountryPoiRole);
    setPOIItemData(item, row.zipCode, EP_ZipCodePoiRole);
    setPOIItemData(item, row.phone, EP_PhonePoiRole);
    setPOIItemData(item, row.category, EP_CategoryPoiRole);
    setPOIItemData(item, row.sync, EP_SyncPoiRole);
    setPOIItemData(item, row.type, EP_TypePoiRole);
    item->setCheckState(kSyncColumn, checkStateOfSync(row.sync.toInt()));
    item->setTextAlignment(kSyncColumn, Qt::AlignHCenter);
    return item;
}

namespace {

// True when no item under parent, at any depth, stands before its
// neighbour against order: the tree's sort, a stable one, would then move
// none of them.
bool inOrder(const QTreeWidgetItem *parent, Qt::SortOrder order)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        const QTreeWidgetItem *item = parent->child(i);
        if (i > 0) {
            const QTreeWidgetItem *before = parent->child(i - 1);
            if (order == Qt::AscendingOrder ? *item < *before : *before < *item)
                return false;
        }
        if (item->childCount() > 0 && !inOrder(item, order))
            return false;
    }
    return true;
}

} // namespace

void ZWTreeWidget::setSorted(bool on)
{
    // Switching sorting on sorts once, but not items already in order:
    // with 50,000 of them that sort, which would move none, is what would
    // stop the window. They are then sorted on no column (which sorts
    // nothing), and the column comes back without a word to the view,
    // which would sort on it. Either switch also shows or hides the
    // header's indicator and makes its sections clickable or not.
    QHeaderView *head = header();
    const int column = head->sortIndicatorSection();
    const Qt::SortOrder order = head->sortIndicatorOrder();
    if (on && !isSortingEnabled() && column >= 0 && inOrder(invisibleRootItem(), order)) {
        {
            const QSignalBlocker quiet(head);
            head->setSortIndicator(-1, order);
        }
        setSortingEnabled(true);
        const QSignalBlocker quiet(head);
        head->setSortIndicator(column, order);
    } else {
        setSortingEnabled(on);
    }
    head->setSortIndicatorShown(true);
    head->setSectionsClickable(false);
}

void ZWTreeWidget::setupModel(QString filter)
{
    beginFill(filter, false);
    finishFill();
}

void ZWTreeWidget::fillInSteps(const QString &filter)
{
    beginFill(filter, true);
    if (!m_fill->reading && fillStep(kFirstStepRows, kStepMs)) {
        endFill();
        return;
    }
    guardInput();
    if (!m_fill->reading)
        nextFillStep();
}

void ZWTreeWidget::guardInput()
{
    if (!m_fill && !m_pass) {
        // Safe from within the guard's own filter call.
        if (m_inputGuard)
            qApp->removeEventFilter(m_inputGuard);
        return;
    }
    if (!m_inputGuard)
        m_inputGuard = new FillInputGuard(this);
    qApp->installEventFilter(m_inputGuard);
}

void ZWTreeWidget::nextFillStep()
{
    if (!m_fillTimer) {
        m_fillTimer = new QTimer(this);
        m_fillTimer->setSingleShot(true);
        m_fillTimer->setInterval(0);
        // Once all items are in, the end (the sort, and the layout of the
        // whole tree that follows) has a turn of its own.
        connect(m_fillTimer, &QTimer::timeout, this, [this] {
            if (!m_fill || m_fill->reading)
                return;
            if (m_fill->top == m_fill->tops.size()) {
                endFill();
                return;
            }
            fillStep(0, kStepMs);
            m_fillTimer->start();
        });
    }
    m_fillTimer->start();
}

void ZWTreeWidget::discardInSteps()
{
    // A category counts with its POIs.
    const auto rowsOf = [](const QTreeWidgetItem *item) { return 1 + size_t(item->childCount()); };
    const auto deleteFor = [this, rowsOf](qint64 budgetMs) {
        QElapsedTimer clock;
        clock.start();
        size_t rows = 0;
        while (!m_discarded.empty()) {
            rows += rowsOf(m_discarded.back());
            delete m_discarded.back();
            m_discarded.pop_back();
            if (budgetMs >= 0 && rows >= size_t(kRowsPerLook)) {
                if (clock.elapsed() >= budgetMs)
                    return;
                rows = 0;
            }
        }
    };
    // A small book goes at once.
    size_t rows = 0;
    for (const QTreeWidgetItem *item : m_discarded)
        rows += rowsOf(item);
    if (rows <= size_t(kReadHereRows)) {
        deleteFor(-1);
        return;
    }
    if (!m_discardTimer) {
        m_discardTimer = new QTimer(this);
        m_discardTimer->setInterval(0);
        connect(m_discardTimer, &QTimer::timeout, this, [this, deleteFor] {
            deleteFor(kStepMs);
            if (m_discarded.empty())
                m_discardTimer->stop();
        });
    }
    m_discardTimer->start();
}

QList<QTreeWidgetItem *> ZWTreeWidget::matchingItems(const QString &filter) const
{
    // As a recursive match of the name column's display text containing
    // filter, in any letter case: each top-level item, then its children.
    QList<QTreeWidgetItem *> matches;
    const auto test = [&](QTreeWidgetItem *item) {
        if (item->text(kNameColumn).contains(filter, Qt::CaseInsensitive))
            matches.append(item);
    };
    for (int t = 0; t < topLevelItemCount(); ++t) {
        QTreeWidgetItem *top = topLevelItem(t);
        test(top);
        for (int c = 0; c < top->childCount(); ++c)
            test(top->child(c));
    }
    return matches;
}

void ZWTreeWidget::makeFirstRowCurrent()
{
    m_firstRowPending = m_fill && topLevelItemCount() == 0;
    if (!m_firstRowPending)
        setCurrentIndex(model()->index(0, 0));
}

void ZWTreeWidget::finishFill()
{
    finishPass();
    // Within a step (a slot its insertions reached) the step goes on itself.
    if (!m_fill || m_inFillStep)
        return;
    if (m_fill->reading) {
        // The GUI thread does not wait for the reader: it reads the book
        // itself, and the reader's rows, when they come, go unused.
        m_fill->tops = readBook(m_connectionName, m_fill->serial, m_fill->order);
        m_fill->reading = false;
    }
    fillStep(std::numeric_limits<int>::max(), 0);
    endFill();
}

QList<ZWTreeWidget::FillTop> ZWTreeWidget::readBook(const QString &connection, const QString &sn,
                                                    Qt::SortOrder order)
{
    QList<FillTop> tops;
    ZWDBProxy categories(connection);
    ZWDBProxy pois(connection);
    categories.SelectOrderByName(kCategories, order == Qt::DescendingOrder ? 1 : 0);
    while (categories.m_query.next()) {
        Fill::Top top;
        top.category = true;
        top.id = categories.value(QStringLiteral("id"));
        top.name = categories.value(QStringLiteral("name"));
        top.memo = categories.value(QStringLiteral("memo"));
        pois.Select2filter(kAddressBooks, QStringLiteral("poicategory"), top.id, QStringLiteral("SN"), sn);
        readRows(pois, &top.rows, &top.marked);
        sortByName(&top.rows, order, [](const FillRow &r) { return &r.name; });
        tops.append(std::move(top));
    }
    pois.Select2filter(kAddressBooks, QStringLiteral("poicategory"), 0, QStringLiteral("SN"), sn);
    QList<FillRow> roots;
    bool unused = false;
    readRows(pois, &roots, &unused);
    for (FillRow &row : roots) {
        Fill::Top top;
        top.name = row.name;
        top.rows.append(std::move(row));
        tops.append(std::move(top));
    }
    // Categories and POIs without one share the top level.
    sortByName(&tops, order, [](const Fill::Top &t) { return &t.name; });
    return tops;
}

void ZWTreeWidget::beginFill(const QString &filter, bool inSteps)
{
    Q_ASSERT(!m_inFillStep);
    WriteLog(1, "[ZWTreeWidget][setupModel]");
    // The items go, and with them whatever the last search hid. Taken out
    // in one go; deleting 50,000 of them is left to the event loop.
    m_fill.reset();
    selectionModel()->clear();
    const QList<QTreeWidgetItem *> old = invisibleRootItem()->takeChildren();
    m_discarded.insert(m_discarded.end(), old.cbegin(), old.cend());
    m_hideList.clear();
    discardInSteps();
    setSorted(false);
    auto fill = std::make_unique<Fill>(m_ctrlMgr);
    fill->filter = filter;
    fill->order = header()->sortIndicatorOrder();
    fill->serial = m_ctrlMgr->GetCurSN();
    fill->generation = ++m_fillGeneration;
    WriteLog(1, "[ZWTreeWidget][setupModel_POIsInRoot]");

    // A large book is read on a thread of its own (with its own clone of
    // the connection); the tree makes its items once the rows are in.
    ZWDBProxy count(m_connectionName);
    if (!inSteps
        || count.CountRecordUpTo(kAddressBooks, {QStringLiteral("SN")}, {fill->serial}, kReadHereRows + 1)
               <= kReadHereRows) {
        fill->tops = readBook(m_connectionName, fill->serial, fill->order);
        m_fill = std::move(fill);
        return;
    }
    fill->reading = true;
    auto rows = std::make_shared<QList<FillTop>>();
    QThread *reader = QThread::create([rows, connection = m_connectionName, sn = fill->serial,
                                       order = fill->order] { *rows = readBook(connection, sn, order); });
    const quint64 generation = fill->generation;
    connect(reader, &QThread::finished, this, [this, rows, generation] {
        if (!m_fill || m_fill->generation != generation || !m_fill->reading)
            return;
        m_fill->tops = std::move(*rows);
        m_fill->reading = false;
        nextFillStep();
    });
    // The thread object goes once its run has returned, whether or not
    // the tree still stands.
    connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    m_fill = std::move(fill);
    reader->start();
}

bool ZWTreeWidget::fillStep(int minimumRows, qint64 budgetMs)
{
    Q_ASSERT(QThread::currentThread() == thread());
    Q_ASSERT(!m_inFillStep);
    Fill &fill = *m_fill;
    QElapsedTimer clock;
    clock.start();
    int made = 0;
    const auto more = [&] {
        return made < minimumRows || made % kRowsPerLook != 0 || clock.elapsed() < budgetMs;
    };
    QList<QTreeWidgetItem *> ready;
    while (fill.top < fill.tops.size() && more()) {
        Fill::Top &top = fill.tops[fill.top];
        if (!top.category) {
            WriteLog(1, "[ZWTreeWidget][setupModel_POIsInRoot]name = %s", logText(top.name).constData());
            ready.append(makePOIItem(top.rows.first(), &fill.typeIds));
            ++made;
            ++fill.top;
            continue;
        }
        if (!fill.building) {
            fill.building = new ZWTreeItem(ET_CategoryItem);
            setCategoryItemData(fill.building, top.id, EPC_IndexRole);
            setCategoryItemData(fill.building, top.name, EPC_NameRole);
            setCategoryItemData(fill.building, top.memo, EPC_MemoRole);
            if (top.marked)
                fill.building->setCheckState(kSyncColumn, Qt::Checked);
            ++made;
        }
        for (; fill.row < top.rows.size() && more(); ++made)
            fill.building->addChild(makePOIItem(top.rows.at(fill.row++), &fill.typeIds));
        if (fill.row < top.rows.size())
            break;
        ready.append(fill.building);
        fill.building = nullptr;
        fill.row = 0;
        top.rows = {};
        ++fill.top;
    }
    m_inFillStep = true;
    addTopLevelItems(ready);
    m_inFillStep = false;
    if (m_firstRowPending && topLevelItemCount() > 0)
        makeFirstRowCurrent();
    return fill.top == fill.tops.size();
}

void ZWTreeWidget::endFill()
{
    const QString filter = m_fill->filter;
    m_fill.reset();
    if (m_fillTimer)
        m_fillTimer->stop();
    guardInput();
    // The items came in the tree's order.
    setSorted(true);
    if (!filter.isEmpty() && filter != placeholderText()) {
        WriteLog(1, "[ZWTreeWidget][setupModel]expandAll");
        expandEverything();
        emit expanded(QModelIndex());
        setCurrentItem(nullptr);
    }
    emit filled();
}

void ZWTreeWidget::setupModel_POIsInRoot(QString SNcloumn)
{
    WriteLog(1, "[ZWTreeWidget][setupModel_POIsInRoot]");
    finishFill();
    ZWDBProxy pois(m_connectionName);
    pois.Select2filter(kAddressBooks, QStringLiteral("poicategory"), 0, QStringLiteral("SN"), SNcloumn);
    QList<FillRow> rows;
    bool unused = false;
    readRows(pois, &rows, &unused);
    QHash<QString, QVariant> typeIds;
    QList<QTreeWidgetItem *> items;
    for (const FillRow &row : rows) {
        WriteLog(1, "[ZWTreeWidget][setupModel_POIsInRoot]name = %s", logText(row.name).constData());
        items.append(makePOIItem(row, &typeIds));
    }
    addTopLevelItems(items);
}

void ZWTreeWidget::onItemChanged(QTreeWidgetItem *item, int column)
{
    // Edits of the items are the page's and the delegate's business.
    Q_UNUSED(item);
    Q_UNUSED(column);
}

void ZWTreeWidget::onExpanded(const QModelIndex &index)
{
    WriteLog(1, "[ZWTreeWidget][onExpanded]");
    setCurrentIndex(index);
    // The page sits three levels up; it lays itself out again on Show.
    QWidget *page = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    page = page ? page->parentWidget() : nullptr;
    if (page)
        QCoreApplication::postEvent(page, new QEvent(QEvent::Show));
}

void ZWTreeWidget::expandEverything()
{
    // Only categories hold rows: the other rows look the same open or
    // closed. expandAll would open every row and keep a persistent index
    // for each, which every later insertion or removal walks through.
    QModelIndexList closed;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = topLevelItem(i);
        if ((top->type() == ET_CategoryItem || top->childCount() > 0) && !top->isExpanded())
            closed.append(indexFromItem(top));
    }
    if (closed.isEmpty())
        return;
    // Qt 6 reports every item it opens through expanded(), and onExpanded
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
    QModelIndexList rows;
    const QRect area = viewport()->rect();
    for (QModelIndex row = indexAt(area.topLeft()); row.isValid(); row = indexBelow(row)) {
        if (visualRect(row).top() > area.bottom())
            break;
        rows.append(row.siblingAtColumn(0));
    }
    return rows;
}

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
    QTreeWidget::currentChanged(current, drawnOrEdited ? previous : QModelIndex());
}

// ---- Hidden items ----

QList<QTreeWidgetItem *> ZWTreeWidget::hiddenItems()
{
    finishPass();
    // An item deleted since it was hidden is no longer in the tree: its
    // index is no longer valid.
    QList<QTreeWidgetItem *> items;
    for (const QPersistentModelIndex &index : std::as_const(m_hideList))
        if (index.isValid())
            items.append(itemFromIndex(index));
    return items;
}

bool ZWTreeWidget::hasHiddenItems()
{
    finishPass();
    return !m_hideList.isEmpty();
}

void ZWTreeWidget::showHiddenItems()
{
    finishPass();
    // By row: finding an item's row among 50,000 others is what hiding
    // and showing items one by one would spend its time on.
    for (const QPersistentModelIndex &index : std::as_const(m_hideList))
        if (index.isValid())
            setRowHidden(index.row(), index.parent(), false);
    m_hideList.clear();
}

void ZWTreeWidget::hideRow(int row, const QModelIndex &parent)
{
    const QModelIndex index = model()->index(row, 0, parent);
    setRowHidden(row, parent, true);
    m_hideList.append(QPersistentModelIndex(index));
}

void ZWTreeWidget::setSearchProgress(SyncProgressbar *dialog)
{
    m_searchProgress = dialog;
}

SyncProgressbar *ZWTreeWidget::searchProgress() const
{
    return m_searchProgress;
}

// ---- Search ----

// Both passes first show what the last full pass hid (the listed rows, in
// the order hidden), then do the rest of their work (then); the full pass
// then hides the rows that neither match nor belong to a matched category,
// each top-level row and then its children, and ends with atEnd.
struct ZWTreeWidget::Pass
{
    // The reshow: the next listed row, and how each is logged.
    bool reshowing = true;
    qsizetype shown = 0;
    const char *logFormat = nullptr;
    // The quick pass reports the reshow's progress and puts up the wait
    // cursor for a long list.
    bool quick = false;
    std::function<void()> then;
    // The hiding, set out by then: the names matched, the next row (child
    // -1: the top-level row itself) and the rows walked so far of total.
    bool hiding = false;
    QSet<QString> pois;
    QSet<QString> categories;
    QSet<QString> opened;
    int top = 0;
    int child = -1;
    bool categoryMatched = false;
    int walked = 0;
    int total = 0;
    std::function<void()> atEnd;
};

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
    const int tops = topLevelItemCount();
    int rows = tops;
    for (int t = 0; t < tops; ++t)
        rows += topLevelItem(t)->childCount();
    return rows;
}

void ZWTreeWidget::runPass(std::unique_ptr<Pass> pass)
{
    Q_ASSERT(!m_pass && !m_inPassStep);
    m_pass = std::move(pass);
    if (passStep(rowsInTree() <= kPassStepRows ? -1 : kStepMs)) {
        endPass();
        return;
    }
    if (!m_passTimer) {
        m_passTimer = new QTimer(this);
        m_passTimer->setInterval(0);
        connect(m_passTimer, &QTimer::timeout, this, [this] {
            if (!m_pass || passStep(kStepMs))
                endPass();
        });
    }
    m_passTimer->start();
    // Not before the input that started the pass (Enter in the search box)
    // is delivered: on its way to the widgets further up it would meet the
    // guard and complete the pass at once.
    QMetaObject::invokeMethod(this, &ZWTreeWidget::guardInput, Qt::QueuedConnection);
}

void ZWTreeWidget::doItemsLayout()
{
    // The rows are laid out once a pending pass has ended, not after each
    // of its steps; within a step (a first match being scrolled to) they
    // are.
    if (m_pass && !m_inPassStep) {
        m_layoutAfterPass = true;
        return;
    }
    QTreeWidget::doItemsLayout();
}

void ZWTreeWidget::endPass()
{
    if (m_passTimer)
        m_passTimer->stop();
    if (!m_pass)
        return;
    const std::function<void()> atEnd = std::move(m_pass->atEnd);
    m_pass.reset();
    guardInput();
    if (m_layoutAfterPass) {
        m_layoutAfterPass = false;
        scheduleDelayedItemsLayout();
    }
    if (atEnd)
        atEnd();
}

void ZWTreeWidget::finishPass()
{
    if (!m_pass || m_inPassStep)
        return;
    passStep(-1);
    endPass();
}

bool ZWTreeWidget::passStep(qint64 budgetMs)
{
    Pass &pass = *m_pass;
    QElapsedTimer clock;
    clock.start();
    int rows = 0;
    const auto more = [&] {
        return budgetMs < 0 || (++rows <= kPassStepRows && (rows % kRowsPerLook != 0 || clock.elapsed() < budgetMs));
    };
    m_inPassStep = true;
    const bool logged = WriteLogWrites(1);
    const int count = int(m_hideList.size());
    while (pass.reshowing && pass.shown < count && more()) {
        const int i = int(pass.shown++);
        // Let go of here, not all at once at the end: with 50,000 rows the
        // persistent indexes' release is half the reshow.
        const QPersistentModelIndex index = std::exchange(m_hideList[i], QPersistentModelIndex());
        const bool inTree = index.isValid();
        if (logged)
            WriteLog(1, pass.logFormat,
                     inTree ? logText(getPOIItemData(itemFromIndex(index), EP_NamePoiRole)).constData() : "");
        if (inTree)
            setRowHidden(index.row(), index.parent(), false);
        if (!pass.quick)
            continue;
        if (i == 10 && count > 60) {
            WriteLog(1, "[ZWAddressBookWidget][SortSearchAfter] total size %d", count);
            m_ctrlMgr->SetWaitCursor(true);
        }
        reportSearchProgress(count, i);
    }
    if (pass.reshowing && pass.shown == count) {
        pass.reshowing = false;
        m_hideList.clear();
        if (pass.then)
            pass.then();
    }
    const auto walked = [&] {
        if (m_searchProgress)
            m_searchProgress->OnProgressRemain(pass.total, pass.walked);
        ++pass.walked;
    };
    while (pass.hiding && pass.top < topLevelItemCount() && more()) {
        const int t = pass.top;
        QTreeWidgetItem *top = topLevelItem(t);
        if (pass.child < 0) {
            if (top->type() == ET_POIItem) {
                const QString name = getPOIItemData(top, EP_NamePoiRole).toString();
                if (!pass.pois.contains(name)) {
                    hideRow(t, QModelIndex());
                    if (logged)
                        WriteLog(1, "[ZWTreeWidget][SortSearchAfter] POI name: %s set to hide in root layer",
                                 name.toUtf8().constData());
                }
            } else if (top->type() == ET_CategoryItem) {
                const QString name = getCategoryItemData(top, EPC_NameRole).toString();
                if (!pass.categories.contains(name) && !pass.opened.contains(name)) {
                    hideRow(t, QModelIndex());
                    if (logged)
                        WriteLog(1, "[ZWTreeWidget][SortSearchAfter] category name: %s set to hide in root layer",
                                 name.toUtf8().constData());
                }
            }
            walked();
            pass.categoryMatched =
                top->childCount() > 0 && pass.categories.contains(getCategoryItemData(top, EPC_NameRole).toString());
            pass.child = 0;
            continue;
        }
        if (pass.child >= top->childCount()) {
            ++pass.top;
            pass.child = -1;
            continue;
        }
        const int c = pass.child++;
        const QString name = getPOIItemData(top->child(c), EP_NamePoiRole).toString();
        if (logged)
            WriteLog(1, "[ZWTreeWidget][SortSearchAfter] all POI name == %s", name.toUtf8().constData());
        if (!pass.pois.contains(name) && !pass.categoryMatched) {
            hideRow(c, model()->index(t, 0));
            if (logged)
                WriteLog(1, "[ZWTreeWidget][SortSearchAfter] POI name: %s set to hide", name.toUtf8().constData());
        }
        walked();
    }
    m_inPassStep = false;
    return !pass.reshowing && (!pass.hiding || pass.top >= topLevelItemCount());
}

bool ZWTreeWidget::chooseFirstMatch(const QList<QTreeWidgetItem *> &matches, const QString &filter, bool quick)
{
    const char *const pass = quick ? "SearchModel" : "SortSearchAfter";
    const bool realFilter = !filter.isEmpty() && filter != placeholderText();
    for (QTreeWidgetItem *item : matches) {
        if (quick)
            WriteLog(1, "[ZWTreeWidget][SearchModel] POI LIST  == %d", int(matches.size()));
        if (!item->parent()) {
            if (item->type() == ET_POIItem) {
                WriteLog(1, "[ZWTreeWidget][%s] first POI name == %s in root layer", pass,
                         logText(getPOIItemData(item, EP_NamePoiRole)).constData());
                setCurrentItem(item);
                return true;
            }
            if (item->type() == ET_CategoryItem) {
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

void ZWTreeWidget::SearchModel(QString filter)
{
    // A worker hands the pass to the GUI thread.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, filter] { SearchModel(filter); }, Qt::QueuedConnection);
        return;
    }
    // A search looks at the whole book.
    finishFill();
    WriteLog(1, "[ZWTreeWidget][SearchModel]filter = %s", filter.toUtf8().constData());
    if (filter == deleteHistoryText())
        return;
    auto pass = std::make_unique<Pass>();
    pass->logFormat = "[ZWTreeWidget][SearchModel] get hide POI name == %s";
    pass->quick = true;
    pass->then = [this, filter] {
        if (filter == placeholderText()) {
            WriteLog(1, "[ZWTreeWidget][SearchModel]Search Address... unnecessary do search function");
            return;
        }
        if (filter.isEmpty()) {
            WriteLog(1, "[ZWTreeWidget][SearchModel] use no key a word");
        } else {
            setCurrentItem(nullptr);
            const QList<QTreeWidgetItem *> matches = matchingItems(filter);
            emit hideDetailUI(matches.isEmpty() || !chooseFirstMatch(matches, filter, true));
        }
        if (m_searchProgress)
            m_searchProgress->OnProgressRemain(1, 1);
    };
    pass->atEnd = [] { QApplication::restoreOverrideCursor(); };
    runPass(std::move(pass));
}

void ZWTreeWidget::SortSearchAfter(QString filter)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, filter] { SortSearchAfter(filter); }, Qt::QueuedConnection);
        return;
    }
    finishFill();
    WriteLog(1, "[ZWTreeWidget][SortSearchAfter]");
    m_ctrlMgr->SetWaitCursor(true);
    auto pass = std::make_unique<Pass>();
    pass->logFormat = "[ZWTreeWidget][SortSearchAfter] get hide POI name == %s and set to visible";
    pass->then = [this, filter] { setOutHiding(filter); };
    pass->atEnd = [ctrl = m_ctrlMgr] { ctrl->SetWaitCursor(false); };
    runPass(std::move(pass));
}

void ZWTreeWidget::setOutHiding(const QString &filter)
{
    const QList<QTreeWidgetItem *> matches = matchingItems(filter);
    WriteLog(1, "[ZWTreeWidget][SortSearchAfter] record be selected POI total == %d", int(matches.size()));
    chooseFirstMatch(matches, filter, false);

    Pass &pass = *m_pass;
    for (QTreeWidgetItem *item : matches) {
        if (item->type() == ET_POIItem) {
            const QString name = getPOIItemData(item, EP_NamePoiRole).toString();
            pass.pois.insert(name);
            WriteLog(1, "[ZWTreeWidget][SortSearchAfter] record selected POI name == %s", name.toUtf8().constData());
            WriteLog(1, "[ZWTreeWidget][SortSearchAfter] in category == %d",
                     getPOIItemData(item, EP_CategoryPoiRole).toInt());
            if (QTreeWidgetItem *parent = item->parent()) {
                const QString category = getCategoryItemData(parent, EPC_NameRole).toString();
                // Expanding everything again would change nothing.
                if (pass.opened.isEmpty())
                    expandEverything();
                pass.opened.insert(category);
            }
        } else if (item->type() == ET_CategoryItem) {
            const QString name = getCategoryItemData(item, EPC_NameRole).toString();
            pass.categories.insert(name);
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
    // Every item in the tree's order (each top-level item, then its
    // children), as a match of the empty text lists them; hidden by row.
    pass.total = rowsInTree();
    WriteLog(1, "[ZWTreeWidget][SortSearchAfter] record all POI total == %d", pass.total);
    pass.hiding = true;
}
