// The page's Save buttons, read back with the sqlite3 shell: a new POI's
// twenty columns in table order and one copy per registered device (a
// value that reads like its caption, and a postal code of any offered
// country, stored as typed in each language); a change by id over the
// template and every copy (the caption rule, the
// address test and the identity of a renamed POI, checked with md5sum);
// the old identity of a renamed POI recorded for each registered device;
// moves between categories and to the top level; categories (a new one,
// duplicates, the memo of an existing one); and the Show event a save
// posts.
#include "commandtest.h"
#include "edittest.h"
#include "zwsqlitelayer.h"

#include <QSqlError>
#include <QTextEdit>
#include <QTranslator>

using namespace edittest;

namespace {
// Dad has a position and an identity, Home an identity, Office (alone in
// the second category) is marked for the sync.
const QByteArray kPositions = "update addressbooks set lat = 30.2672, lon = -97.7431, uid = 'old' where id = 3;\n"
                              "update addressbooks set uid = 'uidhome' where id = 1;\n"
                              "update addressbooks set sync = 1 where id = 4;\n";

// Gives the manager's current stamp as a number, to bracket a save between two readings. Text that
// is no number becomes 0, which newPOI() rules out with its before > 0.
quint64 stampNow()
{
    return synctest::mgr()->timestampViaDll().toULongLong();
}

// Finds a POI's item by its id, which stays the same when a save renames the entry or moves it to
// another parent. Categories are passed over first because their ids are numbered separately: id 1
// is both Home and the category Family.
QModelIndex itemOfId(ZWTreeWidget *tree, int id)
{
    for (const QModelIndex &item : allItems(tree)) {
        if (tree->itemType(item) == ZWTreeWidget::ET_POIItem
            && tree->getPOIItemData(item, ZWTreeWidget::EP_IndexPoiRole).toInt() == id)
            return item;
    }
    // An id without an item gives an invalid index, so callers check isValid() before they read
    // from the result.
    return {};
}

// An empty name stands for the top level, which is how the data rows write an expected parent of
// "".
QString parentName(const QModelIndex &item)
{
    return item.parent().isValid() ? text(item.parent()) : QString();
}

// Applies "field=value" edits to the POI pane: the six text fields by
// their names, "state" by code, "type" and "category" by row.
void edit(const PageFixture &f, const QStringList &edits)
{
    // Edits are applied in list order. The split is at the first '=' alone, so a value may hold
    // further ones: "edtPhone=a=b" would enter "a=b".
    for (const QString &change : edits) {
        const QString field = change.section(QLatin1Char('='), 0, 0);
        const QString value = change.section(QLatin1Char('='), 1);
        if (field == QLatin1String("state")) {
            // The code is looked up by its text, so the order of the states does not matter. A
            // code not in the list gives -1 from findText(), which leaves the box with no state
            // chosen.
            auto *states = f.in<QComboBox>("addPOIForm", "cbStateType");
            states->setCurrentIndex(states->findText(value));
        } else if (field == QLatin1String("type")) {
            f.in<QComboBox>("addPOIForm", "cbPOIType")->setCurrentIndex(value.toInt());
        } else if (field == QLatin1String("category")) {
            f.in<QComboBox>("addPOIForm", "cbPOICategory")->setCurrentIndex(value.toInt());
        } else {
            // Whatever is not one of the three list names is taken as the object name of a text
            // field. A value of kCaption stands for the caption left in place, unlike the
            // caption's words typed by the user, which the save must store.
            enterField(f, "addPOIForm", field.toLatin1().constData(), value);
        }
    }
}
} // namespace

// Qt Test runs init() and cleanup() around each data row, so a row starts from a newly made book
// and may change it freely. Within a test the order matters: rows in the book and registered
// devices first, then the page, then the user's steps, and last the readback.
class AddressBookSaveTest : public QObject
{
    Q_OBJECT

private slots:
    // The full disk's stand-in lies under every local book opened from now.
    void initTestCase() { QVERIFY(zwtest::SqliteLayer::install()); }

    void init()
    {
        // The default layout is set again before the book is made, and once more in cleanup(),
        // which Qt Test also runs after a failed row. A Brazil row therefore cannot leak its
        // layout into the next test.
        setSku(QString());
        QVERIFY(makeBook(bookWithCopies(kPositions)));
    }
    void cleanup() { setSku(QString()); }

    // ---- New POIs

    void newPOI_data()
    {
        // The expected row is the sqlite3 shell's quoted output, so text stands in quotes and
        // numbers do not. Of its twenty values the second is poitype, the twelfth the category,
        // the thirteenth type and the sixteenth the stamp.
        QTest::addColumn<QString>("sku");
        QTest::addColumn<bool>("devices");
        QTest::addColumn<QStringList>("fields"); // name, street 1, street 2, city, zip, phone, state
        QTest::addColumn<int>("country");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("row"); // .mode quote, the stamp as TS
        QTest::addColumn<QString>("parent");

        // kCaption in street 2, zip and phone means these fields were never filled in. Their
        // captions must not reach the table, so the row has '' in all three places.
        QTest::newRow("top level, captions stored empty")
            << "" << true << QStringList{"Bob", "2 New St", kCaption, "Irvine", kCaption, kCaption, "CA"} << 0 << 0
            << 0 << "5,0,'Bob',1,'2 New St','','Irvine','CA','United States','','',0,0,'','',TS,0,1,'1',''" << "";
        // The counterpart of the row above: here the same words were entered by the user, so they
        // are values and must be stored. A save that compared a field's text with its caption
        // would fail this row.
        QTest::newRow("values typed as the captions stored as typed")
            << "" << false << QStringList{"Name", "Street 1", "Street 2", "City", "Zip Code", "Phone", "CA"} << 0 << 0
            << 0
            << "5,0,'Name',1,'Street 1','Street 2','City','CA','United States','Zip Code','Phone',0,0,'','',TS,0,1,"
               "'1',''"
            << "";
        // Type row 3 gives poitype 9217 with type 1, and category row 1 gives poicategory 1, the
        // id of Family. So the values after the phone read 1,1 for category and type.
        QTest::newRow("in a category, Canada, a type")
            << "" << true << QStringList{"Ann", "1 Rue Nord", "Unit 5", "Ottawa", "K1A 0B1", "555-0199", "ON"} << 1 << 3
            << 1 << "5,9217,'Ann',1,'1 Rue Nord','Unit 5','Ottawa','ON','Canada','K1A 0B1','555-0199',1,1,'','',TS,0,1,"
                    "'1',''"
            << "Family";
        // Rows 0 and 1 of the type list both store poitype 0 and type 0, so the table cannot tell
        // them apart. The tree's item shows 1 for both.
        QTest::newRow("type row 1 stores type 0")
            << "" << false << QStringList{"Cy", "4 Lane", "", "Irvine", "92618", "", "CA"} << 0 << 1 << 0
            << "5,0,'Cy',1,'4 Lane','','Irvine','CA','United States','92618','',0,0,'','',TS,0,1,'1',''" << "";
        // Type row 4 gives poitype 4000 and, for a new entry, type 1. A change to the same row
        // leaves type as it was, see change_data().
        QTest::newRow("a later type stores type 1")
            << "" << false << QStringList{"Di", "5 Lane", "", "Irvine", "", "", "CA"} << 0 << 4 << 2
            << "5,4000,'Di',1,'5 Lane','','Irvine','CA','United States','','',2,1,'','',TS,0,1,'1',''"
            << "Trips <b>x</b>";
        // The country of -1 goes with the Brazil pane, and 'Brazil' is stored all the same. Type
        // row 2 is the case of poitype 0 with type 1.
        QTest::newRow("Brazil stores its country")
            << "Brazil" << true << QStringList{"Eva", "Rua A 1", "", "Rio", "20000-000", "", "RJ"} << -1 << 2 << 0
            << "5,0,'Eva',1,'Rua A 1','','Rio','RJ','Brazil','20000-000','',0,1,'','',TS,0,1,'1',''" << "";
    }
    void newPOI()
    {
        QFETCH(QString, sku);
        QFETCH(bool, devices);
        QFETCH(QStringList, fields);
        QFETCH(int, country);
        QFETCH(int, type);
        QFETCH(int, category);
        QFETCH(QString, row);
        QFETCH(QString, parent);
        setSku(sku);
        // The devices must be registered before the page is made and stay so until the save is
        // over. The pointer is declared ahead of the fixture, so it is destroyed after it.
        std::unique_ptr<Registered> registered;
        if (devices)
            registered = std::make_unique<Registered>();
        PageFixture f;
        const char *pane = sku.isEmpty() ? "addPOIForm" : "addPOIBrazilForm";
        QTest::mouseClick(f.button("btnAddPOI"), Qt::LeftButton);
        Typed typed{fields.at(0), fields.at(1), fields.at(2), fields.at(3), fields.at(4), fields.at(5), fields.at(6)};
        typed.country = country;
        // The namespace is needed here: the fetched int named type hides the helper of that name
        // in this function.
        edittest::type(f, pane, typed);
        // Type and category are set by row after the text fields, so the rows of the test have the
        // last word on both.
        f.in<QComboBox>(pane, "cbPOIType")->setCurrentIndex(type);
        f.in<QComboBox>(pane, "cbPOICategory")->setCurrentIndex(category);
        // Counting starts when the pane is filled, so that Show events from the Add button or the
        // lists do not mix with those of the save.
        ShowCounter shows(f.page);

        // The stamp in the new row cannot be known beforehand. The two readings around the click
        // give the range it must fall in, both ends allowed because a save may fit into one tick.
        const quint64 before = stampNow();
        QTest::mouseClick(f.in<QPushButton>(pane, "btnSave"), Qt::LeftButton);
        const quint64 after = stampNow();
        QCOMPARE(f.shown.boxes.size(), 0);

        // Splitting at commas works only as long as no value of the data rows holds one; a name
        // such as "Bob, Jr" would make 21 parts and fail the size check.
        QStringList columns = db(".mode quote\nselect * from addressbooks where id = 5 and SN = '1';").split(QLatin1Char(','));
        QCOMPARE(columns.size(), 20);
        const quint64 stamp = columns.at(15).toULongLong();
        QVERIFY2(before > 0 && stamp >= before && stamp <= after, qPrintable(columns.at(15)));
        // The stamp was checked by its range, so it gives way to the fixed word TS and the other
        // nineteen columns can be compared as one text.
        columns[15] = QStringLiteral("TS");
        QCOMPARE(columns.join(QLatin1Char(',')), row);
        // One copy per registered device, the same but for serial and sync.
        QCOMPARE(db("select SN || ':' || sync from addressbooks where id = 5 order by SN;"),
                 devices ? QStringLiteral("1:1\nSN200:1\nSN300:1") : QStringLiteral("1:1"));
        // Counts the different rows left when serial and sync are put aside. With two devices
        // there are three rows of id 5, and a result of 1 means they agree in everything listed,
        // the stamp included.
        QCOMPARE(db("select count(*) from (select distinct poitype, name, address1, address2, city, state, country, "
                    "zipCode, phone, poicategory, type, timestamp, needValidate, uid from addressbooks where id = 5);"),
                 QStringLiteral("1"));

        // The lookup goes by id, so a save that wrote the row but built an item with another id is
        // caught too.
        const QModelIndex item = itemOfId(f.tree(), 5);
        QVERIFY(item.isValid());
        QCOMPARE(f.tree()->currentItem(), item);
        QCOMPARE(parentName(item), parent);
        // A new entry inside a category has to be visible, so its parent must have been opened.
        if (item.parent().isValid())
            QVERIFY(f.tree()->isExpanded(item.parent()));
        QCOMPARE(text(item), fields.at(0));
        QCOMPARE(checkOf(item), int(Qt::Checked));
        // List row 0 comes back as 1 in the item, while higher rows keep their number: 0 gives 1,
        // 1 gives 1, 4 gives 4.
        QCOMPARE(f.tree()->getPOIItemData(item, ZWTreeWidget::EP_PoiTypePoiRole).toInt(), qMax(type, 1));
        QCOMPARE(f.tree()->getPOIItemData(item, ZWTreeWidget::EP_CategoryPoiRole).toInt(), category);
        // The item must hold the empty value, like the table. A caption kept here would come back
        // as a street when the pane is filled from the tree.
        QCOMPARE(f.tree()->getPOIItemData(item, ZWTreeWidget::EP_Address2PoiRole).toString(),
                 fields.at(2) == kCaption ? QString() : fields.at(2));
        // After a successful save the page has left adding and counts as modifying the entry it
        // shows, with Add on offer for the next one.
        QVERIFY(f.page->isModifyMode());
        QVERIFY(f.button("btnAddPOI")->isEnabled());
        // The new entry is shown in viewing.
        QCOMPARE(f.in<QPushButton>(pane, "btnSave")->text(), QStringLiteral("Edit"));
        // The save's own Show event, and the tree's for the category it
        // opened.
        QCOMPARE(shows.delivered(), parent.isEmpty() ? 1 : 2);
    }

    // A refused insert leaves no row, no copy and no item, and the box says
    // why; the pane keeps what was typed, and Add is offered again.
    void failedInsert()
    {
        Registered registered;
        PageFixture f;
        // The trigger makes SQLite refuse each insert into addressbooks with the message 'no',
        // while reads, updates and deletions still work. It goes in after the page has opened, and
        // the empty output shows the shell accepted it.
        QVERIFY(db("create trigger refuse before insert on addressbooks begin select raise(abort, 'no'); end;")
                    .isEmpty());
        QTest::mouseClick(f.button("btnAddPOI"), Qt::LeftButton);
        edittest::type(f, "addPOIForm", {"Bob", "2 New St", "", "Irvine", "", "", "CA"});
        // The count is taken after Add was clicked and before the save, so a difference can only
        // come from the save itself.
        const int items = f.tree()->topLevelItemCount();
        LogCapture log;
        QTest::mouseClick(f.in<QPushButton>("addPOIForm", "btnSave"), Qt::LeftButton);
        QCOMPARE(log.count(QStringLiteral("[ZWAddressBookWidget][save]--insert to POI faile")), 1);
        // The query names no serial, so a copy written for SN200 or SN300 without its template
        // would be found as well.
        QCOMPARE(db("select count(*) from addressbooks where name = 'Bob';"), QStringLiteral("0"));
        QCOMPARE(f.tree()->topLevelItemCount(), items);
        QCOMPARE(f.shown.boxes.size(), 1);
        // The last word is the trigger's own message: the box passes on what the store said. The
        // text is compared in the form commandtest::shown() gives it, not as raw markup.
        QCOMPARE(commandtest::shown(f.shown.boxes.first().text).trimmed(),
                 QStringLiteral("Your changes could not be saved on this computer: no"));
        QCOMPARE(f.in<QLineEdit>("addPOIForm", "edtName")->text(), QStringLiteral("Bob"));
        // The page still counts as adding, and the button still reads Save, so a second click
        // tries the same insert again and does not start an edit.
        QVERIFY(!f.page->isModifyMode());
        QVERIFY(f.button("btnAddPOI")->isEnabled());
        QCOMPARE(f.in<QPushButton>("addPOIForm", "btnSave")->text(), QStringLiteral("Save"));
    }

    // ---- A full disk

    // Every write the user asks for on a disk without room: the box names
    // the cause, the address book stays as it was, and the pane keeps
    // what was typed. SQLite's file layer stands in for the disk
    // (zwsqlitelayer.h).
    void fullDisk_data()
    {
        // The word in each row picks the branch in fullDisk() by exact comparison. A new row needs
        // a branch there, or save stays null when it is clicked.
        QTest::addColumn<QString>("what");
        QTest::newRow("a change") << "change";
        QTest::newRow("a new POI") << "new";
        QTest::newRow("a new category") << "category";
        QTest::newRow("a category's note") << "note";
        QTest::newRow("a deletion") << "delete";
    }
    void fullDisk()
    {
        QFETCH(QString, what);
        Registered registered;
        PageFixture f;
        // The dump holds the schema and the rows of every table as text. It is taken before the
        // pane is touched, because entering values writes nothing until Save.
        const QString book = db(".dump");
        // Both pointers stay null where they do not apply: the category cases have no line edit to
        // compare, and the deletion has neither a field nor a Save button. The checks at the end
        // ask for this.
        QLineEdit *field = nullptr;
        QString typed;
        QPushButton *save = nullptr;
        if (what == QLatin1String("change")) {
            f.press(f.item(QStringLiteral("Dad")));
            // One button serves both steps: the first click opens the entry for editing and the
            // button then reads Save. The second click, further down, is the write that has to
            // fail.
            save = f.in<QPushButton>("addPOIForm", "btnSave");
            QTest::mouseClick(save, Qt::LeftButton); // Edit
            field = f.in<QLineEdit>("addPOIForm", "edtName");
            typed = QStringLiteral("Father");
            field->setText(typed);
        } else if (what == QLatin1String("new")) {
            QTest::mouseClick(f.button("btnAddPOI"), Qt::LeftButton);
            edittest::type(f, "addPOIForm", {"Bob", "2 New St", "", "Irvine", "", "", "CA"});
            save = f.in<QPushButton>("addPOIForm", "btnSave");
            field = f.in<QLineEdit>("addPOIForm", "edtName");
            typed = QStringLiteral("Bob");
        } else if (what == QLatin1String("category") || what == QLatin1String("note")) {
            // A new category and a changed note differ only in how the form is reached. From there
            // both enter the same memo and use the same button.
            if (what == QLatin1String("category")) {
                QTest::mouseClick(f.button("btnAddPOICategory"), Qt::LeftButton);
                f.in<QLineEdit>("addPOICategoryForm", "edtPOICatName")->setText(QStringLiteral("Lake"));
            } else {
                f.press(f.item(QStringLiteral("Family")));
                QTest::mouseClick(f.in<QPushButton>("addPOICategoryForm", "btnSave"), Qt::LeftButton); // Edit
            }
            f.in<QTextEdit>("addPOICategoryForm", "edtPOICatMemo")->setPlainText(QStringLiteral("a long note"));
            save = f.in<QPushButton>("addPOICategoryForm", "btnSave");
        }
        // Boxes that want an answer get 1 from now on, so a question put before a deletion does
        // not hold it back.
        f.shown.answer = 1;
        {
            // The disk is full only for as long as this object lives. All preparation lies before
            // the block, so nothing but the tested write can fail, and the checks after it run
            // with room again.
            zwtest::FullDisk full;
            if (what == QLatin1String("delete")) {
                // The old selection is cleared first so that Dad's row alone is selected when the
                // deletion is asked for.
                f.tree()->clearSelection();
                f.tree()->selectionModel()->select(f.item(QStringLiteral("Dad")),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
                f.page->deletePOI();
            } else {
                QTest::mouseClick(save, Qt::LeftButton);
            }
        }
        // The same wording as the "full disk" row of storeFaultTexts_data(); a change to the
        // message has to be made in both.
        const QString full = QStringLiteral("There is not enough space on this computer to save your changes. Free "
                                            "some space on its disk and try again.");
        // The last box is the one compared, since another, such as a question, may have come
        // before it.
        QCOMPARE(commandtest::shown(f.shown.boxes.last().text).trimmed(), full);
        // Equal dumps mean that no part of the write stayed behind, for example a changed template
        // with unchanged copies, or an entry deleted from one table and still recorded in another.
        QCOMPARE(db(".dump"), book);
        if (field)
            QCOMPARE(field->text(), typed);
        if (what == QLatin1String("category") || what == QLatin1String("note"))
            QCOMPARE(f.in<QTextEdit>("addPOICategoryForm", "edtPOICatMemo")->toPlainText(), QStringLiteral("a long note"));
        // The button still reads Save, so the pane is still open for editing and the user can try
        // again once there is room.
        if (save)
            QCOMPARE(save->text(), QStringLiteral("Save"));
        // Dad must still be in the tree in every case. For the change this means under the old
        // name, although the field already reads Father; for the deletion it means the item was
        // not removed ahead of the table's row.
        QVERIFY(f.item(QStringLiteral("Dad")).isValid());
    }

    // The cause a box names, from the store's error, in the program's
    // languages.
    void storeFaultTexts_data()
    {
        QTest::addColumn<QString>("native");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("text");
        // 13 is SQLite's result code for a full database or disk (SQLITE_FULL). The row expects
        // advice in its place and none of the driver's own words.
        QTest::newRow("full disk") << "13" << "database or disk is full"
                                   << "There is not enough space on this computer to save your changes. Free some "
                                      "space on its disk and try again.";
        // 10 is SQLite's general I/O error (SQLITE_IOERR). It has no text of its own, so the
        // driver's words follow the colon.
        QTest::newRow("any other cause, in the store's words")
            << "10" << "disk I/O error" << "Your changes could not be saved on this computer: disk I/O error";
        // An error without code or words would leave the sentence ending at its colon, so a fixed
        // phrase takes the place of the cause.
        QTest::newRow("no words") << "" << "" << "Your changes could not be saved on this computer: the address book "
                                                 "did not take them.";
    }
    void storeFaultTexts()
    {
        QFETCH(QString, native);
        QFETCH(QString, driver);
        QFETCH(QString, text);
        // The words go in as the driver's text and the database's text stays empty; the code is
        // passed as a string, which is how QSqlError holds it.
        const QSqlError error(driver, QString(), QSqlError::StatementError, native);
        const QString english = ZWAddressBookWidget::localStoreFaultText(error);
        QCOMPARE(commandtest::shown(english).trimmed(), text);
        // The French catalogue is installed for the second call alone. The check asks only that
        // the text differs from the English one, so it finds a message without a translation but
        // does not judge the wording.
        QTranslator french;
        QVERIFY(french.load(zwtest::path("ZW_PROGRAM_FR_QM")));
        QVERIFY(QCoreApplication::installTranslator(&french));
        const QString translated = ZWAddressBookWidget::localStoreFaultText(error);
        QCoreApplication::removeTranslator(&french);
        QVERIFY2(translated != english, qPrintable(translated));
    }

    // ---- Changes

    void change_data()
    {
        // Each row's select joins its columns with '|' into one line. In SQLite a NULL makes the
        // whole joined text NULL, so quote() is used where an empty value is expected: '' then
        // proves an empty text.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("select"); // columns of the template row
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<bool>("validate");  // the address changed
        QTest::addColumn<int>("showEvents"); // none after a move to the top level

        const QString ident = QStringLiteral("name || '|' || needValidate || '|' || uid");
        // The identity 'old' is no md5 sum, so finding it again shows that the save left it alone
        // and did not work it out anew.
        QTest::newRow("phone only") << "Dad" << QStringList{"edtPhone=555-0999"}
                                    << "phone || '|' || needValidate || '|' || uid" << "555-0999|0|old" << "Family"
                                    << false << 1;
        // The caption in street 2 counts as empty. Comparing its words with the empty stored value
        // would look like a new address, clear the identity and ask for validation.
        QTest::newRow("street 2 caption put back is no address change")
            << "Dad" << QStringList{"edtAddress2=" + kCaption, "edtPhone=555-0999"}
            << "quote(address2) || '|' || needValidate || '|' || uid" << "''|0|old" << "Family" << false << 1;
        // A new street makes the stored position doubtful, so the entry is marked for validation
        // and its identity emptied. The two rows after this one expect the same of street 2 and
        // the city, and the next of the state.
        QTest::newRow("street 1 changed") << "Dad" << QStringList{"edtAddress1=6 Elm Rd"}
                                          << "address1 || '|' || needValidate || '|' || quote(uid)" << "6 Elm Rd|1|''"
                                          << "Family" << true << 1;
        QTest::newRow("street 2 changed") << "Dad" << QStringList{"edtAddress2=Suite 9"}
                                          << "address2 || '|' || needValidate || '|' || quote(uid)" << "Suite 9|1|''"
                                          << "Family" << true << 1;
        QTest::newRow("city changed") << "Dad" << QStringList{"edtCity=Dallas"}
                                      << "city || '|' || needValidate || '|' || quote(uid)" << "Dallas|1|''" << "Family"
                                      << true << 1;
        QTest::newRow("state changed") << "Dad" << QStringList{"state=OK"}
                                       << "state || '|' || needValidate || '|' || quote(uid)" << "OK|1|''" << "Family"
                                       << true << 1;
        // The identity is the md5 sum of name, latitude and longitude joined by dots, with two
        // decimals: 30.2672 becomes 30.27 and -97.7431 becomes -97.74. The new name is also that
        // of another entry, which is no obstacle.
        QTest::newRow("name only: identity from the stored position")
            << "Dad" << QStringList{"edtName=Home"} << ident << "Home|0|" + md5sum("Home.30.27.-97.74") << "Family"
            << false << 1;
        // Mom has no position, so both numbers enter the sum as 0.00. She had no identity before,
        // and the rename gives her one.
        QTest::newRow("name only, never validated")
            << "Mom" << QStringList{"edtName=Mum"} << ident << "Mum|0|" + md5sum("Mum.0.00.0.00") << "Family" << false << 1;
        // When name and address change together the address decides: the name is stored, but no
        // identity is made from a position that belongs to the old street.
        QTest::newRow("name and street: no identity")
            << "Dad" << QStringList{"edtName=Pop", "edtAddress1=6 Elm Rd"} << ident << "Pop|1|" << "Family" << true << 1;
        // The identity of Home stays, as zip and phone take no part in the address test.
        QTest::newRow("zip and phone captions stored empty")
            << "Home" << QStringList{"edtZipCode=" + kCaption, "edtPhone=" + kCaption}
            << "quote(zipCode) || '|' || quote(phone) || '|' || uid" << "''|''|uidhome" << "" << false << 1;
        // Here the zip does get a new value, and still no validation is asked for and the identity
        // is kept.
        QTest::newRow("zip and phone typed as their captions stored as typed")
            << "Home" << QStringList{"edtZipCode=Zip Code", "edtPhone=Phone"}
            << "quote(zipCode) || '|' || quote(phone) || '|' || uid" << "'Zip Code'|'Phone'|uidhome" << "" << false
            << 1;
        // Street 1 now reads like an empty field but was typed by the user, so it differs from "5
        // Elm Rd" and follows the rule for a new address.
        QTest::newRow("street 1 typed as its caption is a new address")
            << "Dad" << QStringList{"edtAddress1=Street 1"}
            << "address1 || '|' || needValidate || '|' || quote(uid)" << "Street 1|1|''" << "Family" << true << 1;
        // The three type rows start from Home with its type 0. Row 0 stores 0|0 and row 2 stores
        // 0|1, the same pairs a new entry gets.
        QTest::newRow("type row 0") << "Home" << QStringList{"type=0", "edtPhone=1"}
                                    << "poitype || '|' || type" << "0|0" << "" << false << 1;
        QTest::newRow("type row 2") << "Home" << QStringList{"type=2", "edtPhone=1"}
                                    << "poitype || '|' || type" << "0|1" << "" << false << 1;
        // Row 4 sets poitype to 4000 but leaves type at the 0 the entry had, whereas a new entry
        // of that row stores 1.
        QTest::newRow("a later type row keeps type") << "Home" << QStringList{"type=4", "edtPhone=1"}
                                                     << "poitype || '|' || type" << "4000|0" << "" << false << 1;
        QTest::newRow("into a category") << "Home" << QStringList{"category=1", "edtPhone=1"}
                                         << "poicategory" << "1" << "Family" << false << 1;
        QTest::newRow("between categories") << "Dad" << QStringList{"category=2", "edtPhone=1"}
                                            << "poicategory" << "2" << "Trips <b>x</b>" << false << 1;
        // Category row 0 means no category, so the expected parent is empty. This is the one row
        // that expects no Show event.
        QTest::newRow("to the top level") << "Dad" << QStringList{"category=0", "edtPhone=1"}
                                          << "poicategory || '|' || name" << "0|Dad" << "" << false << 0;
    }
    void change()
    {
        QFETCH(QString, entry);
        QFETCH(QStringList, edits);
        QFETCH(QString, select);
        QFETCH(QString, expected);
        QFETCH(QString, parent);
        QFETCH(bool, validate);
        QFETCH(int, showEvents);
        Registered registered;
        // Nothing awaits validation: the Validate button shows the change.
        db("update addressbooks set needValidate = 0;");
        PageFixture f;
        const QModelIndex item = f.item(entry);
        QVERIFY(item.isValid());
        // The id is read while the item is certain to be there; after the save it is the only way
        // to find an entry that was renamed or moved.
        const int id = f.tree()->getPOIItemData(item, ZWTreeWidget::EP_IndexPoiRole).toInt();
        f.press(item);
        // Validate is off at the start, so if it is on after the save, this change alone turned it
        // on.
        QVERIFY(!f.button("btnValidate1")->isEnabled());
        QTest::mouseClick(f.in<QPushButton>("addPOIForm", "btnSave"), Qt::LeftButton); // Edit
        QCOMPARE(f.in<QPushButton>("addPOIForm", "btnSave")->text(), QStringLiteral("Save"));
        edit(f, edits);
        ShowCounter shows(f.page);
        const quint64 before = stampNow();
        QTest::mouseClick(f.in<QPushButton>("addPOIForm", "btnSave"), Qt::LeftButton);
        QCOMPARE(f.shown.boxes.size(), 0);

        // The select text goes in as SQL and not as a value, so the rows may use quote() and
        // joins. SN '1' picks the template, the copies are compared with it below.
        QCOMPARE(db(QStringLiteral("select %1 from addressbooks where id = %2 and SN = '1';").arg(select).arg(id).toUtf8()),
                 expected);
        // The template and both copies changed alike, all marked for the
        // sync with a new stamp.
        QCOMPARE(db(QStringLiteral("select count(*) from addressbooks where id = %1;").arg(id).toUtf8()),
                 QStringLiteral("3"));
        // Unlike in newPOI(), sync is in this list: a change marks all three rows, and all three
        // carry one common stamp.
        QCOMPARE(db(QStringLiteral("select count(*) from (select distinct poitype, name, address1, address2, city, "
                                   "state, country, zipCode, phone, poicategory, type, timestamp, needValidate, uid, "
                                   "sync from addressbooks where id = %1);")
                        .arg(id)
                        .toUtf8()),
                 QStringLiteral("1"));
        // As the three rows were found to be equal, reading sync from the template and the stamp
        // from one copy is enough for all of them.
        QCOMPARE(db(QStringLiteral("select sync from addressbooks where id = %1 and SN = '1';").arg(id).toUtf8()),
                 QStringLiteral("1"));
        QVERIFY(db(QStringLiteral("select timestamp from addressbooks where id = %1 and SN = 'SN300';").arg(id).toUtf8())
                    .toULongLong()
                >= before);
        QCOMPARE(f.button("btnValidate1")->isEnabled(), validate);

        // The index from before the save is not used again, since a move may have removed its item
        // and a plain QModelIndex does not follow.
        const QModelIndex now = itemOfId(f.tree(), id);
        QVERIFY(now.isValid());
        QCOMPARE(parentName(now), parent);
        QCOMPARE(f.tree()->currentItem(), now);
        QCOMPARE(checkOf(now), int(Qt::Checked));
        QCOMPARE(f.tree()->getPOIItemData(now, ZWTreeWidget::EP_SyncPoiRole).toInt(), 1);
        QCOMPARE(f.in<QPushButton>("addPOIForm", "btnSave")->text(), QStringLiteral("Edit"));
        // A move to the top level ends the save before its Show event.
        QCOMPARE(shows.delivered(), showEvents);
    }

    // In each language the user types into every field of a new POI the
    // very text its caption shows (a street "Calle 1" in Spanish, "Rua 1"
    // in Portuguese), and a postal code of a country the form offers, typed
    // or pasted with Ctrl+V: all of it is stored as typed, nothing refused
    // or cut.
    void captionLikeValuesStored_data()
    {
        // The rows mix language and postal code on purpose: a Canadian code under pt-BR and a
        // ZIP+4 under fr-CA show that the user's language does not limit what the zip field takes.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("sku");
        QTest::addColumn<int>("country"); // a row of the country list; -1 for the Brazil pane
        QTest::addColumn<QString>("zip");
        QTest::addColumn<bool>("pasted");
        QTest::newRow("en-US, ZIP+4") << "en-US" << "" << 0 << "90210-1234" << false;
        QTest::newRow("en-US, Canadian code pasted") << "en-US" << "" << 1 << "H2X 1Y4" << true;
        QTest::newRow("fr-CA, Canadian code") << "fr-CA" << "" << 1 << "H2X 1Y4" << false;
        QTest::newRow("fr-CA, ZIP+4 pasted") << "fr-CA" << "" << 0 << "90210-1234" << true;
        QTest::newRow("es-MX, ZIP+4") << "es-MX" << "" << 0 << "90210-1234" << false;
        QTest::newRow("es-MX, Brazil layout") << "es-MX" << "Brazil" << -1 << "01310-100" << false;
        QTest::newRow("pt-BR, Brazil layout, pasted") << "pt-BR" << "Brazil" << -1 << "01310-100" << true;
        QTest::newRow("pt-BR, Canadian code") << "pt-BR" << "" << 1 << "K1A 0B1" << false;
    }
    void captionLikeValuesStored()
    {
        QFETCH(QString, language);
        QFETCH(QString, sku);
        QFETCH(int, country);
        QFETCH(QString, zip);
        QFETCH(bool, pasted);
        // The five captions come in the order of the fields array below: name, street 1, street 2,
        // city, phone. The loop and the final query both rely on this order.
        const QStringList typed = shownCaptions(language);
        // The language is installed before the page is made, so the page is built with its
        // captions, and declared before it, so it outlives the page.
        Language catalogue;
        QVERIFY(catalogue.install(language));
        setSku(sku);
        PageFixture f;
        const char *pane = sku.isEmpty() ? "addPOIForm" : "addPOIBrazilForm";
        QTest::mouseClick(f.button("btnAddPOI"), Qt::LeftButton);
        // The country is chosen before the postal code is entered, as the user would do it. The
        // Brazil rows pass -1 and leave the list alone.
        if (country >= 0)
            f.in<QComboBox>(pane, "cbCountryType")->setCurrentIndex(country);
        const char *const fields[] = {"edtName", "edtAddress1", "edtAddress2", "edtCity", "edtPhone"};
        for (int i = 0; i < 5; ++i) {
            auto *edit = f.in<QLineEdit>(pane, fields[i]);
            // The field shows its caption at this point and must show the same words as a value
            // after the typing, so the text alone cannot tell the two states apart.
            QCOMPARE(edit->text(), typed.at(i)); // its caption
            QTest::mouseClick(edit, Qt::LeftButton);
            // Focus may arrive some time after the click, so this waits for it; keys sent earlier
            // could miss the field's change from caption to input.
            QTRY_COMPARE(QApplication::focusWidget(), edit);
            edit->selectAll(); // the name's caption stays on a click; it goes as the user types
            // The text goes in as typing because setText() does not emit textEdited, the signal by
            // which a QLineEdit tells the user's input from the program's.
            typeText(edit, typed.at(i));
        }
        auto *zipField = f.in<QLineEdit>(pane, "edtZipCode");
        enterPostalCode(zipField, zip, pasted);
        // Checked before the save as well, so that a code cut by the field, such as "90210-1234"
        // losing its end, is told apart from one cut on its way into the table.
        QCOMPARE(zipField->text(), zip);
        QTest::mouseClick(f.in<QPushButton>(pane, "btnSave"), Qt::LeftButton);

        QCOMPARE(f.shown.boxes.size(), 0);
        // The columns are joined in the order of the typed values with the zip last, not in table
        // order.
        QCOMPARE(db("select name || '|' || address1 || '|' || address2 || '|' || city || '|' || phone || '|' || "
                    "zipCode from addressbooks where id = 5 and SN = '1';"),
                 QStringList(typed + QStringList{zip}).join(QLatin1Char('|')));
    }

    // An entry stored with a value that reads like its field's caption
    // (Spanish "Calle 1"), or with a postal code longer than the old zip
    // limit, is edited, that field entered and left, and saved: nothing is
    // refused, cut or changed.
    void storedValueKept_data()
    {
        // Each row names a pane field together with the column it is filled from. The two must
        // belong together, or the first comparison after the press fails.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::newRow("es-MX, street 1 as its caption") << "es-MX" << "edtAddress1" << "address1" << "Calle 1";
        QTest::newRow("pt-BR, phone as its caption") << "pt-BR" << "edtPhone" << "phone" << "Telefone";
        QTest::newRow("en-US, ZIP+4") << "en-US" << "edtZipCode" << "zipCode" << "90210-1234";
        QTest::newRow("fr-CA, Canadian code") << "fr-CA" << "edtZipCode" << "zipCode" << "H2X 1Y4";
    }
    void storedValueKept()
    {
        QFETCH(QString, language);
        QFETCH(QString, field);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        Language catalogue;
        QVERIFY(catalogue.install(language));
        // The value is turned into an SQL literal, while the column goes in as a name.
        // needValidate is set to 0 so that the last check can see whether the save raised it.
        QVERIFY(db(QStringLiteral("update addressbooks set %1 = %2, needValidate = 0 where id = 3;")
                       .arg(column, synctest::sqlText(stored))
                       .toUtf8())
                    .isEmpty());
        PageFixture f;
        f.press(f.item(QStringLiteral("Dad")));
        auto *edit = f.in<QLineEdit>("addPOIForm", field.toLatin1().constData());
        // For the caption rows the field now reads exactly like an empty one, but holds a value.
        QCOMPARE(edit->text(), stored);
        QTest::mouseClick(f.in<QPushButton>("addPOIForm", "btnSave"), Qt::LeftButton); // Edit
        QTest::mouseClick(edit, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        // Entering a field that shows its caption may clear it. A stored value must survive that,
        // and also the Tab out of the field, where an empty one would get its caption back.
        QCOMPARE(edit->text(), stored);
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(edit->text(), stored);
        QTest::mouseClick(f.in<QPushButton>("addPOIForm", "btnSave"), Qt::LeftButton);
        QCOMPARE(f.shown.boxes.size(), 0);
        // The label is translated under the page's own context, since the installed language is
        // not always English.
        QCOMPARE(f.in<QPushButton>("addPOIForm", "btnSave")->text(),
                 QCoreApplication::translate("ZWAddressBookWidget", "Edit"));
        // The 0 after the value shows that saving the same street again is no new address.
        QCOMPARE(db(QStringLiteral("select %1 || '|' || needValidate from addressbooks where id = 3 and SN = '1';")
                        .arg(column)
                        .toUtf8()),
                 stored + QStringLiteral("|0"));
    }

    // The zip field gives up its caption with the update, the other two
    // keep theirs until the pane is filled again.
    void captionsAfterChange()
    {
        PageFixture f;
        f.press(f.item(QStringLiteral("Home")));
        QTest::mouseClick(f.in<QPushButton>("addPOIForm", "btnSave"), Qt::LeftButton);
        // All three fields are left on their captions in one save, so the different outcomes below
        // come from the fields and not from separate saves.
        edit(f, {"edtAddress2=" + kCaption, "edtZipCode=" + kCaption, "edtPhone=" + kCaption});
        QTest::mouseClick(f.in<QPushButton>("addPOIForm", "btnSave"), Qt::LeftButton);
        QCOMPARE(f.in<QLineEdit>("addPOIForm", "edtZipCode")->text(), QString());
        QCOMPARE(f.in<QLineEdit>("addPOIForm", "edtAddress2")->text(), QStringLiteral("Street 2"));
        QCOMPARE(f.in<QLineEdit>("addPOIForm", "edtPhone")->text(), QStringLiteral("Phone"));
    }

    // A new name (or place) leaves the old identity to be removed from each
    // registered device at its next Sync; a name given back before that
    // takes its record back. A POI without an identity records nothing.
    void renameRecordsTheOldIdentity()
    {
        Registered registered;
        // The two sums share Dad's rounded position and differ in the name only, as a rename
        // leaves the position alone.
        const QString dad = md5sum("Dad.30.27.-97.74");
        const QString pop = md5sum("Pop.30.27.-97.74");
        // The placeholder 'old' is replaced by the true sum. Otherwise renaming back to Dad would
        // produce an identity different from the recorded one, and there would be nothing to take
        // back.
        QVERIFY(db(QStringLiteral("update addressbooks set uid = '%1' where id = 3;").arg(dad).toUtf8()).isEmpty());
        PageFixture f;
        // Goes through the whole edit as a user would: show the entry under its present name,
        // Edit, type, Save. The name given as from must be the one the tree shows at that moment.
        const auto rename = [&](const QString &from, const QString &to) {
            f.press(f.item(from));
            QTest::mouseClick(f.in<QPushButton>("addPOIForm", "btnSave"), Qt::LeftButton); // Edit
            edit(f, {"edtName=" + to});
            QTest::mouseClick(f.in<QPushButton>("addPOIForm", "btnSave"), Qt::LeftButton);
        };
        // Ordering by rowid lists the records in the order they were written, which puts SN200
        // before SN300.
        const QByteArray records = "select id || ':' || name || ':' || pnd || ':' || deleted || ':' || uid from "
                                   "deletemust order by rowid;";
        // One save leaves two records, one per device, each with the old name and the old
        // identity.
        rename(QStringLiteral("Dad"), QStringLiteral("Pop"));
        QCOMPARE(db(records), QStringLiteral("3:Dad:SN200:0:%1\n3:Dad:SN300:0:%1").arg(dad));
        // Dad's identity is in use again, so its two records must go, or the next Sync would
        // remove the entry it belongs to. Pop's identity takes their place, so the table again
        // holds two records and not four.
        rename(QStringLiteral("Pop"), QStringLiteral("Dad"));
        QCOMPARE(db(records), QStringLiteral("3:Pop:SN200:0:%1\n3:Pop:SN300:0:%1").arg(pop));
        // Mom gets an identity with this rename but had none to leave behind, so there is nothing
        // to remove from a device.
        rename(QStringLiteral("Mom"), QStringLiteral("Mum"));
        QCOMPARE(db("select count(*) from deletemust where id = 2;"), QStringLiteral("0"));
        QCOMPARE(f.shown.boxes.size(), 0);
    }

    // A move to the top level keeps the item's values.
    void moveToTopLevelKeepsTheValues()
    {
        PageFixture f;
        const QModelIndex dad = f.item(QStringLiteral("Dad"));
        f.press(dad);
        QTest::mouseClick(f.in<QPushButton>("addPOIForm", "btnSave"), Qt::LeftButton);
        edit(f, {"category=0", "edtPhone=1"});
        QTest::mouseClick(f.in<QPushButton>("addPOIForm", "btnSave"), Qt::LeftButton);
        // The entry now has a new place in the tree, so it is looked up by id; the index in dad is
        // not used after the save.
        const QModelIndex moved = itemOfId(f.tree(), 3);
        QVERIFY(moved.isValid() && !moved.parent().isValid());
        // Reads each role as text, so that numbers such as type 1 and category 0 can stand in one
        // list with the names.
        const auto role = [&](int r) { return f.tree()->getPOIItemData(moved, r).toString(); };
        QCOMPARE(QStringList({role(ZWTreeWidget::EP_NamePoiRole), role(ZWTreeWidget::EP_Address1PoiRole),
                              role(ZWTreeWidget::EP_CityPoiRole), role(ZWTreeWidget::EP_StatePoiRole),
                              role(ZWTreeWidget::EP_CountryPoiRole), role(ZWTreeWidget::EP_ZipCodePoiRole),
                              role(ZWTreeWidget::EP_PhonePoiRole), role(ZWTreeWidget::EP_TypePoiRole),
                              role(ZWTreeWidget::EP_CategoryPoiRole)}),
                 QStringList({"Dad", "5 Elm Rd", "Austin", "TX", "United States", "78701", "1", "1", "0"}));
        // Family held Dad and Mom. One row left means that the old item was taken away and not
        // just copied to the top level.
        QCOMPARE(f.tree()->model()->rowCount(f.item(QStringLiteral("Family"))), 1);
    }

    // Moving the last POI out of a category unchecks it.
    void emptiedCategoryUnchecked()
    {
        PageFixture f;
        // A persistent index follows its item when rows are removed or inserted, so it can still
        // be read after the save has moved Office.
        const QPersistentModelIndex trips = f.item(QStringLiteral("Trips <b>x</b>"));
        // The category starts out checked; without this the final check would also pass if the
        // move changed nothing.
        QCOMPARE(checkOf(trips), int(Qt::Checked));
        f.press(f.item(QStringLiteral("Office")));
        QTest::mouseClick(f.in<QPushButton>("addPOIForm", "btnSave"), Qt::LeftButton);
        edit(f, {"category=1", "edtPhone=1"});
        QTest::mouseClick(f.in<QPushButton>("addPOIForm", "btnSave"), Qt::LeftButton);
        QCOMPARE(f.tree()->model()->rowCount(trips), 0);
        QCOMPARE(checkOf(trips), int(Qt::Unchecked));
        QCOMPARE(parentName(itemOfId(f.tree(), 4)), QStringLiteral("Family"));
    }

    // ---- Categories

    void newCategory_data()
    {
        // The extra SQL is added to the book before the page opens, so the page reads such a row
        // like any other category.
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("categories"); // the table afterwards, .mode quote
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("showEvents");
        QTest::addColumn<bool>("addEnabled");
        const QString stored = QStringLiteral("1,'Family','relatives',0\n2,'Trips <b>x</b>','tours & <i>more</i>',0");
        const QString nameBox = QStringLiteral("<p align=center><font size=4><br><br>Please input Category name.");
        const QString takenBox = QStringLiteral("<p align=center><font size=4><br><br>An entry with that name already "
                                                "exists. Please use a different name.");
        // "Note:" is the memo's caption, so a memo that holds nothing else is stored empty.
        QTest::newRow("memo caption stored empty") << QByteArray() << "Lake" << "Note:" << stored + "\n3,'Lake','',0"
                                                    << "" << 1 << true;
        QTest::newRow("memo") << QByteArray() << "Lake" << "picnic spots" << stored + "\n3,'Lake','picnic spots',0"
                              << "" << 1 << true;
        // Names are compared with letter case, so "family" is a new category beside "Family".
        QTest::newRow("other letter case") << QByteArray() << "family" << "Note:" << stored + "\n3,'family','',0"
                                           << "" << 1 << true;
        // Three blanks are neither the empty name nor the caption, and are stored without
        // trimming.
        QTest::newRow("blanks only, as typed") << QByteArray() << "   " << "Note:" << stored + "\n3,'   ','',0" << ""
                                               << 1 << true;
        // The name is compared in trimmed form: " Family " becomes "Family", which the table has.
        // The box appears, nothing is stored and the Show event is still posted.
        QTest::newRow("taken once trimmed") << QByteArray() << " Family " << "Note:" << stored << takenBox << 1
                                            << false;
        // The table holds ' Lake' with its blank, so the trimmed "Lake" is not found there, but
        // the name as typed is already in the list. The save adds nothing and shows no box.
        QTest::newRow("in the list, not in the table once trimmed")
            << QByteArray("insert into poicategories values(3, ' Lake', '', 0);\n") << " Lake" << "Note:"
            << stored + "\n3,' Lake','',0" << "" << 1 << true;
        // The caption and the empty name both count as no name. This is refused before the Show
        // event, hence the 0.
        QTest::newRow("caption") << QByteArray() << "new category name" << "x" << stored << nameBox << 0 << false;
        QTest::newRow("empty") << QByteArray() << "" << "x" << stored << nameBox << 0 << false;
    }
    void newCategory()
    {
        QFETCH(QByteArray, extra);
        QFETCH(QString, name);
        QFETCH(QString, memo);
        QFETCH(QString, categories);
        QFETCH(QString, box);
        QFETCH(int, showEvents);
        QFETCH(bool, addEnabled);
        // Replaces the book made by init() before the page opens it, this time without device
        // copies and with the row's extra SQL.
        QVERIFY(makeBook(kBook + extra));
        PageFixture f;
        const int rows = f.in<QComboBox>("addPOIForm", "cbPOICategory")->count();
        const int items = f.tree()->topLevelItemCount();
        emit f.button("btnAddPOICategory")->clicked();
        auto *nameField = f.in<QLineEdit>("addPOICategoryForm", "edtPOICatName");
        nameField->setText(name);
        f.in<QTextEdit>("addPOICategoryForm", "edtPOICatMemo")->setPlainText(memo);
        ShowCounter shows(f.page);
        QTest::mouseClick(f.in<QPushButton>("addPOICategoryForm", "btnSave"), Qt::LeftButton);

        QCOMPARE(db(".mode quote\nselect * from poicategories order by id;"), categories);
        QCOMPARE(f.shown.boxes.size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty()) {
            QCOMPARE(f.shown.boxes.first().text, box);
            QCOMPARE(f.shown.boxes.first().type, int(ZWMessageBox::INFO_TYPE));
            QCOMPARE(f.shown.boxes.first().parent, f.window.get());
            // The refused name is selected and has the focus, so the user can type over it at
            // once.
            QCOMPARE(nameField->selectedText(), nameField->text());
            QCOMPARE(QApplication::focusWidget(), nameField);
        }
        // Only the refusal for a missing name is meant, recognised by words from its message. An
        // emptied field gets its caption back, other text stays as it was.
        if (box.contains(QLatin1String("input Category")))
            QCOMPARE(nameField->text(), name.isEmpty() ? QStringLiteral("new category name") : name);
        QCOMPARE(shows.delivered(), showEvents);
        QCOMPARE(f.button("btnAddPOICategory")->isEnabled(), addEnabled);

        // Two line breaks mean three categories in the table, one more than the book had. The row
        // with extra SQL also ends with three but began with three, so it must not count as an
        // insert.
        const bool inserted = categories.count(QLatin1Char('\n')) == 2 && extra.isEmpty();
        QCOMPARE(f.tree()->topLevelItemCount(), items + (inserted ? 1 : 0));
        // The category lists of both panes must grow, as either may be used for the next POI; a
        // refused save leaves both at their old length.
        QCOMPARE(f.in<QComboBox>("addPOIForm", "cbPOICategory")->count(), rows + (inserted ? 1 : 0));
        QCOMPARE(f.in<QComboBox>("addPOIBrazilForm", "cbPOICategory")->count(), rows + (inserted ? 1 : 0));
        if (inserted) {
            const QModelIndex item = f.tree()->currentItem();
            QVERIFY(f.tree()->itemType(item) == ZWTreeWidget::ET_CategoryItem);
            QCOMPARE(f.tree()->getCategoryItemData(item, ZWTreeWidget::EPC_IndexRole).toInt(), 3);
            QCOMPARE(f.tree()->getCategoryItemData(item, ZWTreeWidget::EPC_NameRole).toString(), name);
            // Row 0 stands for no category and rows 1 and 2 for Family and Trips, so the new one
            // is at row 3, equal to its id.
            QCOMPARE(f.in<QComboBox>("addPOIForm", "cbPOICategory")->itemText(3), name);
            QVERIFY(f.page->isModifyMode());
        }
    }

    // Edit, then Save, on a shown category: the memo alone is edited and
    // stored, as text; the name stays.
    void editCategory_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("editing"); // the memo offered for editing
        QTest::addColumn<QString>("typed");   // empty: left as offered
        QTest::addColumn<QString>("stored");
        QTest::newRow("new memo") << "Family" << "relatives" << "kin" << "1,'Family','kin',0";
        QTest::newRow("markup stays text") << "Trips <b>x</b>" << "tours & <i>more</i>" << ""
                                           << "2,'Trips <b>x</b>','tours & <i>more</i>',0";
    }
    void editCategory()
    {
        QFETCH(QString, category);
        QFETCH(QString, editing);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        PageFixture f;
        // Kept as a persistent index because it is read again for the category's id after the
        // save.
        const QPersistentModelIndex item = f.item(category);
        f.press(item);
        auto *memo = f.in<QTextEdit>("addPOICategoryForm", "edtPOICatMemo");
        auto *save = f.in<QPushButton>("addPOICategoryForm", "btnSave");
        ShowCounter shows(f.page);
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(shows.delivered(), 1);
        QCOMPARE(save->text(), QStringLiteral("Save"));
        QVERIFY(f.in<QPushButton>("addPOICategoryForm", "btnClear")->isEnabled());
        // In viewing the memo has "Note:" in front of its text. The Edit step takes it off, so
        // that the caption is not stored with the memo.
        QCOMPARE(memo->toPlainText(), editing);
        // The whole memo is selected for typing over. The comparison holds for memos of one line,
        // since selectedText() puts a special separator where a line break was.
        QCOMPARE(memo->textCursor().selectedText(), editing);
        QCOMPARE(QApplication::focusWidget(), memo);
        QVERIFY(!memo->isReadOnly());
        QVERIFY(f.in<QLineEdit>("addPOICategoryForm", "edtPOICatName")->isReadOnly());

        if (!typed.isEmpty())
            memo->setPlainText(typed);
        QTest::mouseClick(save, Qt::LeftButton);
        const int id = f.tree()->getCategoryItemData(item, ZWTreeWidget::EPC_IndexRole).toInt();
        QCOMPARE(db(QStringLiteral(".mode quote\nselect * from poicategories where id = %1;").arg(id).toUtf8()), stored);
        QCOMPARE(save->text(), QStringLiteral("Edit"));
        QVERIFY(memo->isReadOnly());
        // The caption is back in front of the stored text. Markup must come back as the characters
        // typed, which is why the plain text is compared.
        QCOMPARE(memo->toPlainText(), QStringLiteral("Note:") + (typed.isEmpty() ? editing : typed));
        QCOMPARE(shows.delivered(), 2);
    }

    // A memo text shorter than the caption stays whole in the Edit step.
    void shortMemoStaysWhole()
    {
        PageFixture f;
        f.press(f.item(QStringLiteral("Family")));
        auto *memo = f.in<QTextEdit>("addPOICategoryForm", "edtPOICatMemo");
        // "No" has two characters and the caption "Note:" five. Taking off five characters without
        // looking whether the caption is there would leave the memo empty.
        memo->setPlainText(QStringLiteral("No"));
        QTest::mouseClick(f.in<QPushButton>("addPOICategoryForm", "btnSave"), Qt::LeftButton);
        QCOMPARE(memo->toPlainText(), QStringLiteral("No"));
    }

    // Another sender only posts the Show event.
    void otherSender()
    {
        PageFixture f;
        const QString before = db(".dump");
        ShowCounter shows(f.page);
        // The argument tells save() which form asked. The value 2 belongs to neither, so nothing
        // may be written and no box shown.
        f.page->save(2);
        QCOMPARE(shows.delivered(), 1);
        QCOMPARE(db(".dump"), before);
        QCOMPARE(f.shown.boxes.size(), 0);
    }
};

// The class with its Q_OBJECT is declared in a source file, so the generated moc code is included
// after it; the test's slots could not be found or linked without that.
ZW_TEST(AddressBookSaveTest)
#include "tst_absave.moc"
