// Converting between the address entry and the .abx item, through a real
// file and in pinned time zones (UTC and two with daylight saving).
#include "zwtest.h"

#include "abxtestsupport.h"
#include "zepAbItem.h"
#include "zepAbxReader.h"
#include "zepAddress.h"

#include <QTemporaryDir>

#include <memory>

using namespace abxtest;

namespace {
// Checks what fromAddress puts into an item field by field, and what toAddressList makes of an
// item, including which fields are dropped, rounded or recomputed on the way. The round trip goes
// entry, item, file, second item, second entry, with checks at each stage, so a failing line tells
// which step lost the value. Two further tests start from XML written by hand through readOne, for
// input that fromAddress would not produce. The last one converts extreme time stamps in memory.
// Expected time stamps are built with fileTime, so test data can be given in Unix seconds.
constexpr quint64 kEpoch = 116444736000000000ULL;

// Time stamps count ticks of 100 ns, 10000000 to the second, from 1601, and kEpoch is the tick
// count at the start of 1970. So 1625400000 seconds gives 16254000000000000 + 116444736000000000 =
// 132698736000000000. `extra` adds ticks below a second.
quint64 fileTime(qint64 seconds, quint64 extra = 0)
{
    return quint64(seconds) * 10000000ULL + kEpoch + extra;
}

// An item read from `body` (inside the root) of a fresh file.
bool readOne(const QString &file, const QByteArray &body, zepAbItem &item)
{
    // The steps run in order and the first failure ends them with false; the reader's error text
    // is dropped, so callers learn only that reading failed.
    if (!put(file, "<?xml version=\"1.0\"?><zepAddressBook version=\"1\">" + body + "</zepAddressBook>"))
        return false;
    zepAbxReader reader;
    QString error;
    return reader.open(file, error, false) && reader.readItem(&item, error);
}
} // namespace

class TestZepAbItem : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests and removed with the object. Rows of one test use the same file name, so
    // each write has to replace what the row before left.
    QTemporaryDir m_Dir;

private slots:
    // Each row gives the zone and the entry first, then the item's texts, and last the two values
    // that may differ after the trip: the address line and the address type.
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("address1");
        QTest::addColumn<int>("addressType");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        // What the item holds, then what comes back.
        QTest::addColumn<QString>("streetNumber");
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("itemType");
        QTest::addColumn<QString>("addressKind");
        QTest::addColumn<QString>("timeText");
        QTest::addColumn<QString>("latitudeText");
        QTest::addColumn<QString>("longitudeText");
        QTest::addColumn<QString>("address1Back");
        QTest::addColumn<int>("addressTypeBack");

        // One instant on each side of the daylight saving change, so a fixed offset cannot pass
        // both. New York is 4 hours behind UTC at the first (12:00 becomes 08:00) and 5 at the
        // second (12:30 becomes 07:30); Sydney is 10 and 11 hours ahead.
        const qint64 summer = 1625400000;  // 2021-07-04T12:00:00Z
        const qint64 winter = 1610713800;  // 2021-01-15T12:30:00Z
        QTest::newRow("home, UTC") << QByteArray("UTC") << "12 Main St" << 0 << summer << 33.1 << -117.456 << "12"
                                   << "Main St" << "Contact" << "Home" << "2021-07-04T12:00:00" << "33.100000000000"
                                   << "-117.456000000000" << "12 Main St" << 0;
        QTest::newRow("business, New York summer")
            << QByteArray("America/New_York") << "500 Fifth Avenue" << 1 << summer << 40.7536 << -73.9832 << "500"
            << "Fifth Avenue" << "POI" << "Work" << "2021-07-04T08:00:00" << "40.753600000000" << "-73.983200000000"
            << "500 Fifth Avenue" << 1;
        // Type 0 alone is Home and Contact; any other number becomes Work and POI. Work comes back
        // as 1, so the 7 is not kept.
        QTest::newRow("other type is business, New York winter")
            << QByteArray("America/New_York") << "1 Way" << 7 << winter << 0.0 << 0.0 << "1" << "Way" << "POI"
            << "Work" << "2021-01-15T07:30:00" << "0.000000000000" << "0.000000000000" << "1 Way" << 1;
        QTest::newRow("Sydney winter, southern and eastern")
            << QByteArray("Australia/Sydney") << "7 George St" << 0 << summer << -33.8688 << 151.2093 << "7"
            << "George St" << "Contact" << "Home" << "2021-07-04T22:00:00" << "-33.868800000000"
            << "151.209300000000" << "7 George St" << 0;
        QTest::newRow("Sydney summer") << QByteArray("Australia/Sydney") << "7 George St" << 0 << winter << 1.0
                                       << 2.0 << "7" << "George St" << "Contact" << "Home" << "2021-01-15T23:30:00"
                                       << "1.000000000000" << "2.000000000000" << "7 George St" << 0;
        // The line is split at its first blank and the rest loses its leading blank. Joining puts
        // exactly one blank between the parts, so "12  Main St" returns as "12 Main St".
        QTest::newRow("two blanks") << QByteArray("UTC") << "12  Main St" << 0 << summer << 1.0 << 2.0 << "12"
                                    << "Main St" << "Contact" << "Home" << "2021-07-04T12:00:00" << "1.000000000000"
                                    << "2.000000000000" << "12 Main St" << 0;
        // The first blank is at the very start, which leaves the number empty; the joining blank
        // then restores the line as it was.
        QTest::newRow("leading blank") << QByteArray("UTC") << " Main St" << 0 << summer << 1.0 << 2.0 << ""
                                       << "Main St" << "Contact" << "Home" << "2021-07-04T12:00:00"
                                       << "1.000000000000" << "2.000000000000" << " Main St" << 0;
        // With no blank to split at, the whole word counts as the number. The joining blank is
        // added even before an empty street, hence "Main " here and " " for the empty line.
        QTest::newRow("one word") << QByteArray("UTC") << "Main" << 0 << summer << 1.0 << 2.0 << "Main" << ""
                                  << "Contact" << "Home" << "2021-07-04T12:00:00" << "1.000000000000"
                                  << "2.000000000000" << "Main " << 0;
        QTest::newRow("empty line") << QByteArray("UTC") << "" << 0 << summer << 1.0 << 2.0 << "" << ""
                                    << "Contact" << "Home" << "2021-07-04T12:00:00" << "1.000000000000"
                                    << "2.000000000000" << " " << 0;
        // A join made with chained QString::arg calls would take the %2 of the number for a place
        // marker and fill the street in there too.
        QTest::newRow("marker in the house number")
            << QByteArray("UTC") << "12%2 Main" << 0 << summer << 1.0 << 2.0 << "12%2" << "Main" << "Contact"
            << "Home" << "2021-07-04T12:00:00" << "1.000000000000" << "2.000000000000" << "12%2 Main" << 0;
        // Positions are rounded to 12 decimals, not cut: 12.34567890123456 ends in 235, and
        // -0.0000000000006 becomes -0.000000000001 instead of zero.
        QTest::newRow("more than 12 decimals")
            << QByteArray("UTC") << "1 A" << 0 << summer << 12.34567890123456 << -0.0000000000006 << "1" << "A"
            << "Contact" << "Home" << "2021-07-04T12:00:00" << "12.345678901235" << "-0.000000000001" << "1 A" << 0;
        // 4102444800 is above 2147483647, so seconds held in a signed 32-bit number would
        // overflow. The cast gives the value the column's exact type, which Qt Test demands.
        QTest::newRow("after 2038") << QByteArray("UTC") << "1 A" << 0 << qint64(4102444800) << 1.0 << 2.0 << "1"
                                    << "A" << "Contact" << "Home" << "2100-01-01T00:00:00" << "1.000000000000"
                                    << "2.000000000000" << "1 A" << 0;
    }

    void roundTrip()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, address1);
        QFETCH(int, addressType);
        QFETCH(qint64, seconds);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(QString, streetNumber);
        QFETCH(QString, street);
        QFETCH(QString, itemType);
        QFETCH(QString, addressKind);
        QFETCH(QString, timeText);
        QFETCH(QString, latitudeText);
        QFETCH(QString, longitudeText);
        QFETCH(QString, address1Back);
        QFETCH(int, addressTypeBack);
        // Has to come before fromAddress and stay in scope to the end: the file holds local times
        // without an offset, so writing and reading must happen in the same zone.
        Zone pinned(zone);

        zepAddress entry;
        // A letter outside ASCII and characters that XML reserves: the name survives only if the
        // writer encodes and escapes it and the reader undoes both.
        entry.name = QString::fromUtf8("Caf\xc3\xa9 & <Co>");
        entry.uid = "not carried";
        entry.address1 = address1;
        entry.address2 = "not carried";
        entry.city = "Springfield";
        entry.state = "IL";
        entry.zip = "62701";
        entry.phone = "555-0199";
        // One tick short of the next second, so rounding instead of cutting would show as a time
        // one second late.
        entry.timestamp = fileTime(seconds, 9999999);  // the fraction of a second goes
        entry.iconId = 12;
        entry.addressType = addressType;
        entry.latitude = latitude;
        entry.longitude = longitude;

        zepAbItem item;
        // Filled beforehand to prove that fromAddress resets the fields it has no value for, so an
        // item can be used again.
        item.Notes = "cleared first";
        item.fromAddress(entry);
        QCOMPARE(item.type, itemType);
        QCOMPARE(item.name, entry.name);
        QVERIFY(item.Notes.isEmpty() && item.active.isEmpty() && item.Category.isEmpty() && item.imageId.isEmpty());
        // The phone goes to one of the item's two fields, chosen by the address type, while the
        // address below carries it in either case.
        QCOMPARE(item.HomePhone, addressType == 0 ? entry.phone : QString());
        QCOMPARE(item.WorkPhone, addressType == 0 ? QString() : entry.phone);
        QCOMPARE(item.addresses.size(), 1);
        const zepAbAddress &address = *item.addresses.first();
        QCOMPARE(address.type, addressKind);
        QCOMPARE(address.name, entry.name);
        QCOMPARE(address.Phone, entry.phone);
        QCOMPARE(address.StreetNumber, streetNumber);
        QCOMPARE(address.Street, street);
        QCOMPARE(address.latitude, latitudeText);
        QCOMPARE(address.longitude, longitudeText);
        QCOMPARE(address.PosType, QStringLiteral("1"));
        QCOMPARE(address.City, entry.city);
        QCOMPARE(address.State, entry.state);
        QCOMPARE(address.ZipCode, entry.zip);
        // Compares the instant, which does not depend on the zone; the local reading of it is
        // checked on the file's text further down.
        QCOMPARE(item.time.toSecsSinceEpoch(), seconds);
        QCOMPARE(address.time, item.time);

        // Through a file and back.
        const QString file = m_Dir.filePath("convert.abx");
        {
            // The writer is closed, and that close checked, before xmllint and the second reader
            // look at the file.
            zepAbxReader writer;
            QString error;
            QVERIFY(writer.open(file, error, true));
            QVERIFY(writer.writeItem(&item, error));
            QVERIFY(writer.close());
        }
        QCOMPARE(xmllint(file), QByteArray());
        // Two, because the item and its one address each carry the time.
        QCOMPARE(get(file).count(("<time>" + timeText + "</time>").toUtf8()), 2);
        zepAbxReader reader;
        QString error;
        QVERIFY(reader.open(file, error, false));
        // The reader is passed as the parent and QPointer owns nothing, so there is no delete
        // here.
        QPointer<zepAbItem> read = new zepAbItem(&reader);
        QVERIFY(reader.readItem(read, error));
        QList<zepAddress *> list;
        read->toAddressList(list);
        QCOMPARE(list.size(), 1);
        // toAddressList hands over entries the caller must delete. The unique_ptr does so even
        // when a failing QCOMPARE returns early.
        std::unique_ptr<zepAddress> back(list.first());
        QCOMPARE(back->name, entry.name);
        QCOMPARE(back->addressType, addressTypeBack);
        QCOMPARE(back->timestamp, fileTime(seconds));
        QCOMPARE(back->city, entry.city);
        QCOMPARE(back->state, entry.state);
        QCOMPARE(back->zip, entry.zip);
        QCOMPARE(back->phone, entry.phone);
        // Compared as text with 12 decimals, since the file holds no more; the double itself may
        // differ from the one that went in.
        QCOMPARE(QString::number(back->latitude, 'f', 12), latitudeText);
        QCOMPARE(QString::number(back->longitude, 'f', 12), longitudeText);
        QCOMPARE(back->address1, address1Back);
        // The uid is computed anew from the name and the position as read back, after rounding, so
        // the entry's own uid plays no part.
        QCOMPARE(back->uid, zepAddress::identityOf(entry.name, back->latitude, back->longitude));
        QVERIFY(back->address2.isEmpty());
        QCOMPARE(back->iconId, 0);
        QCOMPARE(back->reserved1, 0);
        QCOMPARE(back->reserved2, 0);
    }

    // Only the whole word "work" in any case gives 1. Blanks are not trimmed and no synonym is
    // accepted; everything else, empty included, falls back to 0.
    void addressTypeFromKind_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<int>("addressType");
        QTest::newRow("Work") << QByteArray("Work") << 1;
        QTest::newRow("WORK") << QByteArray("WORK") << 1;
        QTest::newRow("work") << QByteArray("work") << 1;
        QTest::newRow("Home") << QByteArray("Home") << 0;
        QTest::newRow("empty") << QByteArray("") << 0;
        QTest::newRow("Business") << QByteArray("Business") << 0;
        QTest::newRow("blank before") << QByteArray(" work") << 0;
    }

    void addressTypeFromKind()
    {
        QFETCH(QByteArray, kind);
        QFETCH(int, addressType);
        zepAbItem item;
        // The address has a type and nothing else: missing name, position and time do not keep an
        // entry from being made.
        QVERIFY(readOne(m_Dir.filePath("kind.abx"), "<AbItem><AbAddress type=\"" + kind + "\"/></AbItem>", item));
        QList<zepAddress *> list;
        item.toAddressList(list);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first()->addressType, addressType);
        qDeleteAll(list);
    }

    // The item's name wins over the address's, and the second address is ignored. Text that is no
    // number gives a latitude of 0, while "-1.5e1" is read with its exponent as -15.
    void entryFromFirstAddress()
    {
        zepAbItem item;
        QVERIFY(readOne(m_Dir.filePath("first.abx"),
                        "<AbItem><name>Item name</name>"
                        "<AbAddress type=\"Home\"><pos lat=\"north\" lon=\"-1.5e1\"/><name>Address name</name>"
                        "<City>One</City><State>Texas</State><Phone>1</Phone><ZipCode>z</ZipCode>"
                        "<StreetNumber>9</StreetNumber><Street>Elm</Street><time>bad</time></AbAddress>"
                        "<AbAddress type=\"Work\"><City>Two</City></AbAddress></AbItem>",
                        item));
        zepAddress owned;
        // The list starts with an entry on the stack: toAddressList must empty the list without
        // deleting what it pointed to, or this object would be destroyed twice.
        QList<zepAddress *> list{&owned};
        item.toAddressList(list);
        QCOMPARE(list.size(), 1);
        QVERIFY(list.first() != &owned);
        std::unique_ptr<zepAddress> entry(list.first());
        QCOMPARE(entry->name, QStringLiteral("Item name"));
        QCOMPARE(entry->latitude, 0.0);
        QCOMPARE(entry->longitude, -15.0);
        QCOMPARE(entry->city, QStringLiteral("One"));
        QCOMPARE(entry->state, QStringLiteral("Texas"));  // the state rule is the book's, not the item's
        QCOMPARE(entry->phone, QStringLiteral("1"));
        QCOMPARE(entry->zip, QStringLiteral("z"));
        QCOMPARE(entry->address1, QStringLiteral("9 Elm"));
        QCOMPARE(entry->timestamp, quint64(0));  // no valid time
        QCOMPARE(entry->itemStartLine, 0);
        QCOMPARE(entry->uid, zepAddress::identityOf("Item name", 0, -15));

        // Without an address the list ends up empty.
        QVERIFY(readOne(m_Dir.filePath("none.abx"), "<AbItem><name>Bare</name></AbItem>", item));
        // The item was filled by the first file and read into again, so the addresses from before
        // must be gone as well.
        list = {&owned};
        item.toAddressList(list);
        QVERIFY(list.isEmpty());
    }

    void fileTimesOutsideTheUsualRange()
    {
        // Before 1970 and far ahead: no overflow, a time either way.
        Zone pinned("UTC");
        zepAddress entry;
        zepAbItem item;
        entry.timestamp = 0;
        item.fromAddress(entry);
        // Tick 0 is the start of 1601, and 116444736000000000 / 10000000 gives the 11644473600
        // seconds before 1970.
        QCOMPARE(item.time.toSecsSinceEpoch(), -11644473600LL);
        // The largest value, 18446744073709551615, lies near the year 60056. Adding to it before
        // dividing, or going through a signed 64-bit number, would overflow.
        entry.timestamp = ~quint64(0);
        item.fromAddress(entry);
        QVERIFY(item.time.isValid());
        QVERIFY(item.time.date().year() > 9999);
        QList<zepAddress *> list;
        item.toAddressList(list);
        QCOMPARE(list.size(), 1);
        // Only the part below a second is lost: 18446744073709551615 comes back as
        // 18446744073700000000. The item is converted directly, with no file and no time text in
        // between.
        QCOMPARE(list.first()->timestamp, (~quint64(0) / 10000000ULL) * 10000000ULL);
        qDeleteAll(list);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in this .cpp and
// not in a header.
ZW_TEST(TestZepAbItem)
#include "tst_zepAbItem.moc"
