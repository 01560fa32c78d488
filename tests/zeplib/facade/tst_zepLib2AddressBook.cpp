// Address-book operations of the facade: the kind from the unit's marker
// files (letter case ignored), reading and changing the book in a device
// database and in an .abx file, the refusals and their traces, the time
// stamp without a device, what a write cut short left on the unit gone at
// the next connection, and a killed run's copies gone as a batch starts.
#include "facadetest.h"
#include "zwtest.h"

#include "ZWDemoAddressBook.h"
#include "ZWDemoUnitFiles.h"
#include "zepAddressBook.h"
#include "zepAddressRecord.h"
#include "zepLib2.h"

#include <QDateTime>
#include <QProcess>

#include <memory>

// The storage engine's test hook (edbVfs.h).
extern void (*edbVfsBeforeJournalDelete)(const char *journal);

using facadetest::Recorder;
using facadetest::Rig;

namespace {

// Owns the records a read hands out.
struct Records
{
    QList<zepAddressRecord *> list;
    ~Records() { qDeleteAll(list); }
    QStringList names() const
    {
        QStringList out;
        for (const zepAddressRecord *r : list)
            out << r->name;
        return out;
    }
};

zepAddressRecord newEntry(const QString &name)
{
    zepAddressRecord r;
    r.name = name;
    r.address1 = QStringLiteral("12 Harbour Road");
    r.city = QStringLiteral("Springfield");
    r.state = QStringLiteral("TX");
    r.zip = QStringLiteral("75001");
    r.phone = QStringLiteral("555-0100");
    r.latitude = 32.5;
    r.longitude = -96.75;
    return r;
}

// A connected facade on a demo unit; the unit's address-book files are
// added by each test.
struct UnitRig
{
    Rig rig;
    QString unit;
    std::unique_ptr<zepLib2> lib;

    UnitRig()
    {
        unit = rig.addUnit(QStringLiteral("UNIT"));
        lib = std::make_unique<zepLib2>();
    }
    bool connect() { return lib->pndConnect(unit); }
    QString at(const QString &relative) const { return unit + QLatin1Char('/') + relative; }
    bool databaseBook(int entries) const
    {
        return QDir().mkpath(at(QStringLiteral("uds")))
               && ZWDemoAddressBook::writeUnitBook(QFile::encodeName(unit).toStdString(), entries) == 0;
    }
};

} // namespace

class TestZepLib2AddressBook : public QObject
{
    Q_OBJECT

private slots:
    // What a write cut short leaves on the unit goes at the next
    // connection, before anything reads or copies the unit's files: the
    // journal of a commit of its database (rolled back, so the book is the
    // old one whole) and the temporary file of an .abx book being replaced.
    void cutWriteSettledAtConnect_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("database, its journal") << 1;
        QTest::newRow("abx, its temporary file") << 2;
    }
    void cutWriteSettledAtConnect()
    {
        QFETCH(int, kind);
        UnitRig u;
        QVERIFY(kind == 1 ? u.databaseBook(3) : ZWDemoUnitFiles::writeAbxBook(u.unit, 3));
        QVERIFY(u.connect());
        QString book;
        QCOMPARE(u.lib->determineAddressBookName(book), kind);
        Records before;
        QVERIFY(u.lib->readAddressBook(before.list));
        QString stray;
        if (kind == 1) {
            // The unit pulled out as the commit of an insert removes its
            // journal: the journal stays beside the book, hot.
            static QString root;
            root = u.unit;
            edbVfsBeforeJournalDelete = [](const char *) { QDir().rename(root, root + QStringLiteral(".away")); };
            zepAddressRecord cut = newEntry(QStringLiteral("Cut short"));
            const bool inserted = u.lib->insertAddressBook(&cut);
            edbVfsBeforeJournalDelete = nullptr;
            QVERIFY(QDir().rename(u.unit + QStringLiteral(".away"), u.unit));
            QVERIFY(!inserted);
            stray = book + QStringLiteral("-journal");
        } else {
            stray = book + QStringLiteral(".zwpart~0123abcd");
            QVERIFY(Rig::write(stray, "<?xml version=\"1.0\"?>\n<zepAddressBook version=\"1\">\n<AbItem"));
        }
        QVERIFY(QFileInfo(stray).size() > 0);
        u.lib->pndDisconnect(QString());

        zepLib2 again;
        QVERIFY(again.pndConnect(u.unit));
        QVERIFY2(!QFileInfo::exists(stray), qPrintable(stray));
        Records after;
        QVERIFY(again.readAddressBook(after.list));
        QCOMPARE(after.names(), before.names());
    }

    void kinds_data()
    {
        QTest::addColumn<QStringList>("files"); // folders end in "/"
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path");
        QTest::newRow("database") << QStringList{"uds/UDS-Test32.edb"} << 1 << "uds/UDS-Test32.edb";
        QTest::newRow("database wins") << QStringList{"uds/UDS-Test32.edb", "usr/UGDS.BIN", "AddressBook/"} << 1
                                       << "uds/UDS-Test32.edb";
        QTest::newRow("database in other case") << QStringList{"UDS/uds-test32.EDB"} << 1 << "UDS/uds-test32.EDB";
        QTest::newRow("abx beside AddressBook") << QStringList{"USR/UGDS.BIN", "AddressBook/"} << 2
                                                << "AddressBook/AddrBook.abx";
        QTest::newRow("abx folder in other case") << QStringList{"usr/ugds.bin", "ADDRESSBOOK/"} << 2
                                                  << "ADDRESSBOOK/AddrBook.abx";
        QTest::newRow("abx in usr") << QStringList{"usr/UGDS.BIN"} << 2 << "usr/AddrBook.abx";
        QTest::newRow("existing abx in other case") << QStringList{"USR/UGDS.BIN", "USR/addrbook.ABX"} << 2
                                                    << "USR/addrbook.ABX";
        QTest::newRow("AddressBook as a file") << QStringList{"usr/UGDS.BIN", "AddressBook"} << 2
                                               << "usr/AddrBook.abx";
        QTest::newRow("abx alone is no marker") << QStringList{"usr/AddrBook.abx"} << 0 << "";
        QTest::newRow("none") << QStringList{} << 0 << "";
    }
    void kinds()
    {
        QFETCH(QStringList, files);
        QFETCH(int, kind);
        QFETCH(QString, path);
        UnitRig u;
        for (const QString &f : files) {
            if (f.endsWith(QLatin1Char('/')))
                QVERIFY(QDir().mkpath(u.at(f)));
            else
                QVERIFY(Rig::write(u.at(f), "x"));
        }
        QVERIFY(u.connect());
        Recorder rec(u.lib.get());
        QString got = QStringLiteral("stale");
        QCOMPARE(u.lib->determineAddressBookName(got), kind);
        QCOMPARE(got, path.isEmpty() ? QString() : u.at(path));
        const QStringList lines = rec.lines();
        QVERIFY(lines.contains(QStringLiteral(">determineAddressBookName-Return=%1").arg(kind)));
        QCOMPARE(lines.contains(QStringLiteral(">determineAddressBookName-ERROR:(0) - No Database Name Found!")),
                 kind == 0);
        if (kind != 0)
            QVERIFY(lines.contains(QStringLiteral(">determineAddressBookName-") + got));
        rec.clear();
        QCOMPARE(u.lib->addressBookAvailable(), kind == 2);
        QCOMPARE(rec.lines().contains(QStringLiteral(">addressBookAvailable-retcode=%1").arg(kind)), kind != 2);
        QVERIFY(rec.lines().contains(kind == 2 ? QStringLiteral(">addressBookAvailable-Return=true")
                                               : QStringLiteral(">addressBookAvailable-Return=false")));
        QVERIFY(rec.signalsOnly().isEmpty());
    }

    // Without a unit drive nothing is looked for, not even under "/".
    void noDeviceNoKind()
    {
        Rig rig;
        zepLib2 lib;
        QString path;
        QCOMPARE(lib.determineAddressBookName(path), 0);
        QCOMPARE(path, QString());
    }

    void refusedWithoutDevice_data()
    {
        QTest::addColumn<int>("op"); // 0 read, 1 insert, 2 update, 3 delete
        QTest::addColumn<QString>("name");
        QTest::newRow("read") << 0 << "readAddressBook";
        QTest::newRow("insert") << 1 << "insertAddressBook";
        QTest::newRow("update") << 2 << "updateAddressBook";
        QTest::newRow("delete") << 3 << "deleteAddressBook";
    }
    // A unit that was connected and then unplugged is asked again.
    void refusedWithoutDevice()
    {
        QFETCH(int, op);
        QFETCH(QString, name);
        UnitRig u;
        QVERIFY(u.databaseBook(2));
        QVERIFY(u.connect());
        QVERIFY(QFile::remove(u.at(QStringLiteral("SYS/USBTRANS/Unit_ID.dat"))));
        Recorder rec(u.lib.get());
        Records got;
        zepAddressRecord entry = newEntry(QStringLiteral("Nobody"));
        bool ok = true;
        switch (op) {
        case 0: ok = u.lib->readAddressBook(got.list); break;
        case 1: ok = u.lib->insertAddressBook(&entry); break;
        case 2: ok = u.lib->updateAddressBook(&entry); break;
        case 3: ok = u.lib->deleteAddressBook(&entry); break;
        }
        QVERIFY(!ok);
        QVERIFY(got.list.isEmpty());
        QString missing;
        QVERIFY2(facadetest::inOrder(rec.lines(), {QStringLiteral(">%1-ERROR:(0) - PND is not connected!").arg(name),
                                                   QStringLiteral(">%1-Return=false").arg(name)},
                                     &missing),
                 qPrintable(missing + "\n" + rec.lines().join('\n')));
    }

    void noAddressBookOnUnit_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error"); // empty: none of its own
        QTest::addColumn<QString>("result");
        QTest::newRow("read") << 0 << "readAddressBook" << "" << "false";
        QTest::newRow("insert") << 1 << "insertAddressBook" << "No AddrType found!" << "0";
        QTest::newRow("update") << 2 << "updateAddressBook" << "Could not find Address Type!" << "false";
        QTest::newRow("delete") << 3 << "deleteAddressBook" << "No AddrType found!" << "0";
    }
    void noAddressBookOnUnit()
    {
        QFETCH(int, op);
        QFETCH(QString, name);
        QFETCH(QString, error);
        QFETCH(QString, result);
        UnitRig u;
        QVERIFY(u.connect());
        Recorder rec(u.lib.get());
        Records got;
        zepAddressRecord entry = newEntry(QStringLiteral("Nobody"));
        bool ok = true;
        switch (op) {
        case 0: ok = u.lib->readAddressBook(got.list); break;
        case 1: ok = u.lib->insertAddressBook(&entry); break;
        case 2: ok = u.lib->updateAddressBook(&entry); break;
        case 3: ok = u.lib->deleteAddressBook(&entry); break;
        }
        QVERIFY(!ok);
        QStringList wanted{">determineAddressBookName-ERROR:(0) - No Database Name Found!",
                           ">determineAddressBookName-Return=0"};
        if (!error.isEmpty())
            wanted << QStringLiteral(">%1-ERROR:(0) - %2").arg(name, error);
        wanted << QStringLiteral(">%1-Return=%2").arg(name, result);
        QString missing;
        QVERIFY2(facadetest::inOrder(rec.lines(), wanted, &missing), qPrintable(missing + "\n" + rec.lines().join('\n')));
    }

    // The demo unit's own book in its database; the caller's list is only
    // appended to, and a change is seen by the next read.
    void databaseBook()
    {
        UnitRig u;
        QVERIFY(u.databaseBook(5));
        QVERIFY(u.connect());
        Recorder rec(u.lib.get());
        Records got;
        got.list << new zepAddressRecord(newEntry(QStringLiteral("kept")));
        QVERIFY(u.lib->readAddressBook(got.list));
        QCOMPARE(got.list.size(), 6);
        QCOMPARE(got.list.first()->name, QStringLiteral("kept"));
        for (int i = 0; i < 5; ++i)
            QVERIFY2(got.names().contains(QString::fromStdU16String(ZWDemoAddressBook::bookEntry(i).name)),
                     qPrintable(got.names().join(',')));
        QVERIFY(rec.lines().contains(QStringLiteral(">readAddressBook-Return=1")));
        // The address book's own trace reaches the facade through the tracer.
        QVERIFY2(!rec.lines().filter(QStringLiteral("readUDSAddressBook")).isEmpty(), qPrintable(rec.lines().join('\n')));

        zepAddressRecord entry = newEntry(QStringLiteral("Harbour Cafe"));
        rec.clear();
        QVERIFY(u.lib->insertAddressBook(&entry));
        QVERIFY(rec.lines().contains(QStringLiteral(">insertAddressBook-Return=1")));
        Records after;
        QVERIFY(u.lib->readAddressBook(after.list));
        QCOMPARE(after.list.size(), 6);
        QVERIFY(after.names().contains(QStringLiteral("Harbour Cafe")));

        entry.phone = QStringLiteral("555-0199");
        QVERIFY(u.lib->updateAddressBook(&entry));
        Records updated;
        QVERIFY(u.lib->readAddressBook(updated.list));
        bool seen = false;
        for (const zepAddressRecord *r : updated.list)
            seen = seen || (r->name == QLatin1String("Harbour Cafe") && r->phone == QLatin1String("555-0199"));
        QVERIFY(seen);

        rec.clear();
        QVERIFY(u.lib->deleteAddressBook(&entry));
        QVERIFY(rec.lines().contains(QStringLiteral(">deleteAddressBook-Return=1")));
        Records gone;
        QVERIFY(u.lib->readAddressBook(gone.list));
        QCOMPARE(gone.list.size(), 5);
        QVERIFY(!gone.names().contains(QStringLiteral("Harbour Cafe")));
    }

    // A batch: each change is in the unit's database as it returns (a fresh
    // read sees it, in the batch and after), the commit ends the batch, and
    // a commit without a batch is no fault.
    void databaseBookBatch()
    {
        UnitRig u;
        QVERIFY(u.databaseBook(5));
        QVERIFY(u.connect());
        Recorder rec(u.lib.get());
        QVERIFY(u.lib->commitAddressBookBatch());
        u.lib->beginAddressBookBatch();
        zepAddressRecord first = newEntry(QStringLiteral("Harbour Cafe"));
        zepAddressRecord second = newEntry(QStringLiteral("Quay Bakery"));
        second.latitude += 0.5;
        QVERIFY(u.lib->insertAddressBook(&first));
        QVERIFY(u.lib->insertAddressBook(&second));
        QVERIFY(first.timestamp != 0);
        second.phone = QStringLiteral("555-0199");
        QVERIFY(u.lib->updateAddressBook(&second));
        {
            zepAddressBook fresh;
            QList<zepAddressRecord *> list;
            QVERIFY(fresh.readUDSAddressBook(u.at(QStringLiteral("uds/UDS-Test32.edb")),
                                             u.at(QStringLiteral("uds/uds-test.bin")), list));
            Records read;
            read.list = list;
            QCOMPARE(read.list.size(), 7);
        }
        QVERIFY(u.lib->deleteAddressBook(&first));
        QVERIFY(u.lib->commitAddressBookBatch());
        Records after;
        QVERIFY(u.lib->readAddressBook(after.list));
        QCOMPARE(after.list.size(), 6);
        QVERIFY(!after.names().contains(QStringLiteral("Harbour Cafe")));
        bool seen = false;
        for (const zepAddressRecord *r : after.list)
            seen = seen || (r->name == QLatin1String("Quay Bakery") && r->phone == QLatin1String("555-0199"));
        QVERIFY(seen);
        QString missing;
        QVERIFY2(facadetest::inOrder(rec.lines(),
                                     {QStringLiteral(">beginAddressBookBatch-Return="),
                                      QStringLiteral(">insertAddressBook-Return=1"),
                                      QStringLiteral(">deleteAddressBook-Return=1"),
                                      QStringLiteral(">commitAddressBookBatch-Return=1")},
                                     &missing),
                 qPrintable(missing + "\n" + rec.lines().join('\n')));
    }

    // A batch is a Sync starting: the copies of a unit's book that a killed
    // run left in the private temporary folder go first; the units'
    // identities kept there stay.
    void batchStartRemovesKilledRunsCopies()
    {
        UnitRig u;
        QVERIFY(u.databaseBook(2));
        QVERIFY(u.connect());
        const QString work = zepAddressBook::abxWorkFolder();
        QVERIFY(!work.isEmpty());
        for (const char *name : {"addrbackup.xml", "logbook.abx", "addrbackup.xml.zwpart~89abcdef", "zw2_SN9.bin"})
            QVERIFY(Rig::write(work + QLatin1Char('/') + QLatin1String(name), "left by a killed run"));
        u.lib->beginAddressBookBatch();
        QCOMPARE(QDir(work).entryList({QStringLiteral("addrbackup*"), QStringLiteral("logbook*")}, QDir::Files),
                 QStringList());
        QVERIFY(QFileInfo::exists(work + QStringLiteral("/zw2_SN9.bin")));
        QVERIFY(u.lib->commitAddressBookBatch());
        QVERIFY(QFile::remove(work + QStringLiteral("/zw2_SN9.bin")));
    }

    // The layout file is found from its own name, whatever letter case the
    // unit gives the database and the folder.
    void databaseBookInOtherCase()
    {
        UnitRig u;
        QVERIFY(u.databaseBook(3));
        QVERIFY(QFile::rename(u.at(QStringLiteral("uds/UDS-Test32.edb")), u.at(QStringLiteral("uds/uds-test32.EDB"))));
        QVERIFY(QFile::rename(u.at(QStringLiteral("uds/uds-test.bin")), u.at(QStringLiteral("uds/UDS-TEST.BIN"))));
        // The sidecar follows its volume's name.
        for (const QString &f : QDir(u.at(QStringLiteral("uds"))).entryList(QDir::Files)) {
            if (f.endsWith(QLatin1String(".meta"), Qt::CaseInsensitive))
                QVERIFY(QFile::rename(u.at(QStringLiteral("uds/") + f), u.at(QStringLiteral("uds/uds-test32.EDB.meta"))));
        }
        QVERIFY(QFile::rename(u.at(QStringLiteral("uds")), u.at(QStringLiteral("UDS"))));
        QVERIFY(u.connect());
        Records got;
        QVERIFY(u.lib->readAddressBook(got.list));
        QCOMPARE(got.list.size(), 3);
    }

    // A damaged database is a clear failure, and the caller's list is left.
    void damagedDatabase()
    {
        UnitRig u;
        QVERIFY(Rig::write(u.at(QStringLiteral("uds/UDS-Test32.edb")), QByteArray(4096, 'Z')));
        QVERIFY(Rig::write(u.at(QStringLiteral("uds/uds-test.bin")), QByteArray("not a layout")));
        QVERIFY(u.connect());
        Recorder rec(u.lib.get());
        Records got;
        QVERIFY(!u.lib->readAddressBook(got.list));
        QVERIFY(got.list.isEmpty());
        const QStringList lines = rec.lines();
        QVERIFY2(lines.contains(QStringLiteral(">readAddressBook-Return=0"))
                     || lines.contains(QStringLiteral(">readAddressBook-Return=false")),
                 qPrintable(lines.join('\n')));
        zepAddressRecord entry = newEntry(QStringLiteral("x"));
        QVERIFY(!u.lib->insertAddressBook(&entry));
    }

    void abxBook()
    {
        UnitRig u;
        QVERIFY(ZWDemoUnitFiles::writeAbxBook(u.unit, 3));
        QVERIFY(u.connect());
        Records got;
        QVERIFY(u.lib->readAddressBook(got.list));
        QCOMPARE(got.list.size(), 3);

        Recorder rec(u.lib.get());
        zepAddressRecord entry = newEntry(QStringLiteral("Harbour Cafe"));
        QVERIFY(u.lib->insertAddressBook(&entry));
        QVERIFY(entry.timestamp != 0); // an .abx insert stamps the record
        QVERIFY(rec.lines().contains(QStringLiteral(">insertAddressBook-Return=1")));
        QProcess lint;
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), u.at(QStringLiteral("AddressBook/AddrBook.abx"))});
        QVERIFY(lint.waitForFinished(20000));
        QCOMPARE(lint.exitCode(), 0);

        entry.phone = QStringLiteral("555-0199");
        QVERIFY(u.lib->updateAddressBook(&entry));
        Records after;
        QVERIFY(u.lib->readAddressBook(after.list));
        QCOMPARE(after.list.size(), 4);
        QCOMPARE(after.list.last()->phone, QStringLiteral("555-0199"));

        QVERIFY(u.lib->deleteAddressBook(&entry));
        Records gone;
        QVERIFY(u.lib->readAddressBook(gone.list));
        QCOMPARE(gone.names(), got.names());
    }

    // usr/UGDS.BIN alone: the empty book is made by the first read.
    void abxMadeOnRead()
    {
        UnitRig u;
        QVERIFY(Rig::write(u.at(QStringLiteral("usr/UGDS.BIN")), QByteArray("UGDS\0\0\0\1", 8)));
        QVERIFY(u.connect());
        Records got;
        QVERIFY(u.lib->readAddressBook(got.list));
        QVERIFY(got.list.isEmpty());
        const QString book = u.at(QStringLiteral("usr/AddrBook.abx"));
        QVERIFY(QFile::exists(book));
        QProcess lint;
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), QStringLiteral("string(/zepAddressBook/@version)"), book});
        QVERIFY(lint.waitForFinished(20000));
        QCOMPARE(lint.readAllStandardOutput().trimmed(), QByteArray("1"));
    }

    // A batch's calls follow the trace switch as single calls do: a msg.ini
    // made or removed between two changes counts from the next one, and the
    // lines the batch's book writes reach the log file with the facade's.
    void batchTraceFollowsTheSwitch_data()
    {
        QTest::addColumn<bool>("onAtFirst");
        QTest::addColumn<bool>("onAtSecond");
        QTest::addColumn<QStringList>("traced"); // entries whose insert lines reach the file
        QTest::newRow("on throughout") << true << true << QStringList{"First Entry", "Second Entry"};
        QTest::newRow("made between") << false << true << QStringList{"Second Entry"};
        QTest::newRow("removed between") << true << false << QStringList{"First Entry"};
        QTest::newRow("never") << false << false << QStringList{};
    }
    void batchTraceFollowsTheSwitch()
    {
        QFETCH(bool, onAtFirst);
        QFETCH(bool, onAtSecond);
        QFETCH(QStringList, traced);
        UnitRig u;
        QVERIFY(u.databaseBook(2));
        QVERIFY(u.connect());
        u.lib->beginAddressBookBatch(true);
        u.rig.setMsgIni(onAtFirst);
        zepAddressRecord first = newEntry(QStringLiteral("First Entry"));
        QVERIFY(u.lib->insertAddressBook(&first));
        u.rig.setMsgIni(onAtSecond);
        zepAddressRecord second = newEntry(QStringLiteral("Second Entry"));
        second.latitude += 1;
        QVERIFY(u.lib->insertAddressBook(&second));
        QVERIFY(u.lib->commitAddressBookBatch());
        const QStringList log = QString::fromLatin1(Rig::read(u.rig.logFile())).split(QStringLiteral("\r\n"));
        for (const QString &name : {QStringLiteral("First Entry"), QStringLiteral("Second Entry")}) {
            // The book's entry line and its own line of the insert.
            const bool wanted = traced.contains(name);
            bool entry = false;
            for (const QString &line : log)
                entry = entry || (line.contains(QLatin1String("**** insertUDSAddress(")) && line.endsWith(" - " + name + ')'));
            QCOMPARE(entry, wanted);
            QCOMPARE(!log.filter(QStringLiteral("Inserting () '%1' into AddressBook...").arg(name)).isEmpty(), wanted);
        }
        Records got;
        QVERIFY(u.lib->readAddressBook(got.list));
        QCOMPARE(got.list.size(), 4);
    }

    void failedChangeTracesZero()
    {
        UnitRig u;
        QVERIFY(Rig::write(u.at(QStringLiteral("usr/UGDS.BIN")), "x"));
        // The book's place is taken by a folder: nothing can be written there.
        QVERIFY(QDir().mkpath(u.at(QStringLiteral("usr/AddrBook.abx"))));
        QVERIFY(u.connect());
        Recorder rec(u.lib.get());
        zepAddressRecord entry = newEntry(QStringLiteral("x"));
        QVERIFY(!u.lib->insertAddressBook(&entry));
        QVERIFY2(rec.lines().contains(QStringLiteral(">insertAddressBook-Return=0")), qPrintable(rec.lines().join('\n')));
        rec.clear();
        Records got;
        QVERIFY(!u.lib->readAddressBook(got.list));
        QVERIFY(rec.lines().contains(QStringLiteral(">readAddressBook-Return=0")));
    }

    void timestampWithoutDevice()
    {
        Rig rig;
        zepLib2 lib;
        Recorder rec(&lib);
        // FILETIME: 100 ns units since 1601-01-01, here whole seconds, less 8 h.
        auto stampOf = [](qint64 secs) { return quint64(secs + 11644473600LL - 8 * 3600) * 10000000ULL; };
        const quint64 before = stampOf(QDateTime::currentSecsSinceEpoch());
        const quint64 stamp = lib.getAddressBookTimestamp();
        const quint64 after = stampOf(QDateTime::currentSecsSinceEpoch());
        QVERIFY2(stamp >= before && stamp <= after, qPrintable(QString::number(stamp)));
        QVERIFY(rec.lines().contains(QStringLiteral(">getAddressBookTimestamp-Return=%1").arg(stamp)));
    }
};

ZW_TEST(TestZepLib2AddressBook)
#include "tst_zepLib2AddressBook.moc"
