// The entry record and object, the entry identity (digests taken from
// md5sum of the texts written out by hand) and the address-book time stamp.
#include "zwtest.h"

#include "zepAddress.h"
#include "zepAddressBook.h"

#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>

namespace {
// Seconds since 1970 as `date -u +%s` reads them.
qint64 dateSeconds()
{
    QProcess date;
    date.start(QStringLiteral("date"), {QStringLiteral("-u"), QStringLiteral("+%s")});
    // Covers a program that cannot be started as well as one that takes longer than ten seconds.
    // Both give -1, which the caller rejects.
    if (!date.waitForFinished(10000))
        return -1;
    bool ok = false;
    // The output ends with a line break, hence trimmed(). Text that is no number clears ok and
    // also ends as -1.
    const qint64 seconds = date.readAllStandardOutput().trimmed().toLongLong(&ok);
    return ok ? seconds : -1;
}
} // namespace

class TestZepAddress : public QObject
{
    Q_OBJECT

private slots:
    void identity_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest");
        // 33.1 is padded to 33.10 and -117.456 is rounded to -117.46. The digest covers this text,
        // not the raw numbers.
        QTest::newRow("rounded to two decimals") << "Home" << 33.1 << -117.456 << "Home.33.10.-117.46"
                                                 << "48cb38483f343056598857480ca44a55";
        // 33.104 and -117.4561 round to the same texts as the row above, so two nearby places with
        // one name share an identity.
        QTest::newRow("same texts, same identity") << "Home" << 33.104 << -117.4561 << "Home.33.10.-117.46"
                                                   << "48cb38483f343056598857480ca44a55";
        QTest::newRow("zero as 0.00") << "Origin" << 0.0 << 0.0 << "Origin.0.00.0.00"
                                      << "0ed7a54f3a334b2ac0a5049d9cb95d56";
        QTest::newRow("accented, UTF-8") << QString::fromUtf8("Caf\xc3\xa9 M\xc3\xbcller") << 45.5017 << -73.5673
                                         << QString::fromUtf8("Caf\xc3\xa9 M\xc3\xbcller.45.50.-73.57")
                                         << "8a44454d4efb6fac008dee71dd937082";
        QTest::newRow("southern and eastern") << QString::fromUtf8("Zo\xc3\xab") << -33.8688 << 151.2093
                                              << QString::fromUtf8("Zo\xc3\xab.-33.87.151.21")
                                              << "c6536e6d1e0157860998748be4a6eaea";
        // The latitude call fills every %2, the one of the name included.
        QTest::newRow("%2 in the name") << "A%2B" << 12.5 << 7.25 << "A12.50B.12.50.7.25"
                                        << "e7ed55f12dac65f34c88a3dbc3cddcc8";
        // %1 of the name is the lowest marker left for the latitude.
        QTest::newRow("%1 in the name") << "x%1y" << 1.0 << 2.0 << "x1.00y.2.00.%3"
                                        << "c318b08a0f6d203ff2161f072642615b";
        // The three values are filled in one after another, each into the lowest marker left. The
        // name brings in a second %3, the latitude takes %2, and the longitude then fills both %3:
        // 2.00.1.00.2.00.
        QTest::newRow("%3 in the name") << "%3" << 1.0 << 2.0 << "2.00.1.00.2.00"
                                        << "3f033860571c879bbb28f4cc86913c03";
    }

    void identity()
    {
        QFETCH(QString, name);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(QString, text);
        QFETCH(QString, digest);
        // The text is checked before its digest, so that a failure tells wrong formatting from
        // wrong hashing.
        QCOMPARE(zepAddress::identityText(name, latitude, longitude), text);
        QCOMPARE(zepAddress::identityOf(name, latitude, longitude), digest);

        zepAddress entry;
        entry.name = name;
        entry.latitude = latitude;
        entry.longitude = longitude;
        QCOMPARE(entry.identity(), digest);
        // Asking for the identity only computes it from the name and the coordinates. It must not
        // fill in uid.
        QVERIFY(entry.uid.isEmpty());
    }

    void recordRoundTrip()
    {
        zepAddressRecord record;
        QCOMPARE(record.timestamp, quint64(0));
        QVERIFY(record.name.isEmpty() && record.uid.isEmpty());
        // The numbers differ from field to field, so a conversion that swaps two of them is
        // noticed.
        record.reserved0 = 7;
        record.reserved1 = 11;
        record.name = QStringLiteral("Work");
        record.reserved2 = 13;
        record.uid = QStringLiteral("uid");
        record.address1 = QStringLiteral("12 Main St");
        record.address2 = QStringLiteral("Suite 4");
        record.city = QStringLiteral("Austin");
        record.state = QStringLiteral("TX");
        record.zip = QStringLiteral("78701");
        record.phone = QStringLiteral("555-0100");
        // This is 2^64 - 16. It would turn into -16 in a signed 64-bit field and lose its low
        // digits in a double, so it shows that the stamp stays unsigned and whole.
        record.timestamp = 0xFFFFFFFFFFFFFFF0ULL;
        record.iconId = 42;
        record.addressType = 1;
        record.latitude = 30.2672;
        record.longitude = -97.7431;

        zepAddress entry;
        QVERIFY(entry.fromRecord(record));
        entry.itemStartLine = 3;
        zepAddressRecord back;
        // Set before the conversion to prove that toRecord leaves reserved0 alone: the -5 has to
        // remain, and the 7 of the source record must not arrive. The other two reserved fields
        // are carried over.
        back.reserved0 = -5;
        QVERIFY(entry.toRecord(back));
        QCOMPARE(back.reserved0, -5);
        QCOMPARE(back.reserved1, 11);
        QCOMPARE(back.reserved2, 13);
        QCOMPARE(back.name, record.name);
        QCOMPARE(back.uid, record.uid);
        QCOMPARE(back.address1, record.address1);
        QCOMPARE(back.address2, record.address2);
        QCOMPARE(back.city, record.city);
        QCOMPARE(back.state, record.state);
        QCOMPARE(back.zip, record.zip);
        QCOMPARE(back.phone, record.phone);
        QCOMPARE(back.timestamp, record.timestamp);
        QCOMPARE(back.iconId, 42);
        QCOMPARE(back.addressType, 1);
        // QCOMPARE compares doubles with a small relative tolerance, so this does not demand equal
        // bits.
        QCOMPARE(back.latitude, record.latitude);
        QCOMPARE(back.longitude, record.longitude);

        // The record conversions leave the line numbers alone.
        QVERIFY(entry.fromRecord(record));
        QCOMPARE(entry.itemStartLine, 3);
        QCOMPARE(entry.objectName(), QStringLiteral("zepAddress"));
    }

    // A device-database stamp (the local wall-clock time of its write) on
    // the library's scale, judged by date(1) in each zone. The zones follow
    // one another in this one process on the same wall second, so a reading
    // kept from an earlier call serves only its own zone.
    void libraryStampInEachZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("wall");
        QTest::newRow("UTC") << QByteArray("UTC") << QStringLiteral("2014-07-15 12:34:56");
        QTest::newRow("Berlin, summer") << QByteArray("Europe/Berlin") << QStringLiteral("2014-07-15 12:34:56");
        QTest::newRow("Tokyo") << QByteArray("Asia/Tokyo") << QStringLiteral("2014-07-15 12:34:56");
        QTest::newRow("Lord Howe") << QByteArray("Australia/Lord_Howe") << QStringLiteral("2014-07-15 12:34:56");
        // Repeats the second row after two other zones have been used, so a reading kept from
        // Tokyo or Lord Howe would show up here.
        QTest::newRow("Berlin again") << QByteArray("Europe/Berlin") << QStringLiteral("2014-07-15 12:34:56");
        QTest::newRow("Berlin, winter") << QByteArray("Europe/Berlin") << QStringLiteral("2014-01-15 12:34:56");
    }
    void libraryStampInEachZone()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, wall);
        QProcess date;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Only the child process gets the zone here. This process changes its own TZ later, just
        // around the calls under test.
        env.insert(QStringLiteral("TZ"), QString::fromLatin1(zone));
        date.setProcessEnvironment(env);
        date.start(QStringLiteral("date"), {QStringLiteral("-d"), wall, QStringLiteral("+%s")});
        QVERIFY(date.waitForFinished() && date.exitCode() == 0);
        const qint64 real = date.readAllStandardOutput().trimmed().toLongLong();
        // Text that is no number parses as 0 and is rejected here.
        QVERIFY(real > 0);

        // The stamps count 10000000 units per second, and this is the count at the start of 1970.
        const quint64 epoch = 116444736000000000ULL;
        const quint64 eightHours = 288000000000ULL;
        // A part below one second, which has to come through the zone conversion unchanged.
        const quint64 fraction = 1234;
        // The wall-clock second as the unit counts it: read as if UTC.
        const QDateTime parsed = QDateTime::fromString(wall, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY(parsed.isValid());
        const qint64 wallSecond = QDateTime(parsed.date(), parsed.time(), Qt::UTC).toSecsSinceEpoch();
        const quint64 unitStamp = quint64(wallSecond) * 10000000ULL + epoch + fraction;

        const QByteArray savedZone = qgetenv("TZ");
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", zone);
        const quint64 first = zepAddressBook::libraryStamp(unitStamp, 1);
        const quint64 again = zepAddressBook::libraryStamp(unitStamp, 1);
        const quint64 abx = zepAddressBook::libraryStamp(unitStamp, 2);
        // The zone is put back before the first comparison, because a failing QCOMPARE leaves the
        // function at once.
        if (hadZone)
            qputenv("TZ", savedZone);
        else
            qunsetenv("TZ");
        // Example for Berlin in summer: 12:34:56 there is 10:34:56 UTC, so real lies 7200 seconds
        // below the wall second. With the eight hours taken off too, the result is unitStamp less
        // ten hours, or 360000000000 units.
        const quint64 expected = quint64(real) * 10000000ULL + epoch - eightHours + fraction;
        QCOMPARE(first, expected);
        QCOMPARE(again, expected);
        // An .abx book keeps the library's scale itself.
        QCOMPARE(abx, unitStamp);
    }

    void timestampBracketedByDate()
    {
        const qint64 before = dateSeconds();
        const quint64 stamp = zepAddressBook::getTimestamp();
        const qint64 after = dateSeconds();
        // A failed call gives -1: the first condition catches it in before, the second in after.
        QVERIFY(before > 0 && after >= before);
        const quint64 epoch = 116444736000000000ULL;
        const quint64 eightHours = 288000000000ULL;
        QCOMPARE(stamp % 10000000ULL, quint64(0));  // whole seconds
        // Undoes the scale: the eight hours go back on, the count at 1970 comes off, and the rest
        // is divided down to seconds.
        const quint64 seconds = (stamp + eightHours - epoch) / 10000000ULL;
        // Both bounds are inclusive, since all three readings can fall within the same second.
        QVERIFY2(seconds >= quint64(before) && seconds <= quint64(after),
                 qPrintable(QStringLiteral("%1 not in [%2, %3]").arg(seconds).arg(before).arg(after)));
    }
};

ZW_TEST(TestZepAddress)
#include "tst_zepAddress.moc"
