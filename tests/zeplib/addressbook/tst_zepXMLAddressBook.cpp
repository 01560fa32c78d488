// The AbItem stream reader (per item and per address, line numbers, the
// time rule, phones, damage), copyLines and appendLine, the AbItem text of
// an entry (checked by xmllint inside a root) and the POI category table.
#include "zwtest.h"

#include "abxtestsupport.h"
#include "zepAddress.h"
#include "zepAddressBook.h"
#include "zepPoiCategoryTable.h"
#include "zepXMLAddressBook.h"
#include "zepXmlGuard.h"

#include <QStringEncoder>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using namespace abxtest;

namespace {

// Stamps count 10,000,000 ticks a second, and this is the stamp of 1970-01-01T00:00:00 UTC. Stamp
// 0 therefore falls at the start of 1601, and an earlier time has no unsigned stamp.
constexpr quint64 kXmlEpoch = 116444736000000000ULL;

// An item on lines 3..13 with a business address, then a home address that
// sets no City and no ZipCode of its own.
const QByteArray kTwoAddresses =
    "<?xml version=\"1.0\"?>\n"
    "<book>\n"
    "<AbItem type=\"POI\">\n"
    "  <name>Shop</name><HomePhone>111</HomePhone><WorkPhone>222</WorkPhone>\n"
    "  <time>2010-03-04T05:06:07Z</time>\n"
    "  <AbAddress type=\"Work\"><name>not read</name><pos lat=\"10.5\" lon=\"20.25\"/>\n"
    "    <City>First</City><State>TX</State><ZipCode>11111</ZipCode>\n"
    "    <StreetNumber>1</StreetNumber><Street>High St</Street><Phone>999</Phone></AbAddress>\n"
    "  <AbAddress type=\"Home\"><pos lat=\"30.75\" lon=\"\"/>\n"
    "    <State>CA</State><Street>Low St</Street>\n"
    "  </AbAddress>\n"
    "</AbItem>\n"
    "<AbItem><name>Second</name><AbAddress type=\"work\"><Phone>5</Phone><WorkPhone>6</WorkPhone></AbAddress></AbItem>\n"
    "</book>\n";

// Gives the stamp expected for a wall-clock time in the process's own zone, so it agrees with the
// reader only once initTestCase has set that zone.
quint64 localStamp(int y, int mo, int d, int h, int mi, int s)
{
    const qint64 secs = QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime).toSecsSinceEpoch();
    // The sum is done signed and cast last, because times before 1970 have negative seconds.
    // Second -1, for example, gives 116444735990000000.
    return quint64(secs * 10000000LL + qint64(kXmlEpoch));
}

// Joins the compared fields in a fixed order: name, latitude, longitude, city, state, zip,
// address1, phone, type. One comparison then shows every difference at once. QString::number keeps
// six significant digits, so smaller differences in a coordinate don't show here.
QString textOf(const zepAddress &a)
{
    return QStringList{a.name, QString::number(a.latitude), QString::number(a.longitude), a.city, a.state, a.zip,
                       a.address1, a.phone, QString::number(a.addressType)}
        .join(QLatin1Char('|'));
}

} // namespace

// Each test function with a matching _data function runs once per row. All of them write into one
// temporary directory, mostly under the same name, so a test has to write its own input and not
// count on what an earlier one left.
class tst_zepXMLAddressBook : public QObject
{
    Q_OBJECT
    QTemporaryDir m_Dir;

    // A failed write gives an empty path rather than the path of a file that may still hold an
    // earlier test's bytes.
    QString file(const QByteArray &bytes, const char *name = "book.xml")
    {
        const QString path = m_Dir.filePath(QLatin1String(name));
        return put(path, bytes) ? path : QString();
    }

private slots:
    void initTestCase()
    {
        // Expected stamps and the reader's results both go through local time, so the zone is
        // pinned to make runs repeatable. QtTest calls initTestCase before the data functions,
        // which matters because times_data already calls localStamp. tzset makes the C library
        // take up the changed variable.
        qputenv("TZ", "America/New_York");
        tzset();
    }

    // Reads with one entry per AbItem: both addresses of the first item are folded into a single
    // result, and the same entry object is then reused for the next item.
    void onePerItem()
    {
        zepXMLAddressBook book;
        QCOMPARE(book.objectName(), QStringLiteral("zepXMLAddressBook"));
        QVERIFY(book.open(file(kTwoAddresses)));
        zepAddress entry;
        // Latitude 30.75, state CA and Low St come from the second address. Its empty lon leaves
        // 20.25 standing, and city, zip and street number 1 stay from the first, hence "1 Low St".
        // The name inside the address does not replace Shop.
        QVERIFY(book.readNextAddress(entry));
        // Each value from the last address that carries it; phones the item's.
        QCOMPARE(textOf(entry), QStringLiteral("Shop|30.75|20.25|First|CA|11111|1 Low St|111|0"));
        QCOMPARE(entry.itemStartLine, 3);
        QCOMPARE(entry.itemEndLine, 12);
        // The identity is built from the folded values, so it pairs the latitude of one address
        // with the longitude of the other.
        QCOMPARE(entry.uid, zepAddress::identityOf(QStringLiteral("Shop"), 30.75, 20.25));
        // The trailing Z does not make the time UTC: 05:06:07 is taken as local time.
        QCOMPARE(entry.timestamp, localStamp(2010, 3, 4, 5, 6, 7));
        // "work" in lower case is a home address here: its phone is the HomePhone (none).
        QVERIFY(book.readNextAddress(entry));
        // Nothing of Shop is left in the reused entry. The lone blank is address1, the separator
        // between an empty street number and an empty street. The phones 5 and 6 sit inside the
        // address and are ignored.
        QCOMPARE(textOf(entry), QStringLiteral("Second|0|0|||| ||0"));
        QCOMPARE(entry.itemStartLine, 13);
        QVERIFY(!book.readNextAddress(entry));
        QVERIFY(!book.hasError());
        // Reading again after the end still returns false, so a caller may ask more than once.
        QVERIFY(!book.readNextAddress(entry));
    }

    // Same book, read with one entry per AbAddress. The first item gives two entries, and the
    // second starts from the values the first left behind.
    void onePerAddress()
    {
        zepXMLAddressBook book;
        QVERIFY(book.open(file(kTwoAddresses)));
        QList<zepAddress *> entries;
        entries.append(nullptr);  // emptied, not freed
        QVERIFY(book.readNextAddresses(entries));
        // The size is checked before the list is indexed; a failed QCOMPARE returns from the test
        // function at once.
        QCOMPARE(entries.size(), 2);
        // The caller owns the entries handed out, so they go into unique_ptrs that free them even
        // when a later check fails.
        std::unique_ptr<zepAddress> a(entries[0]), b(entries[1]);
        // Business address: WorkPhone, not its Phone element.
        QCOMPARE(textOf(*a), QStringLiteral("Shop|10.5|20.25|First|TX|11111|1 High St|222|1"));
        // Carries City, ZipCode, longitude and the street number of the first.
        QCOMPARE(textOf(*b), QStringLiteral("Shop|30.75|20.25|First|CA|11111|1 Low St|111|0"));
        // In this mode the end line equals the start line, 3, for both entries, and not the 12
        // that onePerItem sees. Don't use it to find the item's closing tag.
        QCOMPARE(a->itemStartLine, 3);
        QCOMPARE(a->itemEndLine, 3);
        QCOMPARE(b->itemEndLine, 3);
        QCOMPARE(b->uid, zepAddress::identityOf(QStringLiteral("Shop"), 30.75, 20.25));
    }

    // Element names match by exact case. The lower-case abitem is no item, so the first read
    // already lands on the real AbItem and the second finds nothing. NAME and city leave their
    // fields empty.
    void exactCaseNames()
    {
        zepXMLAddressBook book;
        QVERIFY(book.open(file("<b><abitem><name>x</name></abitem><AbItem><NAME>y</NAME><city>c</city></AbItem></b>")));
        zepAddress entry;
        QVERIFY(book.readNextAddress(entry));
        QCOMPARE(entry.name, QString());
        QCOMPARE(entry.city, QString());
        QVERIFY(!book.readNextAddress(entry));
    }

    void times_data()
    {
        QTest::addColumn<QString>("text");
        // 1 can't collide with a real result, since localStamp yields whole seconds and thus
        // multiples of 10,000,000.
        QTest::addColumn<quint64>("expected");  // 1: kept as before (the item's first time)
        QTest::newRow("Z removed") << "2010-03-04T05:06:07Z" << localStamp(2010, 3, 4, 5, 6, 7);
        QTest::newRow("no zone") << "1999-12-31T23:59:59" << localStamp(1999, 12, 31, 23, 59, 59);
        QTest::newRow("after 2038") << "2100-01-01T00:00:00" << localStamp(2100, 1, 1, 0, 0, 0);
        // The seconds since 1970 are negative here, yet the stamp is positive because the date is
        // after 1601.
        QTest::newRow("before 1970") << "1900-06-01T12:00:00" << localStamp(1900, 6, 1, 12, 0, 0);
        QTest::newRow("no T") << "2010-03-04 05:06:07" << quint64(1);
        QTest::newRow("two date parts") << "2010-03T05:06:07" << quint64(1);
        QTest::newRow("not a date") << "2010-13-40T05:06:07" << quint64(1);
        // The stamp would be negative, which an unsigned value cannot hold.
        QTest::newRow("before 1601") << "1500-01-01T00:00:00" << quint64(1);
        // About 98,029 years after 1970 make roughly 3.09e12 seconds, or 3.09e19 ticks, above the
        // 64-bit limit of about 1.8e19.
        QTest::newRow("past 64 bits") << "99999-01-01T00:00:00" << quint64(1);
        QTest::newRow("empty") << "" << quint64(1);
    }
    void times()
    {
        QFETCH(QString, text);
        QFETCH(quint64, expected);
        const quint64 first = localStamp(2001, 2, 3, 4, 5, 6);
        zepXMLAddressBook book;
        // The item has a good time of its own, followed by the tested one inside its address. A
        // readable second time replaces the first, and an unreadable one must leave it alone. The
        // empty second item shows that a bad time does not stop the reader.
        QVERIFY(book.open(file("<b><AbItem><time>2001-02-03T04:05:06</time><AbAddress><time>" + text.toUtf8()
                               + "</time></AbAddress></AbItem><AbItem/></b>")));
        zepAddress entry;
        QVERIFY(book.readNextAddress(entry));
        QCOMPARE(entry.timestamp, expected == 1 ? first : expected);
        // The read goes on.
        QVERIFY(book.readNextAddress(entry));
    }

    // The items column counts the items that were complete before the damage, which are still
    // delivered.
    void damage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("items");
        QTest::newRow("wrong end tag") << QByteArray("<b><AbItem><name>a</name></AbItem><AbItem></Oops></b>") << 1;
        QTest::newRow("cut") << QByteArray("<b><AbItem><name>a</name></AbItem><AbItem><name>b") << 1;
        // The only item is whole and is handed out; the error comes on the next read, when the
        // root's end tag is missing.
        QTest::newRow("cut after item") << QByteArray("<b><AbItem><name>a</name></AbItem>") << 1;
        QTest::newRow("not XML") << QByteArray("\x01\x02garbage") << 0;
        QTest::newRow("empty file") << QByteArray() << 0;
    }
    void damage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, items);
        zepXMLAddressBook book;
        // The spy is attached before open so that it catches messages from opening as well as from
        // reading.
        QSignalSpy messages(&book, &zepBase::sysmessage);
        // Damaged markup does not make open fail, not even for an empty file. The error appears
        // while reading, unlike the books in refused, where open itself returns false.
        QVERIFY(book.open(file(bytes)));
        zepAddress entry;
        int read = 0;
        // The cap of 10 turns a reader that never stops at the damage into a failed count instead
        // of a hang.
        for (int i = 0; i < 10 && book.readNextAddress(entry); ++i)
            ++read;
        QCOMPARE(read, items);
        QVERIFY(book.lastError().startsWith(QStringLiteral("XML Error: ")));
        QCOMPARE(book.lastErrorCode(), zepAddressBook::kErrorCode);
        QVERIFY(!messages.isEmpty());
        // The addresses of a broken item are not handed out; no endless loop.
        QVERIFY(book.open(file(bytes)));
        QList<zepAddress *> entries;
        int calls = 0;
        // qDeleteAll frees the entries but leaves their dead pointers in the list, which works
        // only because the next call empties the list without freeing. The check after the loop
        // shows that the failing call empties it too.
        while (calls < 10 && book.readNextAddresses(entries)) {
            qDeleteAll(entries);
            ++calls;
        }
        QCOMPARE(calls, items);
        QVERIFY(entries.isEmpty());
    }

    // A book the outside-XML check refuses is not opened: nothing of it
    // is read, its entities are never expanded.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("document type")
            << QByteArray("<!DOCTYPE b [<!ENTITY e \"xxxxxxxxxx\">]><b><AbItem><name>&e;</name></AbItem></b>")
            << zepXmlGuard::describe(zepXmlGuard::Refusal::Entity);
        // The reason names EBCDIC, not the IBM037 that the declaration gives.
        QTest::newRow("EBCDIC")
            << QByteArray(QStringEncoder("IBM037").encode(QStringLiteral("<?xml version='1.0' encoding='IBM037'?><b/>")))
            << "the document's encoding \"EBCDIC\" is not read";
        // US-ASCII ends at 0x7F, so the byte 0xE9 has no meaning in it.
        QTest::newRow("bytes its encoding cannot carry")
            << QByteArray("<?xml version='1.0' encoding='US-ASCII'?><b><AbItem><name>\xE9</name></AbItem></b>")
            << "the document holds bytes that its encoding (US-ASCII) cannot carry";
        // A good item comes first, then 300 KB of blanks, so the offending tag lies far into the
        // file. The whole book is still refused at open, and the good item is not delivered.
        QByteArray many = "<b><AbItem><name>a</name></AbItem>" + QByteArray(300 * 1024, ' ') + "<AbItem";
        // The names run from a0 to a99999 and are all different, so the tag breaks the limit on
        // attributes and not the XML rule against repeated ones.
        for (int i = 0; i < 100000; ++i)
            many += " a" + QByteArray::number(i) + "=''";
        QTest::newRow("100,000 attributes past the first block")
            << many + "><name>b</name></AbItem></b>" << zepXmlGuard::describe(zepXmlGuard::Refusal::TooManyAttributes);
    }
    // open reports the refusal with the same "XML Error: " prefix and code as a parse error, and a
    // read after it yields nothing.
    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        zepXMLAddressBook book;
        QVERIFY(!book.open(file(bytes)));
        QCOMPARE(book.lastError(), QStringLiteral("XML Error: ") + reason);
        QCOMPARE(book.lastErrorCode(), zepAddressBook::kErrorCode);
        zepAddress entry;
        QVERIFY(!book.readNextAddress(entry));
    }

    // The stream reader reads the characters the check saw: in the encoding
    // the book's start names (the reader itself would follow the
    // declaration, whatever the bytes say), a bare document type as if it
    // were absent, on the file's own lines.
    void encodingsRead_data()
    {
        QTest::addColumn<QByteArray>("codec");
        QTest::addColumn<QByteArray>("bom");
        QTest::addColumn<QString>("declaration");
        // A document type that declares no entities is accepted, in contrast to the one in
        // refused_data. It still takes up a line.
        QTest::newRow("UTF-8, bare document type") << QByteArray("UTF-8") << QByteArray() << "<!DOCTYPE b>\n";
        QTest::newRow("windows-1252") << QByteArray("windows-1252") << QByteArray()
                                      << "<?xml version='1.0' encoding='windows-1252'?>\n";
        // The declaration says only UTF-16, so the byte order has to come from the mark.
        QTest::newRow("UTF-16BE with a mark, declared UTF-16")
            << QByteArray("UTF-16BE") << QByteArray("\xFE\xFF") << "<?xml version='1.0' encoding='UTF-16'?>\n";
        // With neither mark nor declaration, the encoding can be told only from the bytes
        // themselves.
        QTest::newRow("UTF-32LE") << QByteArray("UTF-32LE") << QByteArray() << QString();
    }
    void encodingsRead()
    {
        QFETCH(QByteArray, codec);
        QFETCH(QByteArray, bom);
        QFETCH(QString, declaration);
        QStringEncoder encoder(codec.constData());
        const QString text = declaration + QStringLiteral("<b>\n<AbItem><name>Caf\u00e9</name>\n</AbItem>\n</b>\n");
        zepXMLAddressBook book;
        QVERIFY(book.open(file(bom + QByteArray(encoder.encode(text)))));
        zepAddress entry;
        QVERIFY2(book.readNextAddress(entry), qPrintable(book.lastError()));
        QCOMPARE(entry.name, QStringLiteral("Caf\u00e9"));
        const int lines = declaration.isEmpty() ? 0 : 1;
        QCOMPARE(entry.itemStartLine, 2 + lines);
        QCOMPARE(entry.itemEndLine, 3 + lines);
    }

    // Walks the reader through its states: never opened, failed open, opened twice, closed, closed
    // twice. Reading while nothing is open returns false without setting an error.
    void openAndClose()
    {
        zepXMLAddressBook book;
        zepAddress entry;
        QVERIFY(!book.readNextAddress(entry));
        QVERIFY(!book.hasError());
        const QString missing = m_Dir.filePath(QStringLiteral("missing.xml"));
        QVERIFY(!book.open(missing));
        // This message has no "XML Error: " prefix, though the error code is the same.
        QCOMPARE(book.lastError(), missing + QStringLiteral(" does NOT exist!!"));
        QCOMPARE(book.lastErrorCode(), zepAddressBook::kErrorCode);
        // A new open starts over.
        const QString path = file(kTwoAddresses);
        QVERIFY(book.open(path));
        QVERIFY(book.readNextAddress(entry));
        // Opened again without a close in between. Getting Shop and not Second shows that the
        // position went back to the start.
        QVERIFY(book.open(path));
        QVERIFY(book.readNextAddress(entry));
        QCOMPARE(entry.name, QStringLiteral("Shop"));
        QVERIFY(book.close());
        QVERIFY(!book.readNextAddress(entry));
        // Closing a book that is already closed still succeeds.
        QVERIFY(book.close());
    }

    void copyLines_data()
    {
        QTest::addColumn<quint64>("first");
        QTest::addColumn<quint64>("last");
        QTest::addColumn<QByteArray>("expected");
        // Line numbers start at 1 and both ends are included. The lines go after what the target
        // already holds.
        QTest::newRow("2 to 3") << quint64(2) << quint64(3) << QByteArray("head\nzwei\ndrei\n");
        // A last line past the end stops at the final line without failing. That line has no
        // newline in the source but gets one in the target.
        QTest::newRow("past the end") << quint64(2) << quint64(10) << QByteArray("head\nzwei\ndrei\nvier é\nfünf\n");
        QTest::newRow("one line") << quint64(1) << quint64(1) << QByteArray("head\neins\n");
        // A range whose first line is after its last copies nothing and still counts as success.
        QTest::newRow("none") << quint64(4) << quint64(3) << QByteArray("head\n");
        QTest::newRow("last 0") << quint64(0) << quint64(0) << QByteArray("head\n");
    }
    void copyLines()
    {
        QFETCH(quint64, first);
        QFETCH(quint64, last);
        QFETCH(QByteArray, expected);
        // The source ends without a newline and holds two-byte UTF-8 characters, so the comparison
        // also catches changed bytes.
        const QString source = file("eins\nzwei\ndrei\nvier \xc3\xa9\nf\xc3\xbcnf", "five.txt");
        const QString target = file("head\n", "target.txt");
        QVERIFY(zepXMLAddressBook::copyLines(source, target, first, last));
        QCOMPARE(get(target), expected);
    }

    // A missing source and a target in a directory that does not exist both return false; neither
    // function creates directories.
    void lineFileFailures()
    {
        const QString source = file("a\n", "one.txt");
        QVERIFY(!zepXMLAddressBook::copyLines(m_Dir.filePath(QStringLiteral("none.txt")), source, 1, 2));
        QVERIFY(!zepXMLAddressBook::copyLines(source, m_Dir.filePath(QStringLiteral("no/dir.txt")), 1, 2));
        QVERIFY(!zepXMLAddressBook::appendLine(m_Dir.filePath(QStringLiteral("no/dir.txt")), QStringLiteral("x")));
        const QString made = m_Dir.filePath(QStringLiteral("made.txt"));
        // Removing the file first makes appendLine prove that it creates a missing file.
        QFile::remove(made);
        QVERIFY(zepXMLAddressBook::appendLine(made, QStringLiteral("Zürich")));
        // A null string is not skipped: it adds an empty line, the second newline in the expected
        // bytes.
        QVERIFY(zepXMLAddressBook::appendLine(made, QString()));
        QCOMPARE(get(made), QByteArray("Z\xc3\xbcrich\n\n"));
    }

    // Writes an entry as an AbItem, compares the exact text, checks it with xmllint and reads it
    // back, so the writer and the stream reader are held to the same format.
    void abItemXml()
    {
        zepAddress entry;
        entry.name = QStringLiteral("Joe's <Bar> & Grill");
        entry.address1 = QStringLiteral(" 12  Main Street ");
        entry.phone = QStringLiteral("555-1");
        // Type 1 decides several things in the text: POI for the item, Work for the address, and
        // WorkPhone as the element that gets the phone while HomePhone stays empty.
        entry.addressType = 1;
        entry.latitude = 30.25;
        entry.longitude = -97.5;
        entry.state = QStringLiteral("TX");
        entry.city = QStringLiteral("Austin");
        entry.zip = QStringLiteral("78701");
        entry.timestamp = localStamp(2010, 3, 4, 5, 6, 7);
        const QString xml = entry.toAbItemXml();
        // toAbItemXml changes the entry itself: address1 loses its outer blanks but keeps the
        // double one inside.
        QCOMPARE(entry.address1, QStringLiteral("12  Main Street"));
        const QString expected = QStringLiteral(
            // The writer starts the element on a line of its own.
            "\n<AbItem type=\"POI\" active=\"\">\n"
            "    <name>Joe's &lt;Bar&gt; &amp; Grill</name>\n"
            "    <category></category>\n"
            "    <company></company>\n"
            "    <time>2010-03-04T05:06:07</time>\n"
            "    <sym></sym>\n"
            "    <HomePhone></HomePhone>\n"
            "    <WorkPhone>555-1</WorkPhone>\n"
            "    <MobilePhone></MobilePhone>\n"
            "    <Notes></Notes>\n"
            "    <TourInfo image_id=\"0\" tour_id=\"0\"/>\n"
            "    <AbAddress type=\"Work\">\n"
            "        <pos lat=\"30.250000000000\" lon=\"-97.500000000000\"/>\n"
            "        <name>Joe's &lt;Bar&gt; &amp; Grill</name>\n"
            "        <sym></sym>\n"
            "        <State>TX</State>\n"
            "        <City>Austin</City>\n"
            "        <Street>Main Street</Street>\n"
            "        <StreetNumber>12</StreetNumber>\n"
            "        <ZipCode>78701</ZipCode>\n"
            "        <Postype>1</Postype>\n"
            "    </AbAddress>\n"
            "</AbItem>");
        // Line by line, so a failure names the line.
        QCOMPARE(xml.split(QLatin1Char('\n')), expected.split(QLatin1Char('\n')));
        // The text begins with a newline and has no document around it, so it is wrapped in a root
        // to make a file that can be parsed.
        const QString path = file("<root>" + xml.toUtf8() + "</root>\n", "item.xml");
        QCOMPARE(xmllint(path), QByteArray());
        // Read back by the stream reader.
        zepXMLAddressBook book;
        QVERIFY(book.open(path));
        zepAddress back;
        QVERIFY(book.readNextAddress(back));
        // "12" and "Main Street" were written as separate elements and are joined with one blank,
        // so the double blank does not survive the round trip. The escaped characters in the name
        // do.
        QCOMPARE(textOf(back), QStringLiteral("Joe's <Bar> & Grill|30.25|-97.5|Austin|TX|78701|12 Main Street|555-1|1"));
        QCOMPARE(back.timestamp, entry.timestamp);
    }

    void abItemXmlHome_data()
    {
        QTest::addColumn<QString>("address1");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("street");
        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("blanks only") << "   " << "" << "";
        // The first word always goes to StreetNumber, even when it is not a number, which leaves
        // the street empty.
        QTest::newRow("one word") << "Broadway" << "Broadway" << "";
        // The words after the first are joined by single blanks, so the double blank in the street
        // disappears.
        QTest::newRow("three words") << "7 Elm  Road" << "7" << "Elm Road";
    }
    void abItemXmlHome()
    {
        QFETCH(QString, address1);
        QFETCH(QString, number);
        QFETCH(QString, street);
        // Type and timestamp keep their defaults, giving a home address and stamp 0. The last
        // check accepts two dates because midnight UTC at the start of 1601 is still the evening
        // of 1600-12-31 in New York.
        zepAddress entry;
        entry.name = QStringLiteral("Home\x01");  // a control character XML cannot carry
        entry.address1 = address1;
        entry.phone = QStringLiteral("9");
        const QString xml = entry.toAbItemXml();
        QVERIFY(xml.startsWith(QStringLiteral("\n<AbItem type=\"Contact\" active=\"\">")));
        QVERIFY(xml.contains(QStringLiteral("<HomePhone>9</HomePhone>")));
        QVERIFY(xml.contains(QStringLiteral("<WorkPhone></WorkPhone>")));
        QVERIFY(xml.contains(QStringLiteral("<AbAddress type=\"Home\">")));
        QVERIFY(xml.contains(QStringLiteral("<Street>%1</Street>").arg(street)));
        QVERIFY(xml.contains(QStringLiteral("<StreetNumber>%1</StreetNumber>").arg(number)));
        // A raw control character would make the XML malformed, so an empty xmllint result shows
        // that it did not reach the text.
        QCOMPARE(xmllint(file("<root>" + xml.toUtf8() + "</root>", "home.xml")), QByteArray());
        // Stamp 0 is 1601: still a time, no overflow.
        QVERIFY(xml.contains(QStringLiteral("<time>1601-01-01T")) || xml.contains(QStringLiteral("<time>1600-12-31T")));
    }

    void categoryLookups_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("id");
        // Lookup is by exact case: "ZOO" gives 10243, while "Zoo" falls back to 1, the id of
        // DEFAULT, like any name not in the table. "Mnemonic" is the heading row, whose id column
        // holds no number, so it gives 0.
        for (const auto &[name, id] : std::initializer_list<std::pair<const char *, int>>{
                 {"AAA", 6702}, {"AAA_ATTRACTIONS", 6703}, {"AIRPORT", 513}, {"AIRPORTS", 513}, {"DEFAULT", 1},
                 {"FUEL", 9217}, {"GAS", 9217}, {"GAS_STATION", 9217}, {"PETROL_GASOLINE", 9217},
                 {"Mnemonic", 0}, {"OTHERS", 14336}, {"PLUS", 14350}, {"RESORT_HOTEL", 14432}, {"UNKNOWN", 13824},
                 {"WINERIES", 13313}, {"WINERY", 13313}, {"ZOO", 10243}, {"ZOOS", 10243}, {"gas", 1}, {"", 1},
                 {"Zoo", 1}, {"ID", 1}, {"NO_SUCH_CATEGORY", 1}})
            QTest::newRow(*name ? name : "(empty)") << QString::fromLatin1(name) << id;
    }
    void categoryLookups()
    {
        QFETCH(QString, name);
        QFETCH(int, id);
        QCOMPARE(zepPoiCategoryTable().getCategoryId(name), id);
    }

    // Several names may share an id, so going back from id to name gives the first holder in table
    // order: 9217 gives FUEL even if it was looked up as GAS.
    void categoryNames_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("first of four") << 9217 << "FUEL";
        QTest::newRow("first of two") << 513 << "AIRPORT";
        QTest::newRow("wineries") << 13313 << "WINERIES";
        QTest::newRow("zoo") << 10243 << "ZOO";
        QTest::newRow("default") << 1 << "DEFAULT";
        QTest::newRow("unknown row") << 13824 << "UNKNOWN";
        // An id without a row gives UNKNOWN, whereas a name without a row gives the id of DEFAULT.
        // The two fallbacks are not each other's reverse.
        QTest::newRow("no row") << 0 << "UNKNOWN";
        // One above the highest id in the table, 14432.
        QTest::newRow("above all") << 14433 << "UNKNOWN";
        // Negative ids do not fall back to UNKNOWN like other ids without a row; down to the
        // smallest int they give BRANDED_POI.
        QTest::newRow("negative") << -1 << "BRANDED_POI";
        QTest::newRow("most negative") << std::numeric_limits<int>::min() << "BRANDED_POI";
    }
    void categoryNames()
    {
        QFETCH(int, id);
        QFETCH(QString, name);
        QCOMPARE(zepPoiCategoryTable().getCategoryName(id), name);
    }

    // The table itself: 531 unique names in case-blind order, ids within
    // 1..14432, every name found again by its id's first holder.
    void categoryTable()
    {
        const QString text = zepPoiCategoryTable::tableText();
        QVERIFY(!text.contains(QLatin1Char('\r')));
        QStringList rows = text.split(QLatin1Char('|'));
        // Every row ends with a bar, so the split leaves an empty last piece that must go before
        // the rows are counted.
        QCOMPARE(rows.takeLast(), QString());
        QCOMPARE(rows.size(), 531);
        QStringList names;
        QHash<int, QString> firstOfId;
        for (const QString &row : std::as_const(rows)) {
            const QStringList fields = row.split(QLatin1Char('\t'));
            // A row is name, tab, id, tab; the closing tab makes the empty third field.
            QCOMPARE(fields.size(), 3);
            QCOMPARE(fields.at(2), QString());
            names << fields.at(0);
            // The heading row is sorted in among the names and counts towards the 531, but its id
            // is text and must skip the number check.
            if (fields.at(0) == QLatin1String("Mnemonic")) {
                QCOMPARE(fields.at(1), QStringLiteral("ID"));
                continue;
            }
            bool ok = false;
            const int id = fields.at(1).toInt(&ok);
            QVERIFY(ok && id >= 1 && id <= 14432);
            // insert would overwrite an earlier name, so the test keeps the first holder, the one
            // getCategoryName has to return.
            if (!firstOfId.contains(id))
                firstOfId.insert(id, fields.at(0));
        }
        QCOMPARE(names.first(), QStringLiteral("AAA"));
        QCOMPARE(names.last(), QStringLiteral("ZOOS"));
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 531);
        // Lower-casing affects the order: the underscore sorts before a to z but after A to Z. The
        // strict comparison also rules out two names that differ only in case.
        for (int i = 1; i < names.size(); ++i)
            QVERIFY2(names.at(i - 1).toLower() < names.at(i).toLower(), qPrintable(names.at(i)));
        const zepPoiCategoryTable table;
        for (auto it = firstOfId.cbegin(); it != firstOfId.cend(); ++it)
            QCOMPARE(table.getCategoryName(it.key()), it.value());
    }
};

// The class is declared in a .cpp file, so the moc output has to be included here, after the
// class, for its meta-object code to be compiled.
ZW_TEST(tst_zepXMLAddressBook)
#include "tst_zepXMLAddressBook.moc"
