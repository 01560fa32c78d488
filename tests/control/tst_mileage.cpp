// The mileage reports: result codes, the report lines byte for byte (BOM,
// LF, quoting, formula guard, local times), the totals' number format, file
// names from driver names, the plain copy, and Python's csv module and
// LibreOffice (when installed) as judges of the files.
#include "LogBooktXML.h"
#include "ZWDemoDevice.h"
#include "ZWDemoUnitFiles.h"
#include "ZWMileageCsv.h"
#include "ctrltest.h"
#include "logbooktest.h"
#include "zwUrlOpener.h"
#include "zwtest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QStandardPaths>

#include <ctime>

using namespace ctrltest;

namespace {
// Exports scrambled log books to CSV and checks what lands on disk. A typical test writes a
// document scrambled into a temporary books folder, has the manager export it for a range of days,
// then reads the files from MileageReport under a redirected documents folder. Smaller tests call
// the field, file name, total and time helpers directly. The redirect is set up once, and the
// report folder is removed before each test, so a test finds only what it wrote itself. Tests that
// compare clock times fix the time zone before they export.
QDate mileageDay(const char *text)
{
    return QDate::fromString(QLatin1String(text), Qt::ISODate);
}

// Sets TZ for the life of the object (POSIX form: "XST5" is UTC-5).
class Zone
{
public:
    // The old value is read in the initialisers, before the body overwrites TZ. Two members are
    // needed because qgetenv gives an empty array both for an unset variable and for one set to
    // nothing. tzset() makes the C library take up the new zone at once.
    explicit Zone(const char *tz) : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", tz);
        tzset();
    }
    ~Zone()
    {
        // Unset and empty differ: without TZ the C library uses the system's zone, so putting back
        // an empty string in its place could leave later tests in another one. As this runs in the
        // destructor, the zone also comes back when a failed QCOMPARE leaves the test early.
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_old;
    bool m_had;
};

// Builds one item in which each distance appears twice, once as an event under the given code and
// once as a state row under TX. The total by code and the total by state must therefore agree for
// the same input. No distances give an item with empty lists.
QList<LogItemInfo> itemsOf(const QString &driver, const QStringList &distances, const QString &code)
{
    LogItemInfo item;
    for (const QString &d : distances) {
        item.vEvents.append({driver, code, d});
        item.vStates.append({driver, QStringLiteral("TX"), d});
    }
    return {item};
}

// Expected bytes for Ann with the clock at UTC-5. The sums check each other: 12.5 + 7 + 0.5 = 20,
// ON is 12.5 + 7 = 19.5, BK is 0.5, and the states give 13 + 7 = 20. The latitude @x gets an
// apostrophe, while -1e3 is a number and stays bare. The byte order mark is a literal of its own
// because D is a hex digit: joined to "Driver", the last escape would read on into the word.
const char kAnnReport[] =
    "\xEF\xBB\xBF"
    "Driver Data\nID\nAnn\n\nEvent Data\n"
    "Event # ,Event Code ,Event Date ,Event Time ,Latitude ,Longitude ,Nearest Place ,Vehicle meters\n"
    "1,ON,2012-05-01,18:30:00,33.1,-97.5,\"Main St, \"\"Old\"\" Town\",12.5\n"
    "2,ON,2012-05-02,05:00:00,'@x,-1e3,\"Line\nbreak\",7\n"
    "3,BK,2012-05-02,06:00:00,33.1,-117.3,\"Dallas\",0.5\n"
    "\n"
    "TOTAL meters ,20\nTOTAL OFF ,0\nTOTAL BK ,0.5\nTOTAL ON ,19.5\n"
    "\n\nIFTA meters \n"
    "1,TX,13\n2,OK,7\n"
    "\nTOTAL,20\n\n\n";

// Bob covers the odd cells. The distance abc is written as it stands but counts 0, so his totals
// are 0 and his state is still listed with 0. Signed numbers such as -5 and +4 keep their sign
// without a guard, while the place =1+1 gets the apostrophe inside its quotes.
const char kBobReport[] =
    "\xEF\xBB\xBF"
    "Driver Data\nID\nBob\n\nEvent Data\n"
    "Event # ,Event Code ,Event Date ,Event Time ,Latitude ,Longitude ,Nearest Place ,Vehicle meters\n"
    "1,OFF,2012-05-02,08:00:00,-5,+4,\"'=1+1\",abc\n"
    "\n"
    "TOTAL meters ,0\nTOTAL OFF ,0\nTOTAL BK ,0\nTOTAL ON ,0\n"
    "\n\nIFTA meters \n"
    "1,OK,0\n"
    "\nTOTAL,0\n\n\n";

struct MileageRun
{
    // Stays -1 when the program does not start, runs out of time or crashes, so a test that
    // compares the code with 0 fails in those cases too.
    int code = -1;
    QByteArray out;
};

// Runs a program to its end and returns its exit code and text. Standard error is appended after
// standard output, so a message from the tool shows up in the compared text. On a time-out the
// early return destroys the QProcess, which kills the program.
MileageRun runTool(const QString &program, const QStringList &args, int ms = 120000)
{
    QProcess p;
    p.start(program, args);
    MileageRun r;
    if (!p.waitForStarted() || !p.waitForFinished(ms))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput() + p.readAllStandardError();
    return r;
}
} // namespace

// The two temporary folders live as long as the test object: m_docs stands for the user's
// documents folder, m_books holds the scrambled input. Books therefore stay between tests, while
// the reports under m_docs do not.
class TestMileageReports : public QObject
{
    Q_OBJECT
    QTemporaryDir m_docs;
    QTemporaryDir m_books;
    QString m_userDirs;

    QString reports() const { return m_docs.path() + QStringLiteral("/MileageReport"); }
    QString report(const QString &name) const { return reports() + QLatin1Char('/') + name; }

    // A unit's log book: the plain document scrambled by the demo generator.
    QString scrambledBook(const QString &file)
    {
        const QString path = m_books.filePath(file + QStringLiteral(".abx"));
        writeFile(path, ZWDemoDevice::scrambled(logbooktest::document(file)));
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(!logbooktest::folder().isEmpty());
        // The documents folder of the reports, through the user-dirs file.
        m_userDirs = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs");
        QVERIFY(writeFile(m_userDirs, "XDG_DOCUMENTS_DIR=\"" + m_docs.path().toUtf8() + "\"\n"));
        // Proves that the redirect works before a report is written. If it failed, exports would
        // go to the real documents folder; a failure here makes Qt Test skip the test functions.
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), m_docs.path());
    }
    // The user-dirs file names a temporary folder that goes away with this object, so it must not
    // outlive the run.
    void cleanupTestCase() { QFile::remove(m_userDirs); }
    void init()
    {
        // Qt Test calls init() before each data row as well, so files from one row cannot be
        // counted in the next. Tests that plant something in the report folder have to do so in
        // their own body.
        QDir(reports()).removeRecursively();
        Rig::clean();
    }

    // The codes seen here are 0 for reports written, 1 for a readable book with nothing in the
    // range, 2 for a book that cannot be read or unscrambled into a document, and 4 for a range
    // that ends before it starts. Code 3, a report that could not be written, has its own test
    // further down.
    void results_data()
    {
        QTest::addColumn<QString>("book"); // a document scrambled, or a path mark
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("files");

        const QDate may1 = mileageDay("2012-05-01"), may31 = mileageDay("2012-05-31");
        QTest::newRow("written") << "report.xml" << may1 << may31 << 0 << QStringList{"Ann.csv", "Bob.csv"};
        QTest::newRow("range without events") << "report.xml" << mileageDay("2013-01-01") << mileageDay("2013-02-01") << 1
                                              << QStringList();
        QTest::newRow("first day after the last") << "report.xml" << may31 << may1 << 4 << QStringList();
        // Fixes the order of the checks: the range is judged before the book is opened, so a
        // reversed range gives 4 even where a missing book alone would give 2.
        QTest::newRow("first day after the last, no log book") << "<missing>" << may31 << may1 << 4 << QStringList();
        // A range whose first and last day are the same is valid. It gives 1 for lack of events,
        // not 4.
        QTest::newRow("one day, no events") << "report.xml" << mileageDay("2013-01-01") << mileageDay("2013-01-01")
                                            << 1 << QStringList();
        QTest::newRow("items without events") << "noaddress.xml" << may1 << may31 << 1 << QStringList();
        QTest::newRow("no log book") << "<missing>" << may1 << may31 << 2 << QStringList();
        QTest::newRow("a folder") << "<folder>" << may1 << may31 << 2 << QStringList();
        // The same document as in the first row, but without the scrambling. It must be refused
        // with 2, not accepted as it is.
        QTest::newRow("stored without scrambling") << "<plain>" << may1 << may31 << 2 << QStringList();
        QTest::newRow("entity bomb") << "bomb.xml" << may1 << may31 << 2 << QStringList();
        QTest::newRow("truncated") << "truncated.xml" << may1 << may31 << 2 << QStringList();
        QTest::newRow("garbage") << "garbage.xml" << may1 << may31 << 2 << QStringList();
    }

    void results()
    {
        QFETCH(QString, book);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QString path;
        if (book == QLatin1String("<missing>")) {
            path = m_books.filePath(QStringLiteral("none.abx"));
        } else if (book == QLatin1String("<folder>")) {
            path = m_books.path();
        } else if (book == QLatin1String("<plain>")) {
            path = m_books.filePath(QStringLiteral("plain.abx"));
            writeFile(path, logbooktest::document(QStringLiteral("report.xml")));
        } else {
            path = scrambledBook(book);
        }
        Rig rig;
        auto mgr = Rig::manager();
        QTEST(mgr->UnEncryptLoogbook(path, from, to), "result");
        // Listing a folder that does not exist gives an empty list, so the failing rows hold
        // whether or not the export created the folder. QDir sorts by name by default, which gives
        // the order the column expects.
        QStringList found = QDir(reports()).entryList(QDir::Files);
        QTEST(found, "files");
    }

    // The report lines as written, times shifted into the computer's zone.
    void reportBytes()
    {
        Zone zone("XST5");
        Rig rig;
        auto mgr = Rig::manager();
        QCOMPARE(mgr->UnEncryptLoogbook(scrambledBook(QStringLiteral("report.xml")), mileageDay("2012-05-01"),
                                        mileageDay("2012-05-02")),
                 0);
        QCOMPARE(readFile(report(QStringLiteral("Ann.csv"))), QByteArray(kAnnReport));
        QCOMPARE(readFile(report(QStringLiteral("Bob.csv"))), QByteArray(kBobReport));
    }

    // Python's csv module reads the cells back as they were in the log book.
    void csvModuleReadsTheCells()
    {
        Zone zone("XST5");
        Rig rig;
        auto mgr = Rig::manager();
        QCOMPARE(mgr->UnEncryptLoogbook(scrambledBook(QStringLiteral("report.xml")), mileageDay("2012-05-01"),
                                        mileageDay("2012-05-02")),
                 0);
        // The options matter: newline='' leaves line feeds inside quoted cells alone, utf-8-sig
        // drops the byte order mark, and strict=True turns bad quoting into an error and so a
        // non-zero exit code. Six rows come before the events (Driver Data, ID, the name, a blank
        // one, Event Data and the headings), so rows[6:9] are the three events. The place with a
        // line break still counts as one row.
        const char *script = "import csv, json, sys\n"
                             "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                             "    rows = list(csv.reader(f, strict=True))\n"
                             "print(json.dumps(rows[6:9]))\n";
        const MileageRun r = runTool(QStringLiteral("python3"), {QStringLiteral("-c"), QLatin1String(script),
                                                      report(QStringLiteral("Ann.csv"))});
        QCOMPARE(r.code, 0);
        const QJsonArray rows = QJsonDocument::fromJson(r.out).array();
        QCOMPARE(rows.size(), 3);
        auto row = [&](int i) {
            QStringList cells;
            for (const QJsonValue &v : rows.at(i).toArray())
                cells << v.toString();
            return cells;
        };
        QCOMPARE(row(0), (QStringList{"1", "ON", "2012-05-01", "18:30:00", "33.1", "-97.5", "Main St, \"Old\" Town",
                                      "12.5"}));
        QCOMPARE(row(1), (QStringList{"2", "ON", "2012-05-02", "05:00:00", "'@x", "-1e3", "Line\nbreak", "7"}));
        QCOMPARE(row(2).size(), 8);
    }

    // LibreOffice opens each report; each event cell sits in its column,
    // numbers are float cells, and no cell is a formula.
    void libreOfficeOpensTheReports()
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            QSKIP("LibreOffice (libreoffice-calc-nogui) is not installed");
        Rig rig;
        auto mgr = Rig::manager();
        QCOMPARE(mgr->UnEncryptLoogbook(scrambledBook(QStringLiteral("report.xml")), mileageDay("2012-05-01"),
                                        mileageDay("2012-05-02")),
                 0);
        QTemporaryDir out;
        const QString control = out.filePath(QStringLiteral("control.csv"));
        // The control file holds an unguarded formula. LibreOffice must turn it into exactly one
        // formula cell; otherwise a count of 0 in the reports would prove nothing about the guard.
        writeFile(control, "a,=1+1\n");
        // A profile of its own keeps the user's settings out of the result and keeps a LibreOffice
        // that is already running from taking over the conversion.
        const QString profile = QUrl::fromLocalFile(out.filePath(QStringLiteral("profile"))).toString();
        const QStringList files{report(QStringLiteral("Ann.csv")), report(QStringLiteral("Bob.csv")), control};
        const MileageRun r = runTool(soffice, QStringList{QStringLiteral("-env:UserInstallation=") + profile,
                                               QStringLiteral("--headless"),
                                               QStringLiteral("--infilter=CSV:44,34,76,1"),
                                               QStringLiteral("--convert-to"), QStringLiteral("fods"),
                                               QStringLiteral("--outdir"), out.path()}
                                       + files,
                          300000);
        QCOMPARE(r.code, 0);
        // Asks xmllint for one value in a converted file. Its exit code is not looked at: if the
        // tool or the file is absent, the returned text does not match and the comparison fails.
        // Callers trim the line end that xmllint adds.
        auto xpath = [&](const QString &name, const QString &expr) {
            return runTool(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), expr, out.filePath(name)}).out;
        };
        const QString t = QStringLiteral("*[local-name()='%1']");
        // Row 7 of Ann: the place with comma and quotes is one cell, the 7th.
        const QString row7 = QStringLiteral("//%1[7]/%2").arg(t.arg("table-row"), t.arg("table-cell"));
        QCOMPARE(xpath(QStringLiteral("Ann.fods"), QStringLiteral("count(%1)").arg(row7)).trimmed(), "8");
        QCOMPARE(xpath(QStringLiteral("Ann.fods"), QStringLiteral("string((%1)[7])").arg(row7)).trimmed(),
                 "Main St, \"Old\" Town");
        // The sixth cell is the longitude, -97.5. Had the formula guard put an apostrophe in front
        // of it, the cell would be text and not a float.
        QCOMPARE(xpath(QStringLiteral("Ann.fods"),
                       QStringLiteral("string((%1)[6]/@*[local-name()='value-type'])").arg(row7))
                     .trimmed(),
                 "float");
        for (const char *name : {"Ann.fods", "Bob.fods"})
            QCOMPARE(xpath(QLatin1String(name), QStringLiteral("count(//@*[local-name()='formula'])")).trimmed(), "0");
        QCOMPARE(xpath(QStringLiteral("control.fods"), QStringLiteral("count(//@*[local-name()='formula'])")).trimmed(),
                 "1");
    }

    void totals_data()
    {
        QTest::addColumn<QStringList>("distances");
        QTest::addColumn<QString>("total");
        QTest::newRow("2500") << QStringList{"2000", "500"} << "2500";
        QTest::newRow("8765.25") << QStringList{"8765.25"} << "8765.25";
        // Totals carry six significant digits and change to exponent form when the whole part
        // needs more: 8765.25 fits exactly, 1000000 becomes 1e+06, and 2345678 is rounded to
        // 2.34568e+06.
        QTest::newRow("one million") << QStringList{"1000000"} << "1e+06";
        QTest::newRow("2345678") << QStringList{"2345678"} << "2.34568e+06";
        QTest::newRow("none") << QStringList() << "0";
        QTest::newRow("12.5 and 7") << QStringList{"12.5", "7"} << "19.5";
        QTest::newRow("text counts 0") << QStringList{"abc", "3", ""} << "3";
        // Run under a German default locale, where 1,5 would be a valid number. It must still
        // count 0, which leaves 2.
        QTest::newRow("comma is no point") << QStringList{"1,5", "2"} << "2";
        // Qt's number parsing accepts inf and nan, so they have to be dropped on purpose; a single
        // one would otherwise swallow the whole sum.
        QTest::newRow("not finite counts 0") << QStringList{"inf", "nan", "1"} << "1";
    }

    void totals()
    {
        QFETCH(QStringList, distances);
        const QLocale old;
        // The German locale would show up as a decimal comma or grouped digits if the totals
        // depended on the default. The results are gathered first and compared only after the old
        // locale is back, because a failing comparison returns at once and would leave German set
        // for the tests that follow.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Rig rig;
        auto mgr = Rig::manager();
        const QList<LogItemInfo> items = itemsOf(QStringLiteral("A"), distances, QStringLiteral("ON"));
        const QString byCode = mgr->GetDriverModelMileage(items, QStringLiteral("A"), QStringLiteral("ON"));
        const QString byState = mgr->GetDriverStateMileage(items, QStringLiteral("A"), QStringLiteral("TX"));
        const QString otherCode = mgr->GetDriverModelMileage(items, QStringLiteral("A"), QStringLiteral("OFF"));
        // Driver names match by exact case: "a" gets nothing from the trips of "A".
        const QString otherDriver = mgr->GetDriverModelMileage(items, QStringLiteral("a"), QStringLiteral("ON"));
        QLocale::setDefault(old);
        QTEST(byCode, "total");
        QTEST(byState, "total");
        QCOMPARE(otherCode, QStringLiteral("0"));
        QCOMPARE(otherDriver, QStringLiteral("0"));
    }

    // Both functions guard a cell that starts with =, +, -, @, a tab or a carriage return, and
    // quote one that holds a comma, a quote or a line break. They part only where the whole cell
    // is a number: -97.5 is guarded as text but left bare as a number.
    void fields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("asText");
        QTest::addColumn<QString>("asNumber");
        QTest::newRow("plain") << "Dallas" << "Dallas" << "Dallas";
        QTest::newRow("comma") << "a,b" << "\"a,b\"" << "\"a,b\"";
        QTest::newRow("quote") << "say \"hi\"" << "\"say \"\"hi\"\"\"" << "\"say \"\"hi\"\"\"";
        QTest::newRow("line feed") << "a\nb" << "\"a\nb\"" << "\"a\nb\"";
        QTest::newRow("carriage return inside") << "a\rb" << "\"a\rb\"" << "\"a\rb\"";
        QTest::newRow("formula") << "=1+1" << "'=1+1" << "'=1+1";
        QTest::newRow("plus") << "+A1" << "'+A1" << "'+A1";
        QTest::newRow("minus text") << "-A1" << "'-A1" << "'-A1";
        QTest::newRow("at") << "@SUM(A1)" << "'@SUM(A1)" << "'@SUM(A1)";
        QTest::newRow("tab") << "\t=1" << "'\t=1" << "'\t=1";
        // Needs both treatments, and the order shows: the apostrophe goes in first and the quotes
        // go round the result, so the guard is part of the cell's content.
        QTest::newRow("leading CR") << "\r=1" << "\"'\r=1\"" << "\"'\r=1\"";
        QTest::newRow("formula with comma") << "=A1,B1" << "\"'=A1,B1\"" << "\"'=A1,B1\"";
        QTest::newRow("negative number") << "-97.5" << "'-97.5" << "-97.5";
        QTest::newRow("signed number") << "+4" << "'+4" << "+4";
        QTest::newRow("exponent") << "-1e3" << "'-1e3" << "-1e3";
        // A number at the start is not enough. The whole cell has to be one to escape the guard,
        // so numberField treats this like text.
        QTest::newRow("number then text") << "-97.5,=1" << "\"'-97.5,=1\"" << "\"'-97.5,=1\"";
        QTest::newRow("empty") << "" << "" << "";
    }

    void fields()
    {
        QFETCH(QString, text);
        QTEST(ZWMileageCsv::textField(text), "asText");
        QTEST(ZWMileageCsv::numberField(text), "asNumber");
    }

    void fileNames_data()
    {
        QTest::addColumn<QStringList>("drivers");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("plain") << QStringList{"Ann", "Bob"} << QStringList{"Ann.csv", "Bob.csv"};
        QTest::newRow("empty name") << QStringList{""} << QStringList{".csv"};
        // Separators become underscores while dots stay, so "../../etc/x" turns into one plain
        // name, ".._.._etc_x.csv", that cannot climb out of the folder.
        QTest::newRow("separators") << QStringList{"../../etc/x", "a\\b"} << QStringList{".._.._etc_x.csv", "a_b.csv"};
        QTest::newRow("windows characters") << QStringList{"a:b*c?d\"e<f>g|h"} << QStringList{"a_b_c_d_e_f_g_h.csv"};
        QTest::newRow("control characters") << QStringList{"a\tb\nc\x7f"} << QStringList{"a_b_c_.csv"};
        QTest::newRow("dots") << QStringList{".", ".."} << QStringList{"..csv", "...csv"};
        // All three reduce to a_b. The first keeps the bare name and later ones get a number in
        // the order of the list, so the result depends on the order of the drivers.
        QTest::newRow("reduce alike") << QStringList{"a/b", "a:b", "a_b"}
                                      << QStringList{"a_b.csv", "a_b (2).csv", "a_b (3).csv"};
        // Names are compared without case, since "Ann.csv" and "ann.csv" would be the same file on
        // a case-blind file system. The second keeps its own spelling and gains a number.
        QTest::newRow("case-blind folder") << QStringList{"Ann", "ann"} << QStringList{"Ann.csv", "ann (2).csv"};
        QTest::newRow("accents kept") << QStringList{"Zo\u00eb"} << QStringList{"Zo\u00eb.csv"};
    }

    void fileNames()
    {
        QFETCH(QStringList, drivers);
        QTEST(ZWMileageCsv::reportFileNames(drivers), "names");
    }

    // Long names are cut to whole characters and still fit, distinct.
    void longNames()
    {
        // Each character takes two bytes in UTF-8, 600 in all, against a limit of 255 bytes for a
        // name. With ".csv" taking 4, 251 remain, an odd number, so a cut by bytes alone would
        // split a character; at most 125 characters, or 250 bytes, fit. The two names differ only
        // after the cut and so need a number to stay apart.
        const QString longName = QString(300, QChar(u'\u00e9'));
        const QStringList names = ZWMileageCsv::reportFileNames({longName, longName + QStringLiteral("x")});
        QCOMPARE(names.size(), 2);
        QVERIFY(names.at(0) != names.at(1));
        for (const QString &name : names) {
            QVERIFY(name.toUtf8().size() <= 255);
            QVERIFY(name.endsWith(QLatin1String(".csv")));
            QVERIFY(!name.contains(QChar::ReplacementCharacter));
        }
        // The file system takes them.
        QTemporaryDir dir;
        for (const QString &name : names)
            QVERIFY2(writeFile(dir.filePath(name), "x"), qPrintable(name));
    }

    // Driver names that are paths or reduce alike give files inside the
    // report folder, one each.
    void driverFilesStayInTheFolder()
    {
        LogItemInfo item;
        for (const QString &driver : {QStringLiteral("../escape"), QStringLiteral("..:escape"), QStringLiteral("/abs")}) {
            LogAddressInfo a;
            a.sDriverName = driver;
            a.sDistance = QStringLiteral("1");
            item.vAddresses.append(a);
            item.vStates.append({driver, QString(), a.sDistance});
            item.vEvents.append({driver, QStringLiteral("ON"), a.sDistance});
        }
        Rig rig;
        auto mgr = Rig::manager();
        QVERIFY(mgr->CreateMileageReportCSSfile({item}, {"../escape", "..:escape", "/abs"}));
        // Names made from "../escape" start with a dot, and QDir leaves such files out unless
        // Hidden is given. After the sort the numbered name comes first, because a space sorts
        // before a dot.
        QStringList files = QDir(reports()).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        QCOMPARE(files, (QStringList{".._escape (2).csv", ".._escape.csv", "_abs.csv"}));
        // This is where "../escape" would land if it were used as a path. The report itself still
        // shows the driver's real name, as the next check confirms.
        QVERIFY(!QFileInfo::exists(m_docs.path() + QStringLiteral("/escape.csv")));
        QVERIFY(readFile(report(QStringLiteral(".._escape.csv"))).contains("\n../escape\n"));
    }

    // A trip dated in the range is reported whatever the computer's zone,
    // also when its times fall in the hour a spring-forward change skips
    // there: zone-less times are local already and are written as they are.
    void tripInTheSkippedHour_data()
    {
        QTest::addColumn<QByteArray>("tz");
        QTest::newRow("Los Angeles") << QByteArray("America/Los_Angeles");
        QTest::newRow("UTC") << QByteArray("UTC");
        QTest::newRow("Berlin") << QByteArray("Europe/Berlin");
        QTest::newRow("POSIX UTC-5") << QByteArray("XST5");
    }
    void tripInTheSkippedHour()
    {
        QFETCH(QByteArray, tz);
        Zone zone(tz.constData());
        Rig rig;
        auto mgr = Rig::manager();
        QCOMPARE(mgr->UnEncryptLoogbook(scrambledBook(QStringLiteral("springgap.xml")), mileageDay("2026-03-08"),
                                        mileageDay("2026-03-08")),
                 0);
        const QByteArray csv = readFile(report(QStringLiteral("Eve.csv")));
        QVERIFY2(csv.contains("Vehicle meters\n"
                              "1,ON,2026-03-08,02:30:00,33.1,-117.3,\"Start\",10\n"
                              "2,ON,2026-03-08,02:45:30,33.1,-117.3,\"Stop\",20\n"
                              "3,ON,2026-03-08,03:10:00,33.1,-117.3,\"End\",30\n\n"),
                 csv.constData());
        QVERIFY(csv.contains("TOTAL meters ,60\n"));
        QVERIFY(!csv.contains("Before") && !csv.contains("After"));
    }

    // The leading day of a time does not hang on the computer's zone.
    void skippedHourKeepsItsDay()
    {
        Zone zone("America/Los_Angeles");
        // Checks the premise: in this zone Qt finds no valid local time at 02:30 on that day. Code
        // that took the day from such a QDateTime would lose the trip, so leadingDate() and
        // reportDateTime() must get by without it.
        QVERIFY(!QDateTime::fromString(QStringLiteral("2026-03-08T02:30:00"), Qt::ISODate).isValid());
        QCOMPARE(LogBooktXML::leadingDate(QStringLiteral("2026-03-08T02:30:00")), mileageDay("2026-03-08"));
        QDate date;
        QTime time;
        QVERIFY(LogBooktXML::reportDateTime(QStringLiteral("2026-03-08T02:30:00"), date, time));
        QCOMPARE(date, mileageDay("2026-03-08"));
        QCOMPARE(time, QTime(2, 30));
        // A time marked as UTC is converted, unlike the zone-less one above. 10:30 UTC falls after
        // the change at 10:00 UTC, so the offset is seven hours.
        QVERIFY(LogBooktXML::reportDateTime(QStringLiteral("2026-03-08T10:30:00Z"), date, time));
        QCOMPARE(time, QTime(3, 30)); // UTC-7 from 03:00 local on
        QVERIFY(!LogBooktXML::reportDateTime(QStringLiteral("2026-03-08T25:30:00"), date, time));
    }

    // A link planted at a report's name is replaced by the report; the file
    // it points to, outside the folder, stays as it was.
    void linkAtTheReportsName()
    {
        QTemporaryDir outside;
        const QString victim = outside.filePath(QStringLiteral("victim.txt"));
        QVERIFY(writeFile(victim, "precious"));
        QVERIFY(QDir().mkpath(reports()));
        QVERIFY(QFile::link(victim, report(QStringLiteral("Ann.csv"))));
        Rig rig;
        auto mgr = Rig::manager();
        QCOMPARE(mgr->UnEncryptLoogbook(scrambledBook(QStringLiteral("report.xml")), mileageDay("2012-05-01"),
                                        mileageDay("2012-05-31")),
                 0);
        QCOMPARE(readFile(victim), QByteArray("precious"));
        const QFileInfo written(report(QStringLiteral("Ann.csv")));
        QVERIFY(!written.isSymLink());
        QVERIFY(readFile(written.filePath()).contains("\nAnn\n"));
        // System and Hidden widen the listing to broken links and dot files, so a leftover from
        // replacing the link would show here as well.
        QCOMPARE(QDir(reports()).entryList(QDir::Files | QDir::System | QDir::Hidden), (QStringList{"Ann.csv", "Bob.csv"}));
    }

    // A report that cannot be written is not counted; the others are.
    void unwritableReport()
    {
        // A folder at the report's name cannot be replaced by a file, which makes Ann's report
        // fail while Bob's can still be written.
        QVERIFY(QDir().mkpath(report(QStringLiteral("Ann.csv"))));
        Rig rig;
        auto mgr = Rig::manager();
        QCOMPARE(mgr->UnEncryptLoogbook(scrambledBook(QStringLiteral("report.xml")), mileageDay("2012-05-01"),
                                        mileageDay("2012-05-31")),
                 3);
        QVERIFY(QFileInfo(report(QStringLiteral("Ann.csv"))).isDir());
        QVERIFY(readFile(report(QStringLiteral("Bob.csv"))).contains("\nBob\n"));
        QCOMPARE(QDir(reports()).entryList(QDir::Files), QStringList{"Bob.csv"});
    }

    // A second export replaces the reports of its drivers; others stay.
    void exportTwice()
    {
        Zone zone("XST5");
        QVERIFY(writeFile(report(QStringLiteral("Other.csv")), "keep"));
        QVERIFY(writeFile(report(QStringLiteral("Ann.csv")), "old"));
        Rig rig;
        auto mgr = Rig::manager();
        const QString book = scrambledBook(QStringLiteral("report.xml"));
        QCOMPARE(mgr->UnEncryptLoogbook(book, mileageDay("2012-05-01"), mileageDay("2012-05-02")), 0);
        QCOMPARE(mgr->UnEncryptLoogbook(book, mileageDay("2012-05-01"), mileageDay("2012-05-02")), 0);
        QCOMPARE(readFile(report(QStringLiteral("Ann.csv"))), QByteArray(kAnnReport));
        QCOMPARE(readFile(report(QStringLiteral("Other.csv"))), QByteArray("keep"));
    }

    // The plain copy exists only while msg.ini does.
    void plainCopy()
    {
        const QString copy = programDir() + QStringLiteral("/LogBook.xml");
        const QString msg = programDir() + QStringLiteral("/msg.ini");
        const QString aside = programDir() + QStringLiteral("/msg.ini.aside");
        const QString book = scrambledBook(QStringLiteral("report.xml"));
        Rig rig;
        auto mgr = Rig::manager();
        // The old content shows that an existing copy is overwritten and not merely left in place.
        QVERIFY(writeFile(copy, "old copy"));
        QCOMPARE(mgr->UnEncryptLoogbook(book, mileageDay("2012-05-01"), mileageDay("2012-05-02")), 0);
        QCOMPARE(readFile(copy), logbooktest::document(QStringLiteral("report.xml")));

        // The first copy has to go before the second run, or its presence would be taken for a new
        // one.
        QFile::remove(copy);
        QVERIFY(QFile::rename(msg, aside));
        const int result = mgr->UnEncryptLoogbook(book, mileageDay("2012-05-01"), mileageDay("2012-05-02"));
        const bool copied = QFileInfo::exists(copy);
        // msg.ini is put back before the result is compared. A failing check returns at once and
        // would otherwise leave the program folder without the file for later tests.
        QVERIFY(QFile::rename(aside, msg));
        QCOMPARE(result, 0);
        QVERIFY(!copied);
    }

    // The demo generator's unit log book, scrambled with the same byte.
    void demoUnitLogBook()
    {
        QTemporaryDir unit;
        QVERIFY(ZWDemoUnitFiles::writeAbxBook(unit.path(), 3));
        Rig rig;
        auto mgr = Rig::manager();
        QCOMPARE(mgr->UnEncryptLoogbook(unit.path() + QStringLiteral("/AddressBook/LogBook.abx"), mileageDay("2014-01-01"),
                                        mileageDay("2014-01-31")),
                 0);
        const QByteArray zoe = readFile(report(QStringLiteral("Zo\u00eb.csv")));
        QVERIFY(zoe.startsWith("\xEF\xBB\xBF" "Driver Data\nID\nZo\xc3\xab\n"));
        QVERIFY(!zoe.contains('\r'));
    }

    // The unit's log book, found as the FAT volume would find it.
    void logBookPath_data()
    {
        QTest::addColumn<QString>("onUnit"); // the file written; empty: none
        QTest::addColumn<QString>("found");  // relative to the unit; "" the empty path
        QTest::newRow("as written") << "AddressBook/LogBook.abx" << "AddressBook/LogBook.abx";
        // The path comes back in the spelling found on the unit, so it also opens on a file system
        // that tells upper from lower case.
        QTest::newRow("other case") << "ADDRESSBOOK/logbook.abx" << "ADDRESSBOOK/logbook.abx";
        QTest::newRow("missing: the path as written") << "" << "AddressBook/LogBook.abx";
    }
    void logBookPath()
    {
        QFETCH(QString, onUnit);
        QFETCH(QString, found);
        QTemporaryDir unit;
        if (!onUnit.isEmpty()) {
            QVERIFY(QDir(unit.path()).mkpath(QFileInfo(onUnit).path()));
            QVERIFY(zwWriteFile(unit.filePath(onUnit), "x"));
        }
        Rig rig;
        QCOMPARE(Rig::manager()->GetLogBookPath(unit.path()), unit.filePath(found));
    }

    // No drive, or a link that leads off the drive: no path at all.
    void logBookPathRefused()
    {
        Rig rig;
        auto mgr = Rig::manager();
        QCOMPARE(mgr->GetLogBookPath(QString()), QString());
        QCOMPARE(mgr->GetLogBookPath(QStringLiteral("/no/such/unit")), QString());
        QTemporaryDir unit;
        QTemporaryDir elsewhere;
        // Here the folder itself is the link. A book that is simply absent still yields the usual
        // path, so the empty result comes from the link leading off the unit.
        QVERIFY(QFile::link(elsewhere.path(), unit.filePath(QStringLiteral("AddressBook"))));
        QCOMPARE(mgr->GetLogBookPath(unit.path()), QString());
    }

    void opensTheReportFolder()
    {
        // Declared before the manager, so it is destroyed after it and the pointer given to
        // setUrlOpener() stays valid. It records the address instead of opening a window.
        zwRecordingUrlOpener opener;
        Rig rig;
        auto mgr = Rig::manager();
        mgr->setUrlOpener(&opener);
        mgr->OpenMielageReportFolder();
        QCOMPARE(opener.opened, QList<QUrl>{QUrl::fromLocalFile(reports())});
        // init() removed the folder, so finding it here shows that the call creates it before
        // opening it.
        QVERIFY(QFileInfo(reports()).isDir());
    }
};

ZW_TEST(TestMileageReports)
#include "tst_mileage.moc"
