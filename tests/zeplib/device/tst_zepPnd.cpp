// Device object: fields, reset, copy to another thread, support test and
// the getters.
#include "devicetestsupport.h"
#include "pndfixture.h"
#include "zwtest.h"

#include "zepPnd.h"

#include <QThread>

#include <memory>

// Puts a zepPnd into a known state with PndFields::load, runs one of its calls, and then judges
// the result by return value, stored error, emitted signals or the packed bytes of getObject.
// Comparing those bytes with PndFields::bytes covers the streamed fields at once, so a getter that
// quietly rewrites a stored field shows up even when its return value is right. Trace checks need
// the spy on zepBase::log to exist before the call under test. The program folder is set in
// initTestCase, before the other slots run. Table-driven slots build a fresh object for each row,
// so errors and rewritten fields do not carry over from one row to the next.
class TestZepPnd : public QObject
{
    Q_OBJECT
    QTemporaryDir m_prog;
    QTemporaryDir m_tmp;

    // Gives different texts to neighbouring fields, so two fields swapped in the stream would
    // change the bytes. The numbers are also distinct from each other. Tests that start from this
    // set can tell a cleared field from one that was never filled.
    static devtest::PndFields fullFields()
    {
        devtest::PndFields f;
        f.connected = true;
        f.unitDrive = QStringLiteral("/media/u/UNIT");
        f.sdDrive = QStringLiteral("/media/u/CARD");
        f.appVersion = QStringLiteral("5.10.2");
        f.power = QStringLiteral("AC");
        f.modelName = QStringLiteral("Roadster");
        f.modelNumber = QStringLiteral("R500");
        f.usbInstance = QStringLiteral("USB\\VID_1&PID_2\\77");
        f.serial = QStringLiteral("0783A1B2");
        f.osVersion = QStringLiteral("6.0");
        f.mapVersion = QStringLiteral("2013.2");
        f.vendorId = QStringLiteral("NQ");
        f.unitIdText = QStringLiteral("Serial Number=0783A1B2\r\n");
        f.unitFree = 1.5e9;
        f.unitTotal = 4e9;
        f.sdFree = 7.5e9;
        f.sdTotal = 8e9;
        f.vantrix = false;
        f.vantrixId = QStringLiteral("V1");
        f.mapFolders = {QStringLiteral("/HDD/MAP"), QStringLiteral("/SDMMC")};
        // The second value is a null QString on purpose. QDataStream marks a null string with a
        // length of 0xffffffff and an empty one with 0, so the round trip also shows whether that
        // difference is kept.
        f.keys = {{QStringLiteral("serial number"), QStringLiteral("0783A1B2")}, {QStringLiteral("x"), QString()}};
        f.records = {devtest::record("Europe", "4.5", "TNDB_DETAILED_MAP", "/HDD/MAP/Europe.imi", "NQ"),
                     devtest::record("Alerts", "3.1", "POI_MAP", "/SDMMC/MAP/P_PA/Alerts.poi")};
        return f;
    }

private slots:
    void initTestCase() { devtest::useProgramDir(m_prog); }

    void constructionAndReset()
    {
        // Declared outside the inner block because the messages sent by the destructor are wanted
        // too. The spy can only be made once pnd exists, yet it must outlive pnd to be read
        // afterwards.
        QSignalSpy *spy;
        {
            zepPnd pnd;
            // The spy is attached after construction, so what the constructor itself traced is not
            // in the list.
            spy = new QSignalSpy(&pnd, &zepBase::log);
            QCOMPARE(pnd.objectName(), QStringLiteral("zepPnd"));
            QVERIFY(!pnd.connectedState());
            QVERIFY(pnd.getUnitDrive().isEmpty());
            QCOMPARE(pnd.getPower(), QStringLiteral("100"));
            fullFields().load(pnd);
            // Every field loaded just above must be gone again. A default PndFields is the
            // reference for an empty object, and one leftover field is enough to make the byte
            // comparison fail.
            pnd.reset();
            QCOMPARE(pnd.getObject(), devtest::PndFields().bytes());
        }
        // The destructor closes the constructor's trace entry.
        const QStringList got = devtest::bodies(*spy);
        // The texts are already copied into got. Deleting here, ahead of the last checks, matters
        // because a failing QVERIFY or QCOMPARE returns from the slot at once.
        delete spy;
        QVERIFY(got.contains(QStringLiteral(">reset------RESETTING PND OBJECT-----")));
        // Counted from the end: the destructor's text is the last but one entry, and one more
        // message follows it.
        QCOMPARE(got.at(got.size() - 2), QStringLiteral(">zepPnd-Object-Return=--- ~zepPnd ---"));
    }

    void copyRoundTrip()
    {
        zepPnd source;
        const devtest::PndFields fields = fullFields();
        fields.load(source);
        const QByteArray copy = source.getObject();
        // The layout is the copy format, field by field.
        QCOMPARE(copy, fields.bytes());
        zepPnd target;
        // Made before readObject, because the mount point is traced while the copy is being read.
        QSignalSpy spy(&target, &zepBase::log);
        target.readObject(copy);
        QCOMPARE(target.getObject(), copy);
        QCOMPARE(target.mapRecords().size(), 2);
        // Despite its name, img_directory holds the whole path with the file name, not just the
        // folder.
        QCOMPARE(target.mapRecords().at(1).img_directory, QStringLiteral("/SDMMC/MAP/P_PA/Alerts.poi"));
        QVERIFY(devtest::bodies(spy).contains(QStringLiteral(">readObject-Unit Mt Point:/media/u/UNIT")));
        // Pinned stream version: a bool byte, then the first text as a
        // big-endian byte count and UTF-16BE.
        QCOMPARE(copy.left(9), QByteArray("\x01\x00\x00\x00\x1a\x00/\x00m", 9));
    }

    void copyOnAnotherThread()
    {
        zepPnd source;
        fullFields().load(source);
        const QByteArray copy = source.getObject();
        QByteArray back;
        // The zepPnd is created, filled and destroyed inside the worker, since a QObject belongs
        // to the thread that made it. Only plain bytes cross between the threads. The lambda
        // refers to copy and back on this stack frame, so both must live until the thread has
        // finished.
        std::unique_ptr<QThread> worker(QThread::create([&copy, &back] {
            zepPnd local;
            local.readObject(copy);
            back = local.getObject();
        }));
        worker->start();
        // back may be read only after the worker has ended. The limit of 10 seconds turns a
        // hanging thread into a failed test.
        QVERIFY(worker->wait(10000));
        QCOMPARE(back, copy);
    }

    void shellOutput()
    {
        zepPnd pnd;
        // The form with one argument takes a whole command line and splits it into program and
        // arguments. The output comes back untrimmed, with the newline that echo adds.
        QCOMPARE(pnd.shellOutput(QStringLiteral("echo one two")), QStringLiteral("one two\n"));
        // Here the second text reaches the program as one argument. Were it split at the space,
        // printf would take "a" as its format and "b" would not be printed.
        QCOMPARE(pnd.shellOutput(QStringLiteral("printf"), QStringLiteral("a b")), QStringLiteral("a b"));
        QCOMPARE(pnd.findSD(), QString());
    }

    void copyWithShortRecord()
    {
        devtest::PndFields f;
        // Nine texts are too few for a map record. Such a record is not dropped but becomes a
        // default zepMapInfo, so positions in the list stay as they were sent and the complete
        // record after it is still read correctly.
        f.records = {QStringList(9, QStringLiteral("x")), devtest::record("A", "1", "T")};
        zepPnd pnd;
        f.load(pnd);
        QCOMPARE(pnd.mapRecords().size(), 2);
        QCOMPARE(pnd.mapRecords().at(0), zepMapInfo());
        QCOMPARE(pnd.mapRecords().at(1).img_name, QStringLiteral("A"));
    }

    void damagedCopies()
    {
        const QByteArray copy = fullFields().bytes();
        // Cuts the copy at every third length from 0 up to below its full size, so the end falls
        // inside counts as well as inside texts. Reading must come back each time, and never with
        // more than the two records that were packed.
        for (int n = 0; n < copy.size(); n += 3) {
            zepPnd pnd;
            pnd.readObject(copy.left(n));
            QVERIFY(pnd.mapRecords().size() <= 2);
        }
        // Counts far larger than the bytes that follow.
        devtest::PndFields f;
        QByteArray huge = f.bytes();
        // With default fields the three lists are empty, so the stream ends in three zero counts
        // of 4 bytes. Removing all 12 bytes lets the next append stand in for the folder count:
        // 0xfffffff0 announces 4294967280 folders with no byte behind it. A reader that reserved
        // room by that number would run out of memory.
        huge.chop(4 + 4 + 4); // record count, key count, folder count
        huge.append("\xff\xff\xff\xf0", 4);
        zepPnd pnd;
        pnd.readObject(huge);
        QVERIFY(pnd.mapFolders().isEmpty());
        QByteArray manyRecords = f.bytes();
        manyRecords.chop(4);
        // Only the record count is replaced this time. It becomes 0x7fffffff, the largest signed
        // 32-bit number, and just four more bytes follow for the first record. The list must end
        // up empty, without a half-read entry.
        manyRecords.append("\x7f\xff\xff\xff\xff\xff\xff\xff", 8);
        pnd.readObject(manyRecords);
        QVERIFY(pnd.mapRecords().isEmpty());
    }

    void supportTest_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("supported");
        // Tells which rule refused the unit: the serial rule traces "flase", the name rule
        // "false". The spelling is part of the expected trace, so both must stay as they are.
        QTest::addColumn<QString>("traced");
        // The limit lies between this row and the next: 0779 is refused and 0780 accepted,
        // whatever letters follow the digits. An empty serial and one that starts with letters are
        // refused by the same rule.
        QTest::newRow("0779") << "0779XYZ" << "Roadster" << "R1" << false << "flase";
        QTest::newRow("0780") << "0780XYZ" << "Roadster" << "R1" << true << "true";
        QTest::newRow("empty") << "" << "Roadster" << "R1" << false << "flase";
        QTest::newRow("letters") << "AB12" << "Roadster" << "R1" << false << "flase";
        QTest::newRow("farwend name") << "0800" << "FarWend 5" << "R1" << false << "false";
        QTest::newRow("farwend number") << "0800" << "Roadster" << "xFARWENDx" << false << "false";
        // Name and number are not run together before the search. "Far" and "wend" would otherwise
        // form the refused word, which the two rows above find in either field, in any case and
        // inside other text.
        QTest::newRow("split over both") << "0800" << "Far" << "wend" << true << "true";
    }
    void supportTest()
    {
        QFETCH(QString, serial);
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(bool, supported);
        QFETCH(QString, traced);
        devtest::PndFields f;
        f.serial = serial;
        f.modelName = name;
        f.modelNumber = number;
        zepPnd pnd;
        f.load(pnd);
        QSignalSpy spy(&pnd, &zepBase::log);
        QCOMPARE(pnd.validzephrane(), supported);
        // QStringList::contains compares whole entries, so "false" cannot pass for "flase" or the
        // other way round.
        QVERIFY(devtest::bodies(spy).contains(QStringLiteral(">validzephrane-Return=") + traced));
    }

    void unitIdExistence()
    {
        zepPnd pnd;
        // Without a drive the call must fail before any path is built; the error text separates
        // this case from a drive that merely lacks the file, which comes next.
        QVERIFY(!pnd.unitIDExist());
        QCOMPARE(pnd.lastError(), QStringLiteral("m_UnitDrive is empty-> no Unit Drive found"));
        devtest::PndFields f;
        f.unitDrive = m_tmp.path();
        f.load(pnd);
        QVERIFY(!pnd.unitIDExist());
        QCOMPARE(pnd.lastError(), QStringLiteral("   -%1/SYS/USBTRANS/Unit_ID.dat does NOT exist").arg(m_tmp.path()));
        // The unit's FAT names match in any case.
        devtest::writeFile(m_tmp.path() + "/sys/usbtrans/UNIT_ID.DAT", "Serial Number=1\r\n");
        QVERIFY(pnd.unitIDExist());
        QVERIFY(pnd.isConnected());
    }

    void setUnitInfoResets()
    {
        zepPnd pnd;
        fullFields().load(pnd);
        // The object still holds the full set, yet afterwards only these three values remain, so
        // the call clears everything before it stores them. They are kept as given: "4.9" stays
        // "4.9", and padding is left to the version getters.
        pnd.setUnitInfo(QStringLiteral("0790S"), QStringLiteral("4.9"), QStringLiteral("3.1"));
        devtest::PndFields expected;
        expected.serial = QStringLiteral("0790S");
        expected.appVersion = QStringLiteral("4.9");
        expected.mapVersion = QStringLiteral("3.1");
        QCOMPARE(pnd.getObject(), expected.bytes());
        pnd.pndDisconnect();
        QCOMPARE(pnd.getObject(), devtest::PndFields().bytes());
    }

    void versionFormat_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("result");
        // What stays in the object after the getters have run. Characters other than digits and
        // dots are removed for good, and a text without a dot gets ".00" for good. Cutting to two
        // parts and padding the second apply to the result only, so "V1.2b" is stored as "1.2" but
        // returned as "1.20".
        QTest::addColumn<QString>("after");
        QTest::newRow("three parts") << "3.30.12" << "3.30" << "3.30.12";
        QTest::newRow("letters") << "V1.2b" << "1.20" << "1.2";
        QTest::newRow("no dot") << "7" << "7.00" << "7.00";
        QTest::newRow("ten") << "10" << "10.00" << "10.00";
        QTest::newRow("second part") << "2.5.9" << "2.50" << "2.5.9";
        // No character survives, so ".00" is stored, and the empty first part is returned as 0. An
        // empty text, in the last row, is left alone instead.
        QTest::newRow("no digits") << "abc" << "0.00" << ".00";
        QTest::newRow("empty second") << "12..3" << "12.00" << "12..3";
        QTest::newRow("empty") << "" << "" << "";
    }
    void versionFormat()
    {
        QFETCH(QString, stored);
        QFETCH(QString, result);
        QFETCH(QString, after);
        devtest::PndFields f;
        f.appVersion = stored;
        f.osVersion = stored;
        zepPnd pnd;
        f.load(pnd);
        QSignalSpy spy(&pnd, &zepBase::log);
        QCOMPARE(pnd.getSoftwareVersion(), result);
        // The second call starts from the text the first one rewrote and must still give the same
        // answer.
        QCOMPARE(pnd.getSoftwareVersion(), result);
        QCOMPARE(pnd.getOSVersion(), result);
        QCOMPARE(devtest::bodies(spy).at(0), QStringLiteral(">zepPnd-Object->getSoftwareVersion()='%1'").arg(result));
        // Only the two version fields may differ from what was loaded; comparing the whole object
        // catches a change anywhere else.
        devtest::PndFields expected = f;
        expected.appVersion = after;
        expected.osVersion = after;
        QCOMPARE(pnd.getObject(), expected.bytes());
    }

    void identityGetters()
    {
        devtest::PndFields f;
        f.unitDrive = QStringLiteral("E:\\");
        f.sdDrive = QStringLiteral("/media/u/CARD/");
        f.modelName = QStringLiteral("Roadster?");
        f.modelNumber = QStringLiteral("X1");
        f.usbInstance = QStringLiteral("KEY");
        f.power = QStringLiteral("ac");
        zepPnd pnd;
        f.load(pnd);
        QSignalSpy spy(&pnd, &zepBase::log);
        // Backslashes become slashes and a drive root keeps its last one, while the trace still
        // shows the stored spelling. The card path below loses its trailing slash.
        QCOMPARE(pnd.getUnitDrive(), QStringLiteral("E:/"));
        QCOMPARE(devtest::bodies(spy).last(), QStringLiteral(">zepPnd-Object->getUnitDrive()='E:\\'"));
        QCOMPARE(pnd.getSDDrive(), QStringLiteral("/media/u/CARD"));
        // The question mark is dropped and the number joined with a space. The repeated call shows
        // that the number is not appended a second time.
        QCOMPARE(pnd.getPndModel(), QStringLiteral("Roadster X1"));
        QCOMPARE(pnd.getPndModel(), QStringLiteral("Roadster X1"));
        QCOMPARE(pnd.getPndKey(), QStringLiteral("KEY"));
        QCOMPARE(pnd.getPower(), QStringLiteral("100"));
        QCOMPARE(devtest::bodies(spy).last(), QStringLiteral(">zepPnd-Object->unitxml-getPower()='ac' getPower()=100 "));
        zepPnd dc;
        f.power = QStringLiteral("DC");
        f.modelName.clear();
        f.modelNumber.clear();
        f.load(dc);
        QCOMPARE(dc.getPower(), QStringLiteral("100"));
        // The joining space remains even when both parts are empty, so callers cannot use isEmpty
        // to detect a missing model.
        QCOMPARE(dc.getPndModel(), QStringLiteral(" "));
        devtest::PndFields expected = f;
        // getPower stores its answer, so "DC" has become "100" in the object. The empty model
        // fields stay as they were, although getPndModel returned a space.
        expected.power = QStringLiteral("100");
        QCOMPARE(dc.getObject(), expected.bytes());
        // Without a unit drive nothing on this computer is tested.
        zepPnd none;
        QVERIFY(!none.isConnected());
    }

    void productId_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("error");
        QTest::newRow("empty") << "" << 0 << true;
        // 0 alone does not mean failure: letters give 0 without an error, an empty serial gives 0
        // with one. Callers tell them apart by hasError. Leading digits are read as decimal, so
        // "0783XYZ" gives 783.
        QTest::newRow("letters") << "AB12" << 0 << false;
        QTest::newRow("short") << "12" << 12 << false;
        QTest::newRow("leading zero") << "0783XYZ" << 783 << false;
    }
    void productId()
    {
        QFETCH(QString, serial);
        QFETCH(int, id);
        QFETCH(bool, error);
        devtest::PndFields f;
        f.serial = serial;
        zepPnd pnd;
        f.load(pnd);
        QCOMPARE(pnd.getProductID(), id);
        QCOMPARE(pnd.hasError(), error);
        if (error)
            QCOMPARE(pnd.lastError(), QStringLiteral("PND Object has NOT been Initialized!!"));
    }

    void addressBookKind_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path");
        // The kinds are 1 for the database, 2 for an .abx book and 0 for none. The database wins
        // although usr/UGDS.BIN is there too.
        QTest::newRow("database") << QStringList{"uds/UDS-Test32.edb", "usr/UGDS.BIN"} << 1 << "uds/UDS-Test32.edb";
        // The file x only serves to create the folder. AddressBook comes before usr, and the
        // returned AddrBook.abx does not have to exist. The next row likewise gets a name in usr
        // just because UGDS.BIN is there.
        QTest::newRow("abx folder") << QStringList{"usr/UGDS.BIN", "AddressBook/x"} << 2 << "AddressBook/AddrBook.abx";
        QTest::newRow("abx usr") << QStringList{"usr/UGDS.BIN"} << 2 << "usr/AddrBook.abx";
        QTest::newRow("any case") << QStringList{"UDS/uds-test32.EDB"} << 1 << "UDS/uds-test32.EDB";
        QTest::newRow("none") << QStringList{"usr/other"} << 0 << "";
    }
    void addressBookKind()
    {
        QFETCH(QStringList, files);
        QFETCH(int, kind);
        QFETCH(QString, path);
        QTemporaryDir unit;
        for (const QString &file : files)
            devtest::writeFile(unit.filePath(file), "x");
        devtest::PndFields f;
        f.unitDrive = unit.path();
        zepPnd pnd;
        f.load(pnd);
        QSignalSpy spy(&pnd, &zepBase::log);
        // A leftover text shows that the argument is overwritten even when nothing is found.
        QString got = QStringLiteral("stale");
        QCOMPARE(pnd.determineAddressBookName(got), kind);
        // The empty case is handled apart because filePath with an empty name gives the folder
        // itself.
        QCOMPARE(got, path.isEmpty() ? QString() : unit.filePath(path));
        QVERIFY(devtest::bodies(spy).contains(QStringLiteral(">determineAddressBookName-Return=%1").arg(kind)));
        if (kind == 0)
            QCOMPARE(pnd.lastError(), QStringLiteral("No Database Name Found!"));
    }

    void macSupport_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("ok");
        // The lowest accepted version depends on the model: 4.91 is enough for 0801 but not for
        // 0790, and 0795 passes even with 1.0. A missing version is refused for 0798.
        QTest::newRow("801 low") << "0801X" << "4.90" << false;
        QTest::newRow("801 equal") << "0801X" << "4.91" << true;
        QTest::newRow("790 low") << "0790X" << "4.91" << false;
        QTest::newRow("823 ok") << "0823X" << "4.92.1" << true;
        QTest::newRow("816") << "0816X" << "4.81" << false;
        QTest::newRow("822") << "0822X" << "4.9" << true;
        QTest::newRow("795 any") << "0795X" << "1.0" << true;
        QTest::newRow("no version") << "0798X" << "" << false;
    }
    void macSupport()
    {
        QFETCH(QString, serial);
        QFETCH(QString, version);
        QFETCH(bool, ok);
        devtest::PndFields f;
        f.serial = serial;
        f.appVersion = version;
        zepPnd pnd;
        f.load(pnd);
        QSignalSpy msg(&pnd, &zepBase::sysmessage);
        QCOMPARE(pnd.validMACPnd(), ok);
        // A refusal is announced exactly once and a pass stays silent. The message carries the
        // code first and the text second.
        QCOMPARE(msg.size(), ok ? 0 : 1);
        if (!ok) {
            QCOMPARE(msg.at(0).at(0).value<quint32>(), 4112u);
            QCOMPARE(msg.at(0).at(1).toString(),
                     QStringLiteral("PND software is not compatible with MAC OS.  Software needs updating"));
        }
    }

    void mapGetters()
    {
        devtest::PndFields f;
        f.records = {devtest::record("Western Europe 2012", "4.5", "TNDB_NAMED_PLACES", "/HDD/MAP/a.imi", "V0"),
                     devtest::record("Named", "9", "TNDB_NAMED_PLACES", "/HDD/MAP/n.mgi"),
                     devtest::record("Base", "3.1", "tndb_detailed_map", "/HDD/MAP/b.imi", "NQ"),
                     devtest::record("Alerts", "n/a", "POI_MAP", "/SDMMC/MAP/P_PA/x.poi", "PA")};
        zepPnd pnd;
        f.load(pnd);
        QSignalSpy msg(&pnd, &zepBase::sysmessage);
        // Must come before getMapVersion, which stores its padded form in the record it picks.
        // Afterwards the same query gives "3.10", while the untouched first record still gives
        // "4.5".
        QCOMPARE(pnd.getMapNameVersion(QStringLiteral("base")), QStringLiteral("3.1"));
        QCOMPARE(pnd.getMapVersion(), QStringLiteral("3.10"));
        // The getter rewrote the record's version.
        QCOMPARE(pnd.getMapNameVersion(QStringLiteral("BASE")), QStringLiteral("3.10"));
        // An empty name matches the first record, and "europe" matches inside "Western Europe
        // 2012". A name found nowhere gives "-1.00", also when the vendor is asked for.
        QCOMPARE(pnd.getMapNameVersion(QString()), QStringLiteral("4.5"));
        QCOMPARE(pnd.getMapNameVersion(QStringLiteral("europe")), QStringLiteral("4.5"));
        QCOMPARE(pnd.getMapNameVersion(QStringLiteral("asia")), QStringLiteral("-1.00"));
        // "n/a" has no digits, so the usual version format turns it into "0.00".
        QCOMPARE(pnd.getPhantomVersion(), QStringLiteral("0.00"));
        QCOMPARE(pnd.getMapVendorID(), QStringLiteral("NQ"));
        QCOMPARE(pnd.getMapNameVendorID(QStringLiteral("alerts")), QStringLiteral("PA"));
        QCOMPARE(pnd.getMapNameVendorID(QStringLiteral("asia")), QStringLiteral("-1.00"));
        QCOMPARE(msg.size(), 0);

        devtest::PndFields stored;
        stored.mapVersion = QStringLiteral("3.1");
        stored.vendorId = QStringLiteral("TA");
        zepPnd given;
        stored.load(given);
        QCOMPARE(given.getMapVersion(), QStringLiteral("3.10"));
        QCOMPARE(given.getMapVersion(), QStringLiteral("3.10"));
        QCOMPARE(given.getMapVendorID(), QStringLiteral("TA"));

        // Named places never count as the detailed map.
        devtest::PndFields named;
        // The path holds p_pa in small letters and the type is not a POI type, yet
        // getPhantomVersion takes this record below. It goes by the path, in any case.
        named.records = {devtest::record("Named", "9", "TNDB_NAMED_PLACES", "/HDD/p_pa_not.imi")};
        zepPnd onlyNamed;
        named.load(onlyNamed);
        QSignalSpy msg2(&onlyNamed, &zepBase::sysmessage);
        QCOMPARE(onlyNamed.getMapVersion(), QString());
        QCOMPARE(onlyNamed.lastErrorCode(), 1168u);
        QCOMPARE(onlyNamed.lastError(), QStringLiteral("Could not get Map Version...no maps found on PND!"));
        QCOMPARE(onlyNamed.getMapVendorID(), QString());
        QCOMPARE(onlyNamed.getPhantomVersion(), QStringLiteral("9.00"));
        zepPnd empty;
        QCOMPARE(empty.getPhantomVersion(), QString());
        QCOMPARE(empty.lastError(),
                 QStringLiteral("Could not get Phantom Version...no Premium Phantom Alerts found on PND!"));
        // One message in total for the three calls on onlyNamed. The object named empty is not
        // watched by this spy.
        QCOMPARE(msg2.size(), 1);
    }
};

// The .moc file is included below because a Q_OBJECT class defined in a .cpp file needs its
// generated code in the same translation unit.
ZW_TEST(TestZepPnd)
#include "tst_zepPnd.moc"
