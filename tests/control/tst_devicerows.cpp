// The rows a connected unit gets in data/device.db, read back with the
// sqlite3 shell; the address count; the rows kept when the unit's
// device-info document cannot be read.
#include "CheckDeviceInfoXml.h"
#include "ZWDeviceStore.h"
#include "ctrltest.h"
#include "zepLib2.h"
#include "zwtest.h"

using namespace ctrltest;

namespace {
// The unit's device-info document as the facade builds it, read by the
// program's own reader (the figures the rows must hold).
DEVICEXMLINFO documentOf(const QString &unit)
{
    // A fresh facade, separate from the manager's, reads the document, so the expected figures do
    // not come from the rows under test.
    zepLib2 lib(nullptr, QStringLiteral("test"));
    DEVICEXMLINFO info;
    // When the connection fails, info goes back as constructed; firstConnection notices that by
    // its empty LoadedMaps.
    if (lib.pndConnect(unit))
        ZWDeviceStore::readDeviceInfo(&info, &lib);
    return info;
}
} // namespace

// Every test builds its own Rig and reads the results through the sqlite3 shell, so the checks do
// not depend on the program's own database code. The shell separates columns with a bar and rows
// with a line break, and the expected strings are joined the same way.
class TestCtrlDeviceRows : public QObject
{
    Q_OBJECT

private slots:
    // The unit is there before the manager is made, so creating the manager is enough to list it
    // and write its rows; nothing here calls UpdateDB.
    void firstConnection()
    {
        Rig rig;
        const QString unit = rig.addUnit(QStringLiteral("A"), QStringLiteral("0783AAAA0001"));
        LogTail log;
        auto mgr = Rig::manager();
        // On an empty list value(0) gives a default DEVINFO, so a unit that was not found fails at
        // the serial comparison instead of reading out of range.
        const ZWUserProfile::DEVINFO d = mgr->GetDevList().value(0);
        QCOMPARE(d.sSn, QStringLiteral("0783AAAA0001"));
        const DEVICEXMLINFO doc = documentOf(unit);
        // Without this check an empty document would let the LoadedMaps comparison at the end pass
        // with no rows at all.
        QVERIFY(!doc.LoadedMaps.isEmpty());
        mgr.reset();

        // The message is matched letter by letter, spelling included. A change of its wording must
        // also be made in reconnection, whose check that it is absent would otherwise pass for the
        // wrong reason.
        QVERIFY(log.text().contains("[ZWCtrlMgr][UpdateDB]new devcie: " + d.sModel.toLatin1()));
        const QString db = rig.deviceDb();
        // The mapversion column itself holds two versions with a bar between them, which looks
        // just like the shell's column separator in the output. typeof(pid) tells a stored number
        // from the same digits stored as text.
        QCOMPARE(sqlite3(db, "select sn, model, version, mapversion, pid, typeof(pid), totalpoi from PNDs;"),
                 QStringList({d.sSn, d.sModel, d.sSwVersion, d.sMapVersion + "|" + d.sPhantomVersion,
                              QString::number(d.nPid), "integer", doc.totaladdresses})
                     .join(QLatin1Char('|'))
                     .toUtf8());
        // The star makes this depend on the column order of Mileage as well as on its values, and
        // a second row would fail it too.
        QCOMPARE(sqlite3(db, "select * from Mileage;"),
                 QStringList({d.sSn, doc.totaldistancedriven, doc.avgspeed, doc.topspeed, doc.longesttripdistance,
                              doc.longesttriptime, doc.avgtripdistance, doc.avgtriptime})
                     .join(QLatin1Char('|'))
                     .toUtf8());
        // The free space of the shared disk moves between two looks.
        QVERIFY(sqlite3(db, "select free from Memory;").toLongLong() > 0);
        QCOMPARE(sqlite3(db, "select sn, map, poi, sdmap, sdpoi, sdfree, totalspace, sdtotalspace from Memory;"),
                 QStringList({d.sSn, doc.mapsize, doc.poisize, doc.sdmapsize, doc.sdpoisize, doc.sdfreespace,
                              doc.totalspace, doc.sdtotalspace})
                     .join(QLatin1Char('|'))
                     .toUtf8());
        // Rows are read in rowid order and compared with the document's order, so the maps must be
        // inserted in the order they are listed there.
        QStringList maps;
        for (const LoadedMapInfo &m : doc.LoadedMaps)
            maps << d.sSn + "|" + m.name + "|" + m.version;
        QCOMPARE(sqlite3(db, "select sn, map, version from LoadedMaps order by rowid;"), maps.join('\n').toUtf8());
    }

    // A known unit keeps its stored model; its maps and memory rows are
    // replaced and its mileage and PNDs rows updated in place.
    void reconnection()
    {
        Rig rig;
        rig.addUnit(QStringLiteral("A"), QStringLiteral("0783AAAA0001"));
        // The old rows exist before the manager starts. The row of serial OTHER shows whether the
        // old maps are deleted by serial or the whole table is emptied.
        rig.makeDeviceDb("insert into PNDs values('0783AAAA0001', 'My renamed unit', '1.0', 'old|old', 1, 3);\n"
                         "insert into LoadedMaps values('0783AAAA0001', 'Stale map', '2001');\n"
                         "insert into LoadedMaps values('OTHER', 'Kept map', '2002');\n"
                         "insert into Memory(sn, map) values('0783AAAA0001', 'stale');\n"
                         "insert into Mileage(sn, driven) values('0783AAAA0001', 'stale');\n");
        LogTail log;
        auto mgr = Rig::manager();
        const ZWUserProfile::DEVINFO d = mgr->GetDevList().value(0);
        mgr.reset();
        QVERIFY(!log.text().contains("new devcie"));
        const QString db = rig.deviceDb();
        // With no where clause, a second PNDs row for the serial would add a line and fail the
        // comparison; this is how an update in place is told from an insert.
        QCOMPARE(sqlite3(db, "select model, version, mapversion, typeof(pid) from PNDs;"),
                 QStringLiteral("My renamed unit|%1|%2|integer").arg(d.sSwVersion, d.sMapVersion + "|" + d.sPhantomVersion).toUtf8());
        QCOMPARE(sqlite3(db, "select count(*) from LoadedMaps where map = 'Stale map';"), QByteArray("0"));
        QCOMPARE(sqlite3(db, "select count(*) from LoadedMaps where sn = 'OTHER';"), QByteArray("1"));
        // nullif turns 'stale' into NULL, which count skips. One replaced row gives 1|1, an
        // untouched old row 1|0, and an old row left beside a new one 2|1.
        QCOMPARE(sqlite3(db, "select count(*), count(nullif(map, 'stale')) from Memory;"), QByteArray("1|1"));
        QCOMPARE(sqlite3(db, "select count(*) from Mileage where driven = 'stale';"), QByteArray("0"));
    }

    // Without a readable document the stored figures stay; the versions
    // and the product id still come from the unit.
    void documentUnreadable()
    {
        Rig rig;
        rig.makeDeviceDb("insert into PNDs values('SN7', 'Roadster', '1.0', 'old|old', 1, 42);\n"
                         "insert into Mileage(sn, driven, avgspeed) values('SN7', '1234', '56');\n"
                         "insert into LoadedMaps values('SN7', 'Map A', '2010');\n"
                         "insert into Memory(sn, map, free) values('SN7', '100', '900');\n");
        // writeRows takes no database argument, so the connection named device is opened before it
        // is called.
        QSqlDatabase db;
        ZWDBProxy::openDatabase(rig.deviceDb(), &db, QStringLiteral("device"));
        ZWUserProfile::DEVINFO dev;
        dev.sSn = QStringLiteral("SN7");
        dev.sSwVersion = QStringLiteral("5.10.2");
        dev.sMapVersion = QStringLiteral("2013.20");
        dev.sPhantomVersion = QString();
        dev.nPid = 9;
        // This facade is never connected, so it has no document to give and writeRows has only the
        // fields of dev to work with.
        zepLib2 unconnected(nullptr, QStringLiteral("test"));
        ZWDeviceStore::writeRows(dev, &unconnected);
        const QString file = rig.deviceDb();
        // The empty phantom version leaves "2013.20|" in the column, and the shell's separator
        // adds the second bar before the pid. The pid goes from 1 to 9, while the address count
        // stays 42.
        QCOMPARE(sqlite3(file, "select version, mapversion, pid, typeof(pid), totalpoi from PNDs;"),
                 QByteArray("5.10.2|2013.20||9|integer|42"));
        QCOMPARE(sqlite3(file, "select driven, avgspeed from Mileage;"), QByteArray("1234|56"));
        QCOMPARE(sqlite3(file, "select map, version from LoadedMaps;"), QByteArray("Map A|2010"));
        QCOMPARE(sqlite3(file, "select map, free from Memory;"), QByteArray("100|900"));

        // A unit never seen before gets its PNDs row and nothing else.
        dev.sSn = QStringLiteral("SN8");
        dev.sModel = QStringLiteral("R500");
        ZWDeviceStore::writeRows(dev, &unconnected);
        // "is null" prints 1: with no document the address count of a new row is left unknown
        // rather than set to 0.
        QCOMPARE(sqlite3(file, "select model, totalpoi is null from PNDs where sn = 'SN8';"), QByteArray("R500|1"));
        QCOMPARE(sqlite3(file, "select count(*) from Mileage where sn = 'SN8';"), QByteArray("0"));
    }

    // UpdateDB refreshes the first entry of the serial in every profile and
    // nothing else; without a facade or a connection it changes nothing.
    void updateDbProfileEntries_data()
    {
        QTest::addColumn<QString>("lib");
        QTest::addColumn<bool>("changes");
        QTest::newRow("connected") << "own" << true;
        QTest::newRow("no facade") << "none" << false;
        QTest::newRow("unit gone") << "gone" << false;
    }

    void updateDbProfileEntries()
    {
        QFETCH(QString, lib);
        QFETCH(bool, changes);
        Rig rig;
        const QString unit = rig.addUnit(QStringLiteral("A"), QStringLiteral("0783AAAA0001"));
        auto mgr = Rig::manager();
        const ZWUserProfile::DEVINFO dev = mgr->GetDevList().value(0);
        QCOMPARE(dev.sSn, QStringLiteral("0783AAAA0001"));
        // changes() gives the number of rows deleted, so 1 proves that starting the manager had
        // written the row. With the table now empty, the count at the end shows whether UpdateDB
        // wrote it again.
        QCOMPARE(sqlite3(rig.deviceDb(), "delete from PNDs; select changes();"), QByteArray("1"));

        // Profiles as registrations at run time can leave them: the same
        // serial twice in one profile.
        auto *one = new ZWUserProfile;
        one->sUser = QStringLiteral("one");
        ZWUserProfile::DEVINFO entry;
        entry.sSn = dev.sSn;
        // Name and token are set so that a refresh which overwrites the whole entry is caught; the
        // driver path, model and version start empty, so a refresh of those shows.
        entry.sName = QStringLiteral("Named");
        entry.sPndToken = QStringLiteral("tok");
        one->vDevices << entry << entry;
        auto *two = new ZWUserProfile;
        two->sUser = QStringLiteral("two");
        two->vDevices << entry;
        mgr->vProfiles << one << two;

        zepLib2 own(nullptr, QStringLiteral("test"));
        // The unit is pulled only after dev was read, so UpdateDB still gets complete device data
        // and the missing connection alone must stop it.
        if (lib == QLatin1String("gone"))
            rig.unplug(QStringLiteral("A"));
        mgr->UpdateDB(dev, lib == QLatin1String("none") ? nullptr : &own);

        // Untouched fields are empty and compare equal to QString(), so the same checks serve the
        // rows with and without changes.
        const QString drv = changes ? unit : QString();
        QCOMPARE(one->vDevices.at(0).sDrv, drv);
        QCOMPARE(one->vDevices.at(0).sModel, changes ? dev.sModel : QString());
        QCOMPARE(one->vDevices.at(0).sSwVersion, changes ? dev.sSwVersion : QString());
        QCOMPARE(one->vDevices.at(0).sName, QStringLiteral("Named"));
        QCOMPARE(one->vDevices.at(0).sPndToken, QStringLiteral("tok"));
        // The second entry of the same serial stays empty even in the connected row, because only
        // the first match in a profile is refreshed.
        QVERIFY(one->vDevices.at(1).sDrv.isEmpty());
        QCOMPARE(two->vDevices.at(0).sDrv, drv);
        QCOMPARE(sqlite3(rig.deviceDb(), "select count(*) from PNDs;"), changes ? QByteArray("1") : QByteArray("0"));
    }

    void poiNumber_data()
    {
        QTest::addColumn<QString>("sn");
        QTest::addColumn<int>("pois");
        QTest::addColumn<QByteArray>("rows");
        // Each expected value is the whole table: SN1 goes from 4 to 17, and SN2 must keep its 5.
        QTest::newRow("known serial") << "SN1" << 17 << QByteArray("SN1|17|integer\nSN2|5|integer");
        QTest::newRow("unknown serial") << "SN3" << 17 << QByteArray("SN1|4|integer\nSN2|5|integer");
        QTest::newRow("empty serial") << "" << 17 << QByteArray("SN1|4|integer\nSN2|5|integer");
    }

    void poiNumber()
    {
        QFETCH(QString, sn);
        QFETCH(int, pois);
        QFETCH(QByteArray, rows);
        Rig rig;
        rig.makeDeviceDb("insert into PNDs(sn, totalpoi) values('SN1', 4);\n"
                         "insert into PNDs(sn, totalpoi) values('SN2', 5);\n");
        auto mgr = Rig::manager();
        QSignalSpy spy(mgr.get(), &ZWCtrlMgr::UpdatePoiNumber);
        mgr->setDevicePoiNumber(sn, pois);
        // The signal goes out once in every row, also for an unknown or empty serial where no
        // stored count changes.
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), sn);
        QCOMPARE(sqlite3(rig.deviceDb(), "select sn, totalpoi, typeof(totalpoi) from PNDs order by sn;"), rows);
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
ZW_TEST(TestCtrlDeviceRows)
#include "tst_devicerows.moc"
