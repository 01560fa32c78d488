// Synchronisation runs end to end, one table of scenarios run for both
// address-book kinds: the demo unit read and written through the control
// manager's facade, the local book through the program's connection, the
// stand-in geocoder; afterwards the local rows are read with the sqlite3
// shell and the unit through a fresh facade instance.
#include "zwtest.h"

#include "synctest.h"

using namespace synctest;

// Most cases come from one table: scenarios_data() describes the unit, the local rows and the
// expected end state, and scenario() builds both sides, runs the synchronisation and compares. The
// last two tests need edits made between setup and run, so they start from alphaOnUnit() and
// change the book or the unit directly. The tests share one geocoder and the manager's library
// connection, which cleanup() closes again after each data row.
class SyncFlowTest : public QObject
{
    Q_OBJECT

private:
    // Started once in initTestCase() and shared by the tests. Its way of answering carries over
    // from one test to the next, so use() has to be called before a run.
    Geocoder m_geo;

    // Shared body of the two table-driven slots. The check macros return from this helper on a
    // failure, which is harmless while the call is the last statement of its slot.
    void scenario(BookKind kind)
    {
        // QFETCH looks a column up by the name of the variable it declares, so these names must
        // stay equal to those in scenarios_data().
        QFETCH(QStringList, device);
        QFETCH(QStringList, local);
        QFETCH(QStringList, deletions);
        QFETCH(QStringList, registered);
        QFETCH(QString, geocoder);
        QFETCH(int, runs);
        QFETCH(QStringList, wantLocal);
        QFETCH(QStringList, wantDevice);
        QFETCH(QStringList, wantDeletions);
        QFETCH(QStringList, wantStamped);
        QFETCH(QString, wantStatus);
        QFETCH(QString, wantProgress);

        Scene scene;
        // The unit is made before the local book because the local rows refer to it: "dev" stands
        // for the stamp of the unit's entry, and "=" takes over a text of that entry.
        QVERIFY2(scene.makeUnit(kind, device), scene.error.constData());
        QVERIFY2(scene.makeLocal(local, deletions), scene.error.constData());
        QVERIFY(m_geo.use(geocoder));
        ActiveUser user(registered);
        // The runs work through the manager's own library instance. It is disconnected in
        // cleanup() and not here, because a failed check would leave this function early.
        QVERIFY(mgr()->pLib->pndConnect(scene.unit.root()));

        QStringList progress;
        QString status;
        // Each pass builds a new Run, so nothing held in the flow object reaches the next one;
        // what a second run knows comes from the book and the unit. Progress is gathered over the
        // runs, while status keeps the last run's text.
        for (int i = 0; i < runs; ++i) {
            Run run;
            // A run answers false exactly when it stopped.
            QCOMPARE(run.go(), !run.flow->isStopped());
            progress << progressText(*run.progress);
            status = statusText(run.status, run.flow->isStopped());
        }
        // A run that reports no progress adds an empty string. Dropping it lets two runs of which
        // one was idle compare equal to "1/1", without a stray blank.
        progress.removeAll(QString());

        // Unlike the unit's entries below, these rows are compared in the order they are read, so
        // wantLocal has to list them that way, for instance 2|1, then 2|@, then 2|X2.
        QCOMPARE(scene.localRows(), wantLocal);
        QCOMPARE(scene.deletionRows(), wantDeletions);
        QCOMPARE(status, wantStatus);
        QCOMPARE(progress.join(QLatin1Char(' ')), wantProgress);

        // The flag tells a failed read from an empty unit; several scenarios expect no entries,
        // and a failed read would otherwise pass for them.
        bool read = false;
        const QList<zepAddressRecord> now = scene.unit.read(&read);
        QVERIFY(read);
        QStringList described;
        for (const zepAddressRecord &r : now)
            described << describe(r);
        // The order of the entries on the unit is not part of the expectation, so both lists are
        // sorted. wantDevice can be sorted in place because QFETCH made a local copy.
        std::sort(described.begin(), described.end());
        std::sort(wantDevice.begin(), wantDevice.end());
        QCOMPARE(described, wantDevice);
        // Stamps are set while the test runs and cannot be written in the table. Each key, such as
        // "2|@", names a local row by id and serial, whose stamp is checked against the entries
        // just read; an empty answer means they agree.
        for (const QString &key : wantStamped) {
            const QString mismatch = scene.stampMismatch(key, now);
            QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        }
    }

    // Alpha on a connected database unit, its master row and the unit's
    // row (in step) here with the given phone and stamp.
    void alphaOnUnit(Scene &scene, const char *phone, const char *stamp)
    {
        // A failed check here leaves only this helper, so callers must ask
        // QTest::currentTestFailed() before going on.
        QVERIFY2(scene.makeUnit(DatabaseBook, {QString::fromLatin1(kAlpha)}), scene.error.constData());
        // Both rows share id 2. The master row, serial 1, has sync 0 and the unit's row has sync
        // 2, so with the stamp "dev" nothing is waiting to be sent.
        QVERIFY2(scene.makeLocal({QStringLiteral("2;1;Alpha;=;=;=;%1;0;0;%2;33.1;-117.1;dev").arg(phone, stamp),
                                  QStringLiteral("2;@;Alpha;=;=;=;%1;2;0;%2;33.1;-117.1;dev").arg(phone, stamp)},
                                 {}),
                 scene.error.constData());
        QVERIFY(m_geo.use(QStringLiteral("match")));
        QVERIFY(mgr()->pLib->pndConnect(scene.unit.root()));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_geo.start(), qPrintable(m_geo.errorString()));
    }

    // Runs after every test function and every data row, failed ones included, so the next scene
    // finds the library disconnected and the connection name free.
    void cleanup()
    {
        mgr()->pLib->pndDisconnect(QString());
        ZWDBProxy::removeDatabase(kConnection);
    }

    void scenarios_data()
    {
        // The values streamed into each row below must follow these columns in order and type. A
        // new column therefore needs a value in every row and a matching QFETCH in scenario().
        QTest::addColumn<QStringList>("device");
        QTest::addColumn<QStringList>("local");
        QTest::addColumn<QStringList>("deletions");
        QTest::addColumn<QStringList>("registered");
        QTest::addColumn<QString>("geocoder");
        // Two runs are used where the second must either finish what the first prepared or leave
        // the result unchanged.
        QTest::addColumn<int>("runs");
        QTest::addColumn<QStringList>("wantLocal");
        QTest::addColumn<QStringList>("wantDevice");
        QTest::addColumn<QStringList>("wantDeletions");
        QTest::addColumn<QStringList>("wantStamped");
        // Empty when the run has nothing to report; otherwise the failed names, as in
        // "failed:Beta", or "geo-off" and "net-off" when validation could not be carried out.
        QTest::addColumn<QString>("wantStatus");
        // Each step is written as total/done, so three rows give "3/1 3/2 3/3".
        QTest::addColumn<QString>("wantProgress");

        const QString match = QStringLiteral("match");
        const QStringList mine{QStringLiteral("@")};
        const QStringList none;
        const QString alpha = QString::fromLatin1(kAlpha);
        // The fields are id, serial, name, street, city, state, phone, sync, needValidate, stamp,
        // latitude, longitude and the origin of the uid. Serial 1 is the master row and @ this
        // unit. Sync is 0 for not ticked, 1 for to be synchronised and 2 for synchronised;
        // needValidate is 0 for validated, 1 for pending and -1 for failed.
        const QString alphaMaster = QStringLiteral("2;1;Alpha;=;=;=;555-0001;0;0;dev;33.1;-117.1;dev");
        // Entries read from the unit are described with three decimals, so the local 33.1 appears
        // as 33.100.
        const QString alphaOnUnit = QStringLiteral("Alpha;1 Main St;Irvine;CA;555-0001;33.100;-117.100");
        const QString alphaRewritten = QStringLiteral("Alpha;1 Main St;Irvine;CA;555-9999;33.100;-117.100");
        // A row of Alpha on this unit with the given sync, stamp and phone.
        const auto alphaRow = [](const char *sync, const char *stamp, const char *phone, const char *validate = "0") {
            // The placeholders follow the order of the row's fields, not that of the parameters:
            // alphaRow("1", "dev+1", "555-9999") gives
            // "2;@;Alpha;=;=;=;555-9999;1;0;dev+1;33.1;-117.1;dev".
            return QStringLiteral("2;@;Alpha;=;=;=;%1;%2;%3;%4;33.1;-117.1;dev")
                .arg(QLatin1String(phone), QLatin1String(sync), QLatin1String(validate), QLatin1String(stamp));
        };
        const auto beta = [](const char *sn, const char *sync, const char *validate, const char *lat,
                             const char *lon) {
            // The texts are spelled out because "=" needs an entry on the unit, and the scenarios
            // using this row start with an empty one. The stamp is fixed at 0.
            return QStringLiteral("5;%1;Beta;2 Oak Ave;Tustin;CA;555-0002;%2;%3;0;%4;%5;own")
                .arg(QLatin1String(sn), QLatin1String(sync), QLatin1String(validate), QLatin1String(lat),
                     QLatin1String(lon));
        };

        // First pass, matched rows.
        QTest::newRow("A: newer row ticked, written to the unit")
            << QStringList{alpha} << QStringList{alphaMaster, alphaRow("1", "dev+1", "555-9999")} << none << mine
            << match << 1
            << QStringList{"2|1|Alpha|555-0001|0|0|33.1|-117.1", "2|@|Alpha|555-9999|2|0|33.1|-117.1"}
            << QStringList{alphaRewritten} << none << QStringList{"2|@"} << "" << "1/1";
        // Being newer is not enough to be sent: with sync 2 the row keeps 555-9999 and the unit
        // 555-0001. The row still counts in the progress.
        QTest::newRow("A: newer row synchronised, nothing written")
            << QStringList{alpha} << QStringList{alphaRow("2", "dev+1", "555-9999")} << none << mine << match << 1
            << QStringList{"2|@|Alpha|555-9999|2|0|33.1|-117.1"} << QStringList{alphaOnUnit} << none << none << ""
            << "1/1";
        // Read as a signed 64-bit number such a stamp would be negative and look older than the
        // unit's, and the row would be overwritten with 555-0001 as in the C cases.
        QTest::newRow("A: stamp above 2^63 is newer, compared unsigned")
            << QStringList{alpha} << QStringList{alphaRow("1", "max", "555-9999")} << none << mine << match << 1
            << QStringList{"2|@|Alpha|555-9999|2|0|33.1|-117.1"} << QStringList{alphaRewritten} << none
            << QStringList{"2|@"} << "" << "1/1";
        // Marked by the page in the second the unit was written: still sent.
        QTest::newRow("B: equal stamps, a ticked row is sent")
            << QStringList{alpha} << QStringList{alphaRow("1", "dev", "555-9999")} << none << mine << match << 1
            << QStringList{"2|@|Alpha|555-9999|2|0|33.1|-117.1"} << QStringList{alphaRewritten} << none
            << QStringList{"2|@"} << "" << "1/1";
        // With equal stamps and no tick neither side wins: the phones stay different, 555-9999
        // here and 555-0001 on the unit, and the stamps still agree afterwards.
        QTest::newRow("B: equal stamps, synchronised row")
            << QStringList{alpha} << QStringList{alphaRow("2", "dev", "555-9999")} << none << mine << match << 1
            << QStringList{"2|@|Alpha|555-9999|2|0|33.1|-117.1"} << QStringList{alphaOnUnit} << none
            << QStringList{"2|@"} << "" << "1/1";
        // The mirror image of case A: the older local phone 555-9999 gives way to 555-0001, and
        // the unit's entry is left as it was.
        QTest::newRow("C: unit newer, synchronised row pulled")
            << QStringList{alpha} << QStringList{alphaRow("2", "dev-1", "555-9999")} << none << mine << match << 1
            << QStringList{"2|@|Alpha|555-0001|2|0|33.1|-117.1"} << QStringList{alphaOnUnit} << none
            << QStringList{"2|@"} << "" << "1/1";
        // The other unit's ticked copy is to be synchronised again.
        QTest::newRow("C: unit newer, every row of the POI pulled")
            << QStringList{alpha}
            << QStringList{"2;1;Alpha;=;=;=;555-7777;1;1;0;33.0;-117.0;dev", alphaRow("1", "dev-1", "555-9999", "1"),
                           "2;X2;Alpha;=;=;=;555-8888;1;-1;0;33.0;-117.0;dev"}
            << none << QStringList{"@", "X2"} << match << 1
            << QStringList{"2|1|Alpha|555-0001|1|0|33.1|-117.1", "2|@|Alpha|555-0001|2|0|33.1|-117.1",
                           "2|X2|Alpha|555-0001|1|0|33.1|-117.1"}
            << QStringList{alphaOnUnit} << none << QStringList{"2|1", "2|@", "2|X2"} << "" << "1/1";
        // The unit keeps the street without the trailing blank, so that row
        // is the entry (older: the entry's values come over); another case
        // is another entry.
        QTest::newRow("case is no match, a trailing blank is")
            << QStringList{alpha}
            << QStringList{alphaRow("2", "dev", "555-0001"),
                           "3;@;alpha;=Alpha;=Alpha;=Alpha;555-0004;1;0;0;33.4;-117.4;own",
                           "4;@;Alpha;=Alpha_;=Alpha;=Alpha;555-0005;1;0;0;33.5;-117.5;own"}
            << none << mine << match << 1
            << QStringList{"2|@|Alpha|555-0001|2|0|33.1|-117.1", "3|@|alpha|555-0004|2|0|33.4|-117.4",
                           "4|@|Alpha|555-0001|2|0|33.1|-117.1"}
            << QStringList{alphaOnUnit, "alpha;1 Main St;Irvine;CA;555-0004;33.400;-117.400"}
            << none << QStringList{"3|@", "4|@"} << "" << "3/1 3/2 3/3";
        // Rows 2 and 3 have the same name and address and so meet the same entry. The unit ends
        // with the phone of row 3, whose stamp is the one checked; row 2 keeps 555-0001 and is
        // still marked synchronised.
        QTest::newRow("two rows settle on one entry")
            << QStringList{alpha}
            << QStringList{alphaRow("1", "dev", "555-0001"), "3;@;Alpha;=;=;=;555-9999;1;0;dev+1;33.1;-117.1;dev"}
            << none << mine << match << 1
            << QStringList{"2|@|Alpha|555-0001|2|0|33.1|-117.1", "3|@|Alpha|555-9999|2|0|33.1|-117.1"}
            << QStringList{alphaRewritten} << none << QStringList{"3|@"} << "" << "2/1 2/2";

        // First pass, rows only on the computer.
        QTest::newRow("D: ticked and synchronised rows both sent")
            << QStringList{}
            << QStringList{"3;1;Beta;2 Oak Ave;Tustin;CA;555-0002;0;0;0;33.2;-117.2;own",
                           "3;@;Beta;2 Oak Ave;Tustin;CA;555-0002;1;0;0;33.2;-117.2;own",
                           "4;@;Gamma;3 Elm Rd;Orange;CA;555-0003;2;0;0;33.3;-117.3;own"}
            << none << mine << match << 1
            << QStringList{"3|1|Beta|555-0002|0|0|33.2|-117.2", "3|@|Beta|555-0002|2|0|33.2|-117.2",
                           "4|@|Gamma|555-0003|2|0|33.3|-117.3"}
            << QStringList{"Beta;2 Oak Ave;Tustin;CA;555-0002;33.200;-117.200",
                           "Gamma;3 Elm Rd;Orange;CA;555-0003;33.300;-117.300"}
            << none << QStringList{"3|@", "4|@"} << "" << "2/1 2/2";
        // The row exists only on the computer, yet it is neither sent nor counted, and its sync
        // value stays 0.
        QTest::newRow("sync 0 is never sent")
            << QStringList{} << QStringList{"4;@;Gamma;3 Elm Rd;Orange;CA;555-0003;0;0;0;33.3;-117.3;own"} << none
            << mine << match << 1 << QStringList{"4|@|Gamma|555-0003|0|0|33.3|-117.3"} << QStringList{} << none
            << none << "" << "";
        // Both rows start at 0/0 with needValidate 1. A match gives both the position
        // 33.686/-117.826 and needValidate 0, but only the unit's own row goes to sync 2; the
        // master row keeps 0.
        QTest::newRow("validation 0: sent at the geocoder's position")
            << QStringList{} << QStringList{beta("1", "0", "1", "0", "0"), beta("@", "1", "1", "0", "0")} << none
            << mine << match << 1
            << QStringList{"5|1|Beta|555-0002|0|0|33.686|-117.826", "5|@|Beta|555-0002|2|0|33.686|-117.826"}
            << QStringList{"Beta;2 Oak Ave;Tustin;CA;555-0002;33.686;-117.826"} << none << QStringList{"5|@"} << ""
            << "1/1";
        // The failure is recorded as -1 on both rows of the POI, while the unit's row keeps sync 1
        // because nothing reached the unit.
        QTest::newRow("validation 1, new row: listed, not sent, not counted")
            << QStringList{} << QStringList{beta("1", "0", "1", "0", "0"), beta("@", "1", "1", "0", "0")} << none
            << mine << "nomatch" << 1
            << QStringList{"5|1|Beta|555-0002|0|-1|0|0", "5|@|Beta|555-0002|1|-1|0|0"} << QStringList{} << none
            << none << "failed:Beta" << "";
        // A row that could not be sent stays to be synchronised (the second
        // pass does not mark it), so its edit goes at a later run.
        QTest::newRow("validation 1, newer row: listed, counted")
            << QStringList{alpha} << QStringList{alphaRow("1", "dev+1", "555-9999", "1")} << none << mine
            << "nomatch" << 1 << QStringList{"2|@|Alpha|555-9999|1|-1|33.1|-117.1"} << QStringList{alphaOnUnit}
            << none << none << "failed:Alpha" << "1/1";
        // An unreachable service says nothing about the address, so needValidate stays 1 instead
        // of going to -1, and the row still awaits validation.
        QTest::newRow("validation 3, new row: not sent, not counted")
            << QStringList{} << QStringList{beta("@", "1", "1", "0", "0")} << none << mine << "noservice" << 1
            << QStringList{"5|@|Beta|555-0002|1|1|0|0"} << QStringList{} << none << none << "geo-off" << "";
        // The unit already holds this entry, so the row counts although it is not sent: the unit
        // keeps 555-0001, and the row keeps its edit, sync 1 and needValidate 1.
        QTest::newRow("validation 3, newer row: counted")
            << QStringList{alpha} << QStringList{alphaRow("1", "dev+1", "555-9999", "1")} << none << mine
            << "noservice" << 1 << QStringList{"2|@|Alpha|555-9999|1|1|33.1|-117.1"} << QStringList{alphaOnUnit}
            << none << none << "geo-off" << "1/1";
        QTest::newRow("validation 4, new row: not sent, not counted")
            << QStringList{} << QStringList{beta("@", "1", "1", "0", "0")} << none << mine << "nointernet" << 1
            << QStringList{"5|@|Beta|555-0002|1|1|0|0"} << QStringList{} << none << none << "net-off" << "";
        // The rows end exactly as when the service is down; only the reported status differs.
        QTest::newRow("validation 4, newer row: counted")
            << QStringList{alpha} << QStringList{alphaRow("1", "dev+1", "555-9999", "1")} << none << mine
            << "nointernet" << 1 << QStringList{"2|@|Alpha|555-9999|1|1|33.1|-117.1"} << QStringList{alphaOnUnit}
            << none << none << "net-off" << "1/1";

        // Second pass. A row the user did not tick whose entry the unit
        // holds is ticked: the tick shows what the unit holds.
        QTest::newRow("an unticked row the unit holds is marked")
            << QStringList{alpha} << QStringList{alphaMaster, alphaRow("0", "dev-1", "555-0001")} << none << mine
            << match << 1
            << QStringList{"2|1|Alpha|555-0001|0|0|33.1|-117.1", "2|@|Alpha|555-0001|2|0|33.1|-117.1"}
            << QStringList{alphaOnUnit} << none << none << "" << "";
        // With other texts it is to be synchronised: the next Sync settles
        // the two (here the row, newer, goes to the unit).
        QTest::newRow("an unticked row the unit holds with other texts")
            << QStringList{alpha} << QStringList{alphaMaster, alphaRow("0", "dev+1", "555-9999")} << none << mine
            << match << 2
            << QStringList{"2|1|Alpha|555-0001|0|0|33.1|-117.1", "2|@|Alpha|555-9999|2|0|33.1|-117.1"}
            << QStringList{alphaRewritten} << none << QStringList{"2|@"} << "" << "1/1";
        // Alpha is on the unit but has no local row. The pending record for this unit, state 0,
        // has it deleted there instead of copied back, and the record goes to 1. The record for X2
        // stays at 0 although X2 is registered too, since that unit is not the one connected.
        QTest::newRow("pending deletion carried out on this unit only")
            << QStringList{alpha, QString::fromLatin1(kBeta)}
            << QStringList{"5;@;Beta;=;=;=;555-0002;2;0;dev;33.2;-117.2;dev"}
            << QStringList{"Alpha;@;0", "Alpha;X2;0"} << QStringList{"@", "X2"} << match << 1
            << QStringList{"5|@|Beta|555-0002|2|0|33.2|-117.2"}
            << QStringList{"Beta;2 Oak Ave;Tustin;CA;555-0002;33.200;-117.200"}
            << QStringList{"Alpha|@|1", "Alpha|X2|0"} << none << "" << "1/1 2/1";
        // Records for other units do not keep Alpha from being copied back. The new POI gets a
        // master row and one row for each registered unit, of which only the connected one is
        // marked synchronised. The records of X2 and X3 both go, though X3 is not registered.
        QTest::newRow("copied back: every deletion record of the uid goes")
            << QStringList{alpha} << QStringList{} << QStringList{"Alpha;X2;0", "Alpha;X3;1"}
            << QStringList{"@", "X2"} << match << 1
            << QStringList{"1|1|Alpha|555-0001|0|0|33.1|-117.1", "1|@|Alpha|555-0001|2|0|33.1|-117.1",
                           "1|X2|Alpha|555-0001|0|0|33.1|-117.1"}
            << QStringList{alphaOnUnit} << none << QStringList{"1|1", "1|@"} << "" << "1/1";
        // With no registered unit only the master row is created. The second run counts the entry
        // again, hence "1/1 1/1", but must not add a second row.
        QTest::newRow("unregistered unit: copied once, not again")
            << QStringList{alpha} << QStringList{} << none << none << match << 2
            << QStringList{"1|1|Alpha|555-0001|0|0|33.1|-117.1"} << QStringList{alphaOnUnit} << none << none << ""
            << "1/1 1/1";
        QTest::newRow("empty on both sides") << QStringList{} << QStringList{} << none << mine << match << 1
                                             << QStringList{} << QStringList{} << none << none << "" << "";
    }
    void scenarios() { scenario(DatabaseBook); }
    // Qt Test finds a slot's data by the suffix _data, so this forwarder gives the second book
    // kind the same table; a row added there is run for both.
    void scenariosAbx_data() { scenarios_data(); }
    void scenariosAbx() { scenario(AbxBook); }

    // An edit pulled from the unit, which gives no POI type (0): the
    // computer's type (a fuel station here) stays on every row.
    void pullKeepsPoiType()
    {
        Scene scene;
        ActiveUser user({QStringLiteral("@")});
        // The stamp "dev-1" makes the unit's entry newer, so the run replaces 555-0009 with the
        // unit's 555-0001.
        alphaOnUnit(scene, "555-0009", "dev-1");
        if (QTest::currentTestFailed())
            return;
        // Without a where clause the type is set on the master row and the unit's row alike, and
        // both are checked below. The shell reports a failure as text beginning with "<error>".
        QVERIFY(!sqlite3(localBook(), "update addressbooks set poitype = 9217;").startsWith("<error>"));
        Run run;
        QVERIFY(run.go());
        // The rows are sorted by the real serial before it is replaced by @, and the expected
        // order relies on that serial sorting before "1".
        QCOMPARE(QString::fromUtf8(sqlite3(localBook(), "select SN, phone, poitype from addressbooks order by SN;"))
                     .replace(serial(), QStringLiteral("@")),
                 QStringLiteral("@|555-0001|9217\n1|555-0001|9217"));
    }

    // Both sides changed the POI since the last Sync, each a part of its
    // own: moved here (validated on the way), its phone edited on the unit
    // later. Both changes stay on both sides.
    void mergeKeepsBothSides()
    {
        Scene scene;
        ActiveUser user({QStringLiteral("@")});
        // Starts in step, with the same phone and stamp on both sides, so the differences the last
        // run meets are those made below.
        alphaOnUnit(scene, "555-0001", "dev");
        if (QTest::currentTestFailed())
            return;
        {
            // What the unit holds is recorded.
            Run run;
            // The block ends this run before either side is edited.
            QVERIFY(run.go());
        }
        // The page's move: the old identity recorded, validated again.
        QVERIFY(mgr()->addReplacedPOI(2, kConnection));
        // Changes the master row and the unit's row together. The stamp is set back from the
        // library's clock so that the edit made on the unit next is the newer one.
        QVERIFY(!sqlite3(localBook(), QStringLiteral("update addressbooks set address1 = '9 Hill Rd', uid = '', "
                                                     "needValidate = 1, sync = 1, timestamp = %1;")
                                          .arg(qint64(libraryNow()) - 36000000000LL)
                                          .toUtf8())
                     .startsWith("<error>"));
        {
            // A separate library instance plays the part of someone editing on the unit. It goes
            // out of scope before the run starts.
            zepLib2 lib(nullptr, QStringLiteral("zepLib2-Edit"));
            QVERIFY(lib.pndConnect(scene.unit.root()));
            // The record is the one the unit was set up with, so it still carries 1 Main St; only
            // the phone is changed.
            zepAddressRecord r = scene.device.value(QStringLiteral("Alpha"));
            r.phone = QStringLiteral("555-7777");
            QVERIFY(lib.updateAddressBook(&r));
        }
        Run run;
        QVERIFY(run.go());
        QCOMPARE(statusText(run.status, run.flow->isStopped()), QString());
        bool read = false;
        // The street comes from this side, the phone from the unit and the position from the
        // geocoder. The list has a single entry, so the one at 1 Main St must not remain beside
        // it.
        QCOMPARE(scene.unit.described(&read), QStringList{"Alpha;9 Hill Rd;Irvine;CA;555-7777;33.686;-117.826"});
        // The merged texts reach both rows, but only the connected unit's row goes to sync 2; the
        // master row keeps the 1 set by the update above.
        QCOMPARE(QString::fromUtf8(sqlite3(localBook(), "select SN, address1, phone, sync from addressbooks order by SN;"))
                     .replace(serial(), QStringLiteral("@")),
                 QStringLiteral("@|9 Hill Rd|555-7777|2\n1|9 Hill Rd|555-7777|1"));
    }
};

// The class is defined in this source file, so its moc output has to be included below, after the
// definition.
ZW_TEST(SyncFlowTest)
#include "tst_syncflow.moc"
