// Deleting the tree's selection, read back with the sqlite3 shell: the
// count and " address? " or " addresses? " of the confirmation as a table
// over selections, what goes from both tables and what the device deletion
// list records for each registered device, the renumbering of the higher
// categories (and the tree's rows with the new ids), the unchecked emptied
// category, a declined confirmation, a deletion the store refuses, and the
// two other ways in: the Delete key on the tree and a drop of anything on
// the Delete button. Then deletions of several categories at once, of
// entries beside them and of everything (Ctrl+A, the categories closed or
// opened by a search), made with the keys and the mouse on a page over a
// book a Sync brought from a unit of each kind: exactly the chosen entries
// leave the store and, at the next Sync, the unit.
#include "edittest.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QRegularExpression>

#include <algorithm>

using namespace edittest;

namespace {
// A third and fourth category: "Lake" with one POI, "Empty" without.
const QByteArray kMore =
    "insert into poicategories values(3,'Lake','',0);\n"
    "insert into poicategories values(4,'Empty','',0);\n"
    "insert into addressbooks values(5,0,'Dock',1,'1 Shore Dr','','Tahoe','CA','United States','','',3,0,NULL,NULL,0,"
    "0,0,'1','');\n"
    "update addressbooks set sync = 1 where id = 4;\n";

QString question(int count)
{
    return QStringLiteral("<p align=center><font size=4>Delete %1%2<br><br>This will also delete the addresses from "
                          "your devices during the next sync.")
        .arg(count)
        .arg(count < 2 ? QStringLiteral(" address? ") : QStringLiteral(" addresses? "));
}

void select(const PageFixture &f, const QStringList &names)
{
    f.tree()->expandAll();
    f.tree()->clearSelection();
    for (const QString &name : names)
        f.tree()->selectionModel()->select(f.item(name), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// A user's Ctrl+click on the row's name.
void ctrlClick(const PageFixture &f, const QModelIndex &item)
{
    f.tree()->scrollTo(item);
    const QRect cell = f.tree()->visualRect(item.siblingAtColumn(1));
    QTest::mouseClick(f.tree()->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
}

// The tree's rows in its order, "  " before a category's POIs.
QStringList rowNames(const QTreeView *tree)
{
    QStringList out;
    for (const QModelIndex &item : allItems(tree))
        out << (item.parent().isValid() ? QStringLiteral("  ") : QString()) + text(item);
    return out;
}

// The lines of the sqlite3 shell's answer, sorted.
QStringList sortedLines(const QByteArray &sql)
{
    QStringList lines = db(sql).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}
} // namespace

class AddressBookDeleteTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(makeBook(bookWithCopies(kMore))); }

    void cleanup()
    {
        synctest::mgr()->pLib->pndDisconnect(QString());
        ZWDBProxy::removeDatabase(synctest::kConnection);
    }

    void deletion_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("pois");       // ids left in addressbooks (every serial)
        QTest::addColumn<QString>("categories"); // "id:name" left in poicategories
        QTest::addColumn<QString>("recorded");   // "id:pnd" of deletemust
        const QString allCategories = QStringLiteral("1:Family 2:Trips <b>x</b> 3:Lake 4:Empty");
        QTest::newRow("a POI at the top level")
            << QStringList{"Home"} << 1 << "2 3 4 5" << allCategories << "1:SN200 1:SN300";
        QTest::newRow("a POI in a category")
            << QStringList{"Mom"} << 1 << "1 3 4 5" << allCategories << "2:SN200 2:SN300";
        QTest::newRow("two POIs") << QStringList{"Mom", "Office"} << 2 << "1 3 5" << allCategories
                                  << "2:SN200 2:SN300 4:SN200 4:SN300";
        QTest::newRow("a category alone goes whole")
            << QStringList{"Family"} << 2 << "1 4 5" << "1:Trips <b>x</b> 2:Lake 3:Empty"
            << "2:SN200 2:SN300 3:SN200 3:SN300";
        QTest::newRow("a category with all its POIs goes whole")
            << QStringList{"Family", "Mom", "Dad"} << 2 << "1 4 5" << "1:Trips <b>x</b> 2:Lake 3:Empty"
            << "2:SN200 2:SN300 3:SN200 3:SN300";
        QTest::newRow("a category with some of its POIs stays")
            << QStringList{"Family", "Mom"} << 1 << "1 3 4 5" << allCategories << "2:SN200 2:SN300";
        QTest::newRow("an empty category alone") << QStringList{"Empty"} << 0 << "1 2 3 4 5"
                                                 << "1:Family 2:Trips <b>x</b> 3:Lake" << "";
        QTest::newRow("the middle category: the higher ones renumbered")
            << QStringList{"Trips <b>x</b>"} << 1 << "1 2 3 5" << "1:Family 2:Lake 3:Empty" << "4:SN200 4:SN300";
        // Several at once: each higher category comes down by the deleted
        // ones below it, whichever comes first in the selection.
        QTest::newRow("two categories, the lower first")
            << QStringList{"Family", "Trips <b>x</b>"} << 3 << "1 5" << "1:Lake 2:Empty"
            << "2:SN200 2:SN300 3:SN200 3:SN300 4:SN200 4:SN300";
        QTest::newRow("two categories, the higher first")
            << QStringList{"Lake", "Family"} << 3 << "1 4" << "1:Trips <b>x</b> 2:Empty"
            << "2:SN200 2:SN300 3:SN200 3:SN300 5:SN200 5:SN300";
        QTest::newRow("three categories and a POI of the top level")
            << QStringList{"Empty", "Home", "Family", "Lake"} << 4 << "4" << "1:Trips <b>x</b>"
            << "1:SN200 1:SN300 2:SN200 2:SN300 3:SN200 3:SN300 5:SN200 5:SN300";
    }
    void deletion()
    {
        QFETCH(QStringList, selected);
        QFETCH(int, count);
        QFETCH(QString, pois);
        QFETCH(QString, categories);
        QFETCH(QString, recorded);
        Registered registered;
        PageFixture f;
        select(f, selected);
        f.shown.answer = 1;
        QTest::mouseClick(f.button("btnDelete"), Qt::LeftButton);

        QCOMPARE(f.shown.boxes.size(), 1);
        QCOMPARE(f.shown.boxes.first().text, question(count));
        QCOMPARE(f.shown.boxes.first().type, int(ZWMessageBox::CONFIRM_TYPE));
        QCOMPARE(f.shown.boxes.first().parent, f.window.get());
        QCOMPARE(db("select group_concat(id, ' ') from (select distinct id from addressbooks order by id);"), pois);
        QCOMPARE(db("select group_concat(id || ':' || name, ' ') from (select * from poicategories order by id);"),
                 categories);
        QCOMPARE(db("select group_concat(id || ':' || pnd, ' ') from (select * from deletemust order by id, pnd);"),
                 recorded);
        // A POI's category number follows its category's id.
        QCOMPARE(db("select count(*) from addressbooks a where poicategory <> 0 and not exists (select 1 from "
                    "poicategories c where c.id = a.poicategory and ((a.name = 'Dock' and c.name = 'Lake') or "
                    "(a.name in ('Mom', 'Dad') and c.name = 'Family') or (a.name = 'Office' and c.name like "
                    "'Trips%')));"),
                 QStringLiteral("0"));

        // The tree holds what the table holds, with the stored ids.
        QStringList shownCategories;
        for (const QModelIndex &item : childrenOf(f.tree()->model())) {
            if (f.tree()->itemType(item) != ZWTreeWidget::ET_CategoryItem)
                continue;
            const int id = f.tree()->getCategoryItemData(item, ZWTreeWidget::EPC_IndexRole).toInt();
            shownCategories << QStringLiteral("%1:%2").arg(id).arg(text(item));
            for (const QModelIndex &child : childrenOf(f.tree()->model(), item))
                QCOMPARE(f.tree()->getPOIItemData(child, ZWTreeWidget::EP_CategoryPoiRole).toInt(), id);
        }
        std::sort(shownCategories.begin(), shownCategories.end());
        QCOMPARE(shownCategories.join(QLatin1Char(' ')), categories);
        QStringList shownPOIs;
        for (const QModelIndex &item : allItems(f.tree())) {
            if (f.tree()->itemType(item) == ZWTreeWidget::ET_POIItem)
                shownPOIs << f.tree()->getPOIItemData(item, ZWTreeWidget::EP_IndexPoiRole).toString();
        }
        std::sort(shownPOIs.begin(), shownPOIs.end());
        QCOMPARE(shownPOIs.join(QLatin1Char(' ')), pois);
        // A fill from the store shows the same rows.
        const QStringList shown = rowNames(f.tree());
        f.tree()->setupModel();
        QCOMPARE(rowNames(f.tree()), shown);
        // The category lists follow the table.
        QStringList listed{QStringLiteral("Add to Category")};
        for (const QString &entry : categories.split(QRegularExpression(QStringLiteral(" (?=\\d+:)"))))
            listed << entry.mid(entry.indexOf(QLatin1Char(':')) + 1);
        QCOMPARE(texts(f.in<QComboBox>("addPOIForm", "cbPOICategory")), listed);
    }

    // The first row is current after a deletion.
    void firstRowAfterwards()
    {
        Registered registered;
        PageFixture f;
        select(f, {"Lake", "Family"});
        f.shown.answer = 1;
        f.page->deletePOI();
        QCOMPARE(f.tree()->currentIndex(), f.tree()->model()->index(0, 0));
    }

    // Deleting the only POI of a category unchecks its Sync box.
    void lastPOIUnchecksItsCategory()
    {
        PageFixture f;
        const QPersistentModelIndex trips = f.item(QStringLiteral("Trips <b>x</b>"));
        QCOMPARE(checkOf(trips), int(Qt::Checked));
        select(f, {"Office"});
        f.shown.answer = 1;
        f.page->deletePOI();
        QCOMPARE(f.tree()->model()->rowCount(trips), 0);
        QCOMPARE(checkOf(trips), int(Qt::Unchecked));
        // Without a registered device nothing is recorded.
        QCOMPARE(db("select count(*) from deletemust;"), QStringLiteral("0"));
        QCOMPARE(db("select count(*) from addressbooks where id = 4;"), QStringLiteral("0"));
    }

    void nothingSelected()
    {
        PageFixture f;
        f.tree()->clearSelection();
        f.tree()->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        const QString before = db(".dump");
        f.page->deletePOI();
        QCOMPARE(f.shown.boxes.size(), 1);
        QCOMPARE(f.shown.boxes.first().text,
                 QStringLiteral("<p align=center><font size=4>Select the address book you want to delete.<br><br>"));
        QCOMPARE(f.shown.boxes.first().type, int(ZWMessageBox::INFO_TYPE));
        QCOMPARE(db(".dump"), before);
    }

    // Declined: nothing changes but the current row, the first one now.
    void declined()
    {
        Registered registered;
        PageFixture f;
        select(f, {"Family"});
        f.tree()->selectionModel()->setCurrentIndex(f.item(QStringLiteral("Dad")), QItemSelectionModel::NoUpdate);
        const QString before = db(".dump");
        const int items = f.tree()->topLevelItemCount();
        f.shown.answer = 0;
        f.page->deletePOI();
        QCOMPARE(f.shown.boxes.size(), 1);
        QCOMPARE(db(".dump"), before);
        QCOMPARE(f.tree()->topLevelItemCount(), items);
        QCOMPARE(f.tree()->currentIndex(), f.tree()->model()->index(0, 0));
    }

    // A deletion the store refuses at any of its statements leaves the book
    // as it was, records for the devices included; the tree keeps every
    // row, and the box says why.
    void refusedByTheStore_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QByteArray>("trigger");
        QTest::newRow("the category row") << QStringList{"Lake"}
                                          << QByteArray("create trigger keep before delete on poicategories begin "
                                                        "select raise(abort, 'no'); end;");
        QTest::newRow("the renumbering")
            << QStringList{"Family", "Home"}
            << QByteArray("create trigger keep before update of id on poicategories begin select raise(abort, 'no'); "
                          "end;");
        QTest::newRow("a POI's row") << QStringList{"Dock", "Mom"}
                                     << QByteArray("create trigger keep before delete on addressbooks when old.id = 2 "
                                                   "begin select raise(abort, 'no'); end;");
    }
    void refusedByTheStore()
    {
        QFETCH(QStringList, selected);
        QFETCH(QByteArray, trigger);
        Registered registered;
        PageFixture f;
        QVERIFY(db(trigger).isEmpty());
        const QString before = db(".dump");
        const QStringList shown = treeText(f.tree());
        select(f, selected);
        f.shown.answer = 1;
        f.page->deletePOI();
        QCOMPARE(db(".dump"), before);
        QCOMPARE(treeText(f.tree()), shown);
        QCOMPARE(f.shown.boxes.size(), 2);
        QVERIFY2(f.shown.boxes.last().text.endsWith(QStringLiteral(": no")), qPrintable(f.shown.boxes.last().text));
    }

    // The Delete key on the tree and a drop of anything on the Delete
    // button start the same deletion.
    void otherWaysIn_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Delete key") << "key";
        QTest::newRow("a drop of tree entries") << "drop";
        QTest::newRow("a drop of plain text") << "text";
    }
    void otherWaysIn()
    {
        QFETCH(QString, way);
        PageFixture f;
        select(f, {"Home"});
        f.shown.answer = 1;
        if (way == QLatin1String("key")) {
            f.tree()->setFocus();
            QTest::keyClick(f.tree(), Qt::Key_Delete);
        } else {
            QMimeData data;
            if (way == QLatin1String("drop"))
                data.setData(ZWTreeWidget::poiMimeType(), QByteArray("x"));
            else
                data.setText(QStringLiteral("anything"));
            QWidget *button = f.button("btnDelete");
            const QPoint at = button->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(button, &enter);
            QVERIFY(enter.isAccepted());
            QCOMPARE(enter.dropAction(), Qt::MoveAction);
            QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(button, &drop);
        }
        QCOMPARE(f.shown.boxes.size(), 1);
        QCOMPARE(f.shown.boxes.first().text, question(1));
        QCOMPARE(db("select count(*) from addressbooks where id = 1;"), QStringLiteral("0"));
        QVERIFY(!f.item(QStringLiteral("Home")).isValid());
    }

    // After a search and Enter, a Delete leaves the search box and the rows
    // agreeing: the search view ends, and the box no longer shows the query.
    void searchViewEndsWithADeletion_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("deleted"); // the first match, which Enter selects
        QTest::addColumn<bool>("ends");
        QTest::newRow("a POI, others left") << "o" << "Mom" << true;
        QTest::newRow("a category, others left") << "a" << "Family" << true;
        // Nothing that matches is left: the view of no row stays.
        QTest::newRow("the only match") << "Ho" << "Home" << false;
    }
    void searchViewEndsWithADeletion()
    {
        QFETCH(QString, search);
        QFETCH(QString, deleted);
        QFETCH(bool, ends);
        Registered registered;
        PageFixture f;
        QLineEdit *box = f.page->searchBox()->lineEdit();
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, search);
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(f.tree()->hasHiddenItems());
        QCOMPARE(box->text(), search);
        QCOMPARE(text(f.tree()->currentItem()), deleted);
        f.shown.answer = 1;
        f.tree()->setFocus();
        QTest::keyClick(f.tree(), Qt::Key_Delete);
        QCOMPARE(f.shown.boxes.size(), 1);
        QVERIFY(!f.item(deleted).isValid());
        QCOMPARE(f.tree()->hasHiddenItems(), !ends);
        if (ends) {
            QCOMPARE(box->text(), ZWTreeWidget::placeholderText());
            // Every row of the book shows.
            QCOMPARE(int(allItems(f.tree()).size()),
                     db("select count(*) from poicategories;").toInt()
                         + db("select count(distinct id) from addressbooks;").toInt());
            return;
        }
        // The query stays, and every row shown matches it.
        QCOMPARE(box->text(), search);
        const auto matches = [&](const QModelIndex &item) { return text(item).contains(search, Qt::CaseInsensitive); };
        for (const QModelIndex &item : allItems(f.tree())) {
            const bool child = item.parent().isValid();
            const QList<QModelIndex> children = childrenOf(f.tree()->model(), item);
            QVERIFY2(matches(item) || (child && matches(item.parent()))
                         || std::any_of(children.cbegin(), children.cend(), matches),
                     qPrintable(text(item)));
        }
    }

    // Several categories, entries beside them, or everything, chosen with
    // the mouse and Ctrl+A on a page over a book a Sync brought from a unit
    // of each kind, spread over categories: exactly the chosen entries and
    // the entries of the chosen categories leave the store, each recorded
    // for every registered device, every other entry keeps its category,
    // the category ids stay contiguous, and the next Sync removes exactly
    // those entries from the unit.
    void manyAtOnce_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("categories");
        // Category names; "#n" the entry of the n-th row of the store;
        // "<all>" Ctrl+A on the closed categories, "<all open>" Ctrl+A with
        // the categories opened by a search whose box was emptied.
        QTest::addColumn<QStringList>("selected");
        for (const int kind : {synctest::DatabaseBook, synctest::AbxBook}) {
            const char *name = kind == synctest::DatabaseBook ? "database" : ".abx";
            QTest::addRow("%s: two categories, the lower first", name)
                << kind << 120 << 6 << QStringList{"Cat 01", "Cat 02"};
            QTest::addRow("%s: everything, closed", name) << kind << 120 << 6 << QStringList{"<all>"};
            QTest::addRow("%s: everything, opened", name) << kind << 120 << 6 << QStringList{"<all open>"};
        }
        const int db = synctest::DatabaseBook;
        QTest::newRow("database: two categories, the higher first")
            << db << 120 << 6 << QStringList{"Cat 05", "Cat 02"};
        QTest::newRow("database: three categories, the last among them")
            << db << 120 << 6 << QStringList{"Cat 06", "Cat 01", "Cat 03"};
        QTest::newRow("database: categories and entries of others and of the top level")
            << db << 120 << 6 << QStringList{"Cat 02", "#3", "#40", "Cat 04", "#7"};
        QTest::newRow("database: a category with one of its entries keeps the others")
            << db << 120 << 6 << QStringList{"Cat 03", "#3", "Cat 01"};
        QTest::newRow("database: 1000 entries, two categories")
            << db << 1000 << 20 << QStringList{"Cat 01", "Cat 02"};
    }
    void manyAtOnce()
    {
        QFETCH(int, kind);
        QFETCH(int, entries);
        QFETCH(int, categories);
        QFETCH(QStringList, selected);
        using namespace synctest;
        QTemporaryDir dir;
        Unit unit;
        QVERIFY(unit.make(dir.filePath(QStringLiteral("UNIT")), BookKind(kind), entries));
        QVERIFY(makeBook(QByteArray()));
        ActiveUser user({QStringLiteral("@"), QStringLiteral("SN300")});
        QVERIFY(mgr()->pLib->pndConnect(unit.root()));
        {
            Run run;
            QVERIFY(run.go());
            // What the unit holds, as the run knows it.
            QCOMPARE(run.flow->deviceEntryCount(), entries);
        }
        // Entry i of the store in category i mod (categories + 1), 0 meaning
        // none.
        QByteArray spread = "begin;\n";
        for (int c = 1; c <= categories; ++c)
            spread += QStringLiteral("insert into poicategories values(%1, 'Cat %2', '', 0);\n")
                          .arg(c)
                          .arg(c, 2, 10, QLatin1Char('0'))
                          .toUtf8();
        spread += "update addressbooks set poicategory = id % " + QByteArray::number(categories + 1) + ";\ncommit;\n";
        QVERIFY(db(spread).isEmpty());
        // Every entry with its category, as the store keeps them now.
        QHash<QString, QString> categoryOf;
        const QStringList rows = db("select a.id || '|' || a.name || '|' || coalesce(c.name, '') from addressbooks a "
                                    "left join poicategories c on c.id = a.poicategory where a.SN = '1' order by "
                                    "a.id;")
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(int(rows.size()), entries);
        QStringList entryNames;
        for (const QString &row : rows) {
            categoryOf.insert(row.section(QLatin1Char('|'), 1, 1), row.section(QLatin1Char('|'), 2));
            entryNames << row.section(QLatin1Char('|'), 1, 1);
        }
        QStringList categoryNames;
        for (int c = 1; c <= categories; ++c)
            categoryNames << QStringLiteral("Cat %1").arg(c, 2, 10, QLatin1Char('0'));

        // What goes, worked out here: a chosen category goes whole unless
        // some but not all of its entries are chosen with it.
        QSet<QString> chosenEntries;
        QSet<QString> chosenCategories;
        const bool all = selected.first().startsWith(QLatin1String("<all"));
        for (const QString &spec : selected) {
            if (spec.startsWith(QLatin1Char('#')))
                chosenEntries.insert(entryNames.at(spec.mid(1).toInt() - 1));
            else if (!all)
                chosenCategories.insert(spec);
        }
        QSet<QString> gone;
        QSet<QString> goneCategories;
        for (const QString &entry : entryNames) {
            const QString category = categoryOf.value(entry);
            const bool keptCategory = std::any_of(chosenEntries.cbegin(), chosenEntries.cend(), [&](const QString &e) {
                return categoryOf.value(e) == category;
            });
            if (all || chosenEntries.contains(entry) || (chosenCategories.contains(category) && !keptCategory))
                gone.insert(entry);
        }
        for (const QString &category : categoryNames) {
            const bool keptCategory = std::any_of(chosenEntries.cbegin(), chosenEntries.cend(), [&](const QString &e) {
                return categoryOf.value(e) == category;
            });
            if (all || (chosenCategories.contains(category) && !keptCategory))
                goneCategories.insert(category);
        }
        QVERIFY(!gone.isEmpty());

        PageFixture f(kUser, device(serial(), true));
        QTRY_VERIFY_WITH_TIMEOUT(f.tree()->isFilled(), 60000);
        ZWTreeWidget *tree = f.tree();
        tree->setFocus();
        if (all) {
            if (selected.first() == QLatin1String("<all open>")) {
                // A search for an entry in a category opens them all; the
                // box emptied shows every row again, the categories open.
                QLineEdit *box = f.page->searchBox()->lineEdit();
                box->setFocus();
                QTest::keyClicks(box, entryNames.at(1));
                QTest::keyClick(box, Qt::Key_Return);
                box->selectAll();
                QTest::keyClick(box, Qt::Key_Backspace);
                QVERIFY(tree->isExpanded(f.item(QStringLiteral("Cat 01"))));
            } else {
                tree->collapseAll();
            }
            tree->setFocus();
            QTest::keyClick(tree, Qt::Key_A, Qt::ControlModifier);
        } else {
            tree->expandAll();
            tree->clearSelection();
            for (const QString &spec : selected)
                ctrlClick(f, f.item(spec.startsWith(QLatin1Char('#')) ? entryNames.at(spec.mid(1).toInt() - 1)
                                                                       : spec));
        }
        f.shown.answer = 1;
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Delete);
        QCOMPARE(f.shown.boxes.size(), 1);
        QCOMPARE(f.shown.boxes.first().text, question(int(gone.size())));

        // The store: what is left, each entry on every serial with the
        // category it had; no entry points at no category.
        QStringList left;
        for (const QString &entry : entryNames)
            if (!gone.contains(entry))
                left << entry + QLatin1Char('|') + categoryOf.value(entry);
        left.sort();
        QCOMPARE(sortedLines("select a.name || '|' || coalesce(c.name, '') from addressbooks a left join "
                             "poicategories c on c.id = a.poicategory where a.SN = '1';"),
                 left);
        QCOMPARE(db("select count(*) from addressbooks where poicategory <> 0 and poicategory not in (select id "
                    "from poicategories);"),
                 QStringLiteral("0"));
        QCOMPARE(db("select count(*) from (select name from addressbooks group by name having count(*) <> 3);"),
                 QStringLiteral("0"));
        QStringList keptCategories;
        for (const QString &category : categoryNames)
            if (!goneCategories.contains(category))
                keptCategories << QStringLiteral("%1:%2").arg(keptCategories.size() + 1).arg(category);
        QCOMPARE(db("select group_concat(id || ':' || name, ' ') from (select * from poicategories order by id);"),
                 keptCategories.join(QLatin1Char(' ')));
        // One record of each entry that went for each registered device.
        QStringList recorded;
        for (const QString &entry : std::as_const(gone))
            for (const QString &sn : {QStringLiteral("@"), QStringLiteral("SN300")})
                recorded << entry + QLatin1Char('|') + sn;
        recorded.sort();
        QCOMPARE(sortedLines("select name || '|' || pnd from deletemust;").replaceInStrings(serial(), QStringLiteral("@")),
                 recorded);
        // The tree shows what the store holds.
        const QStringList shown = rowNames(tree);
        tree->setupModel();
        QCOMPARE(rowNames(tree), shown);

        // The next Sync takes exactly those entries off the unit, and knows
        // how many it leaves there.
        int counted = -1;
        {
            Run run;
            QVERIFY(run.go());
            counted = run.flow->deviceEntryCount();
        }
        bool read = false;
        QStringList onUnit;
        for (const zepAddressRecord &r : unit.read(&read))
            onUnit << r.name;
        QVERIFY(read);
        QCOMPARE(counted, int(onUnit.size()));
        onUnit.sort();
        QStringList want;
        for (const QString &entry : entryNames)
            if (!gone.contains(entry))
                want << entry;
        want.sort();
        QCOMPARE(onUnit, want);
    }
};

ZW_TEST(AddressBookDeleteTest)
#include "tst_abdelete.moc"
