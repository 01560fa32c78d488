// The geocoder readers: every Address child of the root in document order,
// coordinates read in the C locale, and false with an empty list for a reply
// without an Address directly under the root.
#include "zwtest.h"

#include "AddressGeoCodeInfoXML.h"
#include "GeoConverAddressXML.h"

namespace {
// Twelve significant digits bring a coordinate such as -72.5898 back as it was written, and an
// unread one shows as plain 0. The uid comes last, so a record without it ends in a bar.
QString describe(const GEOCODEINFO &i)
{
    return QStringList{i.House, i.Street, i.City, i.ZIP, i.Country, QString::number(i.Latitude, 'g', 12),
                       QString::number(i.Longitude, 'g', 12), i.uid}
        .join(QLatin1Char('|'));
}

// The reverse record shows State where the forward one shows Country, and it has no uid.
QString describe(const REVERSEGEOINFO &i)
{
    return QStringList{i.House, i.Street, i.City, i.ZIP, i.State, QString::number(i.Latitude, 'g', 12),
                       QString::number(i.Longitude, 'g', 12)}
        .join(QLatin1Char('|'));
}

// Serves both readers: the type of the list's records picks the describe() overload. Both
// overloads are declared above it so that they are visible here.
template <typename Reader>
QStringList describeAll(const Reader &reader)
{
    QStringList out;
    for (const auto &info : reader.InfoList)
        out << describe(info);
    return out;
}

// Holds both a Country and a State, so the same address serves both readers and shows which of the
// two each one keeps. The blanks around the Longitude must not spoil the number.
const QString kFirst = QStringLiteral(
    "<Address><House>12</House><Street>Main St</Street><City>Springfield</City><ZIP>01101</ZIP>"
    "<Country>US</Country><State>MA</State><Latitude>42.1015</Latitude><Longitude> -72.5898 </Longitude></Address>");
} // namespace

class TestGeoReaders : public QObject
{
    Q_OBJECT

private slots:
    void forward_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("records");
        QTest::newRow("one match")
            << QStringLiteral("<Results>%1</Results>").arg(kFirst) << true
            << QStringList{QStringLiteral("12|Main St|Springfield|01101|US|42.1015|-72.5898|")};
        // The lower-case address is not counted. "north" and "1,5" both give 0, as a decimal comma
        // is no number in the C locale, and a bad coordinate does not cost the record its place.
        QTest::newRow("three in order, others skipped")
            << QStringLiteral("<r><Count>3</Count><Address><City>A</City></Address><Note/>"
                              "<Address><City>B</City></Address><address><City>no</City></address>"
                              "<Address><City>C</City><Latitude>north</Latitude><Longitude>1,5</Longitude></Address></r>")
            << true << QStringList{QStringLiteral("||A|||0|0|"), QStringLiteral("||B|||0|0|"), QStringLiteral("||C|||0|0|")};
        // The uid field stays empty even when the reply has an element of that name.
        QTest::newRow("uid element is not read")
            << QStringLiteral("<r><Address><uid>x</uid><City>A</City></Address></r>") << true
            << QStringList{QStringLiteral("||A|||0|0|")};
        QTest::newRow("no Address") << QStringLiteral("<r><Error>none found</Error></r>") << false << QStringList();
        QTest::newRow("Address one level down")
            << QStringLiteral("<r><Results>%1</Results></r>").arg(kFirst) << false << QStringList();
        // Only children of the root are looked at, so an Address that is itself the root gives no
        // record.
        QTest::newRow("root is the Address") << kFirst << false << QStringList();
        // The root is not closed. The Address inside it is complete, but no record may come from a
        // reply that does not parse.
        QTest::newRow("not XML") << QStringLiteral("<r>") + kFirst << false << QStringList();
    }
    void forward()
    {
        QFETCH(QString, reply);
        QFETCH(bool, ok);
        QFETCH(QStringList, records);
        AddressGeoCodeInfoXML reader;
        QCOMPARE(reader.Open(reply), ok);
        QCOMPARE(describeAll(reader), records);
    }

    void reverse_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("records");
        // The first record must show MA and not US. The second shows that exponent notation is
        // read, 1e1 giving 10, and that an absent Longitude is 0.
        QTest::newRow("state, not country")
            << QStringLiteral("<ReverseResult>%1<Address><Latitude>1e1</Latitude></Address></ReverseResult>").arg(kFirst)
            << true
            << QStringList{QStringLiteral("12|Main St|Springfield|01101|MA|42.1015|-72.5898"),
                           QStringLiteral("|||||10|0")};
        QTest::newRow("no Address") << QStringLiteral("<r/>") << false << QStringList();
        QTest::newRow("Address one level down")
            << QStringLiteral("<r><x>%1</x></r>").arg(kFirst) << false << QStringList();
    }
    void reverse()
    {
        QFETCH(QString, reply);
        QFETCH(bool, ok);
        QFETCH(QStringList, records);
        GeoConverAddressXML reader;
        QCOMPARE(reader.Open(reply), ok);
        QCOMPARE(describeAll(reader), records);
    }
};

ZW_TEST(TestGeoReaders)
#include "tst_georeaders.moc"
