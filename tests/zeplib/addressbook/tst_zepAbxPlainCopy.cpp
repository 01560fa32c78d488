// The plain copy of a log book, on plain, scrambled and missing sources, and
// the scrambled log book of the demo-device generator read back item by item.
#include "zwtest.h"

#include "ZWDemoDevice.h"
#include "abxtestsupport.h"
#include "zepAbItem.h"
#include "zepAbxReader.h"

#include <QTemporaryDir>

using namespace abxtest;

namespace {
// Flips the same bits in each byte with an exclusive or. Applying it twice gives the first bytes
// back, so this one helper serves both to scramble a plain book and to work out what a scrambled
// one must turn into.
QByteArray combined(QByteArray bytes)
{
    for (char &byte : bytes)
        byte = char(quint8(byte) ^ zepAbxReader::kScrambleByte);
    return bytes;
}
} // namespace

// The rule under test is that makePlainCopy looks for "?xml", in any case, within the first 50
// bytes: if it is there the bytes are copied as they are, if not every byte is combined with
// kScrambleByte. The column "scrambled" says which way a row must go.
class TestZepAbxPlainCopy : public QObject
{
    Q_OBJECT

private:
    // One folder serves all tests and rows, so a file of an earlier row is still there when the
    // next one starts; each test puts the files it depends on itself.
    QTemporaryDir m_Dir;

private slots:
    void copy_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<bool>("scrambled");
        const QByteArray book = "<?xml version=\"1.0\"?>\n<zepAddressBook version=\"1\"/>\n";
        QTest::newRow("plain with declaration") << book << false;
        QTest::newRow("declaration in capitals") << QByteArray("<?XML VERSION=\"1.0\"?><zepAddressBook/>") << false;
        // The "<" has index 45 and "?xml" the indexes 46 to 49, so the mark ends exactly at the
        // edge of the first 50 bytes. One more blank in the next row moves the "l" to index 50,
        // and the mark no longer counts.
        QTest::newRow("?xml ends at byte 50") << QByteArray(45, ' ') + "<?xml?>" << false;
        QTest::newRow("?xml past byte 50") << QByteArray(46, ' ') + "<?xml?>" << true;
        QTest::newRow("plain without declaration") << QByteArray("<zepAddressBook version=\"1\"/>\n") << true;
        // An empty book is the same combined or not, so the flag makes no difference to this row.
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("scrambled, several blocks") << combined(book + QByteArray(9000, 'x')) << true;
        // 5120 bytes, in which each value occurs 20 times as char(i) wraps around. The first 50
        // bytes are 0 to 49 and so hold no "?" (63), which makes this a scrambled source.
        QByteArray everyByte;
        for (int i = 0; i < 256 * 20; ++i)
            everyByte += char(i);
        QTest::newRow("every byte value") << everyByte << true;
    }

    void copy()
    {
        QFETCH(QByteArray, source);
        QFETCH(bool, scrambled);
        const QString from = m_Dir.filePath("device/LogBook.abx");
        const QString to = m_Dir.filePath("copies/deeper/logbook.abx");
        QVERIFY(put(from, source));
        QVERIFY(put(to, "old copy"));
        QVERIFY(zepAbxReader::makePlainCopy(from, to));
        const QByteArray copy = get(to);
        QCOMPARE(copy.size(), source.size());
        QCOMPARE(copy, scrambled ? combined(source) : source);
        // The same step undoes it.
        if (scrambled && !copy.left(50).toLower().contains("?xml")) {
            // Left out when the copy came out with a declaration, because a second call would then
            // take it for a plain book and copy it unchanged.
            const QString again = m_Dir.filePath("again.abx");
            QVERIFY(zepAbxReader::makePlainCopy(to, again));
            QCOMPARE(get(again), source);
        }
        QCOMPARE(get(from), source);
    }

    void targetFolderMade()
    {
        const QString from = m_Dir.filePath("made/LogBook.abx");
        QVERIFY(put(from, "<?xml version=\"1.0\"?><a/>"));
        const QString to = m_Dir.filePath("new/folders/here/logbook.abx");
        QVERIFY(zepAbxReader::makePlainCopy(from, to));
        QCOMPARE(get(to), get(from));
        QVERIFY(zepAbxReader::copyLogBook(from, m_Dir.filePath("other.abx")));
    }

    void missingSourceKeepsTarget()
    {
        const QString to = m_Dir.filePath("kept.abx");
        QVERIFY(put(to, "previous copy"));
        QVERIFY(!zepAbxReader::makePlainCopy(m_Dir.filePath("no/such/LogBook.abx"), to));
        QCOMPARE(get(to), QByteArray("previous copy"));
    }

    void unreadableSourceKeepsTarget()
    {
        // A folder exists but cannot be read as a file.
        const QString to = m_Dir.filePath("kept2.abx");
        QVERIFY(put(to, "previous copy"));
        QVERIFY(!zepAbxReader::makePlainCopy(m_Dir.path(), to));
        QCOMPARE(get(to), QByteArray("previous copy"));
    }

    void demoLogBookReadBack_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("UTC") << QByteArray("UTC");
        QTest::newRow("New York") << QByteArray("America/New_York");
    }

    void demoLogBookReadBack()
    {
        QFETCH(QByteArray, zone);
        Zone pinned(zone);
        const QDateTime start = QDateTime::fromSecsSinceEpoch(1625400000);
        // The odd trips are a length of "0" and one with no length that ends when it starts; both
        // must come back as they were given.
        const QList<ZWDemoDevice::Trip> trips{{"16093.44", start, start.addSecs(900)},
                                              {"0", start.addDays(1), start.addDays(1).addSecs(60)},
                                              {"", start.addDays(2), start.addDays(2)}};
        const QString device = m_Dir.filePath("unit/usr/LogBook.abx");
        QString error;
        QVERIFY2(ZWDemoDevice::writeLogBook(device, trips, &error), qPrintable(error));
        const QByteArray stored = get(device);
        // Without this the next copy would take the device's file for a plain one and leave it
        // scrambled.
        QVERIFY(!stored.toLower().contains("?xml"));
        QCOMPARE(combined(stored), ZWDemoDevice::logBook(trips));

        // Scrambled, the file does not read.
        zepAbxReader raw;
        // Opening does not look at the content, so a scrambled book opens and fails only at the
        // first readItem.
        QVERIFY(raw.open(device, error, false));
        QPointer<zepAbItem> item = new zepAbItem(&raw);
        QVERIFY(!raw.readItem(item, error));
        QVERIFY(!error.isEmpty());
        raw.close();
        QCOMPARE(get(device), stored);

        const QString plain = m_Dir.filePath("tmp/logbook.abx");
        QVERIFY(zepAbxReader::makePlainCopy(device, plain));
        QCOMPARE(get(plain), ZWDemoDevice::logBook(trips));
        QCOMPARE(xmllint(plain), QByteArray());
        // Combining the plain copy again gives the device's bytes back.
        QCOMPARE(combined(get(plain)), stored);

        zepAbxReader reader;
        QVERIFY(reader.open(plain, error, false));
        item = new zepAbItem(&reader);
        for (const ZWDemoDevice::Trip &trip : trips) {
            QVERIFY2(reader.readItem(item, error), qPrintable(error));
            QCOMPARE(item->Length, trip.length);
            QCOMPARE(item->addresses.size(), 2);
            // Times are compared as instants, so the check holds in either pinned zone.
            QCOMPARE(item->addresses.first()->time.toSecsSinceEpoch(), trip.start.toSecsSinceEpoch());
            QCOMPARE(item->addresses.last()->time.toSecsSinceEpoch(), trip.end.toSecsSinceEpoch());
            QCOMPARE(item->addresses.last()->DriverName, QString::fromUtf8("Zo\xc3\xab"));
        }
        QVERIFY(!reader.readItem(item, error));
        QCOMPARE(error, QString());
    }
};

ZW_TEST(TestZepAbxPlainCopy)
#include "tst_zepAbxPlainCopy.moc"
