// The byte reader of books in the writer's own form: every book the writer
// makes is handed out item by item as exactly its bytes, across block
// bounds and for items larger than a block; the writer takes those bytes
// back as the same book; and every departure from the writer's form (other
// layouts, references it would write otherwise, bad UTF-8, times that read
// back otherwise, a cut, bytes after the end) stops it.
#include "zwtest.h"

#include "abxtestsupport.h"
#include "zepAbxByteReader.h"
#include "zepAbxXml.h"

#include <QTemporaryDir>

using namespace abxtest;

namespace {

const QByteArray kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zepAddressBook version=\"1\">";
const QByteArray kTail = "\n</zepAddressBook>\n";

// What the byte reader makes of a file: the items' bytes in order and how
// it ended ("END", "OTHER", or "NO OPEN").
struct Walk
{
    QList<QByteArray> items;
    QByteArray ending;
};

Walk walk(const QString &path)
{
    Walk out;
    zepAbxByteReader reader;
    if (!reader.open(path)) {
        out.ending = "NO OPEN";
        return out;
    }
    QByteArrayView bytes;
    for (;;) {
        switch (reader.next(bytes)) {
        case zepAbxByteReader::Next::Item:
            out.items << bytes.toByteArray();
            continue;
        case zepAbxByteReader::Next::End:
            out.ending = "END";
            break;
        case zepAbxByteReader::Next::Other:
            out.ending = "OTHER";
            break;
        }
        // Nothing comes after either end.
        if (reader.next(bytes) != zepAbxByteReader::Next::Other)
            out.ending += " THEN MORE";
        return out;
    }
}

} // namespace

class TestZepAbxByteReader : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Dir;
    QObject m_Owner;
    QString path(const char *name) const { return m_Dir.filePath(QLatin1String(name)); }

    // A book of two items (one address, then two) holding `text`.
    QByteArray twoItems(const QString &text = QStringLiteral("Alpha"))
    {
        return bookOf({filledItem(text, 1, &m_Owner), filledItem(text + QStringLiteral(" 2"), 2, &m_Owner)});
    }

private slots:
    void writersBooks_data()
    {
        QTest::addColumn<QByteArray>("book");
        QTest::addColumn<int>("items");
        for (const auto &[name, text] : awkwardTexts()) {
            // A carriage return in content does not read back as itself.
            if (name == "carriage return")
                continue;
            QTest::newRow(name.constData()) << twoItems(text) << 2;
        }
        QTest::newRow("carriage return in attributes only") << [this] {
            zepAbItem *item = filledItem(QStringLiteral("x"), 1, &m_Owner);
            item->type = item->addresses.first()->latitude = QStringLiteral("a\rb\r\n\tc");
            return bookOf({item});
        }() << 1;
        QTest::newRow("no address") << bookOf({filledItem(QStringLiteral("bare"), 0, &m_Owner)}) << 1;
        QTest::newRow("invalid times") << bookOf({filledItem(QStringLiteral("t"), 1, &m_Owner, QDateTime())}) << 1;
        QTest::newRow("no items") << kHead + kTail << 0;
        QList<zepAbItem *> many;
        for (int i = 0; i < 1500; ++i)
            many << filledItem(QStringLiteral("Entry %1 <&>").arg(i), i % 3, &m_Owner);
        QTest::newRow("many blocks") << bookOf(many) << 1500;
        zepAbItem *large = filledItem(QStringLiteral("large"), 1, &m_Owner);
        large->Notes = QString(200000, QLatin1Char('&')) + QStringLiteral("Ω");
        QTest::newRow("item larger than a block")
            << bookOf({filledItem(QStringLiteral("before"), 1, &m_Owner), large, filledItem(QStringLiteral("after"), 1, &m_Owner)})
            << 3;
    }
    void writersBooks()
    {
        QFETCH(QByteArray, book);
        QFETCH(int, items);
        const QString file = path("book.abx");
        QVERIFY(put(file, book));
        const Walk result = walk(file);
        QCOMPARE(result.ending, QByteArray("END"));
        QCOMPARE(result.items.size(), items);
        QCOMPARE(kHead + result.items.join() + kTail, book);
        for (const QByteArray &item : result.items)
            QVERIFY(item.startsWith("\n    <AbItem ") && item.endsWith("\n    </AbItem>"));

        // The writer takes the bytes back as the same book.
        const QString copy = path("copy.abx");
        zepAbxReader writer;
        QString error;
        QVERIFY(writer.open(copy, error, true));
        for (const QByteArray &item : result.items)
            QVERIFY(writer.writeItemBytes(item, error));
        QVERIFY(writer.close());
        if (items > 0)
            QVERIFY(same(copy, file));
    }

    // What follows the writer's form only in part stops where it departs:
    // the number of items handed out first, then Other (-1: no open).
    void otherForms_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<bool>("last");  // the last occurrence instead of the first
        QTest::addColumn<int>("items");
        auto row = [](const char *name, const QByteArray &from, const QByteArray &to, bool last, int items) {
            QTest::newRow(name) << from << to << last << items;
        };
        row("declaration in single quotes", "version=\"1.0\"", "version='1.0'", false, -1);
        row("byte order mark", "<?xml", "\xEF\xBB\xBF<?xml", false, -1);
        row("other root version", "version=\"1\"", "version=\"2\"", false, -1);
        row("CR LF line ends", "\n", "\r\n", false, -1);
        row("element name in another case", "<Category>", "<category>", false, 0);
        row("second item departs", "<Category>", "<CATEGORY>", true, 1);
        row("other indent", "\n        <name>", "\n      <name>", false, 0);
        row("attributes in other order", "type=\"Alpha\" active=\"Alpha\"", "active=\"Alpha\" type=\"Alpha\"", false, 0);
        row("element missing", "<sym>Alpha</sym>\n        ", "", false, 0);
        row("element added", "<Length>", "<Extra/>\n        <Length>", false, 0);
        row("empty element closed short", "<Notes>Alpha</Notes>", "<Notes/>", false, 0);
        row("comment between items", "\n    <AbItem", "\n    <!-- c --><AbItem", true, 1);
        row("character reference in text", "<name>Alpha", "<name>&#65;lpha", false, 0);
        row("apostrophe reference", "<name>Alpha", "<name>&apos;lpha", false, 0);
        row("tab reference in text", "<name>Alpha", "<name>&#9;lpha", false, 0);
        row("unknown reference", "<name>Alpha", "<name>&nbsp;lpha", false, 0);
        row("raw greater-than", "<name>Alpha", "<name>>lpha", false, 0);
        row("raw quote in text", "<name>Alpha", "<name>\"lpha", false, 0);
        row("raw less-than in attribute", "type=\"Alpha", "type=\"<lpha", false, 0);
        row("raw tab in attribute", "type=\"Alpha", "type=\"\tlpha", false, 0);
        row("raw line feed in attribute", "type=\"Alpha", "type=\"\nlpha", false, 0);
        row("carriage return in text", "<name>Alpha", "<name>\rlpha", false, 0);
        row("control character", "<name>Alpha", "<name>\x01lpha", false, 0);
        row("NUL", "<name>Alpha", QByteArray("<name>\0lpha", 11), false, 0);
        row("overlong UTF-8", "<name>Alpha", "<name>\xC0\xAFlpha", false, 0);
        row("UTF-8 surrogate", "<name>Alpha", "<name>\xED\xA0\x80lpha", false, 0);
        row("UTF-8 past U+10FFFF", "<name>Alpha", "<name>\xF4\x90\x80\x80lpha", false, 0);
        row("UTF-8 cut short", "<name>Alpha", "<name>\xE2\x82<lpha", false, 0);
        row("UTF-8 stray continuation", "<name>Alpha", "<name>\x80lpha", false, 0);
        row("U+FFFE", "<name>Alpha", "<name>\xEF\xBF\xBElpha", false, 0);
        row("time in another form", "T07:08:09</time>", "T07:08:09Z</time>", false, 0);
        row("time past midnight", "T07:08:09</time>", "T24:00:00</time>", false, 0);
        row("time not a time", "2022-05-06T07:08:09</time>", "soon</time>", false, 0);
        row("address time not a time", "2022-05-06T07:08:09</time>", "soon</time>", true, 1);
        row("item nested in an element", "\n    <AbItem", "\n    <group><AbItem", true, 1);
        row("bytes after the end", "</zepAddressBook>\n", "</zepAddressBook>\n\n", true, 2);
        row("no line end at the end", "</zepAddressBook>\n", "</zepAddressBook>", true, 2);
        row("root end tag missing", "\n</zepAddressBook>\n", "", true, 2);
        row("cut in the second item", "</Length>", "</Len", true, 1);
    }
    void otherForms()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(bool, last);
        QFETCH(int, items);
        QByteArray book = twoItems();
        const qsizetype at = last ? book.lastIndexOf(from) : book.indexOf(from);
        QVERIFY(at >= 0);
        book.replace(at, from.size(), to);
        // Where the change comes last, it also ends the file.
        if (from == "</Length>" && last)
            book.truncate(at + to.size());
        const QString file = path("other.abx");
        QVERIFY(put(file, book));
        const Walk result = walk(file);
        QCOMPARE(result.ending, items < 0 ? QByteArray("NO OPEN") : QByteArray("OTHER"));
        QCOMPARE(result.items.size(), qMax(items, 0));
    }

    // A time in the hour a change to summer time skips reads back as another
    // time, so an item holding one is not in the writer's form there.
    void timeInSkippedHour()
    {
        const Zone zone("CET-1CEST,M3.5.0,M10.5.0/3");
        QByteArray book = twoItems();
        book.replace("2022-05-06T07:08:09", "2026-03-29T02:30:00");
        const QString file = path("gap.abx");
        QVERIFY(put(file, book));
        QVERIFY(zepAbxXml::timeText(zepAbxXml::parseTime(QStringLiteral("2026-03-29T02:30:00")))
                != QStringLiteral("2026-03-29T02:30:00"));
        QCOMPARE(walk(file).ending, QByteArray("OTHER"));
        // An hour later the same book is in the writer's form.
        book.replace("2026-03-29T02:30:00", "2026-03-29T03:30:00");
        QVERIFY(put(file, book));
        QCOMPARE(walk(file).ending, QByteArray("END"));
    }

    void missingOrEmptyFile()
    {
        QCOMPARE(walk(path("none.abx")).ending, QByteArray("NO OPEN"));
        QVERIFY(put(path("empty.abx"), QByteArray()));
        QCOMPARE(walk(path("empty.abx")).ending, QByteArray("NO OPEN"));
        QVERIFY(put(path("head.abx"), kHead));
        QCOMPARE(walk(path("head.abx")).ending, QByteArray("OTHER"));
        zepAbxByteReader never;
        QByteArrayView bytes;
        QVERIFY(never.next(bytes) == zepAbxByteReader::Next::Other);
    }
};

ZW_TEST(TestZepAbxByteReader)
#include "tst_zepAbxByteReader.moc"
