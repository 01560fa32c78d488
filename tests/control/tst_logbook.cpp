// The log-book reader over the documents of make_logbooks.py: the date
// range by the leading day, items without events, missing elements, event
// codes, driver order and case, and device text that must be refused.
#include "LogBooktXML.h"
#include "logbooktest.h"
#include "zwtest.h"

namespace {
// Each kept item as "[driver:event:state:distance:lat:lon:place;...]".
QString events(const LogBooktXML &reader)
{
    // An empty field still keeps its colons, so an event without a state reads
    // "A:OFF::1:33.1:-117.3:". Disagreements go into the text as markers, which makes the
    // comparison fail and show where.
    QString out;
    for (const LogItemInfo &item : reader.m_lstItems) {
        QStringList one;
        for (qsizetype i = 0; i < item.vAddresses.size(); ++i) {
            const LogAddressInfo &a = item.vAddresses.at(i);
            one << QStringList{a.sDriverName, a.sEvent, a.sState, a.sDistance, a.sLat, a.sLon, a.sPlace}.join(':');
            // The three views of an event agree.
            if (item.vStates.at(i).sState != a.sState || item.vEvents.at(i).sEvent != a.sEvent
                || item.vStates.at(i).sDriverName != a.sDriverName || item.vEvents.at(i).sDistance != a.sDistance)
                one << QStringLiteral("<views differ>");
        }
        // The loop follows vAddresses only, so surplus entries in the other two lists are found
        // here.
        if (item.vStates.size() != item.vAddresses.size() || item.vEvents.size() != item.vAddresses.size())
            one << QStringLiteral("<sizes differ>");
        out += QLatin1Char('[') + one.join(QLatin1Char(';')) + QLatin1Char(']');
    }
    return out;
}

QDate day(const char *text)
{
    return QDate::fromString(QLatin1String(text), Qt::ISODate);
}
} // namespace

class TestLogBookReader : public QObject
{
    Q_OBJECT

private slots:
    // When this fails, QtTest runs none of the other tests, so missing documents show up as one
    // failure.
    void initTestCase() { QVERIFY(!logbooktest::folder().isEmpty()); }

    // The flags part three outcomes: a refused document gives false and false, a readable one with
    // nothing in range true and false, and one with an item in range true and true.
    void documents_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("haveData");
        QTest::addColumn<QStringList>("drivers");
        QTest::addColumn<QString>("events"); // empty: not compared

        const QDate may1 = day("2012-05-01"), may31 = day("2012-05-31");
        // D0520 is expected after D0531, so the driver list is not sorted by name or day.
        QTest::newRow("range, both ends inclusive, by the leading day")
            << "range.xml" << may1 << may31 << true << true
            << QStringList{"D0501", "D0501Z", "D0515", "D0531", "D0520"} << QString();
        // Two pairs of brackets mean two items with one event each; both ends of the range are the
        // same day and it still counts.
        QTest::newRow("one day") << "range.xml" << may1 << may1 << true << true << QStringList{"D0501", "D0501Z"}
                                 << "[D0501:ON:TX:1:33.1:-117.3:][D0501Z:ON:TX:1:33.1:-117.3:]";
        QTest::newRow("first day after the last") << "range.xml" << may31 << may1 << true << false << QStringList()
                                                  << QString();
        QTest::newRow("nothing in range") << "range.xml" << day("2013-01-01") << day("2013-12-31") << true << false
                                          << QStringList() << QString();
        // An item in range sets haveData even though it is not kept: the empty driver list makes
        // documents() also require an empty m_lstItems.
        QTest::newRow("in range without AbAddress") << "noaddress.xml" << may1 << may31 << true << true
                                                    << QStringList() << QString();
        // A document without items fails to open, unlike one whose items all lie outside the
        // range.
        QTest::newRow("no AbItem") << "noitem.xml" << may1 << may31 << false << false << QStringList() << QString();
        // One item with four events. The last, ":ON:::::", has every field empty except the code,
        // which falls back to ON. The two events without a driver share a single empty name in the
        // driver list.
        QTest::newRow("missing elements")
            << "missing.xml" << may1 << may31 << true << true << QStringList{"Ann", ""}
            << "[Ann:BK:OK:3:::Nowhere;Ann:ON::4:33.1::;:ON::5:33.1:-117.3:Anon;:ON:::::]";
        QTest::newRow("Attribs 2, 1 and others")
            << "attribs.xml" << may1 << may31 << true << true << QStringList{"A"}
            << "[A:OFF::1:33.1:-117.3:;A:BK::1:33.1:-117.3:;A:ON::1:33.1:-117.3:;A:ON::1:33.1:-117.3:;"
               "A:ON::1:33.1:-117.3:;A:ON::1:33.1:-117.3:;A:OFF::1:33.1:-117.3:;A:ON::1:33.1:-117.3:;"
               "A:ON::1:33.1:-117.3:;A:ON::1:33.1:-117.3:]";
        // Names differing only in case stay separate drivers, and B before A shows again that
        // nothing is sorted.
        QTest::newRow("driver order and case") << "drivers.xml" << may1 << may31 << true << true
                                               << QStringList{"B", "A", "ann", "Ann"} << QString();
        QTest::newRow("entity bomb refused") << "bomb.xml" << may1 << may31 << false << false << QStringList()
                                             << QString();
        // A device's file may name a document type that declares nothing;
        // nothing is loaded.
        QTest::newRow("external document type, not loaded")
            << "external.xml" << may1 << may31 << true << true << QStringList() << QString();
        QTest::newRow("too deep") << "deep.xml" << may1 << may31 << false << false << QStringList() << QString();
        QTest::newRow("truncated") << "truncated.xml" << may1 << may31 << false << false << QStringList() << QString();
        QTest::newRow("garbage") << "garbage.xml" << may1 << may31 << false << false << QStringList() << QString();
    }

    void documents()
    {
        QFETCH(QString, file);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const QByteArray bytes = logbooktest::document(file);
        // A document that could not be loaded would otherwise pass the rows that expect a refusal.
        QVERIFY(!bytes.isEmpty());
        LogBooktXML reader(from, to);
        QTEST(reader.Open(QString::fromUtf8(bytes)), "opened");
        QTEST(reader.haveData(), "haveData");
        QTEST(reader.m_lstDrivers, "drivers");
        QFETCH(QString, events);
        // The leading colons are needed because the local string events hides the function of that
        // name.
        if (!events.isEmpty())
            QCOMPARE(::events(reader), events);
        // This covers refused documents as well: no item may be left behind when reading fails.
        QFETCH(QStringList, drivers);
        if (drivers.isEmpty())
            QVERIFY(reader.m_lstItems.isEmpty());
    }

    void eventCodes_data()
    {
        QTest::addColumn<QString>("attribs");
        QTest::addColumn<QString>("code");
        QTest::newRow("2") << "2" << "OFF";
        QTest::newRow("1") << "1" << "BK";
        QTest::newRow("0") << "0" << "ON";
        QTest::newRow("3") << "3" << "ON";
        QTest::newRow("empty") << "" << "ON";
        QTest::newRow("x") << "x" << "ON";
        // The value is compared as a number, so a leading zero does not matter, while "2x" is no
        // number and falls back to ON.
        QTest::newRow("02") << "02" << "OFF";
        QTest::newRow("2x") << "2x" << "ON";
    }

    void eventCodes()
    {
        QFETCH(QString, attribs);
        QTEST(LogBooktXML::GetEventCode(attribs), "code");
    }

    void leadingDay_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QDate>("date");
        QTest::newRow("UTC late evening") << "2012-05-01T23:30:00Z" << day("2012-05-01");
        // In UTC this is 16:00 on 30 April, and the next row is 03:00 on 1 June; the expected days
        // are the ones written in the text, so the offset must not be applied.
        QTest::newRow("ahead of UTC") << "2012-05-01T01:00:00+09:00" << day("2012-05-01");
        QTest::newRow("behind UTC") << "2012-05-31T22:00:00-05:00" << day("2012-05-31");
        QTest::newRow("local") << "2012-02-29T12:00:00" << day("2012-02-29");
        // 2011 is not a leap year, so the result is a null date, the same as for text that is no
        // date at all.
        QTest::newRow("no such day") << "2011-02-29T12:00:00" << QDate();
        QTest::newRow("words") << "yesterday" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }

    void leadingDay()
    {
        QFETCH(QString, time);
        QTEST(LogBooktXML::leadingDate(time), "date");
    }

    // Reading never depends on the computer's zone.
    void zoneDoesNotMoveTheDay()
    {
        // Whether TZ was set is kept apart from its value, because an empty TZ is not the same as
        // an unset one when it is put back.
        const bool had = qEnvironmentVariableIsSet("TZ");
        const QByteArray old = qgetenv("TZ");
        // POSIX signs run the other way, so this zone is 14 hours ahead of UTC. A time like 23:30Z
        // on 1 May would be 13:30 on 2 May there and drop out of the one-day range if it were
        // converted.
        qputenv("TZ", "XST-14");
        LogBooktXML reader(day("2012-05-01"), day("2012-05-01"));
        QVERIFY(reader.Open(QString::fromUtf8(logbooktest::document(QStringLiteral("range.xml")))));
        // The same two drivers as in the "one day" row, which runs in the computer's own zone.
        QCOMPARE(reader.m_lstDrivers, (QStringList{"D0501", "D0501Z"}));
        if (had)
            qputenv("TZ", old);
        else
            qunsetenv("TZ");
    }
};

ZW_TEST(TestLogBookReader)
#include "tst_logbook.moc"
