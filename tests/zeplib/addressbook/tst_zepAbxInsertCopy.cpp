// An insert copies the items of a book in the writer's own form as bytes;
// every other book goes through the XML reader. Either way the new book must
// be byte for byte what reading every item and writing it again gives, on
// awkward books of both kinds, and damage anywhere in a book must fail the
// insert with the reader's own error text and code 1026, leaving the
// device's file as it was.
#include "zwtest.h"

#include "abxtestsupport.h"
#include "zepAbxByteReader.h"
#include "zepAbxXml.h"
#include "zepAddress.h"
#include "zepAddressBook.h"

#include <QTemporaryDir>

using namespace abxtest;

namespace {

// What an insert makes of a book.
struct Outcome
{
    bool ok = false;
    QString error;
    QByteArray book;  // the book afterwards
};

// The insert as it was before items were copied as bytes: every item read
// and written again, then the new one (the record stamped already).
Outcome throughReader(const QString &path, const zepAddressRecord &record, const QString &newBook)
{
    Outcome out;
    zepAbxReader reader;
    zepAbxReader writer;
    if (!writer.open(newBook, out.error, true) || !reader.open(path, out.error, false))
        return out;
    zepAbItem item;
    while (reader.readItem(&item, out.error) && writer.writeItem(&item, out.error)) {
    }
    reader.close();
    if (out.error.isEmpty()) {
        zepAddress entry;
        entry.fromRecord(record);
        item.fromAddress(entry);
        out.ok = writer.writeItem(&item, out.error) && writer.close();
    }
    writer.close();
    out.book = get(out.ok ? newBook : path);
    return out;
}

// True when the byte reader takes the whole book as the writer's form.
bool ownForm(const QString &path)
{
    zepAbxByteReader reader;
    if (!reader.open(path))
        return false;
    QByteArrayView bytes;
    zepAbxByteReader::Next next;
    while ((next = reader.next(bytes)) == zepAbxByteReader::Next::Item) {
    }
    return next == zepAbxByteReader::Next::End;
}

zepAddressRecord newRecord()
{
    zepAddressRecord record;
    record.name = QStringLiteral("New <&> entry");
    record.address1 = QStringLiteral("9 Last Lane");
    record.city = QStringLiteral("Zürich");
    record.latitude = 47.375;
    record.longitude = 8.5;
    return record;
}

const QByteArray kCopyHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zepAddressBook version=\"1\">\n";

} // namespace

class TestZepAbxInsertCopy : public QObject
{
    Q_OBJECT

    QTemporaryDir *m_Dir = nullptr;
    QByteArray m_SavedTmp;
    bool m_HadTmp = false;
    QObject m_Owner;

    QString book() const { return m_Dir->filePath(QStringLiteral("device/AddrBook.abx")); }
    QString path(const char *name) const { return m_Dir->filePath(QLatin1String(name)); }

    // The insert into a book holding `bytes` against the reader's way.
    void compareInsert(const QByteArray &bytes)
    {
        QVERIFY(put(book(), bytes));
        QVERIFY(put(path("reference.abx"), bytes));
        zepAddressRecord record = newRecord();
        zepAddressBook ab;
        Outcome insert;
        insert.ok = ab.insertXMLAddress(book(), &record);
        insert.error = ab.lastError();
        insert.book = get(book());
        const Outcome expected = throughReader(path("reference.abx"), record, path("expected.abx"));
        QCOMPARE(insert.ok, expected.ok);
        QCOMPARE(insert.book, expected.book);
        if (!expected.ok) {
            QCOMPARE(insert.error, expected.error);
            QCOMPARE(ab.lastErrorCode(), zepAddressBook::kErrorCode);
            QCOMPARE(insert.book, bytes);
        }
    }

private slots:
    void init()
    {
        m_HadTmp = qEnvironmentVariableIsSet("TMPDIR");
        m_SavedTmp = qgetenv("TMPDIR");
        // Every insert that succeeds syncs the device's book.
        m_Dir = new QTemporaryDir(zwMemoryFolderTemplate(QStringLiteral("zwt-insertcopy")));
        QVERIFY(m_Dir->isValid());
        qputenv("TMPDIR", m_Dir->filePath(QStringLiteral("tmp")).toUtf8());
        QVERIFY(QDir().mkpath(m_Dir->filePath(QStringLiteral("tmp/Stashwell/pnd"))));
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

    void sameAsThroughReader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("own");  // the byte copy's case
        for (const auto &[name, text] : awkwardTexts())
            QTest::newRow(name.constData())
                << bookOf({filledItem(text, 1, &m_Owner), filledItem(text, 0, &m_Owner), filledItem(text, 2, &m_Owner)})
                << (name != "carriage return");
        QTest::newRow("empty book") << kCopyHead + "</zepAddressBook>\n" << true;
        QList<zepAbItem *> many;
        for (int i = 0; i < 1200; ++i)
            many << filledItem(QStringLiteral("Entry %1 & more").arg(i), i % 3, &m_Owner);
        QTest::newRow("many blocks") << bookOf(many) << true;
        const QByteArray item = "<AbItem type=\"Contact\"><name>A</name><time>2021-07-04T12:00:00</time>"
                                "<AbAddress type=\"Home\"><pos lat=\"1.5\" lon=\"2.5\"/><City>Town</City></AbAddress>"
                                "</AbItem>";
        const QByteArray bare = "<AbItem type=\"POI\"><name>B</name><AbAddress><Street>S</Street></AbAddress></AbItem>";
        QTest::newRow("device layout") << kCopyHead + "  " + item + "\n  " + bare + "\n</zepAddressBook>\n" << false;
        QTest::newRow("time carried to an item without one") << kCopyHead + item + bare + "</zepAddressBook>\n" << false;
        QTest::newRow("single quotes")
            << QByteArray("<?xml version='1.0' encoding='UTF-8'?><zepAddressBook version='1'>") + item
                   + "</zepAddressBook>" << false;
        QTest::newRow("names in other cases, nested")
            << kCopyHead + "<group><ABITEM type=\"x\"><NAME>N</NAME><abaddress><CITY>C</CITY></abaddress></ABITEM></group>"
                   "</zepAddressBook>\n" << false;
        QTest::newRow("references, CDATA, comments")
            << kCopyHead + "<!-- c --><AbItem type=\"&#80;OI\"><name>&#60;&apos;<![CDATA[<x>&]]></name></AbItem>"
                   "</zepAddressBook>\n" << false;
        QTest::newRow("empty book the writer closed")
            << kCopyHead + "</zepAddressBook>\n\n" << false;
    }
    void sameAsThroughReader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, own);
        QVERIFY(put(path("probe.abx"), bytes));
        QCOMPARE(ownForm(path("probe.abx")), own);
        compareInsert(bytes);
    }

    // A time in the hour summer time skips reads back as another time: such
    // a book goes through the reader, which writes what it read.
    void timeInSkippedHour()
    {
        const Zone zone("CET-1CEST,M3.5.0,M10.5.0/3");
        QByteArray bytes = bookOf({filledItem(QStringLiteral("gap"), 1, &m_Owner)});
        QVERIFY(bytes.contains("2022-05-06T07:08:09"));
        bytes.replace("2022-05-06T07:08:09", "2026-03-29T02:30:00");
        QVERIFY(put(path("probe.abx"), bytes));
        QVERIFY(!ownForm(path("probe.abx")));
        compareInsert(bytes);
    }

    // Every byte of a book in the writer's form, cut there, replaced by a
    // tag opener or by a byte UTF-8 never has, or left out: the insert ends
    // as the reader's way ends, the same bytes or the same error.
    void damageAnywhere_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("cut") << 0;
        QTest::newRow("tag opener") << 1;
        QTest::newRow("byte 0xFF") << 2;
        QTest::newRow("byte left out") << 3;
    }
    void damageAnywhere()
    {
        QFETCH(int, kind);
        zepAbItem *first = filledItem(QStringLiteral("T&\"Ω"), 1, &m_Owner);
        zepAbItem *second = filledItem(QString(), 0, &m_Owner);
        const QByteArray base = bookOf({first, second});
        QVERIFY(put(path("probe.abx"), base));
        QVERIFY(ownForm(path("probe.abx")));
        int failures = 0;
        for (qsizetype at = 0; at < base.size(); ++at) {
            QByteArray bytes = base;
            switch (kind) {
            case 0:
                bytes.truncate(at);
                break;
            case 1:
                bytes[at] = '<';
                break;
            case 2:
                bytes[at] = char(0xFF);
                break;
            default:
                bytes.remove(at, 1);
                break;
            }
            compareInsert(bytes);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("at byte %1").arg(at)));
            if (get(book()) == bytes && bytes != base)
                ++failures;
        }
        // Nearly every such change is damage the insert must refuse.
        QVERIFY(failures > base.size() / 2 || kind == 3);
    }
};

ZW_TEST(TestZepAbxInsertCopy)
#include "tst_zepAbxInsertCopy.moc"
