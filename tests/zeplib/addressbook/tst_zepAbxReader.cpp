// The .abx reader and writer: the written layout (compared with cmp and
// checked by xmllint), item-by-item reading with its end and error rules,
// the empty-book rewrite of close, whole-file read and write, damaged and
// hostile input.
#include "zwtest.h"

#include "abxtestsupport.h"
#include "zwencodings.h"
#include "zepAbItem.h"
#include "zepAbxByteReader.h"
#include "zepAbxReader.h"
#include "zepXmlGuard.h"

#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThread>

using namespace abxtest;

namespace {

// These are the bytes the writer itself puts at the start of a book (see writtenLayout), so
// hand-written books that begin with them leave the writer's form only in what follows.
const QByteArray kReaderHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zepAddressBook version=\"1\">\n";

// A book of three items, as a device might write it.
QByteArray threeItems()
{
    // The layout differs from the writer's on purpose: an indent of two blanks instead of four,
    // and no elements for empty fields. The items differ only in their name, which is what readAll
    // reports.
    QByteArray out = kReaderHead;
    for (const char *name : {"Alpha", "Bravo", "Charlie"}) {
        out += QByteArray("  <AbItem type=\"Contact\" active=\"1\">\n    <name>") + name
               + "</name>\n    <time>2021-07-04T12:00:00</time>\n"
                 "    <AbAddress type=\"Home\">\n      <pos lat=\"1.5\" lon=\"2.5\"/>\n"
                 "      <City>Town</City>\n    </AbAddress>\n  </AbItem>\n";
    }
    return out + "</zepAddressBook>\n";
}

// The names readItem hands out, then "END" or "ERROR:<text>"; stops after
// `limit` calls so a loop that never ends shows as a failure.
QStringList readAll(const QString &path, int limit = 50)
{
    // The reader is a local, so the book is closed on every way out of this function.
    // closeRewritesEmptyRoot depends on that: the rewrite it looks for happens as this reader goes
    // away.
    zepAbxReader reader;
    QString error;
    // A prefix of its own keeps a failed open apart from a failed read, so a test that expects
    // "ERROR:" does not pass because the file could not be opened at all.
    if (!reader.open(path, error, false))
        return {QStringLiteral("OPEN:") + error};
    QPointer<zepAbItem> item = new zepAbItem(&reader);
    QStringList out;
    for (int i = 0; i < limit; ++i) {
        if (reader.readItem(item, error)) {
            // An item handed out must leave the error text empty. If it does not, the marker takes
            // the place of the name and the comparison in the calling test fails.
            out << (error.isEmpty() ? item->name : QStringLiteral("TEXT AFTER ITEM:") + error);
            continue;
        }
        out << (error.isEmpty() ? QStringLiteral("END") : QStringLiteral("ERROR:") + error);
        return out;
    }
    out << QStringLiteral("NO END");
    return out;
}

// Every value readItem gives, texts with their null-ness, times as instants
// and wall clocks, and then "END" or "ERROR:<text>".
QStringList itemsIn(const QString &path)
{
    // The result holds one string per item and then always two more, the end or error line and the
    // version. A book of three items therefore gives five strings, and the end or error line is
    // the last but one. Unlike readAll this loop has no limit on its calls.
    zepAbxReader reader;
    QString error;
    if (!reader.open(path, error, false))
        return {QStringLiteral("OPEN:") + error};
    // QString compares a null text equal to an empty one, so the difference has to be spelled out:
    // a null text becomes "<null>" and an empty one "[]". Two ways of reading that differ only in
    // this then give different strings.
    const auto text = [](const QString &t) { return t.isNull() ? QStringLiteral("<null>") : QLatin1Char('[') + t + ']'; };
    // Both the instant and the wall clock are kept, so a reading that has only one of them right
    // is noticed. In UTC the instant 1625400000 gives "1625400000 2021-07-04 12:00:00".
    const auto time = [](const QDateTime &t) {
        return t.isValid() ? QString::number(t.toSecsSinceEpoch()) + QLatin1Char(' ') + t.date().toString(Qt::ISODate)
                                 + QLatin1Char(' ') + t.time().toString(Qt::ISODate)
                           : QStringLiteral("<invalid>");
    };
    QStringList out;
    // The same item is filled again by each readItem, as callers do it. A time that an item
    // without a time element takes over from the one before it therefore shows up in the result
    // too.
    zepAbItem item;
    while (reader.readItem(&item, error)) {
        QStringList fields;
        for (const QString *t : {&item.type, &item.active, &item.name, &item.Category, &item.Company, &item.sym,
                                 &item.HomePhone, &item.WorkPhone, &item.MobilePhone, &item.Notes, &item.RouteMethod,
                                 &item.imageId, &item.tourId, &item.Length})
            fields << text(*t);
        fields << time(item.time);
        // The word "address" goes in front of each address, so that two short lists of fields
        // cannot run together into the same string as one long one.
        for (const QPointer<zepAbAddress> &a : std::as_const(item.addresses)) {
            fields << QStringLiteral("address");
            for (const QString *t : {&a->type, &a->latitude, &a->longitude, &a->name, &a->sym, &a->Country,
                                     &a->State, &a->City, &a->Settlement, &a->Street, &a->StreetNumber, &a->ZipCode,
                                     &a->Phone, &a->PosType, &a->Attribs, &a->DriverName, &a->Distance})
                fields << text(*t);
            fields << time(a->time);
        }
        out << fields.join(QLatin1Char('|'));
    }
    out << (error.isEmpty() ? QStringLiteral("END") : QStringLiteral("ERROR:") + error);
    out << QStringLiteral("version ") + reader.version();
    return out;
}

// The same book in a form only the XML reader takes (single quotes in the
// declaration), so the two ways of reading can be compared.
QByteArray xmlOnlyForm(QByteArray book)
{
    // Each double quote becomes one single quote, so the length and every position in the book
    // stay the same. The line and column in an error text can then be compared between the two
    // forms as well.
    return book.replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml version='1.0' encoding='UTF-8'?>");
}

} // namespace

// The tests rest on one contract of readItem: true with an empty error means an item was read,
// false with an empty error means the regular end, and false with a text means the book is damaged
// or refused. Books are either written by hand behind kReaderHead, by the writer itself, or by
// bookOf in the writer's form. They are read back with readAll where names are enough and with
// itemsIn where each value counts.
class TestZepAbxReader : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the class and by all their rows. Tests use their own file names, and
    // a test that runs for several rows writes its file again each time.
    QTemporaryDir m_Dir;
    QString path(const QString &name) const { return m_Dir.filePath(name); }

private slots:
    void emptyBookClosed()
    {
        const QString book = path("empty.abx");
        zepAbxReader writer;
        // The text set beforehand shows that a successful open clears the error instead of leaving
        // it alone.
        QString error = "x";
        QVERIFY(writer.open(book, error, true));
        QVERIFY(error.isEmpty());
        QVERIFY(writer.close());
        const QString expected = path("empty.expected");
        // The root was self-closed and followed by a line feed until close replaced the tag by a
        // start and an end tag with a line feed of its own, hence the two line feeds at the end.
        // closeRewritesEmptyRoot shows the same step on a device's book.
        QVERIFY(put(expected, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<zepAddressBook version=\"1\">\n</zepAddressBook>\n\n"));
        QVERIFY2(same(book, expected), get(book).constData());
        QCOMPARE(xmllint(book), QByteArray());
        // Read back: no item, a regular end.
        QCOMPARE(readAll(book), QStringList{"END"});
    }

    void writtenLayout()
    {
        // Times are written as wall clock without an offset, so the expected bytes hold for one
        // zone only: 1625400000 is 12:00:00 in UTC but 08:00:00 in New York.
        Zone zone("UTC");
        const QString book = path("layout.abx");
        zepAbxReader writer;
        QString error;
        QVERIFY(writer.open(book, error, true));
        QPointer<zepAbItem> item = new zepAbItem(&writer);
        item->type = "Contact";
        item->active = "1";
        item->name = "Home";
        item->Category = "Friends";
        item->time = QDateTime::fromSecsSinceEpoch(1625400000);
        item->sym = "s1";
        item->HomePhone = "555-0100";
        // In element text the writer escapes the angle brackets, the ampersand and the double
        // quote, and leaves the single quote as it is. The expected line below holds each of these
        // cases.
        item->Notes = "a < b & c > d \"q\" 'a'";
        item->imageId = "3";
        item->tourId = "9";
        // Passing the item to the constructor is not enough for an address to be written; the
        // writer goes by the list, so the address is appended to item->addresses further down.
        auto *address = new zepAbAddress(item);
        address->type = "Home";
        address->latitude = "33.100000000000";
        address->longitude = "-117.456000000000";
        address->name = "Home";
        address->time = item->time;
        address->Country = "US";
        address->State = "CA";
        address->City = "Carlsbad";
        address->Street = "Main St";
        address->StreetNumber = "12";
        address->ZipCode = "92008";
        address->Phone = "555-0100";
        address->PosType = "1";
        item->addresses << address;
        QVERIFY(writer.writeItem(item, error));
        QVERIFY(writer.close());

        const QString expected = path("layout.expected");
        // Fields that were not set, such as Company or Length, still get an element, written as a
        // start and an end tag and not self-closed. The order of the elements is fixed, and the
        // two tour fields become attributes of a single TourInfo element. A change to any of this
        // breaks the byte comparison, and with it what counts as the writer's own form.
        QVERIFY(put(expected, kReaderHead
                                  + "    <AbItem type=\"Contact\" active=\"1\">\n"
                                    "        <name>Home</name>\n"
                                    "        <Category>Friends</Category>\n"
                                    "        <Company></Company>\n"
                                    "        <time>2021-07-04T12:00:00</time>\n"
                                    "        <sym>s1</sym>\n"
                                    "        <HomePhone>555-0100</HomePhone>\n"
                                    "        <WorkPhone></WorkPhone>\n"
                                    "        <MobilePhone></MobilePhone>\n"
                                    "        <Notes>a &lt; b &amp; c &gt; d &quot;q&quot; 'a'</Notes>\n"
                                    "        <RouteMethod></RouteMethod>\n"
                                    "        <TourInfo image_id=\"3\" tour_id=\"9\"/>\n"
                                    "        <Length></Length>\n"
                                    "        <AbAddress type=\"Home\">\n"
                                    "            <pos lat=\"33.100000000000\" lon=\"-117.456000000000\"/>\n"
                                    "            <name>Home</name>\n"
                                    "            <sym></sym>\n"
                                    "            <time>2021-07-04T12:00:00</time>\n"
                                    "            <Country>US</Country>\n"
                                    "            <State>CA</State>\n"
                                    "            <City>Carlsbad</City>\n"
                                    "            <Settlement></Settlement>\n"
                                    "            <Street>Main St</Street>\n"
                                    "            <StreetNumber>12</StreetNumber>\n"
                                    "            <ZipCode>92008</ZipCode>\n"
                                    "            <Phone>555-0100</Phone>\n"
                                    "            <PosType>1</PosType>\n"
                                    "            <Attribs></Attribs>\n"
                                    "            <DriverName></DriverName>\n"
                                    "            <Distance></Distance>\n"
                                    "        </AbAddress>\n"
                                    "    </AbItem>\n"
                                    "</zepAddressBook>\n"));
        QVERIFY2(same(book, expected), get(book).constData());
        QCOMPARE(xmllint(book), QByteArray());
    }

    void roundTripIdenticalBytes_data()
    {
        // The book holds a time in July and one in January. New York has summer time in the first
        // and Sydney in the second, so an offset taken from the wrong half of the year would move
        // one of the two by an hour.
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("UTC") << QByteArray("UTC");
        QTest::newRow("New York, daylight saving") << QByteArray("America/New_York");
        QTest::newRow("Sydney, southern summer") << QByteArray("Australia/Sydney");
    }

    void roundTripIdenticalBytes()
    {
        QFETCH(QByteArray, zone);
        Zone pinned(zone);
        // A first pass turns a device's own layout into ours; from then on a
        // write-read-write gives the same bytes.
        const QString source = path("device.abx");
        QByteArray book = threeItems();
        // Puts into each of the three items a time for the address, a letter outside ASCII, an
        // escaped ampersand, an empty element and an element name the reader has no field for.
        // None of these may stop the reading.
        book.replace("<City>Town</City>", "<time>2021-01-15T08:30:00</time><City>T\xc3\xb6wn &amp; co</City>"
                                          "<Phone/><Weird>x</Weird>");
        QVERIFY(put(source, book));
        const QString first = path("first.abx");
        const QString second = path("second.abx");
        // The first pass goes from the device's layout to ours and the second from ours to ours.
        // Only the two written books are compared, since the source has another layout and cannot
        // match.
        for (const auto &[from, to] : {std::pair{source, first}, std::pair{first, second}}) {
            zepAbxReader in;
            zepAbxReader out;
            QString error;
            QVERIFY(in.open(from, error, false));
            QVERIFY(out.open(to, error, true));
            QPointer<zepAbItem> item = new zepAbItem(&in);
            // The loop ends on damage just as it does at the end of the book, so both the error
            // text and the number of items are checked after it.
            int items = 0;
            while (in.readItem(item, error)) {
                QVERIFY(out.writeItem(item, error));
                ++items;
            }
            QCOMPARE(error, QString());
            QCOMPARE(items, 3);
            in.close();
            QVERIFY(out.close());
            QCOMPARE(xmllint(to), QByteArray());
        }
        // The comparison alone would also hold if both passes lost the same values, so the first
        // written book is searched for the added time and city as well.
        QVERIFY2(same(first, second), get(second).constData());
        QVERIFY(get(first).contains("<time>2021-01-15T08:30:00</time>"));
        QVERIFY(get(first).contains("<City>T\xc3\xb6wn &amp; co</City>"));
    }

    void threeItemsThenEnd()
    {
        const QString book = path("three.abx");
        QVERIFY(put(book, threeItems()));
        zepAbxReader reader;
        QString error;
        QVERIFY(reader.open(book, error, false));
        // One item is filled three times. That it has exactly one address after each call shows
        // that a read drops the addresses of the item before.
        QPointer<zepAbItem> item = new zepAbItem(&reader);
        for (const char *name : {"Alpha", "Bravo", "Charlie"}) {
            QVERIFY(reader.readItem(item, error));
            QCOMPARE(item->name, QString::fromLatin1(name));
            QCOMPARE(item->addresses.size(), 1);
            QCOMPARE(item->addresses.first()->City, QStringLiteral("Town"));
        }
        QCOMPARE(reader.version(), QStringLiteral("1"));
        // The end must clear an old error text, because an empty text is all that tells the end
        // from damage. The second round checks that asking again after the end gives the same
        // answer.
        error = "x";
        QVERIFY(!reader.readItem(item, error));
        QCOMPARE(error, QString());
        error = "x";
        QVERIFY(!reader.readItem(item, error));
        QCOMPARE(error, QString());
        QVERIFY(reader.close());
        // Reading leaves a book with items as it was.
        QCOMPARE(get(book), threeItems());
    }

    void readRules_data()
    {
        // Each body is placed between kReaderHead and the root's end tag. The column "field" picks
        // the value to compare; "tour" stands for the two TourInfo attributes joined by a slash,
        // and "address" for type, latitude, longitude, city and zip code joined by bars.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("element names in any case")
            << QByteArray("<ABITEM type=\"POI\"><NAME>Caps</NAME><homePHONE>555</homePHONE></ABITEM>")
            << "HomePhone" << "555";
        // Element names match in any case but attribute names do not, so "Type" is not taken for
        // "type" and the field stays empty.
        QTest::newRow("attribute names exactly") << QByteArray("<AbItem Type=\"POI\" active=\"1\"><name>n</name></AbItem>")
                                                 << "type" << "";
        QTest::newRow("lower-case attribute") << QByteArray("<AbItem type=\"POI\"><name>n</name></AbItem>") << "type"
                                              << "POI";
        // An element the reader does not know is walked through and not skipped, so a known
        // element inside it still sets the item's field.
        QTest::newRow("name inside another element")
            << QByteArray("<AbItem><Extra><name>Inner</name></Extra></AbItem>") << "name" << "Inner";
        QTest::newRow("later element wins") << QByteArray("<AbItem><name>one</name><name>two</name></AbItem>")
                                            << "name" << "two";
        QTest::newRow("text untrimmed") << QByteArray("<AbItem><Notes>  a b  </Notes></AbItem>") << "Notes"
                                        << "  a b  ";
        QTest::newRow("entities resolved") << QByteArray("<AbItem><name>A &amp; B &lt;&#233;&gt;</name></AbItem>")
                                           << "name" << QString::fromUtf8("A & B <\xc3\xa9>");
        QTest::newRow("TourInfo attributes") << QByteArray("<AbItem><TourInfo image_id=\"4\" tour_id=\"5\"/></AbItem>")
                                             << "tour" << "4/5";
        QTest::newRow("TourInfo without attributes") << QByteArray("<AbItem><TourInfo/></AbItem>") << "tour" << "/";
        // The same element name sets a different field depending on where it stands: inside
        // AbAddress it belongs to the address and must not overwrite the item's name.
        QTest::newRow("address name stays the address's")
            << QByteArray("<AbItem><name>Item</name><AbAddress><name>Addr</name></AbAddress></AbItem>") << "name"
            << "Item";
        QTest::newRow("address fields, any case")
            << QByteArray("<AbItem><abaddress type=\"Work\"><POS lat=\"1.25\" lon=\"-2\"/><cITY>C</cITY>"
                          "<ZIPCODE>9</ZIPCODE></abaddress></AbItem>")
            << "address" << "Work|1.25|-2|C|9";
        // "LAT" does not match, so only the longitude arrives. The five joined fields are then
        // empty, empty, "2", empty, empty, which gives "||2||".
        QTest::newRow("pos attributes exactly")
            << QByteArray("<AbItem><AbAddress><pos LAT=\"1\" lon=\"2\"/></AbAddress></AbItem>") << "address"
            << "||2||";
    }

    void readRules()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        const QString book = path("rules.abx");
        QVERIFY(put(book, kReaderHead + body + "\n</zepAddressBook>\n"));
        zepAbxReader reader;
        QString error;
        QVERIFY(reader.open(book, error, false));
        QPointer<zepAbItem> item = new zepAbItem(&reader);
        QVERIFY2(reader.readItem(item, error), qPrintable(error));
        QString actual;
        if (field == "HomePhone")
            actual = item->HomePhone;
        else if (field == "type")
            actual = item->type;
        else if (field == "name")
            actual = item->name;
        else if (field == "Notes")
            actual = item->Notes;
        else if (field == "tour")
            actual = item->imageId + '/' + item->tourId;
        else if (field == "address") {
            // Checked before first() is called, which needs a list that is not empty.
            QCOMPARE(item->addresses.size(), 1);
            const zepAbAddress &a = *item->addresses.first();
            actual = QStringList{a.type, a.latitude, a.longitude, a.City, a.ZipCode}.join('|');
        }
        QCOMPARE(actual, expected);
        // Each body holds one item, so the next call must report the regular end. This catches a
        // reader that gives an item twice or trips over what follows it.
        QVERIFY(!reader.readItem(item, error));
        QCOMPARE(error, QString());
    }

    void itemsFoundAtAnyDepth()
    {
        const QString book = path("deep.abx");
        // The root is not the usual one and has a version of its own, and the zepAddressBook
        // element comes after the item. The version must come from that element ("9") and not from
        // the root ("2"), and it is known only once the reader has gone past the items.
        QVERIFY(put(book, "<?xml version=\"1.0\"?>\n<Other version=\"2\"><Group><AbItem><name>Deep</name></AbItem>"
                          "</Group><zepAddressBook version=\"9\"/></Other>\n"));
        QCOMPARE(readAll(book), (QStringList{"Deep", "END"}));
        zepAbxReader reader;
        QString error;
        QVERIFY(reader.readFile(book, error));
        QCOMPARE(reader.version(), QStringLiteral("9"));
        QCOMPARE(reader.items().size(), 1);
    }

    void itemsWithoutWhiteSpaceBetween()
    {
        // Stepping past one item lands on the next one's start tag.
        const QString book = path("tight.abx");
        // With nothing between the items, a reader that moved one step too far after an item would
        // miss the next start tag and lose an item.
        QVERIFY(put(book, kReaderHead + "<AbItem><name>1</name></AbItem><AbItem><name>2</name></AbItem>"
                                  "<AbItem><name>3</name></AbItem></zepAddressBook>"));
        QCOMPARE(readAll(book), (QStringList{"1", "2", "3", "END"}));
    }

    void nestedItemHandedOutOnce()
    {
        // The inner item's end ends the walk; the outer end tag must not
        // give the same item a second time.
        const QString book = path("nested.abx");
        // The inner name comes later and therefore replaces the outer one in the same item, so the
        // pair gives one item called "Inner". The item after it must still be found.
        QVERIFY(put(book, kReaderHead + "<AbItem><name>Outer</name><AbItem><name>Inner</name></AbItem></AbItem>"
                                  "<AbItem><name>Next</name></AbItem></zepAddressBook>\n"));
        QCOMPARE(readAll(book), (QStringList{"Inner", "Next", "END"}));
    }

    void timeKeptWithoutTimeElement()
    {
        Zone zone("UTC");
        const QString book = path("times.abx");
        // The three items cover the three cases of a time: A has one, B has no time element and
        // keeps the time of A, and C has a text that is no time, which makes the time invalid
        // instead of keeping the old one.
        QVERIFY(put(book, kReaderHead
                              + "<AbItem><name>A</name><time>2020-02-29T23:59:59</time></AbItem>"
                                "<AbItem><name>B</name></AbItem>"
                                "<AbItem><name>C</name><time>not a time</time></AbItem>"
                                "</zepAddressBook>\n"));
        zepAbxReader reader;
        zepAbxReader writer;
        QString error;
        QVERIFY(reader.open(book, error, false));
        const QString out = path("times.out.abx");
        QVERIFY(writer.open(out, error, true));
        // The time can only carry over because the same item object is passed to each readItem; a
        // new item for B would start without a time.
        QPointer<zepAbItem> item = new zepAbItem(&reader);
        const QDateTime leap(QDate(2020, 2, 29), QTime(23, 59, 59));
        QVERIFY(reader.readItem(item, error));
        QCOMPARE(item->time, leap);
        QVERIFY(writer.writeItem(item, error));
        QVERIFY(reader.readItem(item, error));
        QCOMPARE(item->name, QStringLiteral("B"));
        QCOMPARE(item->time, leap);
        QVERIFY(writer.writeItem(item, error));
        QVERIFY(reader.readItem(item, error));
        QVERIFY(!item->time.isValid());
        QVERIFY(writer.writeItem(item, error));
        QVERIFY(writer.close());
        const QByteArray written = get(out);
        // A and B both write the carried time, which makes two, while the invalid time of C is
        // written as an empty element.
        QCOMPARE(written.count("<time>2020-02-29T23:59:59</time>"), 2);
        QCOMPARE(written.count("<time></time>"), 1);
    }

    void addressesKeptInOrder()
    {
        const QString book = path("two.abx");
        QVERIFY(put(book, kReaderHead
                              + "<AbItem><name>Two</name><AbAddress type=\"Home\"><City>First</City></AbAddress>"
                                "<AbAddress type=\"Work\"><City>Second</City></AbAddress></AbItem>"
                                "<AbItem><name>None</name></AbItem></zepAddressBook>\n"));
        zepAbxReader reader;
        QString error;
        // readFile gathers all items in the reader, where items() lists them, and writeFile below
        // writes that list. The order is checked at both ends.
        QVERIFY(reader.readFile(book, error));
        QCOMPARE(reader.items().size(), 2);
        const zepAbItem *two = reader.items().at(0);
        QCOMPARE(two->addresses.size(), 2);
        QCOMPARE(two->addresses.at(0)->City, QStringLiteral("First"));
        QCOMPARE(two->addresses.at(1)->City, QStringLiteral("Second"));
        QVERIFY(reader.items().at(1)->addresses.isEmpty());

        const QString out = path("two.out.abx");
        QVERIFY(reader.writeFile(out, error));
        const QByteArray written = get(out);
        QCOMPARE(written.count("<AbAddress"), 2);
        // The positions show that both addresses stay in order and within the first item, ahead of
        // the name of the second.
        QVERIFY(written.indexOf("<City>First</City>") < written.indexOf("<City>Second</City>"));
        QVERIFY(written.indexOf("<City>Second</City>") < written.indexOf("<name>None</name>"));
        QCOMPARE(xmllint(out), QByteArray());
    }

    void clearKeepsTimeOnly()
    {
        zepAbItem item;
        item.name = "n";
        item.type = "POI";
        item.active = "1";
        item.Length = "12";
        item.imageId = "1";
        item.time = QDateTime::fromSecsSinceEpoch(1000);
        // A guarded pointer becomes null when its object is destroyed, which is how the last check
        // can see whether the address was freed. It has to be freed at once: no event loop runs
        // here that could carry out a later delete.
        QPointer<zepAbAddress> address = new zepAbAddress(&item);
        address->City = "c";
        address->time = item.time;
        item.addresses << address;
        address->clear();
        QVERIFY(address->City.isEmpty());
        QCOMPARE(address->time, item.time);
        // The time stays on purpose: readItem gives an item without a time element the time of the
        // item before it, as timeKeptWithoutTimeElement shows. Clearing it here would change what
        // is read from such books.
        item.clear();
        QVERIFY(item.name.isEmpty() && item.type.isEmpty() && item.active.isEmpty() && item.Length.isEmpty()
                && item.imageId.isEmpty());
        QVERIFY(item.addresses.isEmpty());
        QCOMPARE(item.time, QDateTime::fromSecsSinceEpoch(1000));
        // The dropped address is freed with the list.
        QVERIFY(address.isNull());
    }

    void xmlUnsafeTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("markup characters") << "<b> & \"quoted\" 'single' ]]>" << "<b> & \"quoted\" 'single' ]]>";
        QTest::newRow("tab and line feed") << "a\tb\nc" << "a\tb\nc";
        // The literal is split into pieces because a hexadecimal escape takes in all the hex
        // digits that follow it; written in one piece, "\x01b" would be a single escape.
        QTest::newRow("control characters dropped") << QString("a\x01" "b\x1f" "c\x0b" "d") << "abcd";
        QTest::newRow("NUL dropped") << QString(QChar(0)) + "x" << "x";
        QTest::newRow("non-characters dropped") << QString("a") + QChar(0xFFFE) + QChar(0xFFFF) + "b" << "ab";
        // The high surrogate is followed by an ordinary letter and the low one stands alone at the
        // end, so neither has a partner and both go. The next row holds a proper pair, which must
        // stay.
        QTest::newRow("lone surrogates dropped") << QString("a") + QChar(0xD800) + "b" + QChar(0xDC00) << "ab";
        QTest::newRow("surrogate pair kept") << QString::fromUtf8("car \xf0\x9f\x9a\x97")
                                             << QString::fromUtf8("car \xf0\x9f\x9a\x97");
    }

    void xmlUnsafeTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, readBack);
        const QString book = path("unsafe.abx");
        {
            // The same text is written as element text (the name and the street) and as attribute
            // values (type, image id, latitude). An XML reader turns a bare tab or line feed in an
            // attribute into a blank, so the row with these two only reads back unchanged if the
            // writer escapes them there.
            zepAbxReader writer;
            QString error;
            QVERIFY(writer.open(book, error, true));
            QPointer<zepAbItem> item = new zepAbItem(&writer);
            item->name = name;
            item->type = name;
            item->imageId = name;
            auto *address = new zepAbAddress(item);
            address->Street = name;
            address->latitude = name;
            item->addresses << address;
            QVERIFY(writer.writeItem(item, error));
            QVERIFY(writer.close());
        }
        QCOMPARE(xmllint(book), QByteArray());
        zepAbxReader reader;
        QString error;
        QVERIFY(reader.open(book, error, false));
        QPointer<zepAbItem> item = new zepAbItem(&reader);
        QVERIFY2(reader.readItem(item, error), qPrintable(error));
        QCOMPARE(item->name, readBack);
        QCOMPARE(item->addresses.first()->Street, readBack);
        // Attribute values keep their line feeds and tabs too.
        QCOMPARE(item->type, readBack);
        QCOMPARE(item->imageId, readBack);
        QCOMPARE(item->addresses.first()->latitude, readBack);
    }

    void closeRewritesEmptyRoot_data()
    {
        // The rewrite needs a self-closed root of version "1", in either kind of quotes, and a
        // book of at most 3000 bytes. The rows take away one condition at a time.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("rewritten");
        const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
        QTest::newRow("double quotes") << decl + "<zepAddressBook version=\"1\"/>\r\n" << true;
        QTest::newRow("single quotes") << decl + "<zepAddressBook version='1'/>\r\n" << true;
        QTest::newRow("another version") << decl + "<zepAddressBook version=\"2\"/>\r\n" << false;
        QTest::newRow("with items") << threeItems() << false;
        const QByteArray root = "<zepAddressBook version=\"1\"/>\n";
        // The comment marks and the line feed add 8 bytes to the padding, so declaration, comment
        // and root come to exactly 3000 bytes. The row after it adds one blank for 3001 and must
        // be left alone.
        const QByteArray pad = "<!--" + QByteArray(3000 - decl.size() - root.size() - 8, 'p') + "-->\n";
        QTest::newRow("3000 bytes") << decl + pad + root << true;
        QTest::newRow("3001 bytes") << decl + pad + " " + root << false;
    }

    void closeRewritesEmptyRoot()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, rewritten);
        // Guards the arithmetic of the padding: if the declaration or the root text were changed
        // without it, the row would no longer sit on the limit.
        if (QTest::currentDataTag() == QByteArray("3000 bytes"))
            QCOMPARE(content.size(), 3000);
        const QString book = path("device-empty.abx");
        QVERIFY(put(book, content));
        QCOMPARE(readAll(book).last(), QStringLiteral("END"));  // opens for reading and closes
        QByteArray expected = content;
        // Only the tag itself is replaced and the line end after it stays, so a rewritten book
        // ends in a line feed followed by the old CR LF. The single-quoted root comes out with
        // double quotes.
        if (rewritten) {
            expected.replace("<zepAddressBook version=\"1\"/>", "<zepAddressBook version=\"1\">\n</zepAddressBook>\n");
            expected.replace("<zepAddressBook version='1'/>", "<zepAddressBook version=\"1\">\n</zepAddressBook>\n");
        }
        QCOMPARE(get(book), expected);
        QCOMPARE(xmllint(book), QByteArray());
    }

    void notOpen()
    {
        zepAbxReader reader;
        QPointer<zepAbItem> item = new zepAbItem(&reader);
        QString error;
        QVERIFY(!reader.readItem(item, error));
        QCOMPARE(error, QStringLiteral("XML file is NOT open.  Can not read record."));
        QVERIFY(!reader.writeItem(item, error));
        QCOMPARE(error, QStringLiteral("XML file is NOT open.  Can not write record."));
        // Closing a reader that was never opened counts as success, so callers can close without
        // checking first.
        QVERIFY(reader.close());

        // The folder is missing too, so opening for writing fails in the same way as opening for
        // reading. Nothing may create the folders or the file on the way, as the last check
        // confirms.
        const QString missing = path("no/such/book.abx");
        // The whole-file calls name their own file, also on a reader that
        // never opened one.
        {
            zepAbxReader fresh;
            QVERIFY(!fresh.readFile(missing, error));
            // The second half of the text comes from the system, so the test builds it with
            // qt_error_string instead of spelling out one wording.
            QCOMPARE(error, QStringLiteral("Error opening file: %1: %2").arg(missing, qt_error_string(ENOENT)));
            QVERIFY(!fresh.writeFile(missing, error));
            QCOMPARE(error, QStringLiteral("Error opening file: %1: %2").arg(missing, qt_error_string(ENOENT)));
        }
        QVERIFY(!reader.open(missing, error, false));
        QCOMPARE(error, QStringLiteral("Error opening file: %1: %2").arg(missing, qt_error_string(ENOENT)));
        // A failed open leaves the reader as one that is not open, so the next readItem gives the
        // "NOT open" text and not the text of the failed open again.
        QVERIFY(!reader.readItem(item, error));
        QCOMPARE(error, QStringLiteral("XML file is NOT open.  Can not read record."));
        QVERIFY(!reader.open(missing, error, true));
        QCOMPARE(error, QStringLiteral("Error opening file: %1: %2").arg(missing, qt_error_string(ENOENT)));
        QVERIFY(!reader.readFile(missing, error));
        QCOMPARE(error, QStringLiteral("Error opening file: %1: %2").arg(missing, qt_error_string(ENOENT)));
        QVERIFY(!reader.writeFile(missing, error));
        QCOMPARE(error, QStringLiteral("Error opening file: %1: %2").arg(missing, qt_error_string(ENOENT)));
        QVERIFY(reader.close());
        QVERIFY(!QFileInfo::exists(missing));
    }

    void writeOnReaderOpenedForReading()
    {
        const QString book = path("readonly.abx");
        QVERIFY(put(book, threeItems()));
        zepAbxReader reader;
        QString error;
        QVERIFY(reader.open(book, error, false));
        QPointer<zepAbItem> item = new zepAbItem(&reader);
        item->name = "Injected";
        // The true result does not mean that anything was stored. What counts is the comparison
        // after close: the book opened for reading has the same bytes as before.
        QVERIFY(reader.writeItem(item, error));
        QVERIFY(reader.close());
        QCOMPARE(get(book), threeItems());
    }

    void writeFileKeepsVersionAndEmptyRoot()
    {
        const QString book = path("whole.abx");
        QVERIFY(put(book, "<?xml version=\"1.0\"?><zepAddressBook version=\"7\"><AbItem><name>One</name></AbItem>"
                          "</zepAddressBook>"));
        zepAbxReader reader;
        QString error;
        QVERIFY(reader.readFile(book, error));
        QCOMPARE(reader.version(), QStringLiteral("7"));
        const QString out = path("whole.out.abx");
        QVERIFY(reader.writeFile(out, error));
        // The version read from the book is written back, here "7", and not the fixed "1" that a
        // book opened for writing starts with.
        QVERIFY(get(out).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zepAddressBook version=\"7\">\n"));
        QVERIFY(!get(out).contains('\r'));
        QCOMPARE(xmllint(out), QByteArray());

        zepAbxReader empty;
        const QString none = path("none.abx");
        // A reader that has read nothing has no version and no items, so the root is written
        // self-closed with an empty version. writeFile leaves it that way; the rewrite to a start
        // and an end tag belongs to close.
        QVERIFY(empty.writeFile(none, error));
        QCOMPARE(get(none), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zepAddressBook version=\"\"/>\n"));
    }

    void cutAtEveryByte()
    {
        const QByteArray book = threeItems();
        const QString file = path("cut.abx");
        // Runs from the empty file up to and including the whole book, so both ends are covered as
        // well.
        for (int cut = 0; cut <= book.size(); ++cut) {
            const QByteArray prefix = book.left(cut);
            QVERIFY(put(file, prefix));
            const QStringList names = readAll(file);
            const QStringList all{"Alpha", "Bravo", "Charlie"};
            // An item counts once its end tag is complete. Each cut must give exactly those items
            // and one closing entry after them, so no half-read item may be handed out.
            const int complete = int(prefix.count("</AbItem>"));
            const QString where = QStringLiteral("cut at %1: %2").arg(cut).arg(names.join(','));
            QVERIFY2(names.size() == complete + 1, qPrintable(where));
            QVERIFY2(names.mid(0, complete) == all.mid(0, complete), qPrintable(where));
            // The book is complete as soon as the root's end tag is there, even with the last line
            // feed cut off. At any earlier cut the closing entry must be an error with a text,
            // that is, longer than the six characters of "ERROR:".
            if (prefix.contains("</zepAddressBook>"))
                QVERIFY2(names.last() == "END", qPrintable(where));
            else
                QVERIFY2(names.last().startsWith("ERROR:") && names.last().size() > 6, qPrintable(where));
        }
    }

    void damagedBookKeepsEarlierItems()
    {
        const QString file = path("damaged.abx");
        QByteArray book = threeItems();
        // Only the third item is damaged. Item by item the first two still come out, while
        // readFile below fails for the book as a whole.
        book.replace("<name>Charlie</name>", "<name>Charlie</nam>");
        QVERIFY(put(file, book));
        const QStringList names = readAll(file);
        QCOMPARE(names.mid(0, 2), (QStringList{"Alpha", "Bravo"}));
        QCOMPARE(names.size(), 3);
        QVERIFY(names.last().startsWith("ERROR:"));

        zepAbxReader whole;
        QString error;
        QVERIFY(!whole.readFile(file, error));
        QVERIFY(!error.isEmpty());
        // An element read as text may not hold elements.
        QVERIFY(put(file, kReaderHead + "<AbItem><name>a<b/>c</name></AbItem></zepAddressBook>"));
        QVERIFY(readAll(file).last().startsWith("ERROR:"));
    }

    // A book as the writer writes it is taken apart from its bytes; every
    // value comes out as the XML reader gives it, awkward texts included.
    void ownFormReadsAsXml_data()
    {
        QTest::addColumn<QString>("text");
        for (const auto &[name, text] : awkwardTexts())
            QTest::newRow(name.constData()) << text;
    }
    void ownFormReadsAsXml()
    {
        QFETCH(QString, text);
        // Berlin put its clocks forward from 2:00 to 3:00 on 28 March 2021, so the 3:30 of the
        // second item lies just after the hour that was skipped. The third item has an invalid
        // time, which must read the same in both ways too.
        abxtest::Zone zone("Europe/Berlin");
        QObject owner;
        const QList<zepAbItem *> items = {
            filledItem(text, 0, &owner),
            filledItem(text, 2, &owner, QDateTime(QDate(2021, 3, 28), QTime(3, 30))),
            filledItem(QStringLiteral("x") + text, 1, &owner, QDateTime()),
        };
        const QByteArray bytes = bookOf(items);
        const QString own = path("own.abx");
        const QString xml = path("xml.abx");
        QVERIFY(put(own, bytes));
        QVERIFY(put(xml, xmlOnlyForm(bytes)));
        // The bytes reader takes the book (unless a text does not come back
        // as written), the XML reader alone the copy.
        zepAbxByteReader byteReader;
        QByteArrayView first;
        // Opening only shows that the start of the book fits; whether an item is in the writer's
        // form is known once next has returned it. A text with a carriage return fails this, and
        // its book must still give the same values.
        const bool takesOwn = byteReader.open(own) && byteReader.next(first) == zepAbxByteReader::Next::Item;
        QCOMPARE(takesOwn, !text.contains(QLatin1Char('\r')));
        QVERIFY(!zepAbxByteReader().open(xml));
        const QStringList fromBytes = itemsIn(own);
        // Three items, the end and the version. Without the count, two readings that both stopped
        // early with the same error would compare as equal.
        QCOMPARE(fromBytes.size(), 5);
        QCOMPARE(fromBytes, itemsIn(xml));
    }

    // A book that leaves the writer's form after some items (damage or
    // another layout): the items before, then what the XML reader gives for
    // the rest (its own error on damage), as for the same bytes read by the
    // XML reader alone.
    void ownFormDamagedLater_data()
    {
        // The last occurrence of "from" is replaced by "to". "before" is the number of items that
        // must still come out, and "damaged" tells whether an error or the regular end follows
        // them.
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<int>("before");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("broken end tag") << QByteArray("<name>Charlie</name>") << QByteArray("<name>Charlie</nam>")
                                        << 2 << true;
        // The blank before the bracket is valid XML but not what the writer puts there, so the
        // reading has to change over within the third item and still give all three.
        QTest::newRow("other layout, not damaged")
            << QByteArray("<name>Charlie</name>") << QByteArray("<name >Charlie</name>") << 3 << false;
        QTest::newRow("cut") << QByteArray("<Company>Charlie</Company>") << QByteArray("<Comp") << 2 << true;
        // The character comes after the root has ended, so all three items are handed out before
        // the error.
        QTest::newRow("text after the root") << QByteArray("</zepAddressBook>\n")
                                             << QByteArray("</zepAddressBook>\nx") << 3 << true;
    }
    void ownFormDamagedLater()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(int, before);
        QFETCH(bool, damaged);
        QObject owner;
        QList<zepAbItem *> items;
        for (const char *name : {"Alpha", "Bravo", "Charlie"})
            items << filledItem(QString::fromLatin1(name), 1, &owner);
        QByteArray bytes = bookOf(items);
        // The search runs from the end so that the change hits the last item or the root's end tag
        // and leaves intact items in front of it.
        const qsizetype at = bytes.lastIndexOf(from);
        QVERIFY(at > 0);
        // The row "cut" drops everything behind the place of the change; in the other rows the
        // rest of the book stays.
        bytes = to == "<Comp" ? bytes.left(at) + to : bytes.replace(at, from.size(), to);
        QVERIFY(put(path("own.abx"), bytes));
        QVERIFY(put(path("xml.abx"), xmlOnlyForm(bytes)));
        const QStringList fromBytes = itemsIn(path("own.abx"));
        // This covers the error text as well, including its line and column: xmlOnlyForm moves
        // nothing, so the damage is at the same place in both files.
        QCOMPARE(fromBytes, itemsIn(path("xml.abx")));
        QCOMPARE(fromBytes.size(), before + 2);
        QCOMPARE(fromBytes.at(fromBytes.size() - 2).startsWith(QLatin1String("ERROR:")), damaged);
    }

    // 200,000 attributes on one element of a book (in any encoding taken,
    // after a document type or not) are refused before libxml2 compares
    // them with each other, the items before them handed out first; so are
    // 100,000 defaults declared for one element. A book in an encoding the
    // guard cannot check is refused at its start, whatever it holds.
    void manyAttributes_data()
    {
        QTest::addColumn<QByteArray>("prolog");
        QTest::addColumn<QByteArray>("codec");     // of the bytes
        QTest::addColumn<QByteArray>("bom");
        QTest::addColumn<QByteArray>("declared");  // empty: no declaration
        QTest::addColumn<QStringList>("before");   // the items handed out first
        QTest::addColumn<QString>("reason");
        const QStringList first{"first"};
        const QString many = zepXmlGuard::describe(zepXmlGuard::Refusal::TooManyAttributes);
        const QByteArray utf8 = "UTF-8";
        const QByteArray none;
        QTest::newRow("plain") << none << utf8 << none << utf8 << first << many;
        // The quoted entity value holds both a closing bracket and a single quote. A check that
        // took the first for the end of the declaration, or the second for the start of a quoted
        // text, would lose its place before it reached the attributes.
        QTest::newRow("after a document type") << QByteArray("<!DOCTYPE zepAddressBook [<!ENTITY co \"C>'\">]>") << utf8
                                               << none << utf8 << first << many;
        QTest::newRow("UTF-16") << none << QByteArray("UTF-16LE") << QByteArray("\xFF\xFE") << QByteArray("UTF-16")
                                << first << many;
        QTest::newRow("UTF-32, no mark, no declaration") << none << QByteArray("UTF-32LE") << none << none << first << many;
        // The length is given because the mark starts with two NUL bytes, at which a plain string
        // literal would end.
        QTest::newRow("UTF-32BE with a mark") << none << QByteArray("UTF-32BE") << QByteArray("\0\0\xFE\xFF", 4)
                                              << QByteArray("UTF-32") << first << many;
        QTest::newRow("Latin-1") << none << QByteArray("ISO-8859-1") << none << QByteArray("ISO-8859-1") << first << many;
        // No item is expected first, since an encoding that cannot be checked is refused before
        // any content is read. The reason names the family, "EBCDIC", and not the declared
        // "IBM037".
        QTest::newRow("EBCDIC") << none << QByteArray("IBM037") << none << QByteArray("IBM037") << QStringList()
                                << "the document's encoding \"EBCDIC\" is not read";
        QTest::newRow("UTF-7") << none << QByteArray("UTF-7") << none << QByteArray("UTF-7") << QStringList()
                               << "the document's encoding \"UTF-7\" is not read";
        // Each default is added to every TourInfo element.
        QByteArray defaults = "<!DOCTYPE zepAddressBook [<!ATTLIST TourInfo";
        // Each round declares one more attribute (d0, d1 and so on) with a default value. The
        // declarations stand in front of the root, so this book is refused before its first item.
        for (int i = 0; i < 100000; ++i)
            defaults += " d" + QByteArray::number(i) + " CDATA 'x'";
        QTest::newRow("defaults declared in the document type")
            << defaults + ">]>" << utf8 << none << utf8 << QStringList()
            << zepXmlGuard::describe(zepXmlGuard::Refusal::TooManyDefaults);
    }
    void manyAttributes()
    {
        QFETCH(QByteArray, prolog);
        QFETCH(QByteArray, codec);
        QFETCH(QByteArray, bom);
        QFETCH(QByteArray, declared);
        QFETCH(QStringList, before);
        QFETCH(QString, reason);
        QByteArray tag = "<TourInfo";
        // The names a0, a1 and so on are all different, so the tag is not simply damaged by a
        // repeated attribute; its only trouble is the number of them.
        for (int i = 0; i < 200000; ++i)
            tag += " a" + QByteArray::number(i) + "=\"\"";
        // In the document below, the first character of declaration and prolog is a "<" and
        // becomes a line feed in front of the root. When both are empty there is nothing to
        // convert and the root comes first. The 300 KB of blanks put the large tag far behind the
        // first item, so that item can be handed out before the refusal.
        const QByteArray declaration =
            declared.isEmpty() ? QByteArray() : "<?xml version=\"1.0\" encoding=\"" + declared + "\"?>\n";
        // Without a mark or a declaration the root's "<" comes first.
        const QByteArray doc = declaration + prolog + (declaration + prolog).left(1).replace('<', '\n')
                               + "<zepAddressBook version=\"1\"><AbItem><name>first</name></AbItem>"
                               + QByteArray(300 * 1024, ' ') + "<AbItem><name>second</name>" + tag
                               + "/></AbItem></zepAddressBook>\n";
        QStringEncoder encoder(codec.constData());
        const QString file = path("attributes.abx");
        QVERIFY(put(file, bom + QByteArray(encoder.encode(QString::fromLatin1(doc)))));
        QCOMPARE(readAll(file), before + QStringList{QStringLiteral("ERROR:The book cannot be read: %1.").arg(reason)});
        // Reading the whole file fails for these books as well, even for those whose first item
        // could be read on its own.
        zepAbxReader whole;
        QString error;
        QVERIFY(!whole.readFile(file, error));
        QVERIFY(!error.isEmpty());
    }

    void entityBomb()
    {
        QByteArray doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE zepAddressBook [\n<!ENTITY a \"aaaaaaaaaaaaaaaaaaaa\">\n";
        char previous = 'a';
        // The entity "a" holds 20 characters and each of the ten from "b" to "k" holds the one
        // before it ten times. Expanding "k" would therefore give 20 times 10 to the power of 10,
        // or 200 billion characters. The test can only end in reasonable time if the reader
        // refuses instead of expanding.
        for (char c = 'b'; c <= 'k'; ++c) {
            doc += QByteArray("<!ENTITY ") + c + " \"";
            for (int i = 0; i < 10; ++i)
                doc += QByteArray("&") + previous + ";";
            doc += "\">\n";
            previous = c;
        }
        doc += "]>\n<zepAddressBook version=\"1\"><AbItem><name>&k;</name></AbItem></zepAddressBook>\n";
        const QString file = path("bomb.abx");
        QVERIFY(put(file, doc));
        const QStringList names = readAll(file);
        QCOMPARE(names.size(), 1);
        QVERIFY2(names.first().startsWith("ERROR:"), qPrintable(names.first().left(200)));
        zepAbxReader whole;
        QString error;
        QVERIFY(!whole.readFile(file, error));
        QVERIFY(!error.isEmpty());
    }

    // No entity beyond the predefined five is expanded and nothing outside
    // the book is read: a book that uses another entity is refused after
    // the items before it, whether the entity is declared in the book, in a
    // DTD file the book names, or nowhere. Declarations alone do no harm.
    void entitiesRefused_data()
    {
        QTest::addColumn<QByteArray>("doctype");
        QTest::addColumn<QByteArray>("second");  // the second item's name element, as written
        QTest::addColumn<QString>("read");       // its name when read; empty: refused
        QTest::addColumn<int>("before");         // items handed out before a refusal
        // A marker, not a usable path: the test replaces it, and "SECRET.txt" in the same way, by
        // the absolute path of a file it has just written.
        const QByteArray dtd = "SECRET.dtd";
        QTest::newRow("predefined and character references")
            << QByteArray() << QByteArray("&lt;&#65;&amp;&#x42;&gt;&apos;&quot;") << "<A&B>'\"" << 1;
        QTest::newRow("declared, not used") << QByteArray("<!DOCTYPE zepAddressBook [<!ENTITY co \"Company\">]>")
                                            << QByteArray("plain") << "plain" << 1;
        QTest::newRow("internal entity") << QByteArray("<!DOCTYPE zepAddressBook [<!ENTITY co \"Company\">]>")
                                         << QByteArray("A &co; B") << "" << 1;
        // The text is put inside a name element, so it first closes that element and opens another
        // at its end. This places the entity in an attribute of TourInfo while the book stays well
        // formed.
        QTest::newRow("internal entity in an attribute")
            << QByteArray("<!DOCTYPE zepAddressBook [<!ENTITY co \"Company\">]>")
            << QByteArray("x</name><TourInfo image_id=\"&co;\"/><name>y") << "" << 1;
        QTest::newRow("undeclared entity") << QByteArray() << QByteArray("&nbsp;") << "" << 1;
        QTest::newRow("external entity") << QByteArray("<!DOCTYPE zepAddressBook [<!ENTITY ex SYSTEM \"SECRET.txt\">]>")
                                         << QByteArray("&ex;") << "" << 1;
        QTest::newRow("external DTD, not loaded")
            << QByteArray("<!DOCTYPE zepAddressBook SYSTEM \"" + dtd + "\">") << QByteArray("&leak;") << "" << 1;
        QTest::newRow("external DTD, no reference")
            << QByteArray("<!DOCTYPE zepAddressBook SYSTEM \"" + dtd + "\">") << QByteArray("plain") << "plain" << 1;
        // The reference stands in the document type itself, in front of the root, so the refusal
        // comes before the first item and "before" is 0.
        QTest::newRow("parameter entity")
            << QByteArray("<!DOCTYPE zepAddressBook [<!ENTITY % p SYSTEM \"" + dtd + "\"> %p;]>")
            << QByteArray("plain") << "" << 0;
    }
    void entitiesRefused()
    {
        QFETCH(QByteArray, doctype);
        QFETCH(QByteArray, second);
        QFETCH(QString, read);
        QFETCH(int, before);
        // The files a hostile book names, by absolute path.
        QVERIFY(put(path("secret.txt"), "LEAKED TEXT"));
        // The file exists and does declare the entity "leak". If the DTD were loaded, the text
        // would turn up among the names, and the check for "LEAKED" below would find it.
        QVERIFY(put(path("secret.dtd"), "<!ENTITY leak \"LEAKED TEXT\">\n"));
        doctype.replace("SECRET.txt", QFile::encodeName(path("secret.txt")));
        doctype.replace("SECRET.dtd", QFile::encodeName(path("secret.dtd")));
        const QString file = path("entities.abx");
        QVERIFY(put(file, "<?xml version=\"1.0\"?>\n" + doctype + "\n<zepAddressBook version=\"1\"><AbItem><name>first</name>"
                          "</AbItem><AbItem><name>" + second + "</name></AbItem></zepAddressBook>\n"));
        const QStringList names = readAll(file);
        QVERIFY(!names.join(QLatin1Char(',')).contains(QLatin1String("LEAKED")));
        if (read.isEmpty()) {
            QCOMPARE(names.size(), before + 1);
            // With "before" at 0 both sides are empty lists; otherwise the first item must have
            // come out before the refusal.
            QCOMPARE(names.mid(0, before), QStringList{"first"}.mid(0, before));
            QVERIFY2(names.last().startsWith(QLatin1String("ERROR:")) && names.last().size() > 6, qPrintable(names.last()));
        } else {
            QCOMPARE(names, (QStringList{"first", read, "END"}));
        }
        zepAbxReader whole;
        QString error;
        // The whole-file call succeeds exactly for the rows that have an expected name, and leaves
        // an error text exactly for the others.
        QCOMPARE(whole.readFile(file, error), !read.isEmpty());
        QCOMPARE(error.isEmpty(), !read.isEmpty());
    }

    // A book in another encoding reads as the same book in UTF-8, CR LF
    // line ends included; one that the library writes back is UTF-8 with
    // a declaration that says so, and xmllint reads every name in it.
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("encoding");  // for the declaration
        QTest::addColumn<QByteArray>("bom");
        QTest::addColumn<QByteArray>("codec");     // iconv's name of the bytes
        QTest::addColumn<QString>("words");        // the texts of non-ASCII letters
        QTest::addColumn<bool>("crlf");
        const QString latin = QStringLiteral("Stra\u00dfe \u00c5ngstr\u00f6m");
        const QString japanese = QStringLiteral("\u5730\u56f3\u30be\u30bd");
        QTest::newRow("UTF-8 with byte order mark") << QByteArray("UTF-8") << QByteArray("\xEF\xBB\xBF") << QByteArray("UTF-8")
                                                    << latin << false;
        QTest::newRow("UTF-16LE with byte order mark")
            << QByteArray("UTF-16") << QByteArray("\xFF\xFE") << QByteArray("UTF-16LE") << latin << true;
        QTest::newRow("UTF-16BE with byte order mark")
            << QByteArray("UTF-16") << QByteArray("\xFE\xFF") << QByteArray("UTF-16BE") << latin << false;
        QTest::newRow("UTF-32LE with byte order mark")
            << QByteArray("UTF-32") << QByteArray("\xFF\xFE\0\0", 4) << QByteArray("UTF-32LE") << latin << true;
        QTest::newRow("UTF-32BE, no byte order mark") << QByteArray("UTF-32") << QByteArray() << QByteArray("UTF-32BE")
                                                      << latin << false;
        QTest::newRow("ISO-8859-1") << QByteArray("ISO-8859-1") << QByteArray() << QByteArray("ISO-8859-1") << latin << true;
        QTest::newRow("windows-1252") << QByteArray("windows-1252") << QByteArray() << QByteArray("windows-1252")
                                      << QStringLiteral("\u20ac ") + latin << false;
        QTest::newRow("Shift_JIS, CR LF") << QByteArray("Shift_JIS") << QByteArray() << QByteArray("Shift_JIS") << japanese
                                          << true;
        QTest::newRow("GB18030") << QByteArray("GB18030") << QByteArray() << QByteArray("GB18030")
                                 << QStringLiteral("\u5730\u56fe ") + latin << false;
        // Further encodings come from the shared samples. Each brings the name to declare, the
        // name iconv knows it by and a text that can be written in it, and all of them are tried
        // with CR LF line ends.
        for (const zwEncodingSample &sample : zwEncodingSamples())
            QTest::newRow(sample.declared) << QByteArray(sample.declared) << QByteArray() << QByteArray(sample.iconv)
                                           << sample.text << true;
    }
    void encodings()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, bom);
        QFETCH(QByteArray, codec);
        QFETCH(QString, words);
        QFETCH(bool, crlf);
        Zone zone("America/New_York");
        // arg replaces every "%1", so the words stand in an attribute, in the item's name, in the
        // notes in front of an escaped ampersand, and in the city.
        QString body = QStringLiteral(
            "<zepAddressBook version=\"1\">\n<AbItem type=\"Contact\" active=\"%1\">\n<name>%1</name>\n"
            "<time>2021-07-04T12:00:00</time><Notes>%1 &amp; cr</Notes>\n<AbAddress type=\"Home\">"
            "<pos lat=\"1.5\" lon=\"-2.5\"/><City>%1</City></AbAddress>\n</AbItem>\n</zepAddressBook>\n").arg(words);
        const QString utf8 = path("utf8.abx");
        // The reference is written before the line ends are changed, so it has plain line feeds in
        // every row. A CR LF book that gives the same values shows that the line ends were
        // converted.
        QVERIFY(put(utf8, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body.toUtf8()));
        QString declared = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(QLatin1String(encoding));
        if (crlf) {
            body.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
            declared.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        }
        // Made by iconv, through which libxml2 reads them too.
        const QByteArray encoded = zwIconvTo(declared + body, QString::fromLatin1(codec));
        QVERIFY(!encoded.isEmpty());
        // The mark is put in front as finished bytes, after the conversion, so a row without a
        // mark really has none.
        const QByteArray bytes = bom + encoded;
        const QString other = path("encoded.abx");
        QVERIFY(put(other, bytes));
        // xmllint itself cannot read UTF-32.
        if (!codec.startsWith("UTF-32"))
            QCOMPARE(xmllint(other), QByteArray());
        const QStringList expected = itemsIn(utf8);
        QCOMPARE(expected.size(), 3);
        // Makes sure that the reference itself holds the words; two readings that lose the letters
        // in the same way would otherwise compare as equal.
        QVERIFY(expected.first().contains(QStringLiteral("[%1]").arg(words)));
        QCOMPARE(itemsIn(other), expected);

        // Written back whole: UTF-8, declared so, every name as it was,
        // the same book as the UTF-8 one written back.
        for (const QString &file : {utf8, other}) {
            // Each book is read completely and then written over its own file. Both files must end
            // up with the same bytes, whatever encoding they started in.
            zepAbxReader book;
            QString error;
            QVERIFY2(book.readFile(file, error), qPrintable(error));
            QVERIFY2(book.writeFile(file, error), qPrintable(error));
        }
        QCOMPARE(get(other), get(utf8));
        QVERIFY(get(other).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        QCOMPARE(xmllint(other), QByteArray());
        QCOMPARE(zwXmllintXPath(other, QStringLiteral("string(//City)")), words);
    }

    // The parser reads the encoding the guard checked, whatever the
    // declaration says: one longer than the guard looks at is ignored by
    // both (this one names EBCDIC, in a book of UTF-8).
    void declarationPastTheGuardsLook()
    {
        // As many blanks as the guard looks at bytes push the encoding name beyond that stretch.
        // If the parser went by the declaration all the same, it would read the UTF-8 bytes as
        // EBCDIC and the name would not come out.
        const QByteArray declaration = "<?xml version=\"1.0\"" + QByteArray(zepXmlEncoding::kHeadBytes, ' ')
                                       + "encoding=\"IBM037\"?>\n";
        const QString file = path("long.abx");
        QVERIFY(put(file, declaration + "<zepAddressBook version=\"1\"><AbItem><name>Caf\xC3\xA9</name></AbItem>"
                                        "</zepAddressBook>\n"));
        QCOMPARE(readAll(file), (QStringList{QStringLiteral("Caf\u00e9"), "END"}));
    }

    // In UTF-16 a carriage return is a unit, not a byte: CR LF line ends
    // read as line feeds, as in a UTF-8 book.
    void wideLineEnds_data()
    {
        QTest::addColumn<QByteArray>("codec");
        QTest::addColumn<QByteArray>("bom");
        QTest::newRow("UTF-8") << QByteArray("UTF-8") << QByteArray();
        QTest::newRow("UTF-16LE") << QByteArray("UTF-16LE") << QByteArray("\xFF\xFE");
        QTest::newRow("UTF-16BE") << QByteArray("UTF-16BE") << QByteArray("\xFE\xFF");
        // This row has no mark, and the declaration of the book names no encoding, so the form has
        // to be told from the first bytes alone.
        QTest::newRow("UTF-32LE") << QByteArray("UTF-32LE") << QByteArray();
    }
    void wideLineEnds()
    {
        QFETCH(QByteArray, codec);
        QFETCH(QByteArray, bom);
        QStringEncoder encoder(codec.constData());
        // The line end inside the name is the one that is checked: "a", CR LF, "b" must read as
        // "a", line feed, "b". The others stand between the elements, where they must do no harm.
        const QString book = QStringLiteral("<?xml version=\"1.0\"?>\r\n<zepAddressBook version=\"1\">\r\n<AbItem>"
                                            "<name>a\r\nb</name></AbItem>\r\n</zepAddressBook>\r\n");
        const QString file = path("lines.abx");
        QVERIFY(put(file, bom + QByteArray(encoder.encode(book))));
        QCOMPARE(readAll(file), (QStringList{QStringLiteral("a\nb"), "END"}));
    }

    // Text is gathered across CDATA sections, comments and processing
    // instructions; white space stays; line ends in any form read as one
    // line feed, and a raw carriage return is dropped.
    void textPieces_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QString>("read");
        QTest::newRow("CDATA") << QByteArray("<![CDATA[<b>&amp;</b>]]>") << "<b>&amp;</b>";
        QTest::newRow("CDATA between text") << QByteArray("a<![CDATA[ b ]]>c") << "a b c";
        // The expected value is a null text and not merely an empty one, the same as for an
        // element that holds only a comment or nothing at all.
        QTest::newRow("empty CDATA is no text") << QByteArray("<![CDATA[]]>") << QString();
        QTest::newRow("comment and instruction") << QByteArray("a<!-- x -->b<?pi y?>c") << "abc";
        QTest::newRow("comment only") << QByteArray("<!-- x -->") << QString();
        QTest::newRow("white space only") << QByteArray(" \t\n ") << " \t\n ";
        QTest::newRow("CR LF") << QByteArray("a\r\nb") << "a\nb";
        QTest::newRow("lone CR dropped") << QByteArray("a\rb") << "ab";
        // A carriage return written as a character reference is content and not a line end, so it
        // stays, unlike the raw one in the row above.
        QTest::newRow("CR reference kept") << QByteArray("a&#13;b") << "a\rb";
        QTest::newRow("empty element") << QByteArray("") << QString();
    }
    void textPieces()
    {
        QFETCH(QByteArray, written);
        QFETCH(QString, read);
        const QString book = path("pieces.abx");
        // The same piece is used for the item's name and for the address's city, so that both
        // kinds of field are checked. The type attribute holds a raw CR LF, which must come out as
        // one blank and not as two.
        QVERIFY(put(book, kReaderHead + "<AbItem><name>" + written + "</name><AbAddress type=\"a\r\nb\"><City>" + written
                              + "</City></AbAddress></AbItem>\n</zepAddressBook>\n"));
        zepAbxReader reader;
        QString error;
        QVERIFY(reader.open(book, error, false));
        zepAbItem item;
        QVERIFY2(reader.readItem(&item, error), qPrintable(error));
        QCOMPARE(item.name, read);
        // The comparison above takes a null text and an empty one for equal, so the null-ness is
        // checked on its own.
        QCOMPARE(item.name.isNull(), read.isNull());
        QCOMPARE(item.addresses.size(), 1);
        QCOMPARE(item.addresses.first()->City, read);
        QCOMPARE(item.addresses.first()->City.isNull(), read.isNull());
        // In an attribute a line end is a blank.
        QCOMPARE(item.addresses.first()->type, QStringLiteral("a b"));
    }

    // The error texts of damage the reader itself names; the parser's own
    // say where the damage is.
    void errorTexts_data()
    {
        QTest::addColumn<QByteArray>("book");
        // An empty error means that the text is the parser's own. Its wording is then left open,
        // and only its form is checked: a message followed by the line and the column in brackets.
        QTest::addColumn<QString>("error");
        QTest::newRow("cut") << kReaderHead + "<AbItem><name>n</name>" << "Premature end of document.";
        QTest::newRow("empty file") << QByteArray() << "Premature end of document.";
        QTest::newRow("element in a text") << kReaderHead + "<AbItem><name>a<b/>c</name></AbItem></zepAddressBook>"
                                           << "Expected character data.";
        QTest::newRow("end tag mismatch") << kReaderHead + "<AbItem><name>n</nam></AbItem></zepAddressBook>" << "";
        QTest::newRow("undeclared prefix") << kReaderHead + "<p:AbItem><name>n</name></p:AbItem></zepAddressBook>" << "";
        QTest::newRow("text after the root") << kReaderHead + "</zepAddressBook>x" << "";
        // The byte C3 starts a sequence of two bytes, but 28 is an opening bracket and cannot be
        // the second one.
        QTest::newRow("bad UTF-8") << kReaderHead + "<AbItem><name>\xC3\x28</name></AbItem></zepAddressBook>" << "";
        // Both bytes are above 7F, which ASCII does not have. The literal is split after the
        // second byte because the "e" that follows is a hex digit and would be taken into the
        // escape.
        QTest::newRow("bytes the declared encoding cannot carry")
            << QByteArray("<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<zepAddressBook version=\"1\"><AbItem>"
                          "<name>Stra\xC3\x9F" "e</name></AbItem></zepAddressBook>\n")
            << "The book holds bytes that its encoding (US-ASCII) cannot carry.";
    }
    void errorTexts()
    {
        QFETCH(QByteArray, book);
        QFETCH(QString, error);
        const QString file = path("error.abx");
        QVERIFY(put(file, book));
        const QStringList read = readAll(file);
        // One entry means that the error came before any item, also in the rows where the damage
        // lies inside the first item.
        QCOMPARE(read.size(), 1);
        QVERIFY2(read.first().startsWith(QLatin1String("ERROR:")), qPrintable(read.first()));
        const QString text = read.first().mid(6);
        if (error.isEmpty())
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral("^\\S.* \\(line \\d+, column \\d+\\)$"))), qPrintable(text));
        else
            QCOMPARE(text, error);
    }

    // Books read on several threads at once give what one thread gives.
    void severalThreads()
    {
        QObject owner;
        QList<zepAbItem *> items;
        for (int i = 0; i < 40; ++i)
            items << filledItem(QStringLiteral("item %1 & \u00e9").arg(i), i % 3, &owner);
        const QString good = path("threads.abx");
        const QString bad = path("threads-bad.abx");
        // The changed declaration keeps the byte reader out, so that all the threads really go
        // through the XML reader.
        const QByteArray bytes = xmlOnlyForm(bookOf(items));
        QVERIFY(put(good, bytes));
        QVERIFY(put(bad, bytes.left(bytes.size() / 2)));
        // One slot for each thread. No two threads write the same slot and none is looked at until
        // all threads have ended, so no lock is needed.
        QStringList results[8];
        QList<QThread *> threads;
        for (int t = 0; t < 8; ++t) {
            // The number is captured by value because the loop goes on changing it while the
            // thread runs. The other captures are references to locals of this test, which is why
            // every thread is waited for before they are used again or go away.
            threads << QThread::create([&results, t, &good, &bad] {
                for (int pass = 0; pass < 5; ++pass)
                    results[t] = itemsIn(t % 2 ? bad : good);
            });
            threads.last()->start();
        }
        for (QThread *thread : std::as_const(threads)) {
            QVERIFY(thread->wait(60000));
            delete thread;
        }
        // The same two books are read once more on this thread alone, as the measure for the
        // others. Even threads had the good book and odd ones the half book.
        const QStringList goodRead = itemsIn(good);
        const QStringList badRead = itemsIn(bad);
        // Forty items, the end and the version. The check on the bad book makes sure that cutting
        // it in half really ended in an error, so that error handling ran on several threads at
        // once too.
        QCOMPARE(goodRead.size(), 42);
        QVERIFY(badRead.at(badRead.size() - 2).startsWith(QLatin1String("ERROR:")));
        for (int t = 0; t < 8; ++t)
            QCOMPARE(results[t], t % 2 ? badRead : goodRead);
    }
};

ZW_TEST(TestZepAbxReader)
#include "tst_zepAbxReader.moc"
