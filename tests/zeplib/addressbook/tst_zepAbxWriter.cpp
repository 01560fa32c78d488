// The .abx element writer makes exactly the bytes QXmlStreamWriter (with
// auto-formatting) made before it, for awkward texts too, and the time texts
// are written and read as ISODate writes and reads them.
#include "zwtest.h"

#include "zepAbxXml.h"

#include <QBuffer>
#include <QTimeZone>
#include <QXmlStreamWriter>

#include <ctime>

namespace {
// One small book: declaration, root, an item with attributes, text
// elements, an empty element with attributes, an element left without
// content and a nested element, then the end of the document.
template <typename Writer, typename Text>
void writeBook(Writer &w, const QString &value, Text text)
{
    // Both writers pass through this one call sequence, so a difference in the bytes can only come
    // from the writer or from what text() hands it. The value lands in three attributes and two
    // text elements, since the two contexts escape differently.
    w.writeStartDocument();
    w.writeStartElement("zepAddressBook");
    w.writeAttribute("version", text(value));
    w.writeStartElement("AbItem");
    w.writeAttribute("type", text(value));
    w.writeAttribute("active", text(QString()));
    w.writeTextElement("name", text(value));
    w.writeTextElement("Category", text(QString()));
    w.writeEmptyElement("TourInfo");
    // An attribute call belongs to the tag opened just before it. It has to follow
    // writeEmptyElement directly, because the next element or text closes that tag.
    w.writeAttribute("image_id", text(value));
    w.writeStartElement("Length");
    w.writeEndElement();
    w.writeStartElement("AbAddress");
    w.writeEmptyElement("pos");
    w.writeTextElement("Street", text(value));
    w.writeEndElement();
    // Closes AbItem. The root is still open here, and writeEndDocument has to close it.
    w.writeEndElement();
    w.writeEndDocument();
}

// Gives QXmlStreamWriter the call shape that writeBook expects, with plain C string names, so that
// the template compiles against either writer.
struct Reference
{
    // Borrowed, not owned: the stream writer has to outlive this adapter.
    QXmlStreamWriter &w;
    void writeStartDocument() { w.writeStartDocument(QStringLiteral("1.0")); }
    void writeStartElement(const char *name) { w.writeStartElement(QLatin1String(name)); }
    void writeEmptyElement(const char *name) { w.writeEmptyElement(QLatin1String(name)); }
    void writeAttribute(const char *name, const QString &v) { w.writeAttribute(QLatin1String(name), v); }
    void writeTextElement(const char *name, const QString &v) { w.writeTextElement(QLatin1String(name), v); }
    void writeEndElement() { w.writeEndElement(); }
    void writeEndDocument() { w.writeEndDocument(); }
};
} // namespace

class TestZepAbxWriter : public QObject
{
    Q_OBJECT

private slots:
    void sameBytesAsQXmlStreamWriter_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QStringLiteral("Main Street 12");
        QTest::newRow("empty") << QString();
        QTest::newRow("markup") << QStringLiteral("<a href=\"x\">Tom & 'Jerry'</a>");
        QTest::newRow("white space") << QStringLiteral("tab\tline\nreturn\r  end ");
        QTest::newRow("non-ASCII") << QStringLiteral("Straße Ελλάδα Москва 東京");
        // The pin lies beyond the 16-bit range, so the QString holds it as the surrogate pair D83D
        // DCCD. A correct writer joins the two units into one four-byte UTF-8 sequence.
        QTest::newRow("emoji") << QString::fromUcs4(U"pin \U0001F4CD here");
        // The literal is split because b, c and d are hex digits: written in one piece, "\x01b"
        // would be read as a single escape.
        QTest::newRow("controls") << QStringLiteral("a\x01" "b\x1f" "c\x7f" "d");
        QTest::newRow("non-characters") << QString(QChar(0xFFFE)) + QChar(0xFFFF) + QStringLiteral("z");
        // D800 is followed by a letter and DC00 ends the text with no high half before it, so
        // neither forms a pair.
        QTest::newRow("lone surrogates") << QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y") + QChar(0xDC00);
        // Each & grows to the five bytes of &amp;, so one value takes 25000 bytes and its five
        // places in the book 125000.
        QTest::newRow("long") << QString(5000, QLatin1Char('&'));
    }

    void sameBytesAsQXmlStreamWriter()
    {
        QFETCH(QString, value);
        QByteArray expected;
        {
            // The buffer writes straight into expected. The enclosing block ends the stream writer
            // and the buffer before those bytes are compared.
            QBuffer buffer(&expected);
            buffer.open(QIODevice::WriteOnly);
            QXmlStreamWriter xml(&buffer);
            xml.setAutoFormatting(true);
            Reference reference {xml};
            // The former writer was handed texts made writable first.
            writeBook(reference, value, [](const QString &v) { return zepAbxXml::writable(v); });
        }
        zepAbxXml::Writer writer;
        // This writer gets the raw value, so it has to give by itself the result that writable()
        // prepares for the other one. The view owns nothing: for text(QString()) the temporary
        // lives only until the call returns, so the writer must use the text within the call.
        writeBook(writer, value, [](const QString &v) { return QStringView(v); });
        QCOMPARE(QByteArray(writer.data(), writer.size()), expected);
    }

    void bytesAreTakenAndCleared()
    {
        zepAbxXml::Writer writer;
        writer.writeStartDocument();
        writer.writeStartElement("zepAddressBook");
        // A deep copy, needed because the writer's bytes are dropped on the next line.
        const QByteArray head(writer.data(), writer.size());
        // Only the bytes may go. The open root and the indentation depth have to survive, or the
        // later </zepAddressBook> and the four blanks before <name> would be missing. The test
        // compares the joined pieces, so it does not fix which piece holds the > of the root tag.
        writer.clearBytes();
        writer.writeTextElement("name", QStringLiteral("One"));
        writer.writeEndDocument();
        QCOMPARE(head + QByteArray(writer.data(), writer.size()),
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zepAddressBook>\n    <name>One</name>\n"
                            "</zepAddressBook>\n"));
    }

    void timeTextIsIsoDate_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::newRow("local") << QDateTime(QDate(2026, 12, 17), QTime(8, 5, 9));
        // The fraction is cut, not rounded: rounding 01:59:59.999 would give 02:00:00.
        QTest::newRow("milliseconds dropped") << QDateTime(QDate(2026, 3, 29), QTime(1, 59, 59, 999));
        QTest::newRow("utc") << QDateTime(QDate(2024, 10, 27), QTime(0, 30), Qt::UTC);
        // 23:00 at five hours behind UTC is 04:00 UTC on January 3, so the conversion to local
        // time can change the date as well as the hour.
        QTest::newRow("offset") << QDateTime(QDate(1999, 1, 2), QTime(23, 0), Qt::OffsetFromUTC, -5 * 3600);
        QTest::newRow("year 1") << QDateTime(QDate(1, 1, 1), QTime(0, 0));
        // In a zone east of UTC this instant already falls in local year 10000, beyond the
        // four-digit years that ISODate writes.
        QTest::newRow("year 9999") << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC);
        QTest::newRow("year 10000") << QDateTime(QDate(10000, 1, 1), QTime(12, 0));
        QTest::newRow("before year 1") << QDateTime(QDate(-44, 3, 15), QTime(12, 0));
        QTest::newRow("invalid") << QDateTime();
    }

    void timeTextIsIsoDate()
    {
        QFETCH(QDateTime, time);
        // The conversion comes first because ISODate adds Z or an offset to times that are not
        // local. After toLocalTime() the text carries no suffix.
        const QString expected = time.isValid() ? time.toLocalTime().toString(Qt::ISODate) : QString();
        QCOMPARE(zepAbxXml::timeText(time), expected);
    }

    void parseTimeIsIsoDate_data()
    {
        QTest::addColumn<QString>("text");
        // Besides plain times the list holds a leap day in a leap year and in a common one, a
        // month and a minute out of range, 24:00:00, which Qt reads as the next midnight, and a
        // sign or letter where a digit belongs.
        for (const char *text : {"2026-12-17T08:05:09", "0001-01-01T00:00:00", "9999-12-31T23:59:59",
                                 "2024-02-29T12:00:00", "2023-02-29T12:00:00", "2026-13-01T00:00:00",
                                 "2026-12-17T24:00:00", "2026-12-17T23:60:00", "2026-12-17T08:05:09Z",
                                 "2026-12-17T08:05:09.250", "2026-12-17T08:05:09+02:00", "2026-12-17 08:05:09",
                                 "2026-12-17", "+026-12-17T08:05:09", "2026-1a-17T08:05:09", ""})
            QTest::newRow(text) << QString::fromLatin1(text);
    }

    void parseTimeIsIsoDate()
    {
        QFETCH(QString, text);
        const QDateTime expected = QDateTime::fromString(text, Qt::ISODate);
        const QDateTime parsed = zepAbxXml::parseTime(text);
        QCOMPARE(parsed.isValid(), expected.isValid());
        if (expected.isValid()) {
            QCOMPARE(parsed, expected);
            // Comparing two QDateTime values compares instants only. The spec is checked apart, so
            // that a Z text read as local time is noticed even where local time is UTC.
            QCOMPARE(parsed.timeSpec(), expected.timeSpec());
            QCOMPARE(parsed.toString(Qt::ISODateWithMs), expected.toString(Qt::ISODateWithMs));
        }
    }

    // A book's times are read with the day's offset kept: the same instant
    // and wall clock as the local time, and the same text written back,
    // also next to and inside the changes of offset of several zones.
    void readTimeAsLocalTime_data()
    {
        QTest::addColumn<QByteArray>("zone");
        for (const char *zone : {"America/New_York", "Europe/Berlin", "Australia/Lord_Howe", "America/Sao_Paulo",
                                 "Asia/Kolkata", "UTC"})
            QTest::newRow(zone) << QByteArray(zone);
    }
    void readTimeAsLocalTime()
    {
        QFETCH(QByteArray, zone);
        // qgetenv gives an empty array both for an unset and for an empty variable, so this flag
        // is needed to put back the right one of the two.
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        const QByteArray oldZone = qgetenv("TZ");
        qputenv("TZ", zone);
        // Makes the C library take over the changed TZ. The same call is needed again after the
        // old value is back.
        tzset();
        int changingDays = 0;
        int compared = 0;
        // Failures are collected here instead of being verified on the spot: a failing QVERIFY
        // returns from the function it stands in, which would skip the steps that restore the
        // zone.
        QString failure;
        const auto check = [&](const QDateTime &wall) {
            const QString text = wall.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
            const QDateTime read = zepAbxXml::readTime(text);
            const QDateTime local = zepAbxXml::parseTime(text);
            ++compared;
            if (read.isValid() != local.isValid()
                || (local.isValid()
                    && (read.toSecsSinceEpoch() != local.toSecsSinceEpoch() || read.date() != local.date()
                        || read.time() != local.time() || zepAbxXml::timeText(read) != zepAbxXml::timeText(local))))
                failure = text;
        };
        // Every 97 minutes over three years, and every 5 minutes of each day
        // whose offset changes.
        for (QDateTime wall(QDate(2019, 1, 1), QTime(0, 0), Qt::UTC); wall.date().year() < 2022 && failure.isEmpty();
             wall = wall.addSecs(97 * 60)) {
            check(wall);
            // Steps are 97 minutes apart, which is 1:37, so exactly one step of each day falls
            // before 01:37. That makes the finer pass of 288 checks run once per changing day.
            if (wall.time() < QTime(1, 37) && !zepAbxXml::steadyOffset(wall.date())) {
                ++changingDays;
                for (int minute = 0; minute < 24 * 60 && failure.isEmpty(); minute += 5)
                    check(QDateTime(wall.date(), QTime(0, 0), Qt::UTC).addSecs(minute * 60));
            }
        }
        if (hadZone)
            qputenv("TZ", oldZone);
        else
            qunsetenv("TZ");
        tzset();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Three years are 1096 days or 1578240 minutes, which gives 16271 steps of 97 minutes. The
        // bound shows that the loop ran to its end.
        QVERIFY(compared > 16000);
        // Zones that change their offset have days that are not steady.
        QCOMPARE(changingDays > 0, zone != "Asia/Kolkata" && zone != "UTC");
    }
};

ZW_TEST(TestZepAbxWriter)
#include "tst_zepAbxWriter.moc"
