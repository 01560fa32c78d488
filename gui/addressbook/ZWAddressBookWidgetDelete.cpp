// Deleting the tree's selected entries after the user confirmed. A POI is
// recorded in the device deletion list and its rows deleted; a category
// selected without any of its POIs, or with all of them, goes whole: its
// POIs are recorded, the category and its POIs deleted, and the higher
// category ids renumbered in both tables so that the ids stay contiguous
// (row i of the category list is category i). A category selected with
// only some of its POIs stays; only those POIs go.
#include "ZWAddressBookWidget.h"

#include "WriteLog.h"
#include "ZWCtrlMgr.h"
#include "ZWDBProxy.h"
#include "ZWMessageBox.h"
#include "ZWTreeWidget.h"

#include "ui_addPOIBrazilForm.h"
#include "ui_addPOIForm.h"

#include <QEventLoop>
#include <QPointer>
#include <QSet>
#include <QSqlError>
#include <QStandardItemModel>
#include <QThread>

#include <functional>

#include <memory>
#include <vector>

namespace {
const QString kAddressBooks = QStringLiteral("addressbooks");
const QString kCategories = QStringLiteral("poicategories");
constexpr int kSyncColumn = 2;

bool isCategory(const QTreeWidgetItem *item)
{
    return !item->parent() && item->type() == ZWTreeWidget::ET_CategoryItem;
}

// Runs work on a thread of its own while the window goes on painting; the
// user's input waits until it is done.
void runOffWindow(const std::function<void()> &work)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
}
} // namespace

void ZWAddressBookWidget::deletePOI()
{
    WriteLog(1, "[ZWAddressBookWidget][deletePOI]entry******************************************");
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    if (selected.isEmpty()) {
        runBox(QStringLiteral("<p align=center><font size=4>") + tr("Select the address book you want to delete.")
                   + QStringLiteral("<br><br>"),
               ZWMessageBox::INFO_TYPE);
        return;
    }
    WriteLog(1, "[ZWAddressBookWidget][deletePOI]selected %d num", int(selected.size()));
    const QSet<QTreeWidgetItem *> chosen(selected.cbegin(), selected.cend());
    const auto name = [this](QTreeWidgetItem *item) {
        const int role = isCategory(item) ? int(ZWTreeWidget::EPC_NameRole) : int(ZWTreeWidget::EP_NamePoiRole);
        return (isCategory(item) ? m_tree->getCategoryItemData(item, role) : m_tree->getPOIItemData(item, role))
            .toString()
            .toLatin1();
    };

    int count = 0;
    QSet<QTreeWidgetItem *> kept;
    for (QTreeWidgetItem *item : selected) {
        WriteLog(1, "[ZWAddressBookWidget][deletePOI]selected %s", name(item).constData());
        if (isCategory(item))
            continue;
        QTreeWidgetItem *category = item->parent();
        if (!category) {
            WriteLog(1, "[ZWAddressBookWidget][deletePOI] the item in Root layer have be choice ==> %s",
                     name(item).constData());
            ++count;
            continue;
        }
        if (!chosen.contains(category)) {
            ++count;
            continue;
        }
        WriteLog(1, "[ZWAddressBookWidget][deletePOI] the item is child and parent have be choice ==> %s",
                 name(item).constData());
        bool allChosen = true;
        for (int i = 0; i < category->childCount() && allChosen; ++i)
            allChosen = chosen.contains(category->child(i));
        // With all its POIs chosen the category goes whole and counts them.
        if (!allChosen) {
            ++count;
            if (!kept.contains(category))
                WriteLog(1, "[ZWAddressBookWidget][deletePOI] the category item need not be delete ==> %s",
                         name(category).constData());
            kept.insert(category);
        }
    }
    QSet<QTreeWidgetItem *> whole;
    for (QTreeWidgetItem *item : selected) {
        if (!isCategory(item) || kept.contains(item))
            continue;
        whole.insert(item);
        count += item->childCount();
        WriteLog(1, "[ZWAddressBookWidget][deletePOI] the category %s must be delete and child item have %d also will "
                    "be delete",
                 name(item).constData(), item->childCount());
    }

    // Joined as they are: no text is filled into another.
    const QString question = QStringLiteral("<p align=center><font size=4>") + tr("Delete ") + QString::number(count)
                             + (count < 2 ? tr(" address? ") : tr(" addresses? ")) + QStringLiteral("<br><br>")
                             + tr("This will also delete the addresses from your devices during the next sync.");
    ZWDBProxy proxy(m_connectionName);
    const QPointer<ZWAddressBookWidget> self(this);
    if (runBox(question, ZWMessageBox::CONFIRM_TYPE) == 1) {
        m_ctrl->SetWaitCursor(true);
        // Items taken out of the tree are deleted after the walk: a POI of
        // a category that went whole may still follow in the selection.
        std::vector<std::unique_ptr<QTreeWidgetItem>> taken;
        bool renumbered = false;
        // A write the address book did not take ends the deletion there:
        // the entries left stay, and the box says why.
        bool refused = false;
        QSqlError storeFailure;
        for (QTreeWidgetItem *item : selected) {
            WriteLog(1, "[ZWAddressBookWidget][deletePOI]delete selected %s", name(item).constData());
            if (isCategory(item)) {
                if (kept.contains(item)) {
                    WriteLog(1, "[ZWAddressBookWidget][deletePOI]THE %s CATEGORY is unnecessary be delete",
                             name(item).constData());
                    continue;
                }
                const QVariant id = m_tree->getCategoryItemData(item, ZWTreeWidget::EPC_IndexRole);
                const QString categoryName = m_tree->getCategoryItemData(item, ZWTreeWidget::EPC_NameRole).toString();
                WriteLog(1, "[ZWAddressBookWidget][deletePOI]delete THE %s CATEGORY", name(item).constData());
                WriteLog(1, "[ZWAddressBookWidget][deletePOI]delete id = %d", id.toInt());
                // The records for the units, the deletions and the
                // renumbering touch every POI row of the category or the
                // book: on a worker, the window painting meanwhile.
                bool stored = false;
                QSqlError failure;
                runOffWindow([&] {
                    // Its POIs' deletions are recorded for the units first,
                    // or they would stay on them.
                    if (!m_ctrl->deletePOICategory(id, m_connectionName)) {
                        failure = ZWDBProxy::lastFailedWrite();
                        return;
                    }
                    ZWDBProxy worker(m_connectionName);
                    worker.m_strTable = kCategories;
                    stored = worker.Delete(QStringLiteral("name"), categoryName);
                    if (stored) {
                        worker.RefreshTypes(QStringLiteral("id"), id);
                        worker.m_strTable = kAddressBooks;
                        stored = worker.Delete(QStringLiteral("poicategory"), id);
                    }
                    if (stored)
                        worker.RefreshTypes(QStringLiteral("poicategory"), id);
                    else
                        failure = ZWDBProxy::lastFailedWrite();
                });
                if (!self)
                    return;
                if (!stored) {
                    storeFailure = failure;
                    refused = true;
                    break;
                }
                // The refill that follows takes its item and every other.
                renumbered = true;
                QComboBox *categories = isBrazil() ? m_brazilUi->cbPOICategory : m_poiUi->cbPOICategory;
                const int row = categories->findText(categoryName, Qt::MatchExactly | Qt::MatchCaseSensitive);
                if (row >= 0)
                    m_categoryModel->removeRow(row);
                setupPOICategoryModel();
                continue;
            }
            const QVariant id = m_tree->getPOIItemData(item, ZWTreeWidget::EP_IndexPoiRole);
            QTreeWidgetItem *category = item->parent();
            if (!category)
                WriteLog(1, "[ZWAddressBookWidget][deletePOI] remove %s in top layer ", name(item).constData());
            proxy.m_strTable = kAddressBooks;
            if (!m_ctrl->adddeletePOI(id, m_connectionName) || !proxy.Delete(QStringLiteral("id"), id)) {
                storeFailure = ZWDBProxy::lastFailedWrite();
                refused = true;
                break;
            }
            // A refill follows: the tree is not worked on item by item.
            if (renumbered)
                continue;
            if (!category) {
                taken.emplace_back(m_tree->takeTopLevelItem(m_tree->indexOfTopLevelItem(item)));
                continue;
            }
            category->removeChild(item);
            taken.emplace_back(item);
            if (category->childCount() == 0) {
                WriteLog(1, "[ZWAddressBookWidget][deletePOI] name= %s no child must set uncheck",
                         name(category).constData());
                category->setCheckState(kSyncColumn, Qt::Unchecked);
            }
        }
        taken.clear();
        // The remaining items still carry the ids from before the
        // renumbering: the tree is filled again from the database, in
        // steps, so that a large book does not stop the window.
        if (renumbered || refused)
            m_tree->fillInSteps();
        m_ctrl->SetWaitCursor(false);
        if (refused)
            showStoreFailure(storeFailure);
    }
    m_tree->makeFirstRowCurrent();
    WriteLog(1, "[ZWAddressBookWidget][deletePOI]end******************************************");
}
