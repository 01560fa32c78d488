// Deleting the tree's selected entries after the user confirmed. A POI is
// recorded in the device deletion list and its rows deleted; a category
// selected without any of its POIs, or with all of them, goes whole: its
// POIs are recorded, the category and its POIs deleted, and the higher
// category ids renumbered in both tables so that the ids stay contiguous
// (row i of the category list is category i). A category selected with
// only some of its POIs stays; only those POIs go.
//
// The whole deletion is one transaction of the control manager's
// (deleteEntries), run off the GUI thread: the book is as before or as
// after, whatever stops it. The tree then follows in one change: the rows
// go and the categories above a deleted one take their new ids.
#include "ZWAddressBookWidget.h"

#include "WriteLog.h"
#include "ZWCtrlMgr.h"
#include "ZWDBProxy.h"
#include "ZWMessageBox.h"
#include "ZWOffWindow.h"
#include "ZWTreeWidget.h"

#include "ui_addPOIBrazilForm.h"
#include "ui_addPOIForm.h"

#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QSqlError>
#include <QStandardItemModel>


void ZWAddressBookWidget::deletePOI()
{
    WriteLog(1, "[ZWAddressBookWidget][deletePOI]entry******************************************");
    const QList<QModelIndex> selected = m_tree->selectedItems();
    if (selected.isEmpty()) {
        runBox(QStringLiteral("<p align=center><font size=4>") + tr("Select the address book you want to delete.")
                   + QStringLiteral("<br><br>"),
               ZWMessageBox::INFO_TYPE);
        return;
    }
    WriteLog(1, "[ZWAddressBookWidget][deletePOI]selected %d num", int(selected.size()));
    const QAbstractItemModel *rows = m_tree->model();
    const auto isCategory = [this](const QModelIndex &item) {
        return !item.parent().isValid() && m_tree->itemType(item) == ZWTreeWidget::ET_CategoryItem;
    };
    const QSet<QModelIndex> chosen(selected.cbegin(), selected.cend());
    const auto name = [&](const QModelIndex &item) {
        return (isCategory(item) ? m_tree->getCategoryItemData(item, ZWTreeWidget::EPC_NameRole)
                                 : m_tree->getPOIItemData(item, ZWTreeWidget::EP_NamePoiRole))
            .toString()
            .toLatin1();
    };
    // A line per item names it: with thousands of them, only when the log
    // takes it.
    const bool logged = WriteLogWrites(1);
    const auto logItem = [&](const char *format, const QModelIndex &item) {
        if (logged)
            WriteLog(1, format, name(item).constData());
    };
    // Whether every POI of a chosen category is chosen too, worked out once
    // per category.
    QHash<QModelIndex, bool> allChosen;
    const auto everyPOIChosen = [&](const QModelIndex &category) {
        auto known = allChosen.constFind(category);
        if (known == allChosen.constEnd()) {
            bool all = true;
            for (int i = 0; i < rows->rowCount(category) && all; ++i)
                all = chosen.contains(rows->index(i, 0, category));
            known = allChosen.insert(category, all);
        }
        return known.value();
    };

    int count = 0;
    QSet<QModelIndex> kept;
    for (const QModelIndex &item : selected) {
        logItem("[ZWAddressBookWidget][deletePOI]selected %s", item);
        if (isCategory(item))
            continue;
        const QModelIndex category = item.parent();
        if (!category.isValid()) {
            logItem("[ZWAddressBookWidget][deletePOI] the item in Root layer have be choice ==> %s", item);
            ++count;
            continue;
        }
        if (!chosen.contains(category)) {
            ++count;
            continue;
        }
        logItem("[ZWAddressBookWidget][deletePOI] the item is child and parent have be choice ==> %s", item);
        // With all its POIs chosen the category goes whole and counts them.
        if (!everyPOIChosen(category)) {
            ++count;
            if (!kept.contains(category))
                logItem("[ZWAddressBookWidget][deletePOI] the category item need not be delete ==> %s", category);
            kept.insert(category);
        }
    }
    QSet<QModelIndex> whole;
    for (const QModelIndex &item : selected) {
        if (!isCategory(item) || kept.contains(item))
            continue;
        whole.insert(item);
        const int pois = rows->rowCount(item);
        count += pois;
        WriteLog(1, "[ZWAddressBookWidget][deletePOI] the category %s must be delete and child item have %d also will "
                    "be delete",
                 name(item).constData(), pois);
    }

    // Joined as they are: no text is filled into another.
    const QString question = QStringLiteral("<p align=center><font size=4>") + tr("Delete ") + QString::number(count)
                             + (count < 2 ? tr(" address? ") : tr(" addresses? ")) + QStringLiteral("<br><br>")
                             + tr("This will also delete the addresses from your devices during the next sync.");
    const QPointer<ZWAddressBookWidget> self(this);
    if (runBox(question, ZWMessageBox::CONFIRM_TYPE) == 1) {
        m_ctrl->SetWaitCursor(true);
        // What goes, in selection order.
        QList<QVariant> pois;
        QList<QVariant> categories;
        QStringList categoryNames;
        QList<QModelIndex> gone;
        for (const QModelIndex &item : selected) {
            logItem("[ZWAddressBookWidget][deletePOI]delete selected %s", item);
            if (isCategory(item)) {
                if (kept.contains(item)) {
                    logItem("[ZWAddressBookWidget][deletePOI]THE %s CATEGORY is unnecessary be delete", item);
                    continue;
                }
                const QVariant id = m_tree->getCategoryItemData(item, ZWTreeWidget::EPC_IndexRole);
                logItem("[ZWAddressBookWidget][deletePOI]delete THE %s CATEGORY", item);
                WriteLog(1, "[ZWAddressBookWidget][deletePOI]delete id = %d", id.toInt());
                categories << id;
                categoryNames << m_tree->getCategoryItemData(item, ZWTreeWidget::EPC_NameRole).toString();
                gone << item;
                continue;
            }
            // It goes with its category.
            if (whole.contains(item.parent()))
                continue;
            if (!item.parent().isValid())
                logItem("[ZWAddressBookWidget][deletePOI] remove %s in top layer ", item);
            pois << m_tree->getPOIItemData(item, ZWTreeWidget::EP_IndexPoiRole);
            gone << item;
        }
        // Every POI row of the selection, every record for the units and
        // the renumbering in one transaction, on a worker: the window goes
        // on painting meanwhile, all but the tree, whose paint reads each
        // shown row's validation state from the store that the transaction
        // holds until it commits.
        bool stored = false;
        QSqlError failure;
        const QString connection = m_connectionName;
        ZWCtrlMgr *ctrl = m_ctrl;
        m_tree->viewport()->setUpdatesEnabled(false);
        runOffWindow([&] {
            stored = ctrl->deleteEntries(pois, categories, connection);
            if (!stored)
                failure = ZWDBProxy::lastFailedWrite();
        });
        if (!self)
            return;
        m_tree->viewport()->setUpdatesEnabled(true);
        if (stored) {
            // The categories a POI left, to be unchecked once empty.
            QSet<QModelIndex> emptied;
            for (const QModelIndex &item : std::as_const(gone))
                if (item.parent().isValid() && !whole.contains(item.parent()))
                    emptied.insert(item.parent());
            const QList<QPersistentModelIndex> left(emptied.cbegin(), emptied.cend());
            m_tree->removeItems(gone);
            QList<int> deleted;
            for (const QVariant &id : std::as_const(categories))
                deleted << id.toInt();
            m_tree->renumberCategories(deleted);
            for (const QPersistentModelIndex &category : std::as_const(left))
                uncheckEmptied(category, "[ZWAddressBookWidget][deletePOI] name= %s no child must set uncheck");
            if (!categoryNames.isEmpty()) {
                QComboBox *list = isBrazil() ? m_brazilUi->cbPOICategory : m_poiUi->cbPOICategory;
                for (const QString &categoryName : std::as_const(categoryNames)) {
                    const int row = list->findText(categoryName, Qt::MatchExactly | Qt::MatchCaseSensitive);
                    if (row >= 0)
                        m_categoryModel->removeRow(row);
                }
                setupPOICategoryModel();
            }
        }
        m_ctrl->SetWaitCursor(false);
        // Nothing was written: the entries stay, and the box says why.
        if (!stored)
            showStoreFailure(failure);
    }
    m_tree->makeFirstRowCurrent();
    WriteLog(1, "[ZWAddressBookWidget][deletePOI]end******************************************");
}
