// Deleting the tree's selection, read back with the sqlite3 shell: the
// count and " address? " or " addresses? " of the confirmation as a table
// over selections, what goes from both tables and what the device deletion
// list records for each registered device, the renumbering of the higher
// categories (and the tree filled again with the new ids), the unchecked
// emptied category, a declined confirmation, and the two other ways in:
// the Delete key on the tree and a drop of anything on the Delete button.
#include "edittest.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QTreeWidgetItemIterator>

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
        f.item(name)->setSelected(true);
}
} // namespace

class AddressBookDeleteTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(makeBook(bookWithCopies(kMore))); }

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
        for (int i = 0; i < f.tree()->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = f.tree()->topLevelItem(i);
            if (item->type() != ZWTreeWidget::ET_CategoryItem)
                continue;
            const int id = f.tree()->getCategoryItemData(item, ZWTreeWidget::EPC_IndexRole).toInt();
            shownCategories << QStringLiteral("%1:%2").arg(id).arg(item->text(1));
            for (int c = 0; c < item->childCount(); ++c)
                QCOMPARE(f.tree()->getPOIItemData(item->child(c), ZWTreeWidget::EP_CategoryPoiRole).toInt(), id);
        }
        std::sort(shownCategories.begin(), shownCategories.end());
        QCOMPARE(shownCategories.join(QLatin1Char(' ')), categories);
        QStringList shownPOIs;
        for (QTreeWidgetItemIterator it(f.tree()); *it; ++it) {
            if ((*it)->type() == ZWTreeWidget::ET_POIItem)
                shownPOIs << f.tree()->getPOIItemData(*it, ZWTreeWidget::EP_IndexPoiRole).toString();
        }
        std::sort(shownPOIs.begin(), shownPOIs.end());
        QCOMPARE(shownPOIs.join(QLatin1Char(' ')), pois);
        // The category lists follow the table.
        QStringList listed{QStringLiteral("Add to Category")};
        for (const QString &entry : categories.split(QRegularExpression(QStringLiteral(" (?=\\d+:)"))))
            listed << entry.mid(entry.indexOf(QLatin1Char(':')) + 1);
        QCOMPARE(texts(f.in<QComboBox>("addPOIForm", "cbPOICategory")), listed);
        QCOMPARE(f.tree()->currentIndex(), f.tree()->model()->index(0, 0));
    }

    // Deleting the only POI of a category unchecks its Sync box.
    void lastPOIUnchecksItsCategory()
    {
        PageFixture f;
        QTreeWidgetItem *trips = f.item(QStringLiteral("Trips <b>x</b>"));
        QCOMPARE(trips->checkState(2), Qt::Checked);
        select(f, {"Office"});
        f.shown.answer = 1;
        f.page->deletePOI();
        QCOMPARE(trips->childCount(), 0);
        QCOMPARE(trips->checkState(2), Qt::Unchecked);
        // Without a registered device nothing is recorded.
        QCOMPARE(db("select count(*) from deletemust;"), QStringLiteral("0"));
        QCOMPARE(db("select count(*) from addressbooks where id = 4;"), QStringLiteral("0"));
    }

    void nothingSelected()
    {
        PageFixture f;
        f.tree()->clearSelection();
        f.tree()->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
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
        f.tree()->setCurrentItem(f.item(QStringLiteral("Dad")), 0, QItemSelectionModel::NoUpdate);
        const QString before = db(".dump");
        const int items = f.tree()->topLevelItemCount();
        f.shown.answer = 0;
        f.page->deletePOI();
        QCOMPARE(f.shown.boxes.size(), 1);
        QCOMPARE(db(".dump"), before);
        QCOMPARE(f.tree()->topLevelItemCount(), items);
        QCOMPARE(f.tree()->currentIndex(), f.tree()->model()->index(0, 0));
    }

    // A failed delete of the category row keeps it and its POIs, but the
    // POIs stay recorded for the devices.
    void categoryRowThatWillNotGo()
    {
        Registered registered;
        PageFixture f;
        QVERIFY(db("create trigger keep before delete on poicategories begin select raise(abort, 'no'); end;")
                    .isEmpty());
        select(f, {"Lake"});
        f.shown.answer = 1;
        f.page->deletePOI();
        QCOMPARE(db("select count(*) from poicategories;"), QStringLiteral("4"));
        QCOMPARE(db("select count(*) from addressbooks where id = 5;"), QStringLiteral("3"));
        QCOMPARE(db("select group_concat(id || ':' || pnd, ' ') from deletemust;"), QStringLiteral("5:SN200 5:SN300"));
        QVERIFY(f.item(QStringLiteral("Lake")));
        QVERIFY(f.item(QStringLiteral("Dock")));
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
        QVERIFY(!f.item(QStringLiteral("Home")));
    }
};

ZW_TEST(AddressBookDeleteTest)
#include "tst_abdelete.moc"
