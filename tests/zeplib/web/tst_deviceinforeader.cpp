// The device-info reader: the five sections in any order, each required,
// figures kept as written, the loaded maps, what a missing section leaves in
// the record, and the whole document in the program log.
#include "readertestsupport.h"
#include "zwtest.h"

#include "CheckDeviceInfoXml.h"

#include <QFile>

namespace {
// The document follows this text directly, with no separator, and the prefix counts towards the
// length limit of a log line.
const QString kLogPrefix = QStringLiteral("[CheckDeviceInfoXml][Open]");

// Gives an empty string when the file cannot be opened. The callers notice: readsWriterDocument()
// checks for it, and the "writer document" row of logsDocument() expects a successful read, which
// an empty text does not give.
QString fixture()
{
    QFile f(zwtest::path("ZW_FIXTURES_DIR", "/web/deviceinfo.xml"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Writes the record as five groups parted by bars: mileage, device memory, card memory, maps,
// total addresses. Figures within a group are parted by commas and maps by semicolons, each map as
// name@version. An untouched record is therefore ",,,,,,|,,,,|,,,,||": six commas for seven
// mileage figures, four for each set of five memory figures.
QString describe(const DEVICEXMLINFO &i)
{
    QStringList maps;
    for (const LoadedMapInfo &m : i.LoadedMaps)
        maps << m.name + QLatin1Char('@') + m.version;
    return QStringList{i.totaldistancedriven, i.avgspeed, i.topspeed, i.longesttripdistance, i.longesttriptime,
                       i.avgtripdistance, i.avgtriptime}
               .join(QLatin1Char(','))
        + QLatin1Char('|')
        + QStringList{i.mapsize, i.guidesize, i.poisize, i.freespace, i.totalspace}.join(QLatin1Char(','))
        + QLatin1Char('|')
        + QStringList{i.sdmapsize, i.sdguidesize, i.sdpoisize, i.sdfreespace, i.sdtotalspace}.join(QLatin1Char(','))
        + QLatin1Char('|') + maps.join(QLatin1Char(';')) + QLatin1Char('|') + i.totaladdresses;
}

// Compact sections, each a direct child of the root.
const QString kMileage = QStringLiteral(
    "<MileageReport><totaldistancedriven>10</totaldistancedriven><avgspeed>2</avgspeed><topspeed>3</topspeed>"
    "<longesttripdistance>4</longesttripdistance><longesttriptime>5</longesttriptime>"
    "<avgtripdistance>6</avgtripdistance><avgtriptime>7</avgtriptime></MileageReport>");
// DeviceMemory and SDMemory use the same element names, so their figures differ (11 to 15 here, 21
// to 25 for the card). A value stored in the wrong group would show in the comparison.
const QString kDevice = QStringLiteral(
    "<DeviceMemory><mapsize>11</mapsize><guidesize>12</guidesize><poisize>13</poisize><freespace>14</freespace>"
    "<totalspace>15</totalspace></DeviceMemory>");
const QString kCard = QStringLiteral(
    "<SDMemory><mapsize>21</mapsize><guidesize>22</guidesize><poisize>23</poisize><freespace>24</freespace>"
    "<totalspace>25</totalspace></SDMemory>");
const QString kMaps = QStringLiteral("<LoadedMaps><map><name>A</name><version>1</version></map></LoadedMaps>");
const QString kAddresses = QStringLiteral("<AddressInfo><totaladdresses>9</totaladdresses></AddressInfo>");

// These texts are what describe() gives for the sections above and must be changed together with
// them.
const QString kMileageText = QStringLiteral("10,2,3,4,5,6,7");
const QString kDeviceText = QStringLiteral("11,12,13,14,15");
const QString kCardText = QStringLiteral("21,22,23,24,25");
// Five empty memory figures leave four commas.
const QString kNoMemory = QStringLiteral(",,,,");

// Joins the sections in the order given, so a row leaves one out or moves it just by changing the
// list.
QString document(const QStringList &sections)
{
    return QStringLiteral("<PndContent>") + sections.join(QString()) + QStringLiteral("</PndContent>");
}
} // namespace

class TestDeviceInfoReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { readertest::quiet(); }
    void cleanupTestCase() { readertest::loud(); }

    void readsWriterDocument()
    {
        // The fixture is checked before use, so an unreadable file fails here and not as a
        // puzzling reader error.
        const QString text = fixture();
        QVERIFY(!text.isEmpty());
        CheckDeviceInfoXml reader;
        reader.SN = QStringLiteral("ZP550A0001");
        QVERIFY(reader.Open(text));
        // Leading zeros ("012345", "0042") and blanks (" 131 ") must survive, which they would not
        // if the figures passed through a number on the way.
        QCOMPARE(describe(reader.DeviceInfo),
                 QStringLiteral("012345,48, 131 ,620,07:12,23,00:31|1610612736,0,52428800,000210763776,3959422976|"
                                "536870912,4096,1024,7516192768,8053063680|North America@2024.Q3;Mexico@2023.Q1|0042"));
        // The SN was set before Open and has to come through the read unchanged.
        QCOMPARE(reader.SN, QStringLiteral("ZP550A0001"));
        // The reader's User fields play no part here.
        QCOMPARE(reader.Name, QString());
    }

    void documents_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("info");
        // The complete record, "10,2,3,4,5,6,7|11,12,13,14,15|21,22,23,24,25|A@1|9", expected
        // wherever all five compact sections are read.
        const QString all = kMileageText + '|' + kDeviceText + '|' + kCardText + QStringLiteral("|A@1|9");
        QTest::newRow("in order") << document({kMileage, kDevice, kCard, kMaps, kAddresses}) << true << all;
        // The empty lower-case mileagereport stands before the real MileageReport. If names were
        // matched without regard to case, it would be found first and the mileage figures would be
        // blank.
        QTest::newRow("any order, other sections passed over")
            << document({kAddresses, QStringLiteral("<UnitInfo><model>X</model></UnitInfo>"), kMaps, kCard,
                         QStringLiteral("<mileagereport/>"), kDevice, kMileage})
            << true << all;
        // A section has to be present but may be empty: the result is still true, and its figures
        // are empty strings.
        QTest::newRow("empty SDMemory")
            << document({kMileage, kDevice, QStringLiteral("<SDMemory/>"), kMaps, kAddresses}) << true
            << kMileageText + '|' + kDeviceText + '|' + kNoMemory + QStringLiteral("|A@1|9");
        QTest::newRow("empty LoadedMaps")
            << document({kMileage, kDevice, kCard, QStringLiteral("<LoadedMaps/>"), kAddresses}) << true
            << kMileageText + '|' + kDeviceText + '|' + kCardText + QStringLiteral("||9");
        // Only children named exactly "map" count, so the note and the capitalised Map are
        // skipped. Name and version may come in either order, and a map without a version is kept
        // as "A@".
        QTest::newRow("maps in document order, one without version")
            << document({kMileage, kDevice, kCard,
                         QStringLiteral("<LoadedMaps><map><name>C</name><version>3</version></map><note/>"
                                        "<map><version>2</version><name>B</name></map><Map><name>no</name></Map>"
                                        "<map><name>A</name></map></LoadedMaps>"),
                         kAddresses})
            << true << kMileageText + '|' + kDeviceText + '|' + kCardText + QStringLiteral("|C@3;B@2;A@|9");
        // None of these would survive a conversion unchanged: 99999999999999999999 is too large
        // for 64 bits, 4.50 would lose its zero, and n/a is no number at all. Elements left out
        // give empty figures.
        QTest::newRow("figures as written")
            << document({QStringLiteral("<MileageReport><totaldistancedriven> 00012 </totaldistancedriven>"
                                        "<avgspeed>4.50</avgspeed><topspeed>-1</topspeed><avgtriptime>n/a</avgtriptime>"
                                        "</MileageReport>"),
                         QStringLiteral("<DeviceMemory><mapsize>99999999999999999999</mapsize></DeviceMemory>"), kCard,
                         kMaps, QStringLiteral("<AddressInfo><totaladdresses>0x10</totaladdresses></AddressInfo>")})
            << true
            << QStringLiteral(" 00012 ,4.50,-1,,,,n/a|99999999999999999999,,,,|") + kCardText + QStringLiteral("|A@1|0x10");
        // A missing section stops there: what came before stays.
        QTest::newRow("no MileageReport") << document({kDevice, kCard, kMaps, kAddresses}) << false
                                          << QStringLiteral(",,,,,,|,,,,|,,,,||");
        // SDMemory, LoadedMaps and AddressInfo are all in this document, yet stay unread. The
        // sections are taken in a fixed order, whatever their order in the text, and the first one
        // lacking ends the read.
        QTest::newRow("no DeviceMemory") << document({kMileage, kCard, kMaps, kAddresses}) << false
                                         << kMileageText + QStringLiteral("|,,,,|,,,,||");
        QTest::newRow("no SDMemory") << document({kMileage, kDevice, kMaps, kAddresses}) << false
                                     << kMileageText + '|' + kDeviceText + QStringLiteral("|,,,,||");
        QTest::newRow("no LoadedMaps") << document({kMileage, kDevice, kCard, kAddresses}) << false
                                       << kMileageText + '|' + kDeviceText + '|' + kCardText + QStringLiteral("||");
        QTest::newRow("no AddressInfo") << document({kMileage, kDevice, kCard, kMaps}) << false
                                        << kMileageText + '|' + kDeviceText + '|' + kCardText + QStringLiteral("|A@1|");
        // The extra root makes PndContent a child, so the sections are grandchildren of the root
        // and are not found.
        QTest::newRow("sections one level down")
            << QStringLiteral("<r>") + document({kMileage, kDevice, kCard, kMaps, kAddresses}) + QStringLiteral("</r>")
            << false << QStringLiteral(",,,,,,|,,,,|,,,,||");
        QTest::newRow("not XML") << QStringLiteral("PND is not connected!") << false
                                 << QStringLiteral(",,,,,,|,,,,|,,,,||");
        // Dropping five characters leaves the closing tag as "</PndCon". All five sections are
        // complete, but the record stays empty because nothing is taken from a document that does
        // not parse to its end.
        QTest::newRow("cut short") << document({kMileage, kDevice, kCard, kMaps, kAddresses}).chopped(5) << false
                                   << QStringLiteral(",,,,,,|,,,,|,,,,||");
        // An entity of 4000 characters used 40 000 times in a figure: refused
        // before anything is expanded.
        QString bomb = document({kMileage, kDevice, kCard, kMaps, kAddresses});
        // The references go in front of the 9 in totaladdresses. Expanded, they would come to
        // 40000 times 4000, or 160 million characters.
        bomb.replace(QStringLiteral("<totaladdresses>"), QStringLiteral("<totaladdresses>") + QStringLiteral("&e;").repeated(40000));
        QTest::newRow("entity bomb")
            << QStringLiteral("<!DOCTYPE PndContent [<!ENTITY e \"%1\">]>").arg(QString(4000, QLatin1Char('x'))) + bomb
            << false << QStringLiteral(",,,,,,|,,,,|,,,,||");
    }
    void documents()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, info);
        // A fresh reader for each row, because maps from an earlier Open would remain in the list.
        CheckDeviceInfoXml reader;
        QCOMPARE(reader.Open(text), ok);
        QCOMPARE(describe(reader.DeviceInfo), info);
    }

    // Opening twice with one reader replaces the figures but adds to the maps. The empty SDMemory
    // of the second document blanks the card figures of the first, while A@1 stays in front of the
    // new B@.
    void secondOpenAppendsMaps()
    {
        CheckDeviceInfoXml reader;
        QVERIFY(reader.Open(document({kMileage, kDevice, kCard, kMaps, kAddresses})));
        QVERIFY(reader.Open(document({kMileage, kDevice, QStringLiteral("<SDMemory/>"),
                                      QStringLiteral("<LoadedMaps><map><name>B</name></map></LoadedMaps>"), kAddresses})));
        QCOMPARE(describe(reader.DeviceInfo),
                 kMileageText + '|' + kDeviceText + '|' + kNoMemory + QStringLiteral("|A@1;B@|9"));
    }

    // The whole document is logged first, readable or not, and nothing else.
    void logsDocument_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("writer document") << fixture() << true;
        QTest::newRow("not XML") << QStringLiteral("not <xml> at all") << false;
        // An empty text still gives one message, consisting of the prefix alone.
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("missing section") << document({kMileage}) << false;
    }
    void logsDocument()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        // The watch is set up before Open, since the document is logged at the start of the read.
        readertest::LogWatch log;
        CheckDeviceInfoXml reader;
        QCOMPARE(reader.Open(text), ok);
        QCOMPARE(log.messages(), QStringList{kLogPrefix + text});
    }

    // The program log's line holds 63 999 bytes at most: a longer document
    // is logged cut, and still read whole.
    void longDocumentLoggedCut()
    {
        // The 70000-character model goes first, so all five required sections lie beyond the point
        // where the log line is cut. Reading them proves that the cut does not touch the text
        // being parsed.
        const QString unit = QStringLiteral("<UnitInfo><model>%1</model></UnitInfo>").arg(QString(70000, QLatin1Char('m')));
        const QString text = document({unit, kMileage, kDevice, kCard, kMaps, kAddresses});
        readertest::LogWatch log;
        CheckDeviceInfoXml reader;
        QVERIFY(reader.Open(text));
        QCOMPARE(reader.DeviceInfo.totaladdresses, QStringLiteral("9"));
        const QStringList messages = log.messages();
        QCOMPARE(messages.size(), 1);
        // The text is plain ASCII, so bytes and characters are the same number here. The prefix
        // takes 26 of them, leaving 63973 for the document.
        QCOMPARE(messages.first().size(), 63999);
        QCOMPARE(messages.first(), (kLogPrefix + text).left(63999));
    }
};

ZW_TEST(TestDeviceInfoReader)
#include "tst_deviceinforeader.moc"
