// The address-book tree: fill, item roles, header and search passes.
#include "ZWTreeWidget.h"

#include "SyncProgressbar.h"
#include "ZWPOITreeDelegate.h"

ZWTreeWidget::ZWTreeWidget(const QString &connectionName, QWidget *parent)
    : QTreeWidget(parent)
    , m_connectionName(connectionName)
{
    m_delegate = new ZWPOITreeDelegate(this, connectionName);
    setItemDelegate(m_delegate);
}

ZWTreeWidget::~ZWTreeWidget() = default;

QVariant ZWTreeWidget::getPOIItemData(QTreeWidgetItem *, int) const { return {}; }
QVariant ZWTreeWidget::getCategoryItemData(QTreeWidgetItem *, int) const { return {}; }
void ZWTreeWidget::setPOIItemData(QTreeWidgetItem *, const QVariant &, int) {}
void ZWTreeWidget::setCategoryItemData(QTreeWidgetItem *, const QVariant &, int) {}
void ZWTreeWidget::retranslateUi() {}
void ZWTreeWidget::resizeSyncColumn() {}
QList<QTreeWidgetItem *> ZWTreeWidget::hiddenItems() const { return {}; }
bool ZWTreeWidget::hasHiddenItems() const { return false; }
void ZWTreeWidget::showHiddenItems() {}
void ZWTreeWidget::setSearchProgress(SyncProgressbar *dialog) { m_searchProgress = dialog; }
SyncProgressbar *ZWTreeWidget::searchProgress() const { return m_searchProgress; }
QString ZWTreeWidget::placeholderText() { return tr("Search Address..."); }
QString ZWTreeWidget::deleteHistoryText() { return tr("delete history"); }
void ZWTreeWidget::setupModel(QString) {}
void ZWTreeWidget::setupModel_POIsInRoot(QString) {}
void ZWTreeWidget::SearchModel(QString) {}
void ZWTreeWidget::SortSearchAfter(QString) {}
void ZWTreeWidget::onItemChanged(QTreeWidgetItem *, int) {}
void ZWTreeWidget::onExpanded(const QModelIndex &) {}
void ZWTreeWidget::fillPOIItem(QTreeWidgetItem *, ZWDBProxy &) {}
QSet<QTreeWidgetItem *> ZWTreeWidget::liveItems() const { return {}; }
void ZWTreeWidget::reshowForSearch(const char *, bool) {}
bool ZWTreeWidget::chooseFirstMatch(const QList<QTreeWidgetItem *> &, const QString &, bool) { return false; }
void ZWTreeWidget::reportSearchProgress(int, int) {}
