// The .abx address-book operations of zepAddressBook: the empty book, read,
// count, insert, update, delete and the copy over the device's file, on
// small books compared with cmp and checked by xmllint; failures that must
// leave the device's file byte for byte as it was, told as the unit's or as
// this computer's (its temporary folder full or refusing writes, on a tmpfs
// of the test's own); the unit pulled out as the new book is renamed into
// place; the work copies gone after every change and what a killed run left
// removed; two changes at once.
#include "zwtest.h"

#include "abxtestsupport.h"
#include "zepAbItem.h"
#include "zepAbxReader.h"
#include "zepAddress.h"
#include "zepAddressBook.h"
#include "zepFailure.h"
#include "zwFolderHandle.h"
#include "zwfolderswap.h"
#include "zwtmpfs.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

using namespace abxtest;

namespace {

const QByteArray kEmptyBook =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zepAddressBook version=\"1\">\n</zepAddressBook>\n";

struct Place
{
    const char *type;  // AbAddress type
    double lat;
    double lon;
    const char *city;
};

// An item as the writer gives it back: type, name, its addresses.
zepAbItem *makeItem(const QString &type, const QString &name, const QList<Place> &places, QObject *parent)
{
    auto *item = new zepAbItem(parent);
    item->type = type;
    item->name = name;
    item->time = QDateTime(QDate(2022, 5, 6), QTime(7, 8, 9));
    for (const Place &p : places) {
        auto *address = new zepAbAddress(item);
        address->type = QString::fromLatin1(p.type);
        address->latitude = QString::number(p.lat, 'f', 12);
        address->longitude = QString::number(p.lon, 'f', 12);
        address->City = QString::fromUtf8(p.city);
        address->State = QStringLiteral("Texas");
        address->Street = QStringLiteral("Main Street");
        address->StreetNumber = QStringLiteral("12");
        item->addresses.append(address);
    }
    return item;
}

zepAddressRecord recordOf(const QString &name, double lat, double lon, const QString &city, int type = 0)
{
    zepAddressRecord record;
    record.name = name;
    record.latitude = lat;
    record.longitude = lon;
    record.city = city;
    record.state = QStringLiteral("TX");
    record.address1 = QStringLiteral("7 Elm Road");
    record.phone = QStringLiteral("555-0100");
    record.addressType = type;
    record.timestamp = 132000000000000000ULL;
    record.uid = QStringLiteral("not the identity");
    return record;
}

// The item fromAddress makes of `record`, as a change writes it.
zepAbItem *itemOfRecord(const zepAddressRecord &record, QObject *parent)
{
    zepAddress entry;
    entry.fromRecord(record);
    auto *item = new zepAbItem(parent);
    item->fromAddress(entry);
    return item;
}

// One write of the book at path by its name in the tables: "insert",
// "update", "delete", or "batch" (the record's update queued in a batch,
// then the batch committed).
bool writeBook(zepAddressBook &ab, const QString &path, const QString &operation, zepAddressRecord &record)
{
    if (operation == QLatin1String("insert"))
        return ab.insertXMLAddress(path, &record);
    if (operation == QLatin1String("update"))
        return ab.updateXMLAddress(path, record);
    if (operation == QLatin1String("delete"))
        return ab.deleteXMLAddress(path, record);
    ab.beginBatch(true);
    return ab.updateXMLAddress(path, record) && ab.commitBatch();
}

} // namespace

class tst_zepAbxAddressBook : public QObject
{
    Q_OBJECT

    QTemporaryDir *m_Dir = nullptr;
    QByteArray m_SavedTmp;
    bool m_HadTmp = false;
    QObject m_Items;
    QList<zepAbItem *> m_Three;  // Alpha, Bravo, Charlie

    QString book() const { return m_Dir->filePath(QStringLiteral("device/AddrBook.abx")); }
    QString pnd() const { return m_Dir->filePath(QStringLiteral("tmp/Stashwell/pnd")); }

private slots:
    void initTestCase()
    {
        m_HadTmp = qEnvironmentVariableIsSet("TMPDIR");
        m_SavedTmp = qgetenv("TMPDIR");
        m_Three = {makeItem(QStringLiteral("Contact"), QStringLiteral("Alpha"), {{"Home", 30.25, -97.75, "Austin"}}, &m_Items),
                   makeItem(QStringLiteral("POI"), QStringLiteral("Bravo"),
                            {{"Work", 29.75, -95.25, "Houston"}, {"Home", 32.5, -96.5, "Dallas"}}, &m_Items),
                   makeItem(QStringLiteral("Trip"), QStringLiteral("Charlie"), {{"Home", 1, 2, "Elsewhere"}}, &m_Items)};
    }
    void init()
    {
        // Each test gets its own private temporary folder with pnd in it.
        m_Dir = new QTemporaryDir;
        QVERIFY(m_Dir->isValid());
        qputenv("TMPDIR", m_Dir->filePath(QStringLiteral("tmp")).toUtf8());
        QVERIFY(QDir().mkpath(pnd()));
        QVERIFY(QDir().mkpath(QFileInfo(book()).absolutePath()));
    }
    void cleanup()
    {
        if (m_HadTmp)
            qputenv("TMPDIR", m_SavedTmp);
        else
            qunsetenv("TMPDIR");
        delete m_Dir;
        m_Dir = nullptr;
    }

    void emptyBook()
    {
        zepAddressBook ab;
        QVERIFY(ab.createEmptyXMLAddressBook(book()));
        QCOMPARE(get(book()), kEmptyBook);
        QCOMPARE(xmllint(book()), QByteArray());
        // An existing file is left alone.
        QVERIFY(put(book(), "<kept/>"));
        QVERIFY(ab.createEmptyXMLAddressBook(book()));
        QCOMPARE(get(book()), QByteArray("<kept/>"));
        QVERIFY(!ab.createEmptyXMLAddressBook(m_Dir->filePath(QStringLiteral("no/such/folder/AddrBook.abx"))));
    }

    void readAfterCreate()
    {
        zepAddressBook ab;
        QList<zepAddressRecord *> records;
        ab.createEmptyXMLAddressBook(book());
        QVERIFY(ab.readXMLAddresBook(book(), records));
        QVERIFY(records.isEmpty());
        // The empty book written here reads back as one.
        zepAddressRecord record = recordOf(QStringLiteral("One"), 1, 2, QStringLiteral("X"));
        QVERIFY(ab.insertXMLAddress(book(), &record));
        QVERIFY(ab.readXMLAddresBook(book(), records));
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first()->name, QStringLiteral("One"));
        qDeleteAll(records);
    }

    void readEntries_data()
    {
        QTest::addColumn<QByteArray>("items");
        QTest::addColumn<QStringList>("expected");  // name|city|state|uid check
        auto item = [](const char *type, const char *name, const QByteArray &addresses) {
            return QByteArray("<AbItem type=\"") + type + "\"><name>" + name + "</name>" + addresses + "</AbItem>\n";
        };
        const QByteArray home = "<AbAddress type=\"Home\"><pos lat=\"30.25\" lon=\"-97.75\"/><City>Austin</City>"
                                "<State>Texas</State><StreetNumber>12</StreetNumber><Street>Main St</Street></AbAddress>";
        const QByteArray work = "<AbAddress type=\"Work\"><pos lat=\"29.75\" lon=\"-95.25\"/><City>Houston</City>"
                                "<State>Ontario</State></AbAddress>";
        QTest::newRow("entry types in any case")
            << item("POI", "P", home) + item("contact", "C", home) + item("HOME", "H", home) + item("Home", "H2", home)
            << QStringList{"P|Austin|TX|12 Main St", "C|Austin|TX|12 Main St", "H|Austin|TX|12 Main St",
                           "H2|Austin|TX|12 Main St"};
        QTest::newRow("other types skipped")
            << item("Trip", "T", home) + item("POIs", "X", home) + item("", "E", home) + item("Contact", "C", work)
            << QStringList{"C|Houston|ON| "};
        QTest::newRow("first address only") << item("Contact", "Two", work + home) << QStringList{"Two|Houston|ON| "};
        QTest::newRow("no address gives nothing") << item("Contact", "None", "") << QStringList{};
        QTest::newRow("nested in other elements")
            << "<group>" + item("POI", "Deep", home) + "</group>" << QStringList{"Deep|Austin|TX|12 Main St"};
    }
    void readEntries()
    {
        QFETCH(QByteArray, items);
        QFETCH(QStringList, expected);
        QVERIFY(put(book(), "<?xml version=\"1.0\"?>\n<zepAddressBook version=\"1\">\n" + items + "</zepAddressBook>\n"));
        zepAddressBook ab;
        QList<zepAddressRecord *> records;
        auto *kept = new zepAddressRecord;
        kept->name = QStringLiteral("held before");
        records.append(kept);
        QVERIFY(ab.readXMLAddresBook(book(), records));
        QCOMPARE(records.first(), kept);
        QStringList got;
        for (int i = 1; i < records.size(); ++i) {
            const zepAddressRecord *r = records.at(i);
            got << QStringLiteral("%1|%2|%3|%4").arg(r->name, r->city, r->state, r->address1);
            QCOMPARE(r->uid, zepAddress::identityOf(r->name, r->latitude, r->longitude));
            QCOMPARE(r->reserved0, 0);
        }
        qDeleteAll(records);
        QCOMPARE(got, expected);
    }

    void count_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("expected");
        const QByteArray one = "<AbAddress/>";
        QTest::newRow("every address of entry items")
            << "<AbItem type=\"poi\">" + one + one + "</AbItem><AbItem type=\"Contact\">" + one
                   + "</AbItem><AbItem type=\"HOME\"/>"
            << 3;
        QTest::newRow("other types count nothing")
            << "<AbItem type=\"Trip\">" + one + one + "</AbItem><AbItem>" + one + "</AbItem>" << 0;
        QTest::newRow("damaged book counts 0")
            << "<AbItem type=\"poi\">" + one + "</AbItem><AbItem type=\"poi\">" + one + "</Broken>" << 0;
    }
    void count()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, expected);
        QVERIFY(put(book(), "<?xml version=\"1.0\"?>\n<zepAddressBook version=\"1\">" + body + "</zepAddressBook>\n"));
        zepAddressBook ab;
        QCOMPARE(ab.getXMLAddressCount(book()), expected);
        QCOMPARE(ab.getXMLAddressCount(m_Dir->filePath(QStringLiteral("missing.abx"))), 0);
    }

    void damagedBookIsNoShortBook()
    {
        QVERIFY(put(book(), "<?xml version=\"1.0\"?>\n<zepAddressBook version=\"1\"><AbItem type=\"poi\"><name>A</name>"
                            "<AbAddress/></AbItem><AbItem type=\"poi\"><name>B</name></Cut></zepAddressBook>\n"));
        zepAddressBook ab;
        QSignalSpy messages(&ab, &zepBase::sysmessage);
        QList<zepAddressRecord *> records;
        QVERIFY(!ab.readXMLAddresBook(book(), records));
        QVERIFY(records.isEmpty());
        QCOMPARE(ab.lastErrorCode(), zepAddressBook::kErrorCode);
        QVERIFY(!ab.lastError().isEmpty());
        QCOMPARE(messages.size(), 1);
    }

    void readMissingBook()
    {
        zepAddressBook ab;
        QList<zepAddressRecord *> records;
        QVERIFY(!ab.readXMLAddresBook(book(), records));
        QCOMPARE(ab.lastError(), book() + QStringLiteral(" does not exist!"));
        QCOMPARE(ab.lastErrorCode(), 0u);
    }

    void insert()
    {
        QVERIFY(put(book(), bookOf(m_Three)));
        zepAddressRecord record = recordOf(QStringLiteral("Delta"), 40.5, -74.25, QStringLiteral("Newark"), 1);
        const quint64 before = zepAddressBook::getTimestamp();
        zepAddressBook ab;
        QVERIFY(ab.insertXMLAddress(book(), &record));
        const quint64 after = zepAddressBook::getTimestamp();
        QVERIFY(record.timestamp >= before && record.timestamp <= after);
        QObject owner;
        QCOMPARE(get(book()), bookOf(m_Three + QList<zepAbItem *>{itemOfRecord(record, &owner)}));
        QCOMPARE(xmllint(book()), QByteArray());
        QCOMPARE(ab.getXMLAddressCount(book()), 1 + 2 + 1);
    }

    // A document type may declare entities nothing uses (books of other
    // programs do): the book reads whole and takes changes.
    void unusedEntities()
    {
        QByteArray doctype = "<!DOCTYPE zepAddressBook [\n";
        for (int i = 0; i < 65; ++i)
            doctype += "<!ENTITY e" + QByteArray::number(i) + " \"value\">\n";
        QByteArray bytes = bookOf(m_Three);
        bytes.insert(bytes.indexOf("<zepAddressBook"), doctype + "]>\n");
        QVERIFY(put(book(), bytes));
        zepAddressBook ab;
        QCOMPARE(ab.getXMLAddressCount(book()), 3);
        QList<zepAddressRecord *> records;
        QVERIFY2(ab.readXMLAddresBook(book(), records), qPrintable(ab.lastError()));
        QCOMPARE(records.size(), 2);
        QCOMPARE(records.first()->name, QStringLiteral("Alpha"));
        qDeleteAll(records);
        zepAddressRecord record = recordOf(QStringLiteral("Delta"), 40.5, -74.25, QStringLiteral("Newark"));
        QVERIFY2(ab.insertXMLAddress(book(), &record), qPrintable(ab.lastError()));
        QCOMPARE(ab.getXMLAddressCount(book()), 4);
        QCOMPARE(xmllint(book()), QByteArray());
    }

    // A desktop empties its runtime folder at every start: the first change
    // of a session finds no private folder and makes it, pnd included.
    void changeOnANewTemporaryFolder()
    {
        QVERIFY(QDir(m_Dir->filePath(QStringLiteral("tmp/Stashwell"))).removeRecursively());
        QVERIFY(put(book(), bookOf(m_Three)));
        zepAddressRecord record = recordOf(QStringLiteral("Delta"), 40.5, -74.25, QStringLiteral("Newark"), 1);
        zepAddressBook ab;
        QVERIFY(ab.insertXMLAddress(book(), &record));
        QCOMPARE(ab.getXMLAddressCount(book()), 1 + 2 + 1);
        struct stat st {};
        QCOMPARE(lstat(QFile::encodeName(pnd()).constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(int(st.st_mode & 0777), 0700);
    }

    // A TMPDIR others may write: another user swaps a folder of theirs in
    // at the private folder's name and back, over and over (a helper
    // thread), while changes run. The work book, the user's whole address
    // book, is written in the folder held only, never in theirs, and every
    // change reaches the device's book.
    void workBookStaysInTheFolderHeld()
    {
        QVERIFY(put(book(), bookOf(m_Three)));
        zepAddressBook ab;
        const int before = ab.getXMLAddressCount(book());
        zepAddressRecord first = recordOf(QStringLiteral("First"), 10.5, 20.5, QStringLiteral("Town"));
        QVERIFY(ab.insertXMLAddress(book(), &first));
        zwtest::FolderSwapper swapper(m_Dir->filePath(QStringLiteral("tmp/Stashwell")));
        QVERIFY(QDir().mkpath(swapper.theirs + QStringLiteral("/pnd")));
        swapper.giveAway();
        swapper.start();
        const int changes = 40;
        for (int i = 0; i < changes; ++i) {
            zepAddressRecord record = recordOf(QStringLiteral("Entry %1").arg(i), 11.5 + i, 21.5, QStringLiteral("Town"));
            QVERIFY2(ab.insertXMLAddress(book(), &record), qPrintable(ab.lastError()));
        }
        QVERIFY(swapper.stop() > 0);
        QCOMPARE(zwtest::tree(swapper.theirs), QStringList());
        QCOMPARE(ab.getXMLAddressCount(book()), before + 1 + changes);
        QCOMPARE(xmllint(book()), QByteArray());
        QCOMPARE(zwtest::tree(pnd()), QStringList());
    }

    void insertCreatesBook()
    {
        zepAddressRecord record = recordOf(QStringLiteral("First"), 1.5, 2.5, QStringLiteral("Town"));
        zepAddressBook ab;
        QVERIFY(ab.insertXMLAddress(book(), &record));
        QObject owner;
        QCOMPARE(get(book()), bookOf({itemOfRecord(record, &owner)}));
        QCOMPARE(xmllint(book()), QByteArray());
    }

    void update()
    {
        // Bravo twice, once with a type the read skips: both are changed.
        QObject owner;
        zepAbItem *bravoAgain = makeItem(QStringLiteral("Trip"), QStringLiteral("Bravo"),
                                         {{"Home", 29.75, -95.25, "Else"}}, &owner);
        zepAbItem *bare = makeItem(QStringLiteral("Contact"), QStringLiteral("Bravo"), {}, &owner);
        QVERIFY(put(book(), bookOf({m_Three[0], m_Three[1], bare, bravoAgain, m_Three[2]})));
        // Same name and position to two decimals; the stored uid plays no part.
        zepAddressRecord record = recordOf(QStringLiteral("Bravo"), 29.751, -95.249, QStringLiteral("Katy"), 1);
        zepAddressBook ab;
        QVERIFY(ab.updateXMLAddress(book(), record));
        QCOMPARE(record.timestamp, 132000000000000000ULL);
        zepAbItem *changed = itemOfRecord(record, &owner);
        QCOMPARE(get(book()), bookOf({m_Three[0], changed, bare, changed, m_Three[2]}));
        QCOMPARE(xmllint(book()), QByteArray());
    }

    void updateWithoutMatch()
    {
        QVERIFY(put(book(), bookOf(m_Three)));
        const QByteArray old = get(book());
        zepAddressBook ab;
        QVERIFY(ab.updateXMLAddress(book(), recordOf(QStringLiteral("bravo"), 29.75, -95.25, QStringLiteral("Katy"))));
        QVERIFY(ab.updateXMLAddress(book(), recordOf(QStringLiteral("Bravo"), 29.76, -95.25, QStringLiteral("Katy"))));
        QCOMPARE(get(book()), old);
    }

    void remove_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<QList<int>>("kept");  // indexes of the fixture's items left; -1: Bravo without its first address
        QTest::newRow("only address: item dropped") << "Alpha" << 30.25 << -97.75 << QList<int>{1, 2, 3};
        QTest::newRow("first of two: second stays") << "Bravo" << 29.75 << -95.25 << QList<int>{0, -1, 2, 3};
        QTest::newRow("second address does not match") << "Bravo" << 32.5 << -96.5 << QList<int>{0, 1, 2, 3};
        QTest::newRow("any item type") << "Charlie" << 1.0 << 2.0 << QList<int>{0, 1, 3};
    }
    void remove()
    {
        QFETCH(QString, name);
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(QList<int>, kept);
        QObject owner;
        QList<zepAbItem *> fixture = m_Three;
        fixture << makeItem(QStringLiteral("Contact"), QStringLiteral("Alpha"), {}, &owner);  // no address: stays
        QVERIFY(put(book(), bookOf(fixture)));
        zepAbItem *bravoRest = makeItem(QStringLiteral("POI"), QStringLiteral("Bravo"), {{"Home", 32.5, -96.5, "Dallas"}}, &owner);
        QList<zepAbItem *> expected;
        for (int i : kept)
            expected << (i < 0 ? bravoRest : fixture.at(i));
        zepAddressBook ab;
        QVERIFY(ab.deleteXMLAddress(book(), recordOf(name, lat, lon, QString())));
        QCOMPARE(get(book()), bookOf(expected));
        QCOMPARE(xmllint(book()), QByteArray());
    }

    // Every failing change returns false with code 1026 and leaves the
    // device's file byte for byte as it was, and nothing in the work folder.
    // A book that cannot be read is the unit's failure; a new book that
    // cannot be made is this computer's.
    void failureKeepsBook_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<uint>("computer");
        const QList<QPair<const char *, uint>> faults = {{"damaged", 0},
                                                         {"entity", 0},
                                                         {"pnd is a file", zepFailure::kComputerFailed}};
        for (const char *op : {"insert", "update", "delete"}) {
            for (const auto &[fault, computer] : faults)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(op), QLatin1String(fault))))
                    << QString::fromLatin1(op) << QString::fromLatin1(fault) << computer;
        }
    }
    void failureKeepsBook()
    {
        QFETCH(QString, operation);
        QFETCH(QString, fault);
        QByteArray contents = bookOf(m_Three);
        if (fault == QLatin1String("damaged"))
            contents.replace("</AbItem>\n    <AbItem type=\"Trip\"", "</AbItem>\n    </Oops><AbItem type=\"Trip\"");
        // A well-formed book whose entity would grow a text: refused, never
        // written back without it.
        if (fault == QLatin1String("entity")) {
            contents.replace("?>\n", "?>\n<!DOCTYPE zepAddressBook [<!ENTITY co \"Company\">]>\n");
            contents.replace("<Company></Company>", "<Company>&co;</Company>");
            QVERIFY(contents.contains("&co;"));
        }
        QVERIFY(put(book(), contents));
        QCOMPARE(xmllint(book()).isEmpty(), fault != QLatin1String("damaged"));
        const QString copy = m_Dir->filePath(QStringLiteral("original.abx"));
        QVERIFY(put(copy, contents));
        if (fault == QLatin1String("pnd is a file")) {
            QVERIFY(QDir(pnd()).removeRecursively());
            QVERIFY(put(pnd(), "x"));
        }
        zepAddressRecord record = recordOf(QStringLiteral("Alpha"), 30.25, -97.75, QStringLiteral("Round Rock"));
        zepAddressBook ab;
        const quint64 before = zepAddressBook::getTimestamp();
        QVERIFY(!writeBook(ab, book(), operation, record));
        if (operation == QLatin1String("insert"))
            QVERIFY(record.timestamp >= before);
        QCOMPARE(ab.lastErrorCode(), zepAddressBook::kErrorCode);
        QTEST(uint(ab.computerFailure()), "computer");
        // The work folder that cannot be had is named with the reason.
        if (fault == QLatin1String("pnd is a file"))
            QVERIFY2(ab.lastError().endsWith(QStringLiteral("/pnd/addrbackup.xml: %1").arg(qt_error_string(ENOTDIR))),
                     qPrintable(ab.lastError()));
        QVERIFY(same(book(), copy));
        QCOMPARE(QDir(QFileInfo(book()).absolutePath()).entryList(QDir::Files), QStringList{"AddrBook.abx"});
        QCOMPARE(zwtest::tree(pnd()), QStringList());
    }

    // This computer's part fails: its private temporary folder lies on a
    // disk with no room left, or on one that refuses writes. Each kind of
    // write fails as this computer's (full, or failed), leaves the unit's
    // book byte for byte as it was, and leaves nothing of the new book.
    void computerFails_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<uint>("computer");
        for (const char *op : {"insert", "delete", "batch"}) {
            QTest::addRow("%s, full", op) << QString::fromLatin1(op) << "full" << uint(zepFailure::kComputerFull);
            QTest::addRow("%s, read-only", op)
                << QString::fromLatin1(op) << "read-only" << uint(zepFailure::kComputerFailed);
        }
    }
    void computerFails()
    {
        QFETCH(QString, operation);
        QFETCH(QString, fault);
        zwtest::Tmpfs disk;
        QString reason;
        if (!disk.mount(m_Dir->filePath(QStringLiteral("small")), 256 * 1024, &reason))
            QSKIP(qPrintable(reason));
        qputenv("TMPDIR", QFile::encodeName(disk.path()));
        // Made while there is room.
        const QString work = zepAddressBook::abxWorkFolder();
        QVERIFY(work.startsWith(QLatin1String("/proc/self/fd/")));
        QVERIFY(put(book(), bookOf(m_Three)));
        const QByteArray before = get(book());
        QVERIFY(fault == QLatin1String("full") ? disk.fill() : disk.remountReadOnly());

        zepAddressRecord record = recordOf(QStringLiteral("Alpha"), 30.25, -97.75, QStringLiteral("Round Rock"));
        zepAddressBook ab;
        QVERIFY(!writeBook(ab, book(), operation, record));
        QTEST(uint(ab.computerFailure()), "computer");
        QCOMPARE(get(book()), before);
        QCOMPARE(zwtest::tree(work), QStringList());
        QCOMPARE(QDir(QFileInfo(book()).absolutePath()).entryList(QDir::Files), QStringList{"AddrBook.abx"});
    }

    // The unit pulled out as the new book is renamed into place: the rename
    // lands in the folder as it goes (the unit's medium never gets it), so
    // the change is not on the unit, and each kind of write says so, as a
    // failure of the unit, not of this computer. Nothing stays in the work
    // folder.
    void unitGoneAtTheRename_data()
    {
        QTest::addColumn<QString>("operation");
        for (const char *op : {"insert", "update", "delete", "batch"})
            QTest::newRow(op) << QString::fromLatin1(op);
    }
    void unitGoneAtTheRename()
    {
        QFETCH(QString, operation);
        QVERIFY(put(book(), bookOf(m_Three)));
        static QString device;
        device = QFileInfo(book()).absolutePath();
        const QString pulled = device + QStringLiteral(".pulled");
        zwFolderHandle::beforeChange = [](const char *name) {
            if (QByteArray(name) == "AddrBook.abx")
                QDir().rename(device, device + QStringLiteral(".pulled"));
        };
        zepAddressRecord record = recordOf(QStringLiteral("Alpha"), 30.25, -97.75, QStringLiteral("Round Rock"));
        zepAddressBook ab;
        const bool result = writeBook(ab, book(), operation, record);
        zwFolderHandle::beforeChange = nullptr;
        QVERIFY(QFileInfo::exists(pulled + QStringLiteral("/AddrBook.abx")));
        QVERIFY(QDir().rename(pulled, device));
        QVERIFY(!result);
        QVERIFY2(ab.lastError().contains(QLatin1String("no longer on the unit")), qPrintable(ab.lastError()));
        QCOMPARE(ab.computerFailure(), 0u);
        QCOMPARE(zwtest::tree(pnd()), QStringList());
    }

    // What a killed run left in the work folder goes when the next run
    // starts: the work copies and the pieces of a copy cut short. The
    // unit's identity kept there (zw2_<serial>.bin) and files of other
    // names stay.
    void killedRunsCopiesGo()
    {
        const QStringList left{"addrbackup.xml", "logbook.abx", "logbook.abx.zwpart~0123abcd", "zw2_SN1.bin",
                               "notes.txt"};
        for (const QString &name : left)
            QVERIFY(put(pnd() + QLatin1Char('/') + name, "left"));
        zepAddressBook::removeWorkCopies();
        QCOMPARE(zwtest::tree(pnd()), QStringList({"notes.txt", "zw2_SN1.bin"}));
    }

    // The private folder's name taken by a link (to a folder another user
    // could fill): nothing goes through it, the change is made through the
    // user's own folder beside it.
    void privateFolderNameTaken()
    {
        QVERIFY(put(book(), bookOf(m_Three)));
        const QString stash = m_Dir->filePath(QStringLiteral("tmp/Stashwell"));
        QVERIFY(QDir(stash).removeRecursively());
        QVERIFY(QDir().mkpath(m_Dir->filePath(QStringLiteral("elsewhere/pnd"))));
        QVERIFY(QFile::link(m_Dir->filePath(QStringLiteral("elsewhere")), stash));
        zepAddressBook ab;
        zepAddressRecord record = recordOf(QStringLiteral("Alpha"), 30.25, -97.75, QStringLiteral("Round Rock"));
        QVERIFY2(ab.insertXMLAddress(book(), &record), qPrintable(ab.lastError()));
        QCOMPARE(xmllint(book()), QByteArray());
        QVERIFY(QDir(m_Dir->filePath(QStringLiteral("elsewhere/pnd"))).isEmpty());
    }

    void changeOfMissingBook()
    {
        zepAddressBook ab;
        QVERIFY(!ab.updateXMLAddress(book(), recordOf(QStringLiteral("A"), 1, 2, QString())));
        QCOMPARE(ab.lastError(), book() + QStringLiteral(" does not exist"));
        QCOMPARE(ab.lastErrorCode(), 0u);
        QVERIFY(!ab.deleteXMLAddress(book(), recordOf(QStringLiteral("A"), 1, 2, QString())));
        QVERIFY(!QFile::exists(book()));
    }

    void readOnlyTarget()
    {
        if (geteuid() == 0)
            QSKIP("root writes through any permission");
        QVERIFY(put(book(), bookOf(m_Three)));
        const QString folder = QFileInfo(book()).absolutePath();
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const QByteArray old = get(book());
        zepAddressRecord record = recordOf(QStringLiteral("New"), 1, 2, QString());
        zepAddressBook ab;
        const bool inserted = ab.insertXMLAddress(book(), &record);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!inserted);
        QCOMPARE(get(book()), old);
    }

    void copyBook()
    {
        zepAddressBook ab;
        const QString source = m_Dir->filePath(QStringLiteral("source.abx"));
        QVERIFY(put(book(), "old"));
        QVERIFY(!ab.copyAddressBookFile(source, book()));
        QCOMPARE(get(book()), QByteArray("old"));
        // A source that is not there is this computer's failure.
        QCOMPARE(ab.computerFailure(), quint32(zepFailure::kComputerFailed));
        QVERIFY(put(source, QByteArray(200000, 'x') + "end"));
        QVERIFY(ab.copyAddressBookFile(source, book()));
        QVERIFY(same(source, book()));
        QVERIFY(!ab.copyAddressBookFile(source, m_Dir->filePath(QStringLiteral("none/AddrBook.abx"))));
        QCOMPARE(ab.computerFailure(), 0u);
        // A folder in the target's place stays.
        const QString folderTarget = m_Dir->filePath(QStringLiteral("folder.abx"));
        QVERIFY(QDir().mkpath(folderTarget));
        QVERIFY(!ab.copyAddressBookFile(source, folderTarget));
        QVERIFY(QFileInfo(folderTarget).isDir());
    }

    // A batch leaves the book as the same changes one after the other do
    // (times aside: an insert stamps the second it runs in), writes nothing
    // before it is committed or read, and a read within sees every change.
    // Changes: "i|u|d name lat lon city".
    void batchAsOneAfterTheOther_data()
    {
        QTest::addColumn<QStringList>("changes");
        QTest::newRow("inserts, then changes of them")
            << QStringList{"i Delta 40.5 -74.25 Newark", "i Echo 41.5 -75.25 Scranton", "u Delta 40.5 -74.25 Trenton",
                           "d Echo 41.5 -75.25 -", "i Foxtrot 1.5 2.5 Town"};
        QTest::newRow("changes of the book's items")
            << QStringList{"u Bravo 29.75 -95.25 Katy", "d Alpha 30.25 -97.75 -", "d Bravo 29.75 -95.25 -",
                           "u Bravo 32.5 -96.5 Plano"};
        QTest::newRow("a change of a deleted item, an insert of its place")
            << QStringList{"d Alpha 30.25 -97.75 -", "u Alpha 30.25 -97.75 Waco", "i Alpha 30.25 -97.75 Round Rock",
                           "u Alpha 30.25 -97.75 Temple", "d Charlie 1 2 -"};
        QTest::newRow("twice the same insert, one delete takes both")
            << QStringList{"i Golf 5 6 A", "i Golf 5 6 B", "d Golf 5 6 -", "u Golf 5 6 C"};
    }
    void batchAsOneAfterTheOther()
    {
        QFETCH(QStringList, changes);
        const QString alone = m_Dir->filePath(QStringLiteral("device/Alone.abx"));
        QVERIFY(put(alone, bookOf(m_Three)));
        QVERIFY(put(book(), bookOf(m_Three)));
        const QByteArray before = get(book());
        auto apply = [](zepAddressBook &ab, const QString &path, const QString &change) {
            const QStringList f = change.split(QLatin1Char(' '));
            zepAddressRecord record = recordOf(f.at(1), f.at(2).toDouble(), f.at(3).toDouble(), f.mid(4).join(' '));
            if (f.at(0) == QLatin1String("i"))
                return ab.insertXMLAddress(path, &record);
            if (f.at(0) == QLatin1String("u"))
                return ab.updateXMLAddress(path, record);
            return ab.deleteXMLAddress(path, record);
        };
        zepAddressBook single;
        for (const QString &change : changes)
            QVERIFY2(apply(single, alone, change), qPrintable(change));
        zepAddressBook batched;
        batched.beginBatch(true);
        for (const QString &change : changes)
            QVERIFY2(apply(batched, book(), change), qPrintable(change));
        QCOMPARE(get(book()), before);
        QVERIFY(batched.commitBatch());
        QVERIFY(!batched.inBatch());
        static const QRegularExpression time(QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d"));
        QCOMPARE(QString::fromUtf8(get(book())).replace(time, "T"), QString::fromUtf8(get(alone)).replace(time, "T"));
        QCOMPARE(xmllint(book()), QByteArray());

        // A read within a batch writes the queue first.
        QVERIFY(put(book(), bookOf(m_Three)));
        batched.beginBatch(true);
        for (const QString &change : changes)
            QVERIFY(apply(batched, book(), change));
        QList<zepAddressRecord *> read;
        QVERIFY(batched.readXMLAddresBook(book(), read));
        qDeleteAll(read);
        QCOMPARE(QString::fromUtf8(get(book())).replace(time, "T"), QString::fromUtf8(get(alone)).replace(time, "T"));
        QVERIFY(batched.commitBatch());
        QCOMPARE(zwtest::tree(pnd()), QStringList());
    }

    // A batch whose write fails reports it, leaves the book as it was and
    // fails the read that wanted it; the next batch starts afresh.
    void batchWriteFails()
    {
        QVERIFY(put(book(), bookOf(m_Three)));
        const QByteArray before = get(book());
        zepAddressBook ab;
        ab.beginBatch(true);
        zepAddressRecord record = recordOf(QStringLiteral("Delta"), 40.5, -74.25, QStringLiteral("Newark"));
        QVERIFY(ab.insertXMLAddress(book(), &record));
        // The new book's folder is gone and a file stands in its place.
        QVERIFY(QDir(pnd()).removeRecursively());
        QVERIFY(put(pnd(), "x"));
        QList<zepAddressRecord *> read;
        QVERIFY(!ab.readXMLAddresBook(book(), read));
        QVERIFY(read.isEmpty());
        QCOMPARE(ab.lastErrorCode(), zepAddressBook::kErrorCode);
        QCOMPARE(get(book()), before);
        QVERIFY(ab.commitBatch()); // nothing queued any more
        QVERIFY(QFile::remove(pnd()));
        QVERIFY(QDir().mkpath(pnd()));
        ab.beginBatch(true);
        QVERIFY(ab.insertXMLAddress(book(), &record));
        QVERIFY(ab.commitBatch());
        QCOMPARE(ab.getXMLAddressCount(book()), 1 + 2 + 1);
    }

    // Two threads changing two books at once: every entry lands in its book.
    void twoChangesAtOnce()
    {
        const QString other = m_Dir->filePath(QStringLiteral("device/Other.abx"));
        QVERIFY(put(book(), kEmptyBook));
        QVERIFY(put(other, kEmptyBook));
        constexpr int perThread = 15;
        auto work = [](const QString &path, const QString &prefix) {
            zepAddressBook ab;
            for (int i = 0; i < perThread; ++i) {
                zepAddressRecord record = recordOf(prefix + QString::number(i), i, i, QString());
                if (!ab.insertXMLAddress(path, &record))
                    return;
                if (i % 3 == 0 && !ab.updateXMLAddress(path, recordOf(prefix + QString::number(i), i, i, QStringLiteral("U"))))
                    return;
            }
        };
        QThread *a = QThread::create(work, book(), QStringLiteral("a"));
        QThread *b = QThread::create(work, other, QStringLiteral("b"));
        a->start();
        b->start();
        QVERIFY(a->wait(60000));
        QVERIFY(b->wait(60000));
        delete a;
        delete b;
        for (const auto &[path, prefix] : {std::pair{book(), QStringLiteral("a")}, std::pair{other, QStringLiteral("b")}}) {
            zepAddressBook ab;
            QList<zepAddressRecord *> records;
            QVERIFY(ab.readXMLAddresBook(path, records));
            QStringList names;
            for (const zepAddressRecord *r : std::as_const(records))
                names << r->name + (r->city.isEmpty() ? QString() : QStringLiteral("/") + r->city);
            qDeleteAll(records);
            QStringList expected;
            for (int i = 0; i < perThread; ++i)
                expected << prefix + QString::number(i) + (i % 3 == 0 ? QStringLiteral("/U") : QString());
            QCOMPARE(names, expected);
            QCOMPARE(xmllint(path), QByteArray());
        }
    }
};

ZW_TEST(tst_zepAbxAddressBook)
#include "tst_zepAbxAddressBook.moc"
