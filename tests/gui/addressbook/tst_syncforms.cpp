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
            QTreeWidgetItem *item = f.item(QStringLiteral("Home"));
            QVERIFY(item);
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
            QVERIFY(run.go());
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
        QVERIFY(run.go());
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

ZW_TEST(SyncTextFormsTest)
ZW_TEST(SyncEditWinsTest)
#include "tst_syncforms.moc"
