// Synchronisation runs that must lose nothing and grow nothing: texts the
// unit keeps in a form of its own, a POI renamed or moved on the page or
// renamed on the unit, three runs in a row over one book, a run
// cancelled half-way and run again, the later edit winning whatever the
// time zone (SyncEditWinsTest also runs under several TZ values, see
// CMakeLists.txt), and a local store that cannot be read or written. Both
// sides are read back with the sqlite3 shell and a fresh facade.
#include "zwtest.h"

#include "pagetest.h"
#include "synctest.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QTimeZone>

using namespace synctest;

namespace {

// A POI of this unit: the master row and the unit's copy, both ticked on
// the copy, with the texts given and its own identity.
struct Poi
{
    int id = 1;
    QString name;
    QString address1;
    QString address2;
    QString city;
    QString state;
    QString zip;
    QString phone = QStringLiteral("555-0100");
    double lat = 33.5;
    double lon = -117.5;
    int sync = 1;
    QString stamp = QStringLiteral("0");

    QByteArray sql() const
    {
        QByteArray out;
        for (const QString &sn : {QStringLiteral("1"), serial()}) {
            out += QStringLiteral("insert into addressbooks(id, poitype, name, sync, address1, address2, city, state, "
                                  "country, zipCode, phone, poicategory, type, lon, lat, timestamp, needDelete, "
                                  "needValidate, SN, uid) values(%1, 0, %2, %3, %4, %5, %6, %7, 'United States', "
                                  "%8, %9, 0, 1, %10, %11, %12, 0, 0, %13, %14);\n")
                       .arg(id)
                       .arg(sqlText(name))
                       .arg(sn == QLatin1String("1") ? 0 : sync)
                       .arg(sqlText(address1), sqlText(address2), sqlText(city), sqlText(state), sqlText(zip),
                            sqlText(phone))
                       .arg(lon)
                       .arg(lat)
                       .arg(stamp, sqlText(sn), sqlText(identity(name, lat, lon)))
                       .toUtf8();
        }
        return out;
    }
};

// Both sides as texts: the local rows (sqlite3 shell, with the type of
// every text column) and the unit's entries (fresh facade).
struct Sides
{
    QStringList local;
    QStringList device;
    bool operator==(const Sides &o) const { return local == o.local && device == o.device; }
};

Sides sides(const Unit &unit, bool *ok)
{
    Sides s;
    const QString out = QString::fromUtf8(sqlite3(
        localBook(), "select id, SN, name, address1, typeof(address1), address2, typeof(address2), city, state, "
                     "zipCode, phone, sync, timestamp from addressbooks order by id, SN;"));
    s.local = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &row : s.local)
        row.replace(serial(), QStringLiteral("@"));
    for (const zepAddressRecord &r : unit.read(ok))
        s.device << QStringList{r.name, r.address1, r.city, r.state, r.zip, r.phone}.join(QLatin1Char('|'));
    std::sort(s.device.begin(), s.device.end());
    return s;
}

QString dump(const Sides &s)
{
    return QStringLiteral("local:\n  %1\nunit:\n  %2").arg(s.local.join("\n  "), s.device.join("\n  "));
}

// The unit's entry names, read from its own files: the device database with
// the sqlite3 shell (the rows of the address-book groups but "Work", which
// the demo unit adds for itself), the .abx book with xmllint.
QStringList unitNames(const Unit &unit, BookKind kind)
{
    if (kind == DatabaseBook) {
        const QByteArray out = sqlite3(
            unit.root() + QStringLiteral("/uds/UDS-Test32.edb"),
            "select substr(c.Name, 1, length(c.Name)) from AddressBook b join Contact c on c.rowid = (b.Contact & "
            "65535) join AddressGroup g on g.rowid = (b.AddressGroup & 65535) where substr(g.Name, 1, "
            "length(g.Name)) <> 'Work' order by 1;");
        return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), QStringLiteral("//AbItem[@type!='Route']/name"),
                                           unit.root() + QStringLiteral("/AddressBook/AddrBook.abx")});
    if (!lint.waitForFinished(30000))
        return {QStringLiteral("<xmllint did not finish>")};
    QStringList names;
    static const QRegularExpression name(QStringLiteral("<name>([^<]*)</name>"));
    for (auto it = name.globalMatch(QString::fromUtf8(lint.readAllStandardOutput())); it.hasNext();)
        names << it.next().captured(1);
    names.sort();
    return names;
}

// Now on the scale the unit writes its stamps: the local wall-clock time for
// the device database, the library clock for an .abx book.
quint64 unitNow(BookKind kind)
{
    if (kind != DatabaseBook)
        return libraryNow();
    const QDateTime now = QDateTime::currentDateTime();
    return quint64(now.toSecsSinceEpoch() + now.offsetFromUtc()) * 10000000ULL + 116444736000000000ULL;
}

// The data column "kind" with a row for each book kind.
void bothKinds()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("database") << int(DatabaseBook);
    QTest::newRow("abx") << int(AbxBook);
}

} // namespace

// The stand-in geocoder for a class's runs; no unit and no local book left
// open after each.
class SyncRunFixture : public QObject
{
    Q_OBJECT

protected:
    Geocoder m_geo;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_geo.start(), qPrintable(m_geo.errorString()));
        QVERIFY(m_geo.use(QStringLiteral("match")));
    }

    void cleanup()
    {
        mgr()->pLib->pndDisconnect(QString());
        ZWDBProxy::removeDatabase(kConnection);
        QVERIFY(m_geo.use(QStringLiteral("match")));
    }
};

class SyncTextFormsTest : public SyncRunFixture
{
    Q_OBJECT

private slots:
    // A row whose texts the unit keeps in another form goes over once;
    // the next two runs change nothing on either side, and the row keeps
    // its own texts (no NULL where it had empty text).
    void keptOnceAndInStep_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address1");
        QTest::addColumn<QString>("address2");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("zip");

        const QString longName = QStringLiteral("Long ").repeated(60).trimmed();
        const struct
        {
            const char *tag;
            QString name, address1, address2, city, state, zip;
        } forms[] = {
            {"plain", "Plain", "1 Main St", "", "Irvine", "CA", "92618"},
            {"second line", "Suite", "1 Main St", "Suite 5", "Irvine", "CA", "92618"},
            {"comma in street", "Comma", "1 Main St, Apt 4", "", "Irvine", "CA", "92618"},
            {"empty state", "NoState", "1 Main St", "", "Irvine", "", "92618"},
            {"state and zip empty", "Bare", "1 Main St", "", "Irvine", "", ""},
            {"state name", "Lone Star", "5 Elm St", "", "Austin", "Texas", "73301"},
            {"trailing blank", "Blank", "1 Main St ", "", "Irvine ", "CA", "92618"},
            {"doubled spaces", "Spaces", "1  Main St", "", "Irvine", "CA", "92618"},
            {"empty street", "NoStreet", "", "", "Irvine", "CA", "92618"},
            {"one-word street", "Word", "Broadway", "", "Irvine", "CA", "92618"},
            {"non-ASCII", QStringLiteral("Café Zoë 東京"), QStringLiteral("12 Rue de l'Été"), "", "Montréal",
             QStringLiteral("Québec"), "H2X 1Y4"},
            {"quotes", QStringLiteral("O'Brien \"Bob\""), QStringLiteral("3 \"Quoted\" Rd"), "", "Irvine", "CA",
             "92618"},
            {"long name", longName, "1 Main St", "", "Irvine", "CA", "92618"},
        };
        for (int kind : {int(DatabaseBook), int(AbxBook)}) {
            for (const auto &f : forms)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(kind == DatabaseBook ? "database" : "abx",
                                                                     QLatin1String(f.tag))))
                    << kind << f.name << f.address1 << f.address2 << f.city << f.state << f.zip;
        }
    }
    void keptOnceAndInStep()
    {
        QFETCH(int, kind);
        Poi poi;
        QFETCH(QString, name);
        poi.name = name;
        QFETCH(QString, address1);
        poi.address1 = address1;
        QFETCH(QString, address2);
        poi.address2 = address2;
        QFETCH(QString, city);
        poi.city = city;
        QFETCH(QString, state);
        poi.state = state;
        QFETCH(QString, zip);
        poi.zip = zip;

        Scene scene;
        QVERIFY2(scene.makeUnit(BookKind(kind), {}), scene.error.constData());
        QVERIFY2(makeLocalBook(poi.sql(), &scene.error), scene.error.constData());
        ActiveUser user({QStringLiteral("@")});
        QVERIFY(mgr()->pLib->pndConnect(scene.unit.root()));

        Sides first;
        for (int i = 0; i < 3; ++i) {
            Run run;
            QVERIFY(run.go());
            QCOMPARE(statusText(run.status, run.flow->isStopped()), QString());
            bool read = false;
            const Sides now = sides(scene.unit, &read);
            QVERIFY(read);
            QVERIFY2(now.device.size() == 1 && now.local.size() == 2,
                     qPrintable(QStringLiteral("run %1\n").arg(i + 1) + dump(now)));
            if (i == 0)
                first = now;
            else
                QVERIFY2(now == first, qPrintable(QStringLiteral("run %1\n%2\nafter the first run\n%3")
                                                      .arg(i + 1)
                                                      .arg(dump(now), dump(first))));
        }
        // The row keeps its own texts, stored as text.
        const QStringList copy =
            first.local.filter(QRegularExpression(QStringLiteral("^1\\|@\\|"))).value(0).split(QLatin1Char('|'));
        QCOMPARE(copy.value(3), poi.address1);
        QCOMPARE(copy.value(4), QStringLiteral("text"));
        QCOMPARE(copy.value(5), poi.address2);
        QCOMPARE(copy.value(6), QStringLiteral("text"));
        QCOMPARE(copy.value(11), QStringLiteral("2"));
    }

    // An edit on the unit comes over to the computer; the texts the unit
    // holds just as it keeps the row's stay as the row has them, the
    // second line too (an .abx book has none), and nothing becomes NULL.
    void deviceEditKeepsTexts_data()
    {
        bothKinds();
    }
    void deviceEditKeepsTexts()
    {
        QFETCH(int, kind);
        Poi poi;
        poi.name = QStringLiteral("Suite");
        poi.address1 = QStringLiteral("1 Main St");
        poi.address2 = QStringLiteral("Suite 5");
        poi.city = QStringLiteral("Irvine");
        poi.state = QStringLiteral("California");
        poi.zip = QStringLiteral("92618");
        Poi other;
        other.id = 2;
        other.name = QStringLiteral("Empty");
        other.address1 = QStringLiteral("2 Oak Ave");
        other.city = QStringLiteral("Tustin");
        other.state = QStringLiteral("CA");
        other.zip = QStringLiteral("92780");
        other.lat = 33.6;

        Scene scene;
        QVERIFY2(scene.makeUnit(BookKind(kind), {}), scene.error.constData());
        QVERIFY2(makeLocalBook(poi.sql() + other.sql(), &scene.error), scene.error.constData());
        ActiveUser user({QStringLiteral("@")});
        QVERIFY(mgr()->pLib->pndConnect(scene.unit.root()));
        {
            Run run;
            QVERIFY(run.go());
        }

        // The phone changes on the unit, later than the run's writes.
        bool read = false;
        const QList<zepAddressRecord> entries = scene.unit.read(&read);
        QVERIFY(read);
        QCOMPARE(entries.size(), 2);
        {
            zepLib2 lib(nullptr, QStringLiteral("zepLib2-Edit"));
            QVERIFY(lib.pndConnect(scene.unit.root()));
            for (zepAddressRecord r : entries) {
                r.phone = QStringLiteral("555-7777");
                r.timestamp = libraryNow() + 10000000ULL;
                QVERIFY(lib.updateAddressBook(&r));
            }
        }
        {
            Run run;
            QVERIFY(run.go());
            QCOMPARE(statusText(run.status, run.flow->isStopped()), QString());
        }
        const QString rows = QString::fromUtf8(sqlite3(
            localBook(), "select name, SN, phone, address1, address2, typeof(address2), city, state, zipCode from "
                         "addressbooks order by id, SN;"))
                                 .replace(serial(), QStringLiteral("@"));
        QStringList got = rows.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        std::sort(got.begin(), got.end());
        QCOMPARE(got, QStringList({"Empty|1|555-7777|2 Oak Ave||text|Tustin|CA|92780",
                                   "Empty|@|555-7777|2 Oak Ave||text|Tustin|CA|92780",
                                   "Suite|1|555-7777|1 Main St|Suite 5|text|Irvine|California|92618",
                                   "Suite|@|555-7777|1 Main St|Suite 5|text|Irvine|California|92618"}));
        QCOMPARE(scene.unit.read(&read).size(), 2);
    }

    // A POI in step with the unit changes its identity (name or place) on
    // the page, or is renamed on the unit: the next Sync leaves one entry
    // on the unit and one POI on the computer, both with the change, and
    // the Sync after it changes nothing. A place the geocoder cannot find
    // is not sent: the unit keeps its entry as it was until it can be.
    void identityChangeKeptOnce_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("side");        // "page" or "unit"
        QTest::addColumn<QStringList>("edits");   // field=text of the page's pane; the unit's name and street
        QTest::addColumn<bool>("placed");         // the POI stands where the geocoder places it
        QTest::addColumn<QString>("geocoder");
        QTest::addColumn<QString>("entry");       // the unit's entry afterwards: name|street
        QTest::addColumn<QString>("status");
        for (int kind : {int(DatabaseBook), int(AbxBook)}) {
            const char *k = kind == DatabaseBook ? "database" : "abx";
            QTest::addRow("%s, renamed on the page", k)
                << kind << "page" << QStringList{"edtName=House"} << false << "match" << "House|1 Main St" << "";
            QTest::addRow("%s, moved on the page", k)
                << kind << "page" << QStringList{"edtAddress1=9 Hill Rd"} << false << "match" << "Home|9 Hill Rd" << "";
            QTest::addRow("%s, moved on the page, same identity", k)
                << kind << "page" << QStringList{"edtAddress1=9 Hill Rd"} << true << "match" << "Home|9 Hill Rd" << "";
            QTest::addRow("%s, renamed and moved on the page", k)
                << kind << "page" << QStringList{"edtName=House", "edtAddress1=9 Hill Rd"} << false << "match"
                << "House|9 Hill Rd" << "";
            QTest::addRow("%s, moved on the page to no place", k)
                << kind << "page" << QStringList{"edtAddress1=9 Hill Rd"} << false << "nomatch" << "Home|1 Main St"
                << "failed:Home";
            QTest::addRow("%s, renamed on the unit", k)
                << kind << "unit" << QStringList{"House"} << false << "match" << "House|1 Main St" << "";
            QTest::addRow("%s, moved on the unit", k)
                << kind << "unit" << QStringList{"Home", "9 Hill Rd"} << false << "match" << "Home|9 Hill Rd" << "";
        }
    }
    void identityChangeKeptOnce()
    {
        QFETCH(int, kind);
        QFETCH(QString, side);
        QFETCH(QStringList, edits);
        QFETCH(bool, placed);
        QFETCH(QString, geocoder);
        QFETCH(QString, entry);
        QFETCH(QString, status);
        Poi poi;
        poi.name = QStringLiteral("Home");
        poi.address1 = QStringLiteral("1 Main St");
        poi.city = QStringLiteral("Irvine");
        poi.state = QStringLiteral("CA");
        poi.zip = QStringLiteral("92618");
        if (placed) {
            poi.lat = 33.686;
            poi.lon = -117.826;
        }

        Scene scene;
        QVERIFY2(scene.makeUnit(BookKind(kind), {}), scene.error.constData());
        const QStringList unitOwn = unitNames(scene.unit, BookKind(kind));
        QVERIFY2(makeLocalBook(poi.sql(), &scene.error), scene.error.constData());
        ActiveUser user({QStringLiteral("@")});
        QVERIFY(mgr()->pLib->pndConnect(scene.unit.root()));
        {
            Run run;
            QVERIFY(run.go());
            QCOMPARE(statusText(run.status, run.flow->isStopped()), QString());
        }
        QCOMPARE(unitNames(scene.unit, BookKind(kind)), QStringList(unitOwn) << QStringLiteral("Home"));

        if (side == QLatin1String("page")) {
            pagetest::PageFixture f(kUser, pagetest::device(serial(), true));
            const QModelIndex item = f.item(QStringLiteral("Home"));
            QVERIFY(item.isValid());
            f.press(item);
            auto *save = f.in<QPushButton>("addPOIForm", "btnSave");
            QTest::mouseClick(save, Qt::LeftButton); // Edit
            for (const QString &change : edits)
                f.in<QLineEdit>("addPOIForm", change.section(QLatin1Char('='), 0, 0).toLatin1().constData())
                    ->setText(change.section(QLatin1Char('='), 1));
            QTest::mouseClick(save, Qt::LeftButton);
            QCOMPARE(f.shown.boxes.size(), 0);
            QCOMPARE(save->text(), QStringLiteral("Edit"));
        } else {
            // The unit knows no rename or move: its entry goes and one of
            // the new name or place comes, later than the last Sync.
            bool read = false;
            QList<zepAddressRecord> entries = scene.unit.read(&read);
            QVERIFY(read);
            QCOMPARE(entries.size(), 1);
            zepLib2 lib(nullptr, QStringLiteral("zepLib2-Edit"));
            QVERIFY(lib.pndConnect(scene.unit.root()));
            zepAddressRecord r = entries.first();
            QVERIFY(lib.deleteAddressBook(&r));
            r.name = edits.first();
            if (edits.size() > 1) {
                r.address1 = edits.at(1);
                r.latitude += 0.2;
            }
            r.uid.clear();
            r.timestamp = unitNow(BookKind(kind)) + 10000000ULL;
            QVERIFY(lib.insertAddressBook(&r));
        }

        QVERIFY(m_geo.use(geocoder));
        const QString name = entry.section(QLatin1Char('|'), 0, 0);
        Sides first;
        for (int i = 0; i < 2; ++i) {
            Run run;
            QVERIFY(run.go());
            QCOMPARE(statusText(run.status, run.flow->isStopped()), status);
            QCOMPARE(unitNames(scene.unit, BookKind(kind)), QStringList(unitOwn) << name);
            bool read = false;
            const Sides now = sides(scene.unit, &read);
            QVERIFY(read);
            QVERIFY2(now.device.size() == 1 && now.device.first().startsWith(entry + QLatin1Char('|')),
                     qPrintable(dump(now)));
            // One POI: its master row and the unit's copy, both with the name.
            QCOMPARE(QString::fromUtf8(sqlite3(localBook(), "select count(distinct id) || '|' || count(*) || '|' || "
                                                            "group_concat(distinct name) from addressbooks;"))
                         .trimmed(),
                     QStringLiteral("1|2|") + name);
            if (i == 0)
                first = now;
            else
                QVERIFY2(now == first, qPrintable(QStringLiteral("the second run\n%1\nafter the first\n%2")
                                                      .arg(dump(now), dump(first))));
        }
        if (status.isEmpty())
            QCOMPARE(QString::fromUtf8(sqlite3(localBook(), QStringLiteral("select sync from addressbooks where SN "
                                                                           "= %1;")
                                                                .arg(sqlText(serial()))
                                                                .toUtf8()))
                         .trimmed(),
                     QStringLiteral("2"));
    }

    // One book with every pairing, three runs in a row: after each run the
    // counts on both sides are as they must be, and the third run finds
    // nothing left to do.
    void threeRuns_data()
    {
        bothKinds();
    }
    void threeRuns()
    {
        QFETCH(int, kind);
        Scene scene;
        // Alpha in step, Beta changed on the unit, Gamma deleted on the
        // computer, Delta new on the unit.
        QVERIFY2(scene.makeUnit(BookKind(kind), {QString::fromLatin1(kAlpha), QString::fromLatin1(kBeta),
                                                 QString::fromLatin1(kGamma),
                                                 QStringLiteral("Delta;4 Pine Ct;Irvine;CA;555-0006;33.6;-117.6")}),
                 scene.error.constData());
        // Epsilon new on the computer, Zeta changed on the computer, and
        // Eta synchronised before but since removed from the unit.
        QVERIFY2(scene.makeLocal({"1;1;Alpha;=;=;=;555-0001;0;0;dev;33.1;-117.1;dev",
                                  "1;@;Alpha;=;=;=;555-0001;2;0;dev;33.1;-117.1;dev",
                                  "2;1;Beta;=;=;=;555-0002;0;0;dev-1;33.2;-117.2;dev",
                                  "2;@;Beta;=;=;=;555-0002;2;0;dev-1;33.2;-117.2;dev",
                                  "5;1;Epsilon;5 Bay St;Irvine;CA;555-0005;0;0;0;33.5;-117.5;own",
                                  "5;@;Epsilon;5 Bay St;Irvine;CA;555-0005;1;0;0;33.5;-117.5;own",
                                  "7;1;Eta;7 Hill Rd;Irvine;CA;555-0007;0;0;5;33.7;-117.7;own",
                                  "7;@;Eta;7 Hill Rd;Irvine;CA;555-0007;2;0;5;33.7;-117.7;own"},
                                 {"Gamma;@;0"}),
                 scene.error.constData());
        ActiveUser user({QStringLiteral("@")});
        QVERIFY(mgr()->pLib->pndConnect(scene.unit.root()));

        Sides previous;
        for (int i = 0; i < 3; ++i) {
            Run run;
            QVERIFY(run.go());
            QCOMPARE(statusText(run.status, run.flow->isStopped()), QString());
            bool read = false;
            const Sides now = sides(scene.unit, &read);
            QVERIFY(read);
            // Alpha, Beta, Delta, Epsilon, Eta on the unit; their two rows
            // each on the computer.
            QVERIFY2(now.device.size() == 5, qPrintable(dump(now)));
            QVERIFY2(now.local.size() == 10, qPrintable(dump(now)));
            if (i == 2)
                QVERIFY2(now == previous, qPrintable(dump(now) + "\nbefore:\n" + dump(previous)));
            previous = now;
        }
        QCOMPARE(scene.deletionRows(), QStringList({"Gamma|@|1"}));
        const QString synced = QString::fromUtf8(
            sqlite3(localBook(), QStringLiteral("select count(*) from addressbooks where SN = %1 and sync = 2;")
                                     .arg(sqlText(serial()))
                                     .toUtf8()));
        QCOMPARE(synced.trimmed(), QStringLiteral("5"));
    }

    // Cancel half-way, then run again: the second run finishes the work and
    // a third changes nothing; nothing is sent twice.
    void cancelHalfWayThenRunAgain_data()
    {
        bothKinds();
    }
    void cancelHalfWayThenRunAgain()
    {
        QFETCH(int, kind);
        Scene scene;
        QVERIFY2(scene.makeUnit(BookKind(kind), {}), scene.error.constData());
        QByteArray sql;
        for (int i = 1; i <= 6; ++i) {
            Poi poi;
            poi.id = i;
            poi.name = QStringLiteral("Poi %1").arg(i);
            poi.address1 = QStringLiteral("%1 Main St").arg(i);
            poi.city = QStringLiteral("Irvine");
            poi.state = QStringLiteral("CA");
            poi.zip = QStringLiteral("92618");
            poi.lat = 33 + i / 10.0;
            sql += poi.sql();
        }
        QVERIFY2(makeLocalBook(sql, &scene.error), scene.error.constData());
        ActiveUser user({QStringLiteral("@")});
        QVERIFY(mgr()->pLib->pndConnect(scene.unit.root()));
        {
            Run run;
            QObject::connect(
                run.flow.get(), &SyncFlow::Processing, run.flow.get(),
                [&](int, int n) {
                    if (n == 3)
                        run.flow->OnStopSync();
                },
                Qt::DirectConnection);
            QVERIFY(run.stops());
            QCOMPARE(statusText(run.status, run.flow->isStopped()), QStringLiteral("stopped"));
        }
        bool read = false;
        QCOMPARE(scene.unit.read(&read).size(), 3);
        Sides previous;
        for (int i = 0; i < 2; ++i) {
            Run run;
            QVERIFY(run.go());
            QCOMPARE(statusText(run.status, run.flow->isStopped()), QString());
            const Sides now = sides(scene.unit, &read);
            QVERIFY(read);
            QVERIFY2(now.device.size() == 6 && now.local.size() == 12, qPrintable(dump(now)));
            if (i == 1)
                QVERIFY2(now == previous, qPrintable(dump(now) + "\nbefore:\n" + dump(previous)));
            previous = now;
        }
    }

    // A local book that cannot be read, or not written: the run stops with
    // the store's failure, which the page reports, and never as completed.
    void localStoreFails_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("corrupt");
        QTest::newRow("database, corrupt") << int(DatabaseBook) << true;
        QTest::newRow("database, read-only") << int(DatabaseBook) << false;
        QTest::newRow("abx, corrupt") << int(AbxBook) << true;
        QTest::newRow("abx, read-only") << int(AbxBook) << false;
    }
    void localStoreFails()
    {
        QFETCH(int, kind);
        QFETCH(bool, corrupt);
        Scene scene;
        QVERIFY2(scene.makeUnit(BookKind(kind), {QString::fromLatin1(kAlpha), QString::fromLatin1(kBeta),
                                                 QString::fromLatin1(kGamma)}),
                 scene.error.constData());
        QVERIFY2(scene.makeLocal({}, {}), scene.error.constData());
        QSqlDatabase db = QSqlDatabase::database(kConnection);
        db.close();
        if (corrupt) {
            QFile file(localBook());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(file.write(QByteArray(8192, 'x')) == 8192);
            file.close();
        } else {
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        }
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        ActiveUser user({QStringLiteral("@")});
        QVERIFY(mgr()->pLib->pndConnect(scene.unit.root()));

        Run run;
        QVERIFY(run.stops());
        QVERIFY(run.status.m_localStoreFailed);
        QVERIFY(run.flow->isStopped());
        QVERIFY(!run.status.m_pndDisconnected);
        bool read = false;
        QCOMPARE(scene.unit.read(&read).size(), 3);
        QVERIFY(read);
        if (!corrupt)
            QCOMPARE(QString::fromUtf8(sqlite3(localBook(), "select count(*) from addressbooks;")).trimmed(),
                     QStringLiteral("0"));
    }
};

// Runs under several time zones (CTest entries with TZ set): the edit made
// later in real time wins, on both book kinds.
class SyncEditWinsTest : public SyncRunFixture
{
    Q_OBJECT

private slots:
    void laterEditWins_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("localLater");
        QTest::newRow("database, edited on the computer later") << int(DatabaseBook) << true;
        QTest::newRow("database, edited on the unit later") << int(DatabaseBook) << false;
        QTest::newRow("abx, edited on the computer later") << int(AbxBook) << true;
        QTest::newRow("abx, edited on the unit later") << int(AbxBook) << false;
    }
    void laterEditWins()
    {
        QFETCH(int, kind);
        QFETCH(bool, localLater);
        Poi poi;
        poi.name = QStringLiteral("Home");
        poi.address1 = QStringLiteral("1 Main St");
        poi.city = QStringLiteral("Irvine");
        poi.state = QStringLiteral("CA");
        poi.zip = QStringLiteral("92618");

        Scene scene;
        QVERIFY2(scene.makeUnit(BookKind(kind), {}), scene.error.constData());
        QVERIFY2(makeLocalBook(poi.sql(), &scene.error), scene.error.constData());
        ActiveUser user({QStringLiteral("@")});
        QVERIFY(mgr()->pLib->pndConnect(scene.unit.root()));
        {
            Run run;
            QVERIFY(run.go());
        }
        bool read = false;
        QList<zepAddressRecord> entries = scene.unit.read(&read);
        QVERIFY(read);
        QCOMPARE(entries.size(), 1);

        const auto editLocal = [&](quint64 stamp) {
            return !sqlite3(localBook(), QStringLiteral("update addressbooks set phone = '555-1111', sync = 1, "
                                                        "timestamp = %1 where SN = %2;")
                                             .arg(qint64(stamp))
                                             .arg(sqlText(serial()))
                                             .toUtf8())
                        .startsWith("<error>");
        };
        if (localLater) {
            // Edited on the page a moment after the unit was written.
            QVERIFY(editLocal(libraryNow() + 20000000ULL));
        } else {
            // Edited on the page an hour ago, on the unit now.
            QVERIFY(editLocal(libraryNow() - 36000000000ULL));
            zepLib2 lib(nullptr, QStringLiteral("zepLib2-Edit"));
            QVERIFY(lib.pndConnect(scene.unit.root()));
            zepAddressRecord r = entries.first();
            r.phone = QStringLiteral("555-2222");
            r.timestamp = libraryNow();
            QVERIFY(lib.updateAddressBook(&r));
        }
        {
            Run run;
            QVERIFY(run.go());
            QCOMPARE(statusText(run.status, run.flow->isStopped()), QString());
        }
        const QString want = localLater ? QStringLiteral("555-1111") : QStringLiteral("555-2222");
        entries = scene.unit.read(&read);
        QVERIFY(read);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().phone, want);
        const QString phones = QString::fromUtf8(
            sqlite3(localBook(), QStringLiteral("select phone from addressbooks where SN = %1;")
                                     .arg(sqlText(serial()))
                                     .toUtf8()));
        QCOMPARE(phones.trimmed(), want);
        // In step now: the row holds the entry's stamp on its own scale.
        const QString mismatch = scene.stampMismatch(QStringLiteral("1|@"), entries);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
};

// Two registered devices, a unit and a phone, each with a book of the kind
// under test, and one POI "Home" ticked on both and synchronised to both.
// Each scenario is a list of steps (edits on the computer and on either
// device, each with its time on a test clock in minutes from now, and
// Syncs); afterwards both devices are read with the sqlite3 shell or
// xmllint (their names) and a fresh facade (names and phones), the local
// book with the sqlite3 shell. Runs under several time zones too (see
// CMakeLists.txt).
class SyncTwoDevicesTest : public SyncRunFixture
{
    Q_OBJECT

    // The phone's serial; "U" and "P" stand for the two devices in the
    // tables, "1" for the master rows.
    static QString phoneSerial() { return QStringLiteral("ZWPHONE000002"); }

    struct Devices
    {
        ZWUserProfile profile;
        std::optional<ZWProfileLender> lent;
        Devices()
        {
            profile.sUser = kUser;
            profile.bLogIn = true;
            profile.sActSn = serial();
            for (const QString &sn : {serial(), phoneSerial()}) {
                ZWUserProfile::DEVINFO dev;
                dev.sSn = sn;
                dev.sName = sn;
                profile.vDevices.append(dev);
            }
            lent.emplace(&profile, true);
        }
        void activate(const QString &sn)
        {
            QMutexLocker lock(&ZWCtrlMgrTestAccess::lock(mgr()));
            profile.sActSn = sn;
        }
    };

    static QString snOf(const QString &letter)
    {
        return letter == QLatin1String("U") ? serial() : letter == QLatin1String("P") ? phoneSerial() : letter;
    }

    // The device scan sees the one device worked with, the other is away.
    static void reach(const Unit &unit)
    {
        qputenv("ZW_DEVICE_ROOTS", QFile::encodeName(unit.root()));
    }

    // The entries of a device as "name|phone", sorted.
    static QStringList entriesOf(const Unit &unit, bool *ok)
    {
        reach(unit);
        QStringList out;
        for (const zepAddressRecord &r : unit.read(ok))
            out << r.name + QLatin1Char('|') + r.phone;
        out.sort();
        return out;
    }

    // Changes the phone of one entry of a device through a fresh facade
    // ("phone=..."). An .abx entry keeps the test clock's stamp; the device
    // database stamps the entry with the time of the write itself, so a
    // step's minutes there only order it after the steps before.
    static bool editEntry(const Unit &unit, BookKind kind, const QString &name, const QString &change,
                          qint64 minutes)
    {
        reach(unit);
        bool ok = false;
        const QList<zepAddressRecord> entries = unit.read(&ok);
        zepLib2 lib(nullptr, QStringLiteral("zepLib2-Edit"));
        if (!ok || !lib.pndConnect(unit.root()))
            return false;
        for (zepAddressRecord r : entries) {
            if (r.name != name)
                continue;
            r.timestamp = quint64(qint64(unitNow(kind)) + minutes * 600000000LL);
            if (!change.startsWith(QLatin1String("phone=")))
                return false;
            r.phone = change.mid(6);
            return lib.updateAddressBook(&r);
        }
        return false;
    }

    static bool addEntry(const Unit &unit, const QString &name, double lat)
    {
        reach(unit);
        return unit.add({QStringLiteral("%1;5 New Rd;Irvine;CA;555-0300;%2;-117.4").arg(name).arg(lat)},
                        unitNow(DatabaseBook));
    }

    static bool sql(const QString &statement)
    {
        return !sqlite3(localBook(), statement.toUtf8()).startsWith("<error>");
    }

    // The page's edit of POI Home: the change, a new stamp and sync 1 on
    // every row of the POI.
    static bool editLocal(const QString &change, qint64 minutes)
    {
        const qint64 stamp = qint64(libraryNow()) + minutes * 600000000LL;
        const QString column = change.section(QLatin1Char('='), 0, 0);
        const QString value = change.section(QLatin1Char('='), 1);
        if (column == QLatin1String("address1")) {
            // A move: validated again, without an identity until then.
            if (!mgr()->addReplacedPOI(1, kConnection))
                return false;
            return sql(QStringLiteral("update addressbooks set address1 = %1, uid = '', needValidate = 1, sync = 1, "
                                      "timestamp = %2 where id = 1;")
                           .arg(sqlText(value))
                           .arg(stamp));
        }
        if (column == QLatin1String("name")) {
            // A rename: the old identity is recorded for every device first.
            if (!mgr()->addReplacedPOI(1, kConnection))
                return false;
            return sql(QStringLiteral("update addressbooks set name = %1, uid = %2, sync = 1, timestamp = %3 "
                                      "where id = 1;")
                           .arg(sqlText(value), sqlText(identity(value, 33.5, -117.5)))
                           .arg(stamp));
        }
        return sql(QStringLiteral("update addressbooks set %1 = %2, sync = 1, timestamp = %3 where id = 1;")
                       .arg(column, sqlText(value))
                       .arg(stamp));
    }

    // The page's new POI of that name, with the next free id, ticked for
    // every device.
    static bool newLocal(const QString &name, qint64 minutes)
    {
        const int id = mgr()->getMaxid(kConnection, 1);
        return sql(QStringLiteral("insert into addressbooks(id, poitype, name, sync, address1, address2, city, state, "
                                  "country, zipCode, phone, poicategory, type, lon, lat, timestamp, needDelete, "
                                  "needValidate, SN, uid) values(%1, 0, %2, 1, '7 Bay St', '', 'Irvine', 'CA', "
                                  "'United States', '92618', '555-0400', 0, 1, -117.9, 33.9, %3, 0, 0, '1', %4);")
                       .arg(id)
                       .arg(sqlText(name))
                       .arg(qint64(libraryNow()) + minutes * 600000000LL)
                       .arg(sqlText(identity(name, 33.9, -117.9))))
               && mgr()->createNewABIncludeSN(id, kConnection, 1);
    }

    // The page's deletion of POI Home.
    static bool deleteLocal()
    {
        return mgr()->adddeletePOI(1, kConnection) && sql(QStringLiteral("delete from addressbooks where id = 1;"));
    }

private slots:
    // A device-database entry stamped in the hour a DST change repeats (in
    // zones that have one this year; elsewhere a plain hour) and in step
    // since the last Sync, then edited here within that hour: the edit is
    // sent, however the repeated wall-clock time is read.
    void repeatedHour()
    {
        // The repeated wall-clock span of this zone's autumn change, as the
        // wall time in its middle and the real time of its first pass.
        QDateTime wall(QDate(2026, 10, 25), QTime(2, 30), Qt::UTC);
        qint64 firstPass = wall.toSecsSinceEpoch();
        qint64 span = 3600;
        const QTimeZone zone = QTimeZone::systemTimeZone();
        for (const QTimeZone::OffsetData &t :
             zone.transitions(QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC),
                              QDateTime(QDate(2026, 12, 31), QTime(0, 0), Qt::UTC))) {
            const int before = zone.offsetFromUtc(t.atUtc.addSecs(-1));
            if (t.offsetFromUtc >= before)
                continue;
            span = before - t.offsetFromUtc;
            const qint64 change = t.atUtc.toSecsSinceEpoch();
            wall = QDateTime::fromSecsSinceEpoch(change + t.offsetFromUtc + span / 2, Qt::UTC);
            firstPass = change - span / 2;
            break;
        }
        const quint64 epoch = 116444736000000000ULL;
        const quint64 entryStamp = quint64(wall.toSecsSinceEpoch()) * 10000000ULL + epoch;
        // Within the repeated span, after the entry's first-pass time.
        const qint64 edit = firstPass + span / 4;
        const quint64 editStamp = quint64(edit) * 10000000ULL + epoch - 288000000000ULL;

        Scene scene;
        QVERIFY(scene.unit.make(scene.dir.filePath(QStringLiteral("UNIT")), DatabaseBook));
        QVERIFY(scene.unit.add({QString::fromLatin1(kAlpha)}, entryStamp));
        QByteArray error;
        QVERIFY2(makeLocalBook(QByteArray(), &error), error.constData());
        ActiveUser user({QStringLiteral("@")});
        QVERIFY(mgr()->pLib->pndConnect(scene.unit.root()));
        {
            Run run;
            QVERIFY(run.go());
            QCOMPARE(statusText(run.status, run.flow->isStopped()), QString());
        }
        QVERIFY(sql(QStringLiteral("update addressbooks set phone = '555-9191', sync = 1, timestamp = %1;")
                        .arg(qint64(editStamp))));
        {
            Run run;
            QVERIFY(run.go());
            QCOMPARE(statusText(run.status, run.flow->isStopped()), QString());
        }
        bool read = false;
        QCOMPARE(entriesOf(scene.unit, &read), QStringList{"Alpha|555-9191"});
        QVERIFY(read);
        QCOMPARE(QString::fromUtf8(sqlite3(localBook(), "select group_concat(distinct phone) from addressbooks;"))
                     .trimmed(),
                 QStringLiteral("555-9191"));
    }

    void scenarios_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("wantUnit");
        QTest::addColumn<QStringList>("wantPhone");
        QTest::addColumn<QStringList>("wantLocal"); // name|SN|phone|sync

        const QStringList homeOld{"Home|555-0100"};
        // Where both sides changed, the two edits lie further apart than
        // the hour a DST change repeats: a device-database stamp written in
        // that hour reads either way (see the README).
        struct Row
        {
            const char *name;
            QStringList steps;
            QStringList unit;
            QStringList phone;
            QStringList local;
            // Settled alike on either kind of book: run on the database book.
            bool oneKind = false;
        };
        const Row rows[] = {
            {"edits and new entries on each device reach the other",
             {"U phone=555-1111 +1", "U add Shop", "sync U", "P add Gym", "sync P", "sync U", "sync P"},
             {"Home|555-1111", "Shop|555-0300"},
             {"Gym|555-0300", "Home|555-1111"},
             {"Gym|1|555-0300|0", "Gym|P|555-0300|2", "Gym|U|555-0300|0", "Home|1|555-1111|0", "Home|P|555-1111|2",
              "Home|U|555-1111|2", "Shop|1|555-0300|0", "Shop|P|555-0300|0", "Shop|U|555-0300|2"}},
            // Made on both devices as one POI: the second device's row is
            // ticked too, so its later edit reaches the computer and the
            // first device.
            {"the same new POI on both devices, then edited on the second",
             {"U twin", "P twin", "sync U", "sync P", "P phone=555-9999 +1 Twin", "sync P", "sync U"},
             {"Home|555-0100", "Twin|555-9999"},
             {"Home|555-0100", "Twin|555-9999"},
             {"Home|1|555-0100|0", "Home|P|555-0100|2", "Home|U|555-0100|2", "Twin|1|555-9999|0", "Twin|P|555-9999|2",
              "Twin|U|555-9999|2"},
             true},
            {"edited on both devices, the phone later",
             {"U phone=555-1111 +1", "sync U", "P phone=555-2222 +2", "sync P", "sync U"},
             {"Home|555-2222"},
             {"Home|555-2222"},
             {"Home|1|555-2222|0", "Home|P|555-2222|2", "Home|U|555-2222|2"}},
            {"edited on both devices, the unit later",
             {"P phone=555-2222 +1", "U phone=555-1111 +2", "sync U", "sync P", "sync U"},
             {"Home|555-1111"},
             {"Home|555-1111"},
             {"Home|1|555-1111|0", "Home|P|555-1111|2", "Home|U|555-1111|2"}},
            {"the computer's clock moved back an hour: its edit is sent",
             {"local phone=555-3333 -60", "sync U", "sync P"},
             {"Home|555-3333"},
             {"Home|555-3333"},
             {"Home|1|555-3333|1", "Home|P|555-3333|2", "Home|U|555-3333|2"}},
            {"the unit's clock an hour behind: its edit is pulled and passed on",
             {"U phone=555-4444 -60", "sync U", "sync P"},
             {"Home|555-4444"},
             {"Home|555-4444"},
             {"Home|1|555-4444|0", "Home|P|555-4444|2", "Home|U|555-4444|2"}},
            {"edited here in the second the last Sync wrote",
             {"local phone=555-5555 0", "sync U", "sync P"},
             {"Home|555-5555"},
             {"Home|555-5555"},
             {"Home|1|555-5555|1", "Home|P|555-5555|2", "Home|U|555-5555|2"}},
            {"edited on both sides, the computer later",
             {"U phone=555-1111 +30", "local phone=555-6666 +31", "sync U", "sync P"},
             {"Home|555-6666"},
             {"Home|555-6666"},
             {"Home|1|555-6666|1", "Home|P|555-6666|2", "Home|U|555-6666|2"}},
            {"deleted here, edited on the unit later: it comes back",
             {"local delete", "U phone=555-7777 +1", "sync U"},
             {"Home|555-7777"},
             homeOld,
             {"Home|1|555-7777|0", "Home|P|555-7777|0", "Home|U|555-7777|2"}},
            // The new POI takes the deleted one's id.
            {"deleted here, edited on the phone, a new POI here: both on the phone",
             {"local delete", "P phone=555-7777 +1", "local new Cafe +2", "sync P"},
             homeOld,
             {"Cafe|555-0400", "Home|555-7777"},
             {"Cafe|1|555-0400|1", "Cafe|P|555-0400|2", "Cafe|U|555-0400|1", "Home|1|555-7777|0",
              "Home|P|555-7777|2", "Home|U|555-7777|0"}},
            {"deleted here, unit untouched: deleted on both",
             {"local delete", "sync U", "sync P"},
             {},
             {},
             {}},
            // Both sides changed the POI, each a part of its own: both
            // changes stay, whichever came later.
            {"renamed here, phone edited on the unit later: both kept",
             {"local name=House -90", "U phone=555-8888 +1", "sync U", "sync P"},
             {"House|555-8888"},
             {"House|555-8888"},
             {"House|1|555-8888|1", "House|P|555-8888|2", "House|U|555-8888|2"}},
            {"phone edited on the unit, renamed here later: both kept",
             {"U phone=555-8888 +1", "local name=House +90", "sync U", "sync P"},
             {"House|555-8888"},
             {"House|555-8888"},
             {"House|1|555-8888|1", "House|P|555-8888|2", "House|U|555-8888|2"}},
            {"moved here, phone edited on the unit later: both kept",
             {"local address1=9 Hill Rd -90", "U phone=555-8888 +1", "sync U", "sync P"},
             {"Home|555-8888"},
             {"Home|555-8888"},
             {"Home|1|555-8888|1", "Home|P|555-8888|2", "Home|U|555-8888|2"}},
            {"phone edited on the unit, moved here later: both kept",
             {"U phone=555-8888 +1", "local address1=9 Hill Rd +90", "sync U", "sync P"},
             {"Home|555-8888"},
             {"Home|555-8888"},
             {"Home|1|555-8888|1", "Home|P|555-8888|2", "Home|U|555-8888|2"}},
        };
        for (int kind : {int(DatabaseBook), int(AbxBook)}) {
            for (const Row &row : rows) {
                if (row.oneKind && kind != DatabaseBook)
                    continue;
                QTest::addRow("%s, %s", kind == DatabaseBook ? "database" : "abx", row.name)
                    << kind << row.steps << row.unit << row.phone << row.local;
            }
        }
    }
    void scenarios()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, wantUnit);
        QFETCH(QStringList, wantPhone);
        QFETCH(QStringList, wantLocal);

        QTemporaryDir dir;
        Unit unit;
        Unit phone;
        QVERIFY(phone.make(dir.filePath(QStringLiteral("PHONE")), BookKind(kind)));
        QVERIFY(unit.make(dir.filePath(QStringLiteral("UNIT")), BookKind(kind)));
        const QStringList unitOwn = unitNames(unit, BookKind(kind));
        const QStringList phoneOwn = unitNames(phone, BookKind(kind));
        QByteArray sqlRows;
        for (const QString &sn : {QStringLiteral("1"), serial(), phoneSerial()})
            sqlRows += QStringLiteral("insert into addressbooks(id, poitype, name, sync, address1, address2, city, "
                                      "state, country, zipCode, phone, poicategory, type, lon, lat, timestamp, "
                                      "needDelete, needValidate, SN, uid) values(1, 0, 'Home', %1, '1 Main St', '', "
                                      "'Irvine', 'CA', 'United States', '92618', '555-0100', 0, 1, -117.5, 33.5, 0, "
                                      "0, 0, %2, %3);\n")
                           .arg(sn == QLatin1String("1") ? 0 : 1)
                           .arg(sqlText(sn), sqlText(identity(QStringLiteral("Home"), 33.5, -117.5)))
                           .toUtf8();
        QByteArray error;
        QVERIFY2(makeLocalBook(sqlRows, &error), error.constData());
        Devices devices;

        const auto sync = [&](const QString &letter) {
            const Unit &device = letter == QLatin1String("U") ? unit : phone;
            mgr()->pLib->pndDisconnect(QString());
            devices.activate(snOf(letter));
            reach(device);
            if (!mgr()->pLib->pndConnect(device.root()))
                return QStringLiteral("no connection to ") + letter;
            Run run;
            if (!run.go())
                return QStringLiteral("the Sync of %1 did not start").arg(letter);
            return statusText(run.status, run.flow->isStopped());
        };
        // Both devices hold Home, in step.
        QCOMPARE(sync(QStringLiteral("U")), QString());
        QCOMPARE(sync(QStringLiteral("P")), QString());
        bool read = false;
        QCOMPARE(entriesOf(unit, &read), QStringList{"Home|555-0100"});
        QCOMPARE(entriesOf(phone, &read), QStringList{"Home|555-0100"});

        int shop = 0;
        for (const QString &step : steps) {
            const QStringList f = step.split(QLatin1Char(' '));
            const QString who = f.value(0);
            if (who == QLatin1String("sync")) {
                QCOMPARE(sync(f.value(1)), QString());
            } else if (who == QLatin1String("local")) {
                // "local column=text with blanks minutes"
                QVERIFY2(f.value(1) == QLatin1String("delete")
                             ? deleteLocal()
                             : f.value(1) == QLatin1String("new")
                                   ? newLocal(f.value(2), f.last().toLongLong())
                                   : editLocal(f.mid(1, f.size() - 2).join(QLatin1Char(' ')), f.last().toLongLong()),
                         qPrintable(step));
            } else if (f.value(1) == QLatin1String("add")) {
                QVERIFY(addEntry(who == QLatin1String("U") ? unit : phone, f.value(2), 33.0 + 0.1 * ++shop));
            } else if (f.value(1) == QLatin1String("twin")) {
                // The same new entry on either device: name and place.
                QVERIFY(addEntry(who == QLatin1String("U") ? unit : phone, QStringLiteral("Twin"), 33.77));
            } else {
                // "U phone=... minutes [entry]", the entry Home unless named.
                QVERIFY2(editEntry(who == QLatin1String("U") ? unit : phone, BookKind(kind),
                                   f.value(3, QStringLiteral("Home")), f.value(1), f.value(2).toLongLong()),
                         qPrintable(step));
            }
        }

        QCOMPARE(entriesOf(unit, &read), wantUnit);
        QVERIFY(read);
        QCOMPARE(entriesOf(phone, &read), wantPhone);
        QVERIFY(read);
        // The devices' own files hold each name once.
        const auto names = [](QStringList entries) {
            for (QString &e : entries)
                e = e.section(QLatin1Char('|'), 0, 0);
            return entries;
        };
        QStringList wantNames = unitOwn + names(wantUnit);
        wantNames.sort();
        reach(unit);
        QCOMPARE(unitNames(unit, BookKind(kind)), wantNames);
        wantNames = phoneOwn + names(wantPhone);
        wantNames.sort();
        reach(phone);
        QCOMPARE(unitNames(phone, BookKind(kind)), wantNames);

        QString local = QString::fromUtf8(
            sqlite3(localBook(), "select name || '|' || SN || '|' || phone || '|' || sync from addressbooks;"));
        local.replace(serial(), QStringLiteral("U")).replace(phoneSerial(), QStringLiteral("P"));
        QStringList rows = local.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        rows.sort();
        QCOMPARE(rows, wantLocal);
    }
};

ZW_TEST(SyncTextFormsTest)
ZW_TEST(SyncEditWinsTest)
ZW_TEST(SyncTwoDevicesTest)
#include "tst_syncforms.moc"
