// The user's local address book as the control manager keeps it: next ids,
// the current serial, master rows copied per registered device, entries
// taken from a device, the sync and time-stamp columns, the POI type
// translations and icons, deletion records, state to country, the entry
// identity and the library time stamp. Fixtures are sqlite3 scripts, results
// are read with the sqlite3 shell.
#include "abtest.h"
#include "ZWDBSetup.h"
#include "zepAddress.h"
#include "zepAddressRecord.h"
#include "zwtest.h"

#include <QDateTime>
#include <QPixmap>
#include <QRegularExpression>
#include <QThread>

using namespace abtest;
using ctrltest::LogTail;

namespace {

// Digests the bytes with the external md5sum tool, so identity() compares getMD5 with a value that
// none of the tested code produced. The tool prints the hex digest, blanks and a file name, and
// cutting at the first blank keeps the digest. If the tool cannot be started, the returned text
// can equal no digest, so the comparison fails visibly.
QByteArray md5sumOf(const QByteArray &bytes)
{
    QProcess p;
    p.start(QStringLiteral("md5sum"));
    if (!p.waitForStarted())
        return "<no md5sum>";
    p.write(bytes);
    // md5sum reads to the end of its input. Without this close it would go on waiting and
    // waitForFinished would run into its 30 second limit.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return p.readAllStandardOutput().split(' ').value(0);
}

// Builds the record a device would hand over. The state is the one field left to the caller,
// because insertPOItoDBformPND derives the country column from it; entryFromDevice checks the
// other values column by column, so a change here must be repeated in its expected row.
zepAddressRecord deviceEntry(const QString &state)
{
    zepAddressRecord r;
    r.name = QStringLiteral("Poutine Palace");
    r.uid = QStringLiteral("0123456789abcdef0123456789abcdef");
    r.address1 = QStringLiteral("1 Rue Saint-Jean");
    r.address2 = QStringLiteral("Suite 2");
    r.city = QStringLiteral("Quebec");
    r.state = state;
    r.zip = QStringLiteral("G1R 1N8");
    r.phone = QStringLiteral("418-555-0101");
    // The literal needs the unsigned 64-bit macro, since it is above the signed 64-bit maximum of
    // about 9.22e18. After the division the stamp is 132233184000000000, far beyond 32 bits, so a
    // narrowed column or cast would show.
    r.timestamp = Q_UINT64_C(13223318400000000000) / 100; // a real FILETIME order of size
    r.iconId = 9217;
    r.addressType = 1;
    r.latitude = 46.8123456;
    r.longitude = -71.2098765;
    return r;
}

// The book of the deletion tests: categories C1..C5 (ids 1..5) and POIs
// P1..P10, each a master row and a copy for "SNA", POI i in category
// kDeletionCategoryOf[i - 1] (0: none).
constexpr int kDeletionCategories = 5;
constexpr int kDeletionPOIs = 10;
// Indexed by id - 1: category 1 holds P2 and P3, 2 holds P4, 3 holds P5 to P7, 4 holds P8, 5 holds
// P9, while P1 and P10 have none. deleteEntries works out its expectations from this table, so the
// book and the expected result cannot drift apart.
constexpr int kDeletionCategoryOf[kDeletionPOIs] = {0, 1, 1, 2, 3, 3, 3, 4, 5, 0};

// Returns insert statements and no schema, so it needs a database whose tables exist already.
// Callers append a trigger or a closing select to the script. There is no copy for "SNB", although
// some tests register that device too: its deletion records must appear even though it never had a
// row.
QByteArray deletionBook()
{
    QByteArray sql;
    for (int c = 1; c <= kDeletionCategories; ++c)
        sql += "insert into poicategories values(" + QByteArray::number(c) + ", 'C" + QByteArray::number(c)
               + "', '', 0);\n";
    for (int id = 1; id <= kDeletionPOIs; ++id) {
        Row row;
        row.id = id;
        row.name = QStringLiteral("P%1").arg(id);
        row.category = kDeletionCategoryOf[id - 1];
        Row copy = row;
        copy.sn = QStringLiteral("SNA");
        sql += row.sql() + copy.sql();
    }
    return sql;
}

// Ids of a comma-separated list.
QList<QVariant> idsOf(const QString &list)
{
    QList<QVariant> ids;
    // Skipping empty parts turns an empty text into an empty list; otherwise it would yield one id
    // 0. The parts become ints so that contains(id) in deleteEntries compares numbers with
    // numbers.
    for (const QString &id : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids << id.toInt();
    return ids;
}

} // namespace

// Qt Test runs each slot as a test, once per row of the matching _data slot where there is one.
// Every test except deletionKilledAtEachWrite builds its own ABRig, so rows, devices and the
// active serial do not carry over from one to the next. Serial "1" marks the master rows
// throughout; other serials are device copies. The class is declared in a .cpp file, which is why
// the moc output is included at its end.
class TestCtrlABStore : public QObject
{
    Q_OBJECT

private slots:
    // Flag 1 asks for the next address id and flag 0 for the next category id. The answer is the
    // highest id plus one, or 1 for an empty table. In "1 2 5" the highest id belongs to serial
    // 'X' and still counts, giving 6: ids are shared by all serials.
    void maxId_data()
    {
        QTest::addColumn<QByteArray>("fixture");
        QTest::addColumn<int>("flag");
        QTest::addColumn<int>("next");
        QTest::newRow("empty book") << QByteArray() << 1 << 1;
        QTest::newRow("1 2 5") << QByteArray("insert into addressbooks(id, SN) values(1, '1'), (2, '1'), (5, 'X');")
                               << 1 << 6;
        QTest::newRow("categories") << QByteArray("insert into poicategories(id, name) values(3, 'a'), (9, 'b');")
                                    << 0 << 10;
        QTest::newRow("categories ignore addresses")
            << QByteArray("insert into addressbooks(id, SN) values(40, '1');") << 0 << 1;
    }
    void maxId()
    {
        QFETCH(QByteArray, fixture);
        QFETCH(int, flag);
        QFETCH(int, next);
        ABRig ab;
        // The closing select must be the whole output: a "1" shows that the script got to its end
        // and printed nothing else. Other tests use the same check on their fixtures.
        QVERIFY(ab.run(fixture + "select 1;") == "1");
        QCOMPARE(ab.mgr->getMaxid(kConnection, flag), next);
    }

    // A connection name that was never opened gives 1, the same as an empty book, so a caller
    // cannot tell the two apart from this result.
    void maxIdWithoutConnection()
    {
        ABRig ab;
        QCOMPARE(ab.mgr->getMaxid(QStringLiteral("nobody_AB"), 1), 1);
    }

    // The serial falls back to "1" in three cases: no devices, devices of which none is active,
    // and no profile at all. The second argument of setDevices names the active device.
    void currentSerial()
    {
        ABRig ab;
        QCOMPARE(ab.mgr->GetCurSN(), QStringLiteral("1"));
        ab.setDevices({QStringLiteral("SNA")});
        QCOMPARE(ab.mgr->GetCurSN(), QStringLiteral("1"));
        ab.setDevices({QStringLiteral("SNA")}, QStringLiteral("SNA"));
        QCOMPARE(ab.mgr->GetCurSN(), QStringLiteral("SNA"));
        ab.mgr->pActProfile = nullptr;
        QCOMPARE(ab.mgr->GetCurSN(), QStringLiteral("1"));
    }

    // The last argument of createNewABIncludeSN becomes the sync value of the copies. The master
    // here has sync 0 and the call passes 2, so a copy that took over the master's value would be
    // noticed, as would a master that was changed.
    void newPoiCopies()
    {
        ABRig ab;
        ab.setDevices({QStringLiteral("SNA"), QStringLiteral("SNB")});
        Row master;
        master.id = 7;
        master.sync = 0;
        Row other;
        other.id = 8;
        QVERIFY(ab.add({master, other}));
        QVERIFY(ab.mgr->createNewABIncludeSN(7, kConnection, 2));
        // Every column of the master row, sync and SN of the device's own.
        QCOMPARE(ab.run("select SN, sync from addressbooks where id = 7 order by rowid;"),
                 QByteArray("1|0\nSNA|2\nSNB|2"));
        // Groups by all columns but SN and sync. The three rows of id 7 fall into a single group
        // only if they agree in all 18 columns; one differing value makes the count 2 or more.
        QCOMPARE(ab.run("select count(*) from (select id, poitype, name, address1, address2, city, state, country, "
                        "zipCode, phone, poicategory, type, lon, lat, timestamp, needDelete, needValidate, uid "
                        "from addressbooks where id = 7 group by 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, "
                        "15, 16, 17, 18);"),
                 QByteArray("1"));
        // POI 8 was in the book as well and must still have just its master row: the copying is
        // limited to the id asked for.
        QCOMPARE(ab.run("select count(*) from addressbooks where id = 8;"), QByteArray("1"));

        // A second call makes a second copy for each device.
        QVERIFY(ab.mgr->createNewABIncludeSN(7, kConnection, 1));
        QCOMPARE(ab.run("select SN, count(*) from addressbooks where id = 7 group by SN order by SN;"),
                 QByteArray("1|1\nSNA|2\nSNB|2"));
    }

    // With no registered device there is nothing to copy to. That counts as a failure here,
    // answered with false and a log line, and the master row stays as it was. adddeletePOI answers
    // true in the same situation.
    void newPoiWithoutDevices()
    {
        ABRig ab;
        QVERIFY(ab.add({Row()}));
        LogTail log;
        QVERIFY(!ab.mgr->createNewABIncludeSN(1, kConnection, 1));
        QCOMPARE(ab.run("select count(*) from addressbooks;"), QByteArray("1"));
        QVERIFY(log.text().contains("[ZWCtrlMgr][createNewABIncludeSN]****current no devcie history in ZW2.0**** "));
    }

    // Unlike createNewABIncludeSN, this copies the sync value and the time stamp of each master
    // row unchanged: 2 and 555 for id 1, 0 and 100 for id 2. The copy for "OLD" is there to show
    // that only master rows are the source; were it copied too, id 1 would come back twice for
    // "NEW".
    void wholeBookForNewDevice()
    {
        ABRig ab;
        Row a;
        a.id = 1;
        a.sync = 2;
        a.timestamp = 555;
        Row b;
        b.id = 2;
        b.sync = 0;
        Row copy = a;
        copy.sn = QStringLiteral("OLD");
        QVERIFY(ab.add({a, b, copy}));
        QVERIFY(ab.mgr->createAllABIncludeSN(QStringLiteral("NEW"), QStringLiteral("tester")));
        QCOMPARE(ab.run("select id, sync, timestamp, uid from addressbooks where SN = 'NEW' order by id;"),
                 QByteArray("1|2|555|uid-1\n2|0|100|uid-2"));

        // Once per serial: a later call copies nothing, even new master rows.
        Row c;
        c.id = 3;
        QVERIFY(ab.add({c}));
        LogTail log;
        QVERIFY(!ab.mgr->createAllABIncludeSN(QStringLiteral("NEW"), QStringLiteral("tester")));
        QCOMPARE(ab.run("select count(*) from addressbooks where SN = 'NEW';"), QByteArray("2"));
        QVERIFY(log.text().contains("[ZWCtrlMgr][createAllABIncludeSN]the devcie NEW have exist in DB"));
    }

    // A profile whose book is not open yet gets it made, with its POI types.
    void wholeBookOpensTheDatabase_data()
    {
        // The book's file is named after the profile, with "default" standing in for an empty
        // profile name.
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("file");
        QTest::newRow("named") << "fresh" << "data/fresh_AB.db";
        QTest::newRow("nobody") << "" << "data/default_AB.db";
    }
    void wholeBookOpensTheDatabase()
    {
        QFETCH(QString, profile);
        QFETCH(QString, file);
        ABRig ab;
        // The call succeeds although the new book has no master rows to copy. Zero rows copied is
        // not an error; the refusal in wholeBookForNewDevice comes from the serial being present
        // already.
        QVERIFY(ab.mgr->createAllABIncludeSN(QStringLiteral("S1"), profile));
        const QString db = ab.rig.path(file);
        QCOMPARE(sqlite3(db, "select count(*) from poitypes;"), QByteArray("31"));
        QCOMPARE(sqlite3(db, "select count(*) from addressbooks;"), QByteArray("0"));
    }

    // The book already holds id 1, so the entry gets id 2. The record's iconId lands in poitype,
    // its addressType in type, and the country comes from the state "QC". The expected row lists
    // lon before lat.
    void entryFromDevice()
    {
        ABRig ab;
        ab.setDevices({QStringLiteral("SNA"), QStringLiteral("SNB")});
        QVERIFY(ab.add({Row()}));
        zepAddressRecord r = deviceEntry(QStringLiteral("QC"));
        QVERIFY(ab.mgr->insertPOItoDBformPND(&r, 0, kConnection));
        // typeof(timestamp) is read beside the value so that the stamp must be stored as an
        // integer. A real or a text could look right when printed and still compare or sort
        // differently.
        QCOMPARE(ab.run("select id, poitype, name, sync, address1, address2, city, state, country, zipCode, phone, "
                        "poicategory, type, lon, lat, timestamp, typeof(timestamp), needDelete, needValidate, uid "
                        "from addressbooks where SN = '1' and id = 2;"),
                 QByteArray("2|9217|Poutine Palace|0|1 Rue Saint-Jean|Suite 2|Quebec|QC|Canada|G1R 1N8|"
                            "418-555-0101|0|1|-71.2098765|46.8123456|")
                     + QByteArray::number(r.timestamp) + "|integer|0|0|0123456789abcdef0123456789abcdef");
        // Rowid order shows the order of insertion: the master first, then the copies in the order
        // the devices were registered. The trigger in entryFromDeviceIsWhole depends on it.
        QCOMPARE(ab.run("select SN, sync from addressbooks where id = 2 order by rowid;"),
                 QByteArray("1|0\nSNA|0\nSNB|0"));
    }

    // The master row and every device's copy go in together: the id comes
    // back, and a copy the store refuses leaves no row of the entry at all.
    void entryFromDeviceIsWhole()
    {
        ABRig ab;
        ab.setDevices({QStringLiteral("SNA"), QStringLiteral("SNB")});
        QVERIFY(ab.add({Row()}));
        zepAddressRecord r = deviceEntry(QStringLiteral("QC"));
        // Starts at a value neither outcome gives, so the 2 after a success and the 0 after a
        // refusal are both known to have been written by the call.
        int id = -1;
        QVERIFY(ab.mgr->insertPOItoDBformPND(&r, 0, kConnection, &id));
        QCOMPARE(id, 2);
        QCOMPARE(ab.run("select count(*) from addressbooks where id = 2;"), QByteArray("3"));

        // Refuses the last of the three inserts, when the master and the copy for "SNA" are
        // already in. In SQLite raise(abort) undoes just the failing statement and leaves the
        // transaction open, so those two rows vanish only if the insertion rolls back as a whole.
        QCOMPARE(ab.run("create trigger refuse before insert on addressbooks when new.SN = 'SNB' "
                        "begin select raise(abort, 'refused'); end; select 1;"),
                 QByteArray("1"));
        LogTail log;
        zepAddressRecord other = deviceEntry(QStringLiteral("TX"));
        QVERIFY(!ab.mgr->insertPOItoDBformPND(&other, 0, kConnection, &id));
        QCOMPARE(id, 0);
        QCOMPARE(ab.run("select count(*) from addressbooks where id = 3;"), QByteArray("0"));
        QVERIFY(log.text().contains("[insertPOItoDBformPND]Insert addressbook faile****"));
        // The next entry takes the id the refused one would have had.
        QCOMPARE(ab.run("drop trigger refuse; select 1;"), QByteArray("1"));
        QVERIFY(ab.mgr->insertPOItoDBformPND(&other, 0, kConnection, &id));
        QCOMPARE(id, 3);
    }

    // Here a missing device list is no failure: the master row alone is stored and the answer is
    // true. A null record is answered with false.
    void entryFromDeviceWithoutDevices()
    {
        ABRig ab;
        zepAddressRecord r = deviceEntry(QStringLiteral("TX"));
        QVERIFY(ab.mgr->insertPOItoDBformPND(&r, 0, kConnection));
        QCOMPARE(ab.run("select id, SN, country from addressbooks;"), QByteArray("1|1|United States"));
        QVERIFY(!ab.mgr->insertPOItoDBformPND(nullptr, 0, kConnection));
    }

    void entryFromDeviceRefused()
    {
        ABRig ab;
        // The replacement table keeps the id column, so looking up the next id can still work and
        // it is the insert itself that fails for want of the other columns.
        QVERIFY(ab.run("drop table addressbooks; create table addressbooks(id integer); select 1;") == "1");
        LogTail log;
        zepAddressRecord r = deviceEntry(QStringLiteral("TX"));
        QVERIFY(!ab.mgr->insertPOItoDBformPND(&r, 0, kConnection));
        QVERIFY(log.text().contains("[insertPOItoDBformPND]Insert addressbook faile****"));
    }

    // The synchronisation's worker reads the devices from the locked copy.
    void entryFromDeviceOnWorker()
    {
        ABRig ab;
        ab.setDevices({QStringLiteral("SNA")}, QStringLiteral("SNA"));
        zepAddressRecord r = deviceEntry(QStringLiteral("JAL"));
        bool inserted = false;
        QString serial;
        // The lambda writes its results through references to locals of this test. They are read
        // after wait() has returned, which makes the order certain without a lock.
        std::unique_ptr<QThread> worker(QThread::create([&] {
            serial = ab.mgr->GetCurSN();
            inserted = ab.mgr->insertPOItoDBformPND(&r, 0, kConnection);
        }));
        worker->start();
        QVERIFY(worker->wait(30000));
        worker.reset();
        QVERIFY(inserted);
        QCOMPARE(serial, QStringLiteral("SNA"));
        QCOMPARE(ab.run("select SN, country from addressbooks order by rowid;"), QByteArray("1|Mexico\nSNA|Mexico"));
    }

    // The mode picks both the selector and the new value: 1 and 3 take a category, 2 and 4 an id;
    // 1 and 2 set sync to 1, 3 and 4 set it to 0. The value is therefore category 7, which holds
    // ids 1 and 2, or id 3.
    void syncColumn_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("changed"); // "id|sync" of SNA rows that differ from 2
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("1 by category") << 1 << 7 << QByteArray("1|1\n2|1")
                                       << QByteArray("[ZWCtrlMgr][UpdateSyncCloumnFormDB]set sync to 1 by category");
        QTest::newRow("2 by id") << 2 << 3 << QByteArray("3|1")
                                 << QByteArray("[ZWCtrlMgr][UpdateSyncCloumnFormDB]set sync to 1 by id");
        QTest::newRow("3 by category") << 3 << 7 << QByteArray("1|0\n2|0")
                                       << QByteArray("[ZWCtrlMgr][UpdateSyncCloumnFormDB]set sync to 0 by category");
        QTest::newRow("4 by id") << 4 << 3 << QByteArray("3|0")
                                 << QByteArray("[ZWCtrlMgr][UpdateSyncCloumnFormDB]set sync to 0 by id");
        // A mode outside 1 to 4 changes no row, yet the call still returns true. The empty line
        // means that no log text is looked for.
        QTest::newRow("5 nothing") << 5 << 7 << QByteArray() << QByteArray();
        QTest::newRow("0 nothing") << 0 << 3 << QByteArray() << QByteArray();
    }
    void syncColumn()
    {
        QFETCH(int, mode);
        QFETCH(int, value);
        QFETCH(QByteArray, changed);
        QFETCH(QByteArray, line);
        ABRig ab;
        ab.setDevices({QStringLiteral("SNA"), QStringLiteral("SNB")}, QStringLiteral("SNA"));
        QList<Row> rows;
        // Makes nine rows, three ids for each of three serials. They all start with sync 2, a
        // value none of the modes writes, so a touched row can be found by sync != 2 whether it
        // was set to 0 or to 1.
        for (int id = 1; id <= 3; ++id) {
            for (const char *sn : {"1", "SNA", "SNB"}) {
                Row r;
                r.id = id;
                r.sn = QString::fromLatin1(sn);
                r.category = id < 3 ? 7 : 8;
                r.sync = 2;
                rows << r;
            }
        }
        QVERIFY(ab.add(rows));
        LogTail log;
        QVERIFY(ab.mgr->UpdateSyncCloumnFormDB(mode, value, kConnection));
        QCOMPARE(ab.run("select id, sync from addressbooks where SN = 'SNA' and sync != 2 order by id;"), changed);
        // Only the active device's rows may change. The master rows and those of "SNB" have the
        // same ids and categories, so an update that left out the serial would show here.
        QCOMPARE(ab.run("select count(*) from addressbooks where SN != 'SNA' and sync != 2;"), QByteArray("0"));
        if (!line.isEmpty())
            QVERIFY(log.text().contains(line));
    }

    // Without an active device the master rows are the ones changed.
    void syncColumnOnMasterRows()
    {
        ABRig ab;
        // A device is registered but none is active, the case in which GetCurSN answers "1". The
        // update by id 1 must then reach the master row and leave the copy for "SNA" at 0.
        ab.setDevices({QStringLiteral("SNA")});
        Row m;
        m.sync = 0;
        Row c = m;
        c.sn = QStringLiteral("SNA");
        QVERIFY(ab.add({m, c}));
        QVERIFY(ab.mgr->UpdateSyncCloumnFormDB(2, 1, kConnection));
        QCOMPARE(ab.run("select SN, sync from addressbooks order by rowid;"), QByteArray("1|1\nSNA|0"));
    }

    // One row of (id, serial) takes the device's stamp; the id's own rows all
    // take the page's. A serial with a double quote is only a value.
    void timestamps()
    {
        ABRig ab;
        // The serial holds both kinds of quote and a condition that is always true. Pasted into
        // the statement's text it would break the statement or match more rows; bound as a value
        // it matches exactly one.
        const QString quoted = QStringLiteral("S\"N' or 1=1");
        QList<Row> rows;
        for (int id = 1; id <= 2; ++id) {
            for (const QString &sn : {QStringLiteral("1"), QStringLiteral("SNA"), quoted}) {
                Row r;
                r.id = id;
                r.sn = sn;
                rows << r;
            }
        }
        QVERIFY(ab.add(rows));
        const quint64 big = Q_UINT64_C(133000000000000000);
        QVERIFY(ab.mgr->UpdateCurrentSNtimestampFormDB(1, QVariant::fromValue(big), quoted, kConnection));
        QCOMPARE(ab.run("select id, SN, timestamp from addressbooks where timestamp != 100;"),
                 "1|" + quoted.toUtf8() + "|133000000000000000");

        // 133000000000000001 cannot be held by a double, whose neighbouring values lie 16 apart at
        // this size. A stamp that passed through floating point on its way to the column would
        // lose the final 1 and the count would be 0.
        QVERIFY(ab.mgr->UpdateTimestampCloumnFormDBviaID(2, QVariant::fromValue(big + 1), kConnection));
        QCOMPARE(ab.run("select count(*) from addressbooks where id = 2 and timestamp = 133000000000000001;"),
                 QByteArray("3"));
        // Id 1 had three rows; the first call changed one of them and the second must have left
        // the other two at 100.
        QCOMPARE(ab.run("select count(*) from addressbooks where id = 1 and timestamp = 100;"), QByteArray("2"));
    }

    // Both updates report a connection that was never opened by returning false, where getMaxid
    // gives an ordinary looking 1.
    void timestampsRefused()
    {
        ABRig ab;
        QVERIFY(!ab.mgr->UpdateCurrentSNtimestampFormDB(1, 5, QStringLiteral("SNA"), QStringLiteral("nobody_AB")));
        QVERIFY(!ab.mgr->UpdateTimestampCloumnFormDBviaID(1, 5, QStringLiteral("nobody_AB")));
    }

    // A row with id 0 does not count as content, so a book with nothing else is still empty.
    // Validation is pending when a master row has needValidate 1. In the last case the 1 belongs
    // to a copy and the master has -1, so nothing is pending, though the book is not empty.
    void pageTests_data()
    {
        QTest::addColumn<QByteArray>("fixture");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("empty");
        QTest::newRow("empty") << QByteArray() << false << true;
        QTest::newRow("id 0 only") << QByteArray("insert into addressbooks(id, SN, needValidate) values(0, '1', 0);")
                                   << false << true;
        QTest::newRow("master to validate")
            << QByteArray("insert into addressbooks(id, SN, needValidate) values(3, '1', 1);") << true << false;
        QTest::newRow("only a copy to validate")
            << QByteArray("insert into addressbooks(id, SN, needValidate) values(3, 'SNA', 1), (3, '1', -1);")
            << false << false;
    }
    void pageTests()
    {
        QFETCH(QByteArray, fixture);
        QFETCH(bool, pending);
        QFETCH(bool, empty);
        ABRig ab;
        QCOMPARE(ab.run(fixture + "select 1;"), QByteArray("1"));
        QCOMPARE(ab.mgr->haveValidateItme(kConnection), pending);
        QCOMPARE(ab.mgr->CheckEmptyInDB(kConnection), empty);
    }

    // With POI id 0 the address type decides: 0 gives local id 1 and 1 gives local id 2. For 9217
    // the result is 4. An id the table lacks falls back to 31.
    void poiTypes_data()
    {
        QTest::addColumn<int>("poiId");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("local");
        QTest::newRow("home") << 0 << 0 << 1;
        QTest::newRow("work") << 0 << 1 << 2;
        QTest::newRow("gas") << 9217 << 1 << 4;
        QTest::newRow("unknown") << 12345 << 1 << 31;
    }
    void poiTypes()
    {
        QFETCH(int, poiId);
        QFETCH(int, type);
        QFETCH(int, local);
        ABRig ab;
        LogTail log;
        QCOMPARE(ab.mgr->transferToIDformPOIid(poiId, type, kConnection).toInt(), local);
        // Checks both directions: the message must be logged for the unknown id 12345 and must be
        // absent for the ids that are found.
        QCOMPARE(log.text().contains("[transferToIDformPOIid]  can not find poiID = 12345 on db set to 31"),
                 poiId == 12345);
    }

    // The way back from local id to device id: 4 gives 9217, as in poiTypes, and 1 gives 0. An
    // unknown local id also gives a valid 0, not an invalid variant, so the result alone does not
    // tell "unknown" from "home".
    void poiTypeToDevice()
    {
        ABRig ab;
        QCOMPARE(ab.mgr->transferPOIidformPOItype(4, kConnection).toInt(), 9217);
        QCOMPARE(ab.mgr->transferPOIidformPOItype(1, kConnection).toInt(), 0);
        const QVariant none = ab.mgr->transferPOIidformPOItype(999, kConnection);
        QVERIFY(none.isValid());
        QCOMPARE(none.toInt(), 0);
    }

    void icons()
    {
        ABRig ab;
        // The caller owns the returned list and has to delete it, which the unique_ptr does here.
        std::unique_ptr<QList<QPixmap>> icons(ab.mgr->GetPOIiconPath(kConnection));
        QVERIFY(icons);
        // One icon for each of the 31 POI types a new book is given. The loop below expects the
        // same picture for all of them.
        QCOMPARE(icons->size(), 31);
        const QImage first = icons->first().toImage();
        QVERIFY(!first.isNull());
        for (const QPixmap &icon : *icons)
            QCOMPARE(icon.toImage(), first);
        // An unopened connection yields an empty list and not a null pointer, so a caller may
        // iterate over the result without a check.
        std::unique_ptr<QList<QPixmap>> none(ab.mgr->GetPOIiconPath(QStringLiteral("nobody_AB")));
        QVERIFY(none && none->isEmpty());
    }

    // adddeletePOI leaves the rows in the book: it sets needDelete on the master and the copies of
    // the id, and writes one record per registered device to deletemust. "SNB" gets a record
    // although it has no copy of the POI.
    void deletePoi()
    {
        ABRig ab;
        ab.setDevices({QStringLiteral("SNA"), QStringLiteral("SNB")});
        Row master;
        master.id = 4;
        master.sync = 2;
        master.category = 6;
        master.timestamp = 777;
        Row copy = master;
        copy.sn = QStringLiteral("SNA");
        // Makes the copy differ from the master. Both expected records carry 777, which shows that
        // they are taken from the master row, for "SNA" as well.
        copy.timestamp = 999;
        Row other;
        other.id = 5;
        QVERIFY(ab.add({master, copy, other}));
        QVERIFY(ab.mgr->adddeletePOI(4, kConnection));
        QCOMPARE(ab.run("select id, SN, needDelete from addressbooks order by rowid;"),
                 QByteArray("4|1|1\n4|SNA|1\n5|1|0"));
        // Select * ties the test to the column order of deletemust, which has no country column. A
        // column added or moved there changes these expected lines.
        QCOMPARE(ab.run("select * from deletemust order by pnd;"),
                 QByteArray("4|9217|Home|2|12 Main St|Apt 4|Irvine|CA|92618|555-0100|6|1|-117.8|33.6|777|SNA|0|uid-4\n"
                            "4|9217|Home|2|12 Main St|Apt 4|Irvine|CA|92618|555-0100|6|1|-117.8|33.6|777|SNB|0|uid-4"));
    }

    // Without devices there is nobody to record the deletion for, but the row is still marked and
    // the call succeeds. Failure is kept for a connection that is not open.
    void deletePoiWithoutDevices()
    {
        ABRig ab;
        QVERIFY(ab.add({Row()}));
        LogTail log;
        QVERIFY(ab.mgr->adddeletePOI(1, kConnection));
        QCOMPARE(ab.run("select needDelete from addressbooks;"), QByteArray("1"));
        QCOMPARE(ab.run("select count(*) from deletemust;"), QByteArray("0"));
        QVERIFY(log.text().contains("[ZWCtrlMgr][adddeletePOI]****current no devcie history in ZW2.0**** "));
        QVERIFY(!ab.mgr->adddeletePOI(1, QStringLiteral("nobody_AB")));
    }

    // A read of the master rows that fails part-way is no "nothing to
    // record": the deletion answers false and records nothing, so it is
    // not taken for replayed. (A view over the rows whose every row fails
    // to be read.)
    void deletionsWhoseReadFails_data()
    {
        QTest::addColumn<bool>("category");
        QTest::newRow("a POI") << false;
        QTest::newRow("a category") << true;
    }
    void deletionsWhoseReadFails()
    {
        QFETCH(bool, category);
        ABRig ab;
        ab.setDevices({QStringLiteral("SNA")});
        Row master;
        master.category = 6;
        QVERIFY(ab.add({master}));
        // The smallest 64-bit integer has no positive counterpart, so abs() raises an overflow
        // error when a row is computed. The statement can still be prepared; the error comes while
        // stepping through the rows, which is the moment this test is about.
        QCOMPARE(ab.run("alter table addressbooks rename to stored;\n"
                        "create view addressbooks as select *, abs(-9223372036854775808) as boom from stored;\n"
                        "select 1;"),
                 QByteArray("1"));
        QVERIFY(category ? !ab.mgr->deletePOICategory(6, kConnection) : !ab.mgr->adddeletePOI(1, kConnection));
        // Reads the renamed table directly, because any full read of the view would fail in the
        // same way.
        QCOMPARE(ab.run("select count(*) from deletemust; select needDelete from stored;"), QByteArray("0\n0"));
    }

    // Deletion records come from master rows. Id 3 lies in category 6 but exists only as a copy
    // for "SNA", and category 9 has nothing but a copy for "SNB", so neither leaves a record. A
    // category without master rows is still deleted successfully.
    void deleteCategory_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QByteArray>("records");
        QTest::newRow("two POIs") << 6 << QByteArray("1|SNA\n1|SNB\n2|SNA\n2|SNB");
        QTest::newRow("no master rows") << 9 << QByteArray();
    }
    void deleteCategory()
    {
        QFETCH(int, category);
        QFETCH(QByteArray, records);
        ABRig ab;
        ab.setDevices({QStringLiteral("SNA"), QStringLiteral("SNB")});
        Row a;
        a.id = 1;
        a.category = 6;
        Row b = a;
        b.id = 2;
        Row onlyCopy = a;
        onlyCopy.id = 3;
        onlyCopy.sn = QStringLiteral("SNA");
        Row c9 = a;
        c9.id = 4;
        c9.category = 9;
        c9.sn = QStringLiteral("SNB");
        QVERIFY(ab.add({a, b, onlyCopy, c9}));
        QVERIFY(ab.mgr->deletePOICategory(category, kConnection));
        QCOMPARE(ab.run("select id, pnd from deletemust order by id, pnd;"), records);
        // Unlike adddeletePOI, this call writes the records without setting needDelete on the
        // rows.
        QCOMPARE(ab.run("select count(*) from addressbooks where needDelete != 0;"), QByteArray("0"));
    }

    // Several POIs and categories deleted at once, in one transaction:
    // exactly those POIs and the POIs of those categories go from every
    // serial, each recorded for every registered device; every other POI
    // keeps its category; the category ids stay contiguous, whatever the
    // order the categories come in.
    void deleteEntries_data()
    {
        // The ids of the categories close up after a deletion, so handling several one by one can
        // hit the wrong one. If 1 went first and the rest moved down, the old 4 would now be 3,
        // and deleting "3" would remove C4 and keep C3. The rows therefore give pairs in both
        // orders.
        QTest::addColumn<QString>("pois");
        QTest::addColumn<QString>("categories");
        QTest::newRow("one category") << "" << "2";
        QTest::newRow("two categories, the lower first") << "" << "1,3";
        QTest::newRow("two categories, the higher first") << "" << "3,1";
        QTest::newRow("the last and the first") << "" << "5,1";
        QTest::newRow("POIs only") << "1,5" << "";
        // Worked through: P1 and P8 go by id, P2, P3, P5, P6 and P7 with categories 1 and 3. P4,
        // P9 and P10 stay. C2, C4 and C5 become ids 1, 2 and 3, so P4 must now point to 1 and P9
        // to 3.
        QTest::newRow("POIs and categories") << "1,8" << "3,1";
        QTest::newRow("everything") << "1,10" << "1,2,3,4,5";
    }
    void deleteEntries()
    {
        QFETCH(QString, pois);
        QFETCH(QString, categories);
        ABRig ab;
        ab.setDevices({QStringLiteral("SNA"), QStringLiteral("SNB")});
        QVERIFY(ab.run(deletionBook() + "select 1;") == "1");
        const QList<QVariant> poiIds = idsOf(pois);
        const QList<QVariant> categoryIds = idsOf(categories);
        QVERIFY(ab.mgr->deleteEntries(poiIds, categoryIds, kConnection));

        // What goes, worked out here.
        QStringList left;
        QStringList recorded;
        for (int id = 1; id <= kDeletionPOIs; ++id) {
            const int category = kDeletionCategoryOf[id - 1];
            const QString name = QStringLiteral("P%1").arg(id);
            // No data row lists category 0, so a POI without a category goes only when its own id
            // is named.
            if (poiIds.contains(id) || categoryIds.contains(category)) {
                recorded << name + QStringLiteral("|SNA") << name + QStringLiteral("|SNB");
                continue;
            }
            for (const char *sn : {"1", "SNA"})
                left << QStringLiteral("%1|%2|%3").arg(name, QLatin1String(sn),
                                                      category ? QStringLiteral("C%1").arg(category) : QString());
        }
        QStringList keptCategories;
        // The new id is the position among the categories that are kept, in the old order.
        // Deleting 3 and 1 gives "1:C2 2:C4 3:C5".
        for (int c = 1; c <= kDeletionCategories; ++c)
            if (!categoryIds.contains(c))
                keptCategories << QStringLiteral("%1:C%2").arg(keptCategories.size() + 1).arg(c);
        left.sort();
        recorded.sort();
        // Sorts the shell's lines by the same QString order as the expected lists, so the order in
        // which the store returns rows does not matter.
        const auto lines = [&ab](const QByteArray &sql) {
            QStringList out = QString::fromUtf8(ab.run(sql)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            out.sort();
            return out;
        };
        // Reads the category by its name through the join. The numbers change with the
        // renumbering, and a POI whose number was not moved along would show another category's
        // name. The left join keeps POIs without a category, with an empty name.
        QCOMPARE(lines("select a.name || '|' || a.SN || '|' || coalesce(c.name, '') from addressbooks a left join "
                       "poicategories c on c.id = a.poicategory;"),
                 left);
        QCOMPARE(ab.run("select count(*) from addressbooks where poicategory <> 0 and poicategory not in (select id "
                        "from poicategories);"),
                 QByteArray("0"));
        // The inner select puts the rows in id order before group_concat joins them. When all
        // categories are deleted the result is null, printed as nothing, which matches the empty
        // expected text.
        QCOMPARE(QString::fromUtf8(ab.run("select group_concat(id || ':' || name, ' ') from (select * from "
                                          "poicategories order by id);")),
                 keptCategories.join(QLatin1Char(' ')));
        QCOMPARE(lines("select name || '|' || pnd from deletemust;"), recorded);
    }

    // A statement the store refuses leaves the book as it was: no row gone,
    // no record, no id renumbered.
    void deleteEntriesRefused_data()
    {
        // The triggers stop the deletion of POIs 1 and 9 and categories 3 and 1 at three kinds of
        // statement. POI 7 is recorded because it lies in category 3, POI 9 is named itself, and
        // the renumbering trigger fires because P4 and P8 stay while their categories move down.
        QTest::addColumn<QByteArray>("trigger");
        QTest::newRow("a record") << QByteArray("create trigger no before insert on deletemust when new.id = 7 begin "
                                                "select raise(abort, 'no'); end;");
        QTest::newRow("a row") << QByteArray("create trigger no before delete on addressbooks when old.id = 9 begin "
                                             "select raise(abort, 'no'); end;");
        QTest::newRow("the renumbering") << QByteArray("create trigger no before update of poicategory on "
                                                       "addressbooks begin select raise(abort, 'no'); end;");
    }
    void deleteEntriesRefused()
    {
        QFETCH(QByteArray, trigger);
        ABRig ab;
        ab.setDevices({QStringLiteral("SNA")});
        QVERIFY(ab.run(deletionBook() + trigger + "select 1;") == "1");
        // The dump is the entire schema and content as text, trigger included, so one comparison
        // covers the rows, the records and the category ids.
        const QByteArray before = ab.run(".dump");
        QVERIFY(!ab.mgr->deleteEntries({1, 9}, {3, 1}, kConnection));
        QCOMPARE(ab.run(".dump"), before);
        QVERIFY(ZWDBProxy::lastFailedWrite().isValid());
    }

    // The deleting process killed at each of its writes, its pages in the
    // file and its journal beside it: the book read back afterwards is the
    // one before, whole; run to its end, the one the same deletion leaves
    // in this process.
    void deletionKilledAtEachWrite()
    {
        QTemporaryDir dir;
        const QString pristine = dir.filePath(QStringLiteral("pristine.db"));
        // join() puts separators between the statements only, so the last one needs its own
        // semicolon before the inserts follow.
        const QByteArray schema = addressDBStatements().join(QStringLiteral(";\n")).toUtf8() + ";\n";
        QVERIFY(sqlite3(pristine, schema + deletionBook() + "select 1;") == "1");
        const QByteArray before = sqlite3(pristine, ".dump");
        const QString pois = QStringLiteral("1,8");
        const QString categories = QStringLiteral("3,1");
        const QString serials = QStringLiteral("SNA,SNB");
        // Runs the child on a fresh copy; what it printed.
        const QString book = dir.filePath(QStringLiteral("kill_AB.db"));
        // With stop 0 the child runs to its end and prints "done" and its number of writes. With a
        // positive stop it prints "inside" on reaching that write and is killed there. A failed
        // copy or start returns a text without either marker, so the caller's check fails and
        // shows it.
        const auto runChild = [&](int stop) {
            // QFile::copy does not overwrite, so the old book has to go first. The journal must go
            // as well: SQLite would take one left by the previous kill for a pending rollback and
            // play it into the fresh copy.
            QFile::remove(book);
            QFile::remove(book + QStringLiteral("-journal"));
            if (!QFile::copy(pristine, book))
                return QByteArray("<no copy>");
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("ZW_PROGRAM_DIR"), dir.path());
            child.setProcessEnvironment(env);
            child.start(zwtest::path("ZW_DELETE_ENTRIES_CHILD"),
                        {book, QString::number(stop), pois, categories, serials});
            if (!child.waitForStarted())
                return QByteArray("<not started>");
            QByteArray out;
            const QByteArray until = stop > 0 ? "inside\n" : "done";
            // Collects output until the marker has arrived whole, since a read may deliver part of
            // a line. The loop also ends after 30 seconds of silence or when the child exits.
            while (!out.contains(until) && child.waitForReadyRead(30000))
                out += child.readAllStandardOutput();
            if (stop > 0)
                child.kill();
            child.waitForFinished(30000);
            // "done" may have been matched before the number after it arrived; the rest is picked
            // up once the child has finished. Standard error is added so that a failure message
            // shows what the child said.
            return out + child.readAllStandardOutput() + child.readAllStandardError();
        };
        const QByteArray whole = runChild(0);
        QVERIFY2(whole.contains("done "), whole.constData());
        const int writes = whole.mid(whole.indexOf("done ") + 5).trimmed().toInt();
        // Also catches a number that could not be read, which toInt() turns into 0, and guarantees
        // enough writes for the list of stops below.
        QVERIFY(writes > 20);
        const QByteArray after = sqlite3(book, ".dump");
        // Makes sure the deletion changes the book at all. Otherwise the comparisons with the
        // earlier dump after a kill would prove nothing.
        QVERIFY(after != before);

        // The same deletion in this process.
        {
            const QString here = dir.filePath(QStringLiteral("here_AB.db"));
            QVERIFY(QFile::copy(pristine, here));
            const QString connection = QStringLiteral("here_AB");
            {
                // The handle lives in a block of its own, so it is gone before removeDatabase().
                // Qt warns that a connection is still in use when a handle to it outlives that
                // point.
                QSqlDatabase db;
                QVERIFY(!ZWDBProxy::openDatabase(here, &db, connection).isValid());
            }
            // This overload is static and takes the serials as an argument, so no manager or
            // active profile is needed, just like the child, which receives them on its command
            // line.
            QVERIFY(ZWCtrlMgr::deleteEntries({1, 8}, {3, 1}, serials.split(QLatin1Char(',')), connection));
            ZWDBProxy::removeDatabase(connection);
            QCOMPARE(sqlite3(here, ".dump"), after);
        }

        // Every write up to the third, then one in four, and the last one.
        QList<int> stops{1, 2, 3};
        // With 30 writes the stops would be 1, 2, 3, 7, 11, 15, 19, 23, 27 and 30. The loop stays
        // below the total, so the last write is added once and not twice.
        for (int stop = 7; stop < writes; stop += 4)
            stops << stop;
        stops << writes;
        for (const int stop : std::as_const(stops)) {
            const QByteArray out = runChild(stop);
            QVERIFY2(out.contains("inside"), qPrintable(QStringLiteral("%1: %2").arg(stop).arg(QString::fromUtf8(out))));
            // A journal with content shows that the kill fell inside an open transaction. This has
            // to be checked before sqlite3 opens the book, because opening it rolls the journal
            // back and removes it.
            QVERIFY2(QFileInfo(book + QStringLiteral("-journal")).size() > 0, qPrintable(QString::number(stop)));
            // The first read after the kill, and so the one that makes SQLite restore the old
            // pages from the journal. The dump that follows then sees the recovered book.
            QCOMPARE(sqlite3(book, "pragma integrity_check;"), QByteArray("ok"));
            QCOMPARE(sqlite3(book, ".dump"), before);
        }
    }

    // The serial to remove is SN"A, with "SN" and "SNA" beside it: one is its beginning, the other
    // the same without the quote. Both must keep their rows and records, as must the master row,
    // so the match has to be exact and the quote must not end the value early.
    void removeDevice()
    {
        ABRig ab;
        const QString quoted = QStringLiteral("SN\"A");
        QList<Row> rows;
        for (const QString &sn : {QStringLiteral("1"), QStringLiteral("SN"), quoted, QStringLiteral("SNA")}) {
            Row r;
            r.sn = sn;
            rows << r;
        }
        QVERIFY(ab.add(rows));
        QVERIFY(ab.run("insert into deletemust(id, pnd, deleted) values(1, 'SN\"A', 0), (1, 'SN', 0), "
                       "(1, 'SNA', 1); select 1;")
                == "1");
        QVERIFY(ab.mgr->deleteAllPOIBaseSN(quoted, QStringLiteral("tester")));
        QCOMPARE(ab.run("select SN from addressbooks order by rowid;"), QByteArray("1\nSN\nSNA"));
        QCOMPARE(ab.run("select pnd from deletemust order by rowid;"), QByteArray("SN\nSNA"));
    }

    // The codes are compared exactly: lower case, a blank on either side or a full name all miss.
    // Whatever is not listed, the empty state included, gives "United States". "CA" is thus a
    // state and not Canada, and "QUE" belongs to Mexico while "QC" is Canadian.
    void country_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("country");
        for (const char *code : {"AB", "BC", "MB", "NB", "LB", "NL", "NS", "ON", "PE", "QC", "SK", "NT", "NU", "YT"})
            QTest::newRow(code) << QString::fromLatin1(code) << "Canada";
        for (const char *code : {"AGU", "BCN", "BCS", "CAM", "CHP", "CHH", "COA", "COL", "DIF", "DUR", "GUA",
                                 "GRO", "HID", "JAL", "MEX", "MIC", "MOR", "NAY", "NLE", "OAX", "PUE", "QUE",
                                 "ROO", "SLP", "SIN", "SON", "TAB", "TAM", "TLA", "VER", "YUC", "ZAC"})
            QTest::newRow(code) << QString::fromLatin1(code) << "Mexico";
        QTest::newRow("CA") << "CA" << "United States";
        QTest::newRow("DC") << "DC" << "United States";
        QTest::newRow("PR") << "PR" << "United States";
        QTest::newRow("VI") << "VI" << "United States";
        QTest::newRow("lower qc") << "qc" << "United States";
        QTest::newRow("lower jal") << "jal" << "United States";
        QTest::newRow("blank before") << " QC" << "United States";
        QTest::newRow("blank after") << "JAL " << "United States";
        QTest::newRow("full name") << "Quebec" << "United States";
        QTest::newRow("full state name") << "Jalisco" << "United States";
        QTest::newRow("empty") << "" << "United States";
    }
    void country()
    {
        QFETCH(QString, state);
        QFETCH(QString, country);
        ABRig ab;
        QCOMPARE(ab.mgr->transferCountryformState(state), country);
    }

    // The text column is what gets hashed: name, latitude and longitude joined by dots, the
    // numbers with two decimals. Rounding makes 12.345678 into 12.35 and keeps the sign of -0.004
    // as -0.00, and large numbers have no group separator. Names are hashed as UTF-8.
    void identity_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("home") << "Home" << 33.8 << -117.9 << QByteArray("Home.33.80.-117.90");
        QTest::newRow("latitude 0") << "Home" << 0.0 << -117.9 << QByteArray("Home.0.00.-117.90");
        // The three values are filled in one after another, so a marker inside the name is taken
        // for a place to fill. "A%1" first gives "A%1.%2.%3"; the latitude then replaces the %1 of
        // the name, the longitude replaces %2, and %3 is left over. A single arg() call with all
        // the values would change the identity of such entries.
        QTest::newRow("marker in name") << "A%1" << 33.8 << -117.9 << QByteArray("A33.80.-117.90.%3");
        QTest::newRow("non-ASCII") << QString::fromUtf8("Caf\u00e9 Z\u00fcrich \u6771\u4eac") << 45.0 << 7.0
                                   << QString::fromUtf8("Caf\u00e9 Z\u00fcrich \u6771\u4eac.45.00.7.00").toUtf8();
        QTest::newRow("rounding") << "R" << 12.345678 << -0.004 << QByteArray("R.12.35.-0.00");
        QTest::newRow("large") << "L" << 1234567.891 << 0.5 << QByteArray("L.1234567.89.0.50");
    }
    void identity()
    {
        QFETCH(QString, name);
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(QByteArray, text);
        ABRig ab;
        // A locale with other separators must change nothing.
        const QLocale saved;
        // German writes 33.8 as "33,80" and groups thousands with dots, so a locale-aware
        // conversion would change the digest.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString md5 = ab.mgr->getMD5(name, lat, lon);
        // Put back before the comparisons, because a failing QCOMPARE returns from the function at
        // once and would leave the German locale to the tests that follow.
        QLocale::setDefault(saved);
        QCOMPARE(md5.toLatin1(), md5sumOf(text));
        QCOMPARE(md5, zepAddress::identityOf(name, lat, lon));
    }

    // The library's stamp is a count of 100 ns steps since 1601, as in a FILETIME, but for a clock
    // eight hours behind UTC. The two limits are shifted by the same eight hours and taken just
    // before and after the call.
    void libraryTimestamp()
    {
        ABRig ab;
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-8 * 3600);
        const QString text = ab.mgr->timestampViaDll();
        const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(-8 * 3600);
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]+$")).match(text).hasMatch(), qPrintable(text));
        // Moves the epoch from 1970 to 1601 by adding 11644473600000 ms, then turns milliseconds
        // into 100 ns steps. The start of 1970 becomes 116444736000000000.
        const auto filetime = [](const QDateTime &t) {
            return quint64(t.toMSecsSinceEpoch() + Q_INT64_C(11644473600000)) * 10000;
        };
        const quint64 value = text.toULongLong();
        // Allows 10000000 steps, which is one second, on either side of the measured interval.
        QVERIFY(value >= filetime(before) - 10000000 && value <= filetime(after) + 10000000);

        // The library pointer is taken away for a single call, which must then give an empty text.
        // It is restored before the comparison, so the rig is whole again even if that fails.
        zepLib2 *lib = ab.mgr->pLib;
        ab.mgr->pLib = nullptr;
        const QString none = ab.mgr->timestampViaDll();
        ab.mgr->pLib = lib;
        QCOMPARE(none, QString());
    }
};

ZW_TEST(TestCtrlABStore)
#include "tst_abstore.moc"
