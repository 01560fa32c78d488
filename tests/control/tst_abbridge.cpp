// The control manager's device address-book bridge and validation, against
// a demo unit with an .abx book through the real facade and the stand-in
// geocoder on 127.0.0.1: reading with and without the reverse geocoding of
// entries that lack a state, the server-busy stop, writes whose stamp lands
// in one local row, deletes, the address text, the validation codes with
// their row changes, and two threads' geocoding on the one facade instance.
#include "ZWDemoUnitFiles.h"
#include "WebStandIn.h"
#include "abtest.h"
#include "zepAddressRecord.h"
#include "zepLib2.h"
#include "zwtest.h"

#include "AddressGeoCodeInfoXML.h"
#include "GeoConverAddressXML.h"

#include <QThread>

using namespace abtest;
using ctrltest::LogTail;
using Reply = WebStandIn::Reply;

namespace {

// Runs the manager's address-book calls against a demo unit and a local web server, then checks
// the result from several sides. A test typically builds an ABRig, points its geocoder settings at
// the server, connects a unit and starts a LogTail just before the call under test. What comes
// back is compared with the returned records, the rows in the tester_AB database, the requests the
// server recorded and the new log lines. The server is shared by the whole class and reset before
// a test, while the rig, with its program folder and database, is fresh each time.
const QString kReversePath = QStringLiteral("/geocodeservice/Geocode.asmx/ReverseGeocode");
const QString kFindPath = QStringLiteral("/geocodeservice/Geocode.asmx/FindAddress2");
// This path is also the beginning of the other two. Requests are therefore matched on the whole
// path, or a lookup would be counted as a probe.
const QString kProbePath = QStringLiteral("/geocodeservice/Geocode.asmx");
const QString kSerial = QStringLiteral("0783BRIDGE01");

// House, ZIP and country are fixed. ZIP 99999 differs from the 10101 that entry() writes, so a ZIP
// copied from a reply into a record would show. The many-argument arg() fills all places in one
// pass, so a percent marker inside a value is not filled again. The extra text goes in after the
// Address element, beside it.
QByteArray addressReply(const QString &street, const QString &city, const QString &state, const QString &lat,
                        const QString &lon, const QString &extra = QString())
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><ArrayOfAddress><Address><House>77</House>"
                          "<Street>%1</Street><City>%2</City><ZIP>99999</ZIP><State>%3</State><Country>USA</Country>"
                          "<Latitude>%4</Latitude><Longitude>%5</Longitude></Address>%6</ArrayOfAddress>")
        .arg(street, city, state, lat, lon, extra)
        .toUtf8();
}

// Owns what a read hands out, whatever the result.
struct Records
{
    // The destructor deletes the pointers, so a Records must not be copied: both copies would
    // delete the same objects.
    QList<zepAddressRecord *> list;
    ~Records() { qDeleteAll(list); }
};

// Name, latitude and longitude make up an entry's uid, and the longitude is fixed here, so entries
// of one test differ in name and latitude. The timestamp is not set; the tests that write through
// the manager fill it in before the call.
zepAddressRecord entry(const QString &name, const QString &state, const QString &city, double lat)
{
    zepAddressRecord r;
    r.name = name;
    r.address1 = QStringLiteral("1 Old Road");
    r.address2 = QStringLiteral("Unit 9");
    r.city = city;
    r.state = state;
    r.zip = QStringLiteral("10101");
    r.phone = QStringLiteral("555-0142");
    r.iconId = 9217;
    r.addressType = 1;
    r.latitude = lat;
    r.longitude = -117.5;
    return r;
}

} // namespace

// QtTest calls initTestCase once, then init before each test and before each row of a _data
// function. Request counts and routes therefore start afresh for a row as well as for a test.
class TestCtrlABBridge : public QObject
{
    Q_OBJECT
    WebStandIn m_web;

    // The program folder of a fresh rig pointed at the stand-in; the
    // network probe reaches it, or a closed port.
    void pointAtStandIn(const ABRig &ab, bool network = true)
    {
        const QString probe = network ? m_web.hostPort() : QStringLiteral("127.0.0.1:%1").arg(WebStandIn::closedPort());
        // A failing QVERIFY returns from this helper, not from the test that called it. The test
        // is still marked as failed, but its remaining lines run.
        QVERIFY(ctrltest::writeFile(ab.rig.path(QStringLiteral("geoaddr.ini")),
                                    m_web.url(QStringLiteral("/")).toString().toUtf8()));
        // The single arg() call replaces both occurrences of %1, so the two probe hosts are the
        // same and no second host can answer in place of the first.
        QVERIFY(ctrltest::writeFile(ab.rig.path(QStringLiteral("data/zw2.conf")),
                                    QStringLiteral("[WebService]\nNetworkProbeHost=%1\nNetworkProbeHost2=%1\n")
                                        .arg(probe)
                                        .toUtf8()));
    }

    // A demo unit with an .abx book holding `entries`, the manager's
    // facade connected to it.
    QString connectUnit(ABRig &ab, const QList<zepAddressRecord> &entries)
    {
        // Failure is reported as an empty path, which callers check with isEmpty(), because
        // QVERIFY contains a plain return and cannot be used in a function that returns a value.
        // The book is written before the facade connects to the unit.
        const QString unit = ab.rig.addUnit(QStringLiteral("U"), kSerial);
        if (!ZWDemoUnitFiles::writeAbxBook(unit, 0))
            return QString();
        if (!ab.mgr->pLib->pndConnect(unit))
            return QString();
        // The loop takes copies because the facade wants a pointer it may write through, and the
        // list is const. Entries go straight to the facade, not through insertPNDAddressBook, so
        // the set-up stamps no local row.
        for (zepAddressRecord e : entries) {
            if (!ab.mgr->pLib->insertAddressBook(&e))
                return QString();
        }
        return unit;
    }

    QList<WebStandIn::Request> requestsTo(const QString &path)
    {
        // The path is compared without the query; the coordinates and address parts of a lookup
        // are found in the request's target instead. The server's order is kept, so at(0) is the
        // earliest match.
        QList<WebStandIn::Request> out;
        for (const WebStandIn::Request &r : m_web.requests(500)) {
            if (r.path() == path.toUtf8())
                out << r;
        }
        return out;
    }

private slots:
    // If the server cannot start, this fails and QtTest skips the tests of the class.
    void initTestCase() { QVERIFY2(m_web.start(), qPrintable(m_web.errorString())); }
    void init()
    {
        QVERIFY(m_web.reset());
        // The probe answers by default, so a test need not mention it. The tests of an unavailable
        // service replace this route with an error status after init.
        QVERIFY(m_web.setRoute(kProbePath, Reply::text("<ok/>")));
    }

    void readWithoutCheck()
    {
        ABRig ab;
        pointAtStandIn(ab);
        QVERIFY(!connectUnit(ab, {entry(QStringLiteral("Bare"), QString(), QString(), 33.1)}).isEmpty());
        LogTail log;
        Records got;
        bool busy = false;
        // With the last argument false, an entry lacking both state and city comes back with both
        // still empty, and the geocoder is not asked. The same kind of entry is completed in
        // readWithCheck, where the argument is true.
        QVERIFY(ab.mgr->readAddressBook(got.list, &busy, false));
        QCOMPARE(got.list.size(), 1);
        QCOMPARE(got.list.at(0)->state, QString());
        QCOMPARE(got.list.at(0)->city, QString());
        QCOMPARE(got.list.at(0)->address1, QStringLiteral("1 Old Road"));
        QVERIFY(requestsTo(kReversePath).isEmpty());
        QVERIFY(log.inOrder({"[readAddressBook]******readAddressBook*********",
                             "[readAddressBook]******readAddressBook success*********",
                             "[readAddressBook]*******total size = *********1", "[readAddressBook]--name=Bare "}));
        QVERIFY(!log.text().contains("NeedCheckCity"));
    }

    // Entries without a state are completed from the reverse geocoder; the
    // rest, and every other field, stay as the device has them. The uid is
    // the device's own identity of the entry.
    void readWithCheck()
    {
        ABRig ab;
        pointAtStandIn(ab);
        // The reply's position 1, 2 and its ZIP are unlike those of the entries, so the checks on
        // zip, longitude and uid below would fail if more than street, city and state were taken
        // over.
        QVERIFY(m_web.setRoute(kReversePath, Reply::text(addressReply("Pine Street", "Newtown", "NV", "1", "2"))));
        // The missing state alone decides. "Stated" keeps its empty city, while "City only" has
        // its Oldtown replaced by Newtown along with the street. The house number 77 of the reply
        // does not appear in address1.
        QVERIFY(!connectUnit(ab, {entry(QStringLiteral("Stated"), QStringLiteral("CA"), QString(), 33.1),
                                  entry(QStringLiteral("City only"), QString(), QStringLiteral("Oldtown"), 33.2),
                                  entry(QStringLiteral("Nothing"), QString(), QString(), 33.3)})
                     .isEmpty());
        LogTail log;
        Records got;
        bool busy = false;
        QVERIFY(ab.mgr->readAddressBook(got.list, &busy, true));
        QCOMPARE(got.list.size(), 3);
        QStringList seen;
        for (const zepAddressRecord *r : got.list) {
            seen << QStringList{r->name, r->state, r->city, r->address1}.join(QLatin1Char('|'));
            QCOMPARE(r->zip, QStringLiteral("10101"));
            QCOMPARE(r->phone, QStringLiteral("555-0142"));
            QCOMPARE(r->longitude, -117.5);
            QCOMPARE(r->uid, ab.mgr->getMD5(r->name, r->latitude, r->longitude));
        }
        QCOMPARE(seen, QStringList({"Stated|CA||1 Old Road", "City only|NV|Newtown|Pine Street",
                                    "Nothing|NV|Newtown|Pine Street"}));
        // Two of the three entries lack a state, so two requests are expected. The first carries
        // latitude 33.2, that of the second entry, since the first entry is skipped.
        const auto asked = requestsTo(kReversePath);
        QCOMPARE(asked.size(), 2);
        QVERIFY(asked.at(0).target.contains("Lat=33.2"));
        // The second line contains the entry's name, "City only", in the middle of the manager's
        // sentence; renaming the entry means changing this text too.
        QVERIFY(log.inOrder({"[readAddressBook]******NeedCheckCity*********",
                             "[readAddressBook]******The poi City only no city must get the city first*********",
                             "[GetReverseGeoCode]----true xmlreturn: ",
                             "[readAddressBook]--state=NV after use reverse the lat/lon"}));
    }

    // Here busy is an input: it is the value the flag has when the read begins. It matters once a
    // lookup fails. Unset, the read goes on and the third entry gets NV; set, the read stops and
    // returns false with the third entry's state still empty.
    void readFailingGeocoder_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("third");
        QTest::newRow("not busy") << false << true << "NV";
        QTest::newRow("busy") << true << false << "";
    }
    void readFailingGeocoder()
    {
        QFETCH(bool, busy);
        QFETCH(bool, result);
        QFETCH(QString, third);
        ABRig ab;
        pointAtStandIn(ab);
        const QByteArray ok = addressReply("Pine Street", "Newtown", "NV", "1", "2");
        // The replies are used in turn: entry One is completed, Two meets status 500, and Three
        // gets the last reply if the read gets that far.
        QVERIFY(m_web.setRoute(kReversePath, QList<Reply>{Reply::text(ok), Reply::text("gone", 500), Reply::text(ok)}));
        QVERIFY(!connectUnit(ab, {entry(QStringLiteral("One"), QString(), QString(), 33.1),
                                  entry(QStringLiteral("Two"), QString(), QString(), 33.2),
                                  entry(QStringLiteral("Three"), QString(), QString(), 33.3)})
                     .isEmpty());
        LogTail log;
        Records got;
        // The later checks use busy as the call left it, so they also require the flag to come
        // back unchanged. The list holds all three records even when the result is false, so the
        // caller has to free them in that case too.
        QCOMPARE(ab.mgr->readAddressBook(got.list, &busy, true), result);
        QCOMPARE(got.list.size(), 3);
        QCOMPARE(got.list.at(0)->state, QStringLiteral("NV"));
        QCOMPARE(got.list.at(1)->state, QString());
        QCOMPARE(got.list.at(1)->address1, QStringLiteral("1 Old Road"));
        QCOMPARE(got.list.at(2)->state, third);
        QCOMPARE(requestsTo(kReversePath).size(), busy ? 2 : 3);
        QCOMPARE(log.text().contains("[readAddressBook]*******server busy when call Reverse GEO code*********"), busy);
    }

    // A reply the reader does not take leaves the entry as read.
    void reverseWithoutAddress()
    {
        // No unit is connected, as the lookup needs just the web. The HTTP request itself
        // succeeds; the missing Address element is what makes the result false, and the caller's
        // structure must keep what it held.
        ABRig ab;
        pointAtStandIn(ab);
        QVERIFY(m_web.setRoute(kReversePath, Reply::text("<ArrayOfAddress><Note>none</Note></ArrayOfAddress>")));
        LogTail log;
        GeoConverAddressInfo match;
        match.City = QStringLiteral("kept");
        QVERIFY(!ab.mgr->GetReverseGeoCode(1.5, 2.5, &match));
        QCOMPARE(match.City, QStringLiteral("kept"));
        QVERIFY(log.text().contains("[GetReverseGeoCode]******wsGetReverseGeoCode return true but the lat/lon can not "
                                    "find address*********"));
    }

    void readEmptyAndRefused()
    {
        ABRig ab;
        pointAtStandIn(ab);
        QVERIFY(!connectUnit(ab, {}).isEmpty());
        LogTail log;
        bool busy = false;
        {
            Records got;
            // An empty book is a successful read with a total of 0, whereas a read after the
            // disconnect below returns false. Callers can tell the two apart by the result, not by
            // the list.
            QVERIFY(ab.mgr->readAddressBook(got.list, &busy, true));
            QVERIFY(got.list.isEmpty());
        }
        QVERIFY(log.text().contains("[readAddressBook]*******total size = *********0"));
        ab.mgr->pLib->pndDisconnect(QString());
        Records got;
        QVERIFY(!ab.mgr->readAddressBook(got.list, &busy, false));
        QVERIFY(log.text().contains("[readAddressBook]*******faile*********"));
    }

    // The stamp the device keeps goes into the row of that id and serial.
    void writes()
    {
        ABRig ab;
        pointAtStandIn(ab);
        QVERIFY(!connectUnit(ab, {}).isEmpty());
        // Three serials with two ids each give six rows, all with timestamp 100, so "timestamp !=
        // 100" finds exactly the stamped ones. An update by id alone would touch three rows, and
        // one by serial alone would touch two.
        QList<Row> rows;
        for (const QString &sn : {QStringLiteral("1"), kSerial, QStringLiteral("OTHER")}) {
            for (int id : {5, 6}) {
                Row r;
                r.id = id;
                r.sn = sn;
                rows << r;
            }
        }
        QVERIFY(ab.add(rows));

        zepAddressRecord e = entry(QStringLiteral("Written"), QStringLiteral("CA"), QStringLiteral("Irvine"), 33.5);
        e.timestamp = ab.mgr->timestampViaDll().toULongLong();
        // toULongLong() gives 0 for text that is not a number, so this catches an unusable stamp
        // before it is written.
        QVERIFY(e.timestamp != 0);
        LogTail log;
        QVERIFY(ab.mgr->insertPNDAddressBook(&e, 5, kSerial, kConnection));
        const QByteArray stamped = "5|" + kSerial.toUtf8() + "|" + QByteArray::number(e.timestamp);
        QCOMPARE(ab.run("select id, SN, timestamp from addressbooks where timestamp != 100;"), stamped);
        QVERIFY(log.inOrder({"[insertPNDAddressBook]******insertPNDAddressBook*********",
                             "[insertPNDAddressBook]the addressbook in ZW id = 5",
                             "[insertPNDAddressBook]--address1=1 Old Road", "[insertPNDAddressBook]--name=Written",
                             "[insertPNDAddressBook]--poi type=9217", "[insertPNDAddressBook]--state=CA",
                             "[insertPNDAddressBook]--zip code=10101", "[insertPNDAddressBook]--timestamp=",
                             "[insertPNDAddressBook]******insertPNDAddressBook success*********",
                             "[insertPNDAddressBook]-- insertafter timestamp=" + QByteArray::number(e.timestamp),
                             "[ZWCtrlMgr][UpdateCurrentSNtimestampFormDB]--the poi--update stimestampe sueecssfully"}));

        e.phone = QStringLiteral("555-0999");
        // The stamp goes up by one so that the update's can be told from the insert's. Name and
        // position stay the same, which keeps the uid, and the read below finds one entry with the
        // new phone number, not two.
        e.timestamp = e.timestamp + 1;
        // The update names row 6 although the insert named row 5: the stamped row follows from the
        // id and serial passed in, not from the entry's earlier write.
        QVERIFY(ab.mgr->updatePNDAddressBook(&e, 6, kSerial, kConnection));
        QCOMPARE(ab.run("select id, SN, timestamp from addressbooks where id = 6 and timestamp != 100;"),
                 "6|" + kSerial.toUtf8() + "|" + QByteArray::number(e.timestamp));
        QCOMPARE(ab.run("select count(*) from addressbooks where SN != '" + kSerial.toUtf8() + "' and timestamp != 100;"),
                 QByteArray("0"));
        QVERIFY(log.inOrder({"[updatePNDAddressBook]******updatePNDAddressBook*********",
                             "[updatePNDAddressBook]--phone=555-0999", "[updatePNDAddressBook]--type=1",
                             "[updatePNDAddressBook]******updatePNDAddressBook success*********"}));
        {
            Records got;
            bool busy = false;
            QVERIFY(ab.mgr->readAddressBook(got.list, &busy, false));
            QCOMPARE(got.list.size(), 1);
            QCOMPARE(got.list.at(0)->phone, QStringLiteral("555-0999"));
        }

        // The delete takes no row id or connection. It removes the entry from the device and
        // leaves all six local rows in place.
        QVERIFY(ab.mgr->deletePNDAddressBook(&e));
        Records after;
        bool busy = false;
        QVERIFY(ab.mgr->readAddressBook(after.list, &busy, false));
        QVERIFY(after.list.isEmpty());
        QCOMPARE(ab.run("select count(*) from addressbooks;"), QByteArray("6"));
        QVERIFY(log.text().contains("[deletePNDAddressBook]******deletePNDAddressBook success*********"));
    }

    // The synchronisation's worker reads, completes and writes through the
    // manager's instance, which lives on the GUI thread.
    void workerThread()
    {
        ABRig ab;
        pointAtStandIn(ab);
        QVERIFY(m_web.setRoute(kReversePath, Reply::text(addressReply("Pine Street", "Newtown", "NV", "1", "2"))));
        QVERIFY(!connectUnit(ab, {entry(QStringLiteral("Bare"), QString(), QString(), 33.1)}).isEmpty());
        Row r;
        r.id = 9;
        r.sn = kSerial;
        QVERIFY(ab.add({r}));
        Records got;
        bool read = false;
        bool inserted = false;
        zepAddressRecord e = entry(QStringLiteral("From worker"), QStringLiteral("CA"), QStringLiteral("Irvine"), 33.7);
        // Results go into variables captured by reference and are checked after wait(), since a
        // QVERIFY inside the lambda would leave just the lambda. This thread's event loop does not
        // run while it waits, so the manager's calls and the server must get by without it;
        // otherwise the 60-second limit is reached.
        std::unique_ptr<QThread> worker(QThread::create([&] {
            bool busy = false;
            read = ab.mgr->readAddressBook(got.list, &busy, true);
            e.timestamp = ab.mgr->timestampViaDll().toULongLong();
            inserted = ab.mgr->insertPNDAddressBook(&e, 9, kSerial, kConnection);
        }));
        worker->start();
        QVERIFY(worker->wait(60000));
        worker.reset();
        QVERIFY(read);
        QCOMPARE(got.list.size(), 1);
        QCOMPARE(got.list.at(0)->city, QStringLiteral("Newtown"));
        QVERIFY(inserted);
        QCOMPARE(ab.run("select timestamp from addressbooks;"), QByteArray::number(e.timestamp));
    }

    void writesRefused()
    {
        ABRig ab;
        pointAtStandIn(ab);
        QVERIFY(!connectUnit(ab, {}).isEmpty());
        // A row with the matching id and serial exists, so a stamp written in spite of the refusal
        // would find its target and turn 100 into 4242. The local row may be stamped only after
        // the device has accepted the write.
        Row r;
        r.id = 5;
        r.sn = kSerial;
        QVERIFY(ab.add({r}));
        ab.mgr->pLib->pndDisconnect(QString());
        zepAddressRecord e = entry(QStringLiteral("Refused"), QStringLiteral("CA"), QString(), 33.5);
        e.timestamp = 4242;
        LogTail log;
        QVERIFY(!ab.mgr->insertPNDAddressBook(&e, 5, kSerial, kConnection));
        QVERIFY(!ab.mgr->updatePNDAddressBook(&e, 5, kSerial, kConnection));
        QVERIFY(!ab.mgr->deletePNDAddressBook(&e));
        QCOMPARE(ab.run("select timestamp from addressbooks;"), QByteArray("100"));
        QVERIFY(log.inOrder({"[insertPNDAddressBook]******* error insert addressbook*********",
                             "[updatePNDAddressBook]*******error updating addressbook    *********",
                             "[deletePNDAddressBook]*******faile*********"}));
    }

    // Street2 in any of the three spellings is dropped together with the space before it, while an
    // empty second line keeps that space: "12 Main St ,Irvine,CA". The marker row guards against
    // filling the text by chained arg() calls, where a later value such as the city would replace
    // the %1 from the address.
    void addressText_data()
    {
        QTest::addColumn<QString>("address2");
        QTest::addColumn<QString>("text");
        QTest::newRow("second line") << "Apt 4" << "12 Main St Apt 4,Irvine,CA";
        QTest::newRow("placeholder") << "Street2" << "12 Main St,Irvine,CA";
        QTest::newRow("placeholder upper") << "STREET2" << "12 Main St,Irvine,CA";
        QTest::newRow("placeholder lower") << "street2" << "12 Main St,Irvine,CA";
        QTest::newRow("empty") << "" << "12 Main St ,Irvine,CA";
        QTest::newRow("marker") << "%1" << "12 Main St %1,Irvine,CA";
    }
    void addressText()
    {
        QFETCH(QString, address2);
        QFETCH(QString, text);
        ABRig ab;
        Row r;
        r.address2 = address2;
        QVERIFY(ab.add({r}));
        ZWDBProxy row(kConnection);
        row.Select(QStringLiteral("addressbooks"), QStringLiteral("id"), 1);
        // The query stands before its first row after the select; next() moves it onto the row
        // that getAddressText reads.
        QVERIFY(row.m_query.next());
        QCOMPARE(ab.mgr->getAddressText(&row), text);
    }

    // The expected codes are 0 for a match, 1 for a lookup without a usable address, 3 for a
    // service that does not answer its probe and 4 for no internet. With 3 and 4 no lookup is sent
    // and no row changes.
    void validate_data()
    {
        QTest::addColumn<bool>("network");
        QTest::addColumn<int>("probeStatus");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("replyStatus");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("rows"); // id|SN|needValidate|lat|lon of every row
        QTest::addColumn<int>("probes");
        QTest::addColumn<int>("finds");
        const QByteArray untouched = "1|1|1|33.6|-117.8\n1|SNA|1|33.6|-117.8\n2|1|1|33.6|-117.8\n3|1|1|33.6|-117.8";
        QTest::newRow("no internet") << false << 200 << QByteArray() << 200 << 4 << untouched << 0 << 0;
        QTest::newRow("service silent") << true << 503 << QByteArray() << 200 << 3 << untouched << 1 << 0;
        // A failed lookup sets needValidate to -1 in the rows that share name and first address
        // line, whatever their id or serial: both rows of id 1 and row 2. Row 3 has another
        // address and keeps 1. Positions stay as they were.
        QTest::newRow("no Address") << true << 200 << QByteArray("<ArrayOfAddress><Note>x</Note></ArrayOfAddress>")
                                    << 200 << 1
                                    << QByteArray("1|1|-1|33.6|-117.8\n1|SNA|-1|33.6|-117.8\n2|1|-1|33.6|-117.8\n"
                                                  "3|1|1|33.6|-117.8")
                                    << 1 << 1;
        QTest::newRow("request failed") << true << 200 << QByteArray("down") << 500 << 1
                                        << QByteArray("1|1|-1|33.6|-117.8\n1|SNA|-1|33.6|-117.8\n2|1|-1|33.6|-117.8\n"
                                                      "3|1|1|33.6|-117.8")
                                        << 1 << 1;
        // A match spreads less widely than a failure: the rows of id 1 are updated under both
        // serials, but row 2 keeps needValidate 1 and its old position despite having the same
        // name and address.
        QTest::newRow("match") << true << 200 << addressReply("Main St", "Irvine", "CA", "33.686", "-117.826") << 200
                               << 0
                               << QByteArray("1|1|0|33.686|-117.826\n1|SNA|0|33.686|-117.826\n2|1|1|33.6|-117.8\n"
                                             "3|1|1|33.6|-117.8")
                               << 1 << 1;
    }
    void validate()
    {
        QFETCH(bool, network);
        QFETCH(int, probeStatus);
        QFETCH(QByteArray, reply);
        QFETCH(int, replyStatus);
        QFETCH(int, code);
        QFETCH(QByteArray, rows);
        QFETCH(int, probes);
        QFETCH(int, finds);
        ABRig ab;
        pointAtStandIn(ab, network);
        QVERIFY(m_web.setRoute(kProbePath, Reply::text("<ok/>", probeStatus)));
        QVERIFY(m_web.setRoute(kFindPath, Reply::text(reply, replyStatus)));
        // Row 2 shares name and first line with row 1 (another POI); row 3
        // only the name.
        Row one;
        Row copy = one;
        copy.sn = QStringLiteral("SNA");
        Row twin = one;
        twin.id = 2;
        Row other = one;
        other.id = 3;
        other.address1 = QStringLiteral("99 Elsewhere");
        QVERIFY(ab.add({one, copy, twin, other}));

        ZWDBProxy row(kConnection);
        // Id 1 exists under two serials, so the serial is needed as a second filter to pick one
        // row.
        row.Select2filter(QStringLiteral("addressbooks"), QStringLiteral("id"), 1, QStringLiteral("SN"),
                          QStringLiteral("1"));
        QVERIFY(row.m_query.next());
        AddressGeoCodeInfo info;
        LogTail log;
        QCOMPARE(ab.mgr->VaildateItem(&row, &info, kConnection), code);
        QCOMPARE(ab.run("select id, SN, needValidate, lat, lon from addressbooks order by id, SN;"), rows);
        QCOMPARE(requestsTo(kProbePath).size(), probes);
        const auto asked = requestsTo(kFindPath);
        QCOMPARE(asked.size(), finds);
        if (finds)
            QVERIFY2(asked.at(0).target.contains("City=Irvine"), asked.at(0).target.constData());
        if (code == 0) {
            // The uid is expected to be recomputed from the name and the new position. "select
            // distinct" yields a single value only if both rows of id 1 received it.
            const QString uid = ab.mgr->getMD5(QStringLiteral("Home"), 33.686, -117.826);
            QCOMPARE(info.Latitude, 33.686);
            QCOMPARE(info.Longitude, -117.826);
            QCOMPARE(info.uid, uid);
            QCOMPARE(ab.run("select distinct uid from addressbooks where id = 1;"), uid.toUtf8());
            QVERIFY(log.inOrder({"[ZWCtrlMgr][VaildateItem] House : 77", "[ZWCtrlMgr][VaildateItem] uid : " + uid.toUtf8()}));
        } else {
            QCOMPARE(info.uid, QString());
            // Row::sql() writes the uid as "uid-" followed by the id, for example uid-3, so a
            // count of 0 shows that no uid was changed.
            QCOMPARE(ab.run("select count(*) from addressbooks where uid != 'uid-' || id;"), QByteArray("0"));
            QVERIFY(log.text().contains("[ZWCtrlMgr][VaildateItem] Vaildate failed  Home"));
        }
    }

    void geocodeFlags_data()
    {
        QTest::addColumn<bool>("network");
        QTest::addColumn<int>("probeStatus");
        QTest::addColumn<bool>("internet");
        QTest::addColumn<bool>("service");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("no internet") << false << 200 << false << true
                                     << QByteArray("[GetAddressGeoCode]******PC's internet not available*********");
        QTest::newRow("no service")
            << true << 404 << true << false
            << QByteArray("[GetAddressGeoCode]******isConnectedToGeoLocationService not available*********");
    }
    void geocodeFlags()
    {
        QFETCH(bool, network);
        QFETCH(int, probeStatus);
        QFETCH(bool, internet);
        QFETCH(bool, service);
        QFETCH(QByteArray, line);
        ABRig ab;
        pointAtStandIn(ab, network);
        QVERIFY(m_web.setRoute(kProbePath, Reply::text("<ok/>", probeStatus)));
        bool busy = false;
        // Both flags start as true, so a false one was cleared by the call. Without internet the
        // service flag stays true, because the service was not reached to be judged; status 404
        // from the probe clears the service flag alone.
        bool serviceUp = true;
        bool internetUp = true;
        AddressGeoCodeInfo info;
        LogTail log;
        QVERIFY(!ab.mgr->GetAddressGeoCode(QStringLiteral("n"), QStringLiteral("1 A St,B,CA"), &info, &busy,
                                           &serviceUp, &internetUp));
        QCOMPARE(internetUp, internet);
        QCOMPARE(serviceUp, service);
        QVERIFY(!busy);
        QVERIFY(log.text().contains(line));
    }

    // The first thread's request is answered late; the second thread's
    // request on the same facade instance waits until the first has read
    // its reply, and each gets its own.
    void twoThreadsOneInstance()
    {
        ABRig ab;
        pointAtStandIn(ab);
        Reply slow = Reply::text(addressReply("First St", "Alpha", "AA", "1", "1"));
        // The delay keeps the first request open long enough for this thread to start its own call
        // meanwhile.
        slow.delayMs = 800;
        QVERIFY(m_web.setRoute(kReversePath,
                               QList<Reply>{slow, Reply::text(addressReply("Second St", "Beta", "BB", "2", "2"))}));
        GeoConverAddressInfo first;
        bool firstOk = false;
        std::unique_ptr<QThread> worker(
            QThread::create([&] { firstOk = ab.mgr->GetReverseGeoCode(10.0, 20.0, &first); }));
        worker->start();
        // Waiting until the server has recorded one request fixes the order: the worker's request
        // takes the slow Alpha reply, and this thread's gets Beta. The count covers requests to
        // all paths, not just the reverse lookup.
        QTRY_COMPARE_WITH_TIMEOUT(m_web.requests(0).size(), 1, 10000);
        GeoConverAddressInfo second;
        QVERIFY(ab.mgr->GetReverseGeoCode(30.0, 40.0, &second));
        QVERIFY(worker->wait(30000));
        worker.reset();
        QVERIFY(firstOk);
        QCOMPARE(first.City, QStringLiteral("Alpha"));
        QCOMPARE(second.City, QStringLiteral("Beta"));
        const auto asked = requestsTo(kReversePath);
        QCOMPARE(asked.size(), 2);
        QVERIFY(asked.at(0).target.contains("Lat=10"));
        // The right cities alone would not prove that the second call waited, as two overlapping
        // requests could also get their own replies. The first request's id must therefore be
        // absent from those still unanswered when the second arrived.
        QVERIFY(!asked.at(1).unanswered.contains(asked.at(0).id));
    }
};

// The class is declared with Q_OBJECT in a source file, so its generated moc code has to be
// included here, after the class definition.
ZW_TEST(TestCtrlABBridge)
#include "tst_abbridge.moc"
