// The address-book tree: construction, the fill from the local address
// book, the item-data accessors, the header and the two search passes.
#include "ZWTreeWidget.h"

#include "SyncProgressbar.h"
#include "WriteLog.h"
#include "ZWConfigureMgr.h"
#include "ZWCtrlMgr.h"
#include "ZWDBProxy.h"
#include "ZWPOITreeDelegate.h"
#include "ZWTreeResources.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QMetaObject>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QThread>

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

constexpr Qt::MatchFlags kMatchFlags = Qt::MatchContains | Qt::MatchRecursive;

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

    setupModel(QString());
    retranslateUi();

    connect(this, &QTreeWidget::itemChanged, this, &ZWTreeWidget::onItemChanged);
    connect(this, &QTreeView::expanded, this, &ZWTreeWidget::onExpanded);
}

ZWTreeWidget::~ZWTreeWidget() = default;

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

void ZWTreeWidget::fillPOIItem(QTreeWidgetItem *item, ZWDBProxy &row)
{
    setPOIItemData(item, row.value(QStringLiteral("id")), EP_IndexPoiRole);
    setPOIItemData(item, row.value(QStringLiteral("name")), EP_NamePoiRole);
    setPOIItemData(item,
                   m_ctrlMgr->transferToIDformPOIid(row.value(QStringLiteral("poitype")),
                                                    row.value(QStringLiteral("type")), m_connectionName),
                   EP_PoiTypePoiRole);
    setPOIItemData(item, row.value(QStringLiteral("address1")), EP_Address1PoiRole);
    setPOIItemData(item, row.value(QStringLiteral("address2")), EP_Address2PoiRole);
    setPOIItemData(item, row.value(QStringLiteral("city")), EP_CityPoiRole);
    setPOIItemData(item, row.value(QStringLiteral("state")), EP_StatePoiRole);
    setPOIItemData(item, row.value(QStringLiteral("country")), EP_CountryPoiRole);
    setPOIItemData(item, row.value(QStringLiteral("zipCode")), EP_ZipCodePoiRole);
    setPOIItemData(item, row.value(QStringLiteral("phone")), EP_PhonePoiRole);
    setPOIItemData(item, row.value(QStringLiteral("poicategory")), EP_CategoryPoiRole);
    setPOIItemData(item, row.value(QStringLiteral("sync")), EP_SyncPoiRole);
    setPOIItemData(item, row.value(QStringLiteral("type")), EP_TypePoiRole);
}

void ZWTreeWidget::setupModel(QString filter)
{
    WriteLog(1, "[ZWTreeWidget][setupModel]");
    ZWDBProxy categories(m_connectionName);
    ZWDBProxy pois(m_connectionName);
    // The items go, and with them whatever the last search hid.
    clear();
    m_hideList.clear();
    m_ctrlMgr->SetWaitCursor(true);

    const QString sn = m_ctrlMgr->GetCurSN();
    categories.SelectOrderByName(kCategories, header()->sortIndicatorOrder() == Qt::DescendingOrder ? 1 : 0);
    while (categories.m_query.next()) {
        const QVariant id = categories.value(QStringLiteral("id"));
        pois.Select2filter(kAddressBooks, QStringLiteral("poicategory"), id, QStringLiteral("SN"), sn);
        auto *category = new QTreeWidgetItem(this, ET_CategoryItem);
        setCategoryItemData(category, id, EPC_IndexRole);
        setCategoryItemData(category, categories.value(QStringLiteral("name")), EPC_NameRole);
        setCategoryItemData(category, categories.value(QStringLiteral("memo")), EPC_MemoRole);
        bool marked = false;
        while (pois.m_query.next()) {
            // Rows of this country are never shown.
            if (pois.value(QStringLiteral("country")).toString() == QLatin1String("Mexico"))
                continue;
            auto *item = new QTreeWidgetItem(category, ET_POIItem);
            fillPOIItem(item, pois);
            const int sync = pois.value(QStringLiteral("sync")).toInt();
            item->setCheckState(kSyncColumn, checkStateOfSync(sync));
            item->setTextAlignment(kSyncColumn, Qt::AlignHCenter);
            marked = marked || sync == 1;
        }
        if (marked)
            category->setCheckState(kSyncColumn, Qt::Checked);
    }

    setupModel_POIsInRoot(sn);

    if (!filter.isEmpty() && filter != placeholderText()) {
        WriteLog(1, "[ZWTreeWidget][setupModel]expandAll");
        expandEverything();
        emit expanded(QModelIndex());
        setCurrentItem(nullptr);
    }
    m_ctrlMgr->SetWaitCursor(false);
}

void ZWTreeWidget::setupModel_POIsInRoot(QString SNcloumn)
{
    WriteLog(1, "[ZWTreeWidget][setupModel_POIsInRoot]");
    ZWDBProxy pois(m_connectionName);
    pois.Select2filter(kAddressBooks, QStringLiteral("poicategory"), 0, QStringLiteral("SN"), SNcloumn);
    while (pois.m_query.next()) {
        if (pois.value(QStringLiteral("country")).toString() == QLatin1String("Mexico"))
            continue;
        auto *item = new QTreeWidgetItem(this, ET_POIItem);
        fillPOIItem(item, pois);
        WriteLog(1, "[ZWTreeWidget][setupModel_POIsInRoot]name = %s",
                 logText(pois.value(QStringLiteral("name"))).constData());
        item->setCheckState(kSyncColumn, checkStateOfSync(pois.value(QStringLiteral("sync")).toInt()));
        item->setTextAlignment(kSyncColumn, Qt::AlignHCenter);
    }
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
    // Qt 6 reports every item that expandAll opens through expanded(), and
    // onExpanded would make each current in turn.
    const QSignalBlocker quiet(this);
    expandAll();
}

// ---- Hidden items ----

QSet<QTreeWidgetItem *> ZWTreeWidget::liveItems() const
{
    QSet<QTreeWidgetItem *> items;
    QList<QTreeWidgetItem *> pending;
    for (int i = 0; i < topLevelItemCount(); ++i)
        pending.append(topLevelItem(i));
    while (!pending.isEmpty()) {
        QTreeWidgetItem *item = pending.takeLast();
        items.insert(item);
        for (int i = 0; i < item->childCount(); ++i)
            pending.append(item->child(i));
    }
    return items;
}

QList<QTreeWidgetItem *> ZWTreeWidget::hiddenItems() const
{
    // An item deleted since it was hidden is no longer in the tree; its
    // pointer is only compared, never followed.
    const QSet<QTreeWidgetItem *> live = liveItems();
    QList<QTreeWidgetItem *> items;
    for (QTreeWidgetItem *item : m_hideList)
        if (live.contains(item))
            items.append(item);
    return items;
}

bool ZWTreeWidget::hasHiddenItems() const
{
    return !m_hideList.isEmpty();
}

void ZWTreeWidget::showHiddenItems()
{
    for (QTreeWidgetItem *item : hiddenItems())
        item->setHidden(false);
    m_hideList.clear();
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

void ZWTreeWidget::reportSearchProgress(int total, int current)
{
    if (m_searchProgress) {
        WriteLog(1, "[ZWAddressBookWidget][SortSearchAfter] Search progress bar total %d current %d", total, current);
        m_searchProgress->OnProgressRemain(total, current);
    } else {
        WriteLog(1, "[ZWAddressBookWidget][SortSearchAfter] Search progress bar don't exist");
    }
}

void ZWTreeWidget::reshowForSearch(const char *logFormat, bool quick)
{
    const QSet<QTreeWidgetItem *> live = liveItems();
    const int count = m_hideList.size();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *item = m_hideList.at(i);
        const bool inTree = live.contains(item);
        WriteLog(1, logFormat, inTree ? logText(getPOIItemData(item, EP_NamePoiRole)).constData() : "");
        if (inTree)
            item->setHidden(false);
        if (!quick)
            continue;
        if (i == 10 && count > 60) {
            WriteLog(1, "[ZWAddressBookWidget][SortSearchAfter] total size %d", count);
            m_ctrlMgr->SetWaitCursor(true);
        }
        reportSearchProgress(count, i);
    }
    m_hideList.clear();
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
    WriteLog(1, "[ZWTreeWidget][SearchModel]filter = %s", filter.toUtf8().constData());
    if (filter == deleteHistoryText())
        return;
    reshowForSearch("[ZWTreeWidget][SearchModel] get hide POI name == %s", true);
    if (filter == placeholderText()) {
        WriteLog(1, "[ZWTreeWidget][SearchModel]Search Address... unnecessary do search function");
        QApplication::restoreOverrideCursor();
        return;
    }
    if (filter.isEmpty()) {
        WriteLog(1, "[ZWTreeWidget][SearchModel] use no key a word");
    } else {
        setCurrentItem(nullptr);
        const QList<QTreeWidgetItem *> matches = findItems(filter, kMatchFlags, kNameColumn);
        emit hideDetailUI(matches.isEmpty() || !chooseFirstMatch(matches, filter, true));
    }
    if (m_searchProgress)
        m_searchProgress->OnProgressRemain(1, 1);
    QApplication::restoreOverrideCursor();
}

void ZWTreeWidget::SortSearchAfter(QString filter)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, filter] { SortSearchAfter(filter); }, Qt::QueuedConnection);
        return;
    }
    WriteLog(1, "[ZWTreeWidget][SortSearchAfter]");
    m_ctrlMgr->SetWaitCursor(true);
    reshowForSearch("[ZWTreeWidget][SortSearchAfter] get hide POI name == %s and set to visible", false);

    const QList<QTreeWidgetItem *> matches = findItems(filter, kMatchFlags, kNameColumn);
    WriteLog(1, "[ZWTreeWidget][SortSearchAfter] record be selected POI total == %d", int(matches.size()));
    chooseFirstMatch(matches, filter, false);

    QStringList matchedPOIs;
    QStringList matchedCategories;
    QStringList openedCategories;
    for (QTreeWidgetItem *item : matches) {
        if (item->type() == ET_POIItem) {
            const QString name = getPOIItemData(item, EP_NamePoiRole).toString();
            matchedPOIs.append(name);
            WriteLog(1, "[ZWTreeWidget][SortSearchAfter] record selected POI name == %s", name.toUtf8().constData());
            WriteLog(1, "[ZWTreeWidget][SortSearchAfter] in category == %d",
                     getPOIItemData(item, EP_CategoryPoiRole).toInt());
            QTreeWidgetItem *parent = item->parent();
            if (parent) {
                const QString category = getCategoryItemData(parent, EPC_NameRole).toString();
                if (!openedCategories.contains(category)) {
                    openedCategories.append(category);
                    expandEverything();
                }
            }
        } else if (item->type() == ET_CategoryItem) {
            const QString name = getCategoryItemData(item, EPC_NameRole).toString();
            matchedCategories.append(name);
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

    const QList<QTreeWidgetItem *> all = findItems(QString(), kMatchFlags, kNameColumn);
    WriteLog(1, "[ZWTreeWidget][SortSearchAfter] record all POI total == %d", int(all.size()));
    for (int i = 0; i < all.size(); ++i) {
        QTreeWidgetItem *item = all.at(i);
        QTreeWidgetItem *parent = item->parent();
        if (!parent && item->type() == ET_POIItem) {
            const QString name = getPOIItemData(item, EP_NamePoiRole).toString();
            if (!matchedPOIs.contains(name)) {
                item->setHidden(true);
                m_hideList.append(item);
                WriteLog(1, "[ZWTreeWidget][SortSearchAfter] POI name: %s set to hide in root layer",
                         name.toUtf8().constData());
            }
        } else if (!parent && item->type() == ET_CategoryItem) {
            const QString name = getCategoryItemData(item, EPC_NameRole).toString();
            if (!matchedCategories.contains(name) && !openedCategories.contains(name)) {
                item->setHidden(true);
                m_hideList.append(item);
                WriteLog(1, "[ZWTreeWidget][SortSearchAfter] category name: %s set to hide in root layer",
                         name.toUtf8().constData());
            }
        } else if (parent) {
            const QString name = getPOIItemData(item, EP_NamePoiRole).toString();
            WriteLog(1, "[ZWTreeWidget][SortSearchAfter] all POI name == %s", name.toUtf8().constData());
            if (!matchedPOIs.contains(name)
                && !matchedCategories.contains(getCategoryItemData(parent, EPC_NameRole).toString())) {
                item->setHidden(true);
                m_hideList.append(item);
                WriteLog(1, "[ZWTreeWidget][SortSearchAfter] POI name: %s set to hide", name.toUtf8().constData());
            }
        }
        if (m_searchProgress)
            m_searchProgress->OnProgressRemain(int(all.size()), i);
    }
    m_ctrlMgr->SetWaitCursor(false);
}
