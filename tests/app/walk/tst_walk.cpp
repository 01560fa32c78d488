// The README's demo walk on the real ZwTray, a process of its own started
// offscreen over a program folder laid out as tools/run.sh lays it out and
// the demo unit and phone made with run.sh's options. A test plug-in loaded
// into it through Qt's generic plug-ins (walkplugin.cpp) plays the user and
// writes down what it saw; this side judges that and the files: the unit's
// database with the stock sqlite3 shell, the phone's .abx book with
// xmllint, the CSV report. Then the restart over the same folders, during
// which a second start hands over to the running one and ends.
#include "apptest.h"
#include "ctrlweb.h"
#include "demowalk.h"
#include "zwsqliteshell.h"

#include "ZWDemoDevice.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>

#include <memory>

namespace {
const QString kRoot = zwtest::path("ZW_WALK_ROOT");
const QString kProgram = kRoot + QStringLiteral("/program");
const QString kUnitRoot = kRoot + QStringLiteral("/demo-device");
const QString kPhoneRoot = kRoot + QStringLiteral("/demo-phone");
const QString kDocuments = kRoot + QStringLiteral("/documents");
const QString kUnit = QString::fromLatin1(ZWDemoDevice::kRunUnitSerial);
const QString kPhone = QString::fromLatin1(ZWDemoDevice::kPhoneSerial);
// The walk's own steps have deadlines; this one catches a program that hangs.
constexpr int kWalkMs = 300000;

using demowalk::optionValue;
using demowalk::query;

// The user's local address book.
QStringList localQuery(const QByteArray &sql)
{
    return query(kProgram + QStringLiteral("/data/default_AB.db"), sql);
}

// Local rows of a device synchronised with it (sync 2).
QString syncedRows(const QString &serial)
{
    return localQuery("select count(*) from addressbooks where SN = '" + serial.toLatin1() + "' and sync = 2;").value(0);
}

// The unit's database. Its texts end in a NUL character, as the unit stores
// them: compare substr(Name, 1, length(Name)) (the length stops at the NUL).
QStringList unitQuery(const QByteArray &sql)
{
    return query(kUnitRoot + QStringLiteral("/uds/UDS-Test32.edb"), sql);
}

// The program folder's web service, geocoder and reachability probes, as
// tools/offline_web.py writes them.
bool pointWeb(const QString &hostPort)
{
    QSettings settings(kProgram + QStringLiteral("/data/zw2.conf"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("WebService/NetworkProbeHost"), hostPort);
    settings.setValue(QStringLiteral("WebService/NetworkProbeHost2"), hostPort);
    settings.sync();
    return settings.status() == QSettings::NoError
           && zwWriteFile(kProgram + QStringLiteral("/webaddr.ini"), hostPort.toUtf8() + "\n")
           && zwWriteFile(kProgram + QStringLiteral("/geoaddr.ini"), "http://" + hostPort.toUtf8() + "/\n");
}

// xmllint's answer to an XPath expression on the phone's book.
QString phoneBook(const QString &xpath)
{
    return demowalk::phoneBook(kPhoneRoot, xpath);
}

// What the walk wrote: one list of fields per line.
class Walk
{
public:
    explicit Walk(const QString &file)
    {
        for (const QString &line : QString::fromUtf8(zwReadFile(file)).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            m_lines << line.split(QLatin1Char('\t'));
    }

    QString text() const
    {
        QStringList out;
        for (const QStringList &fields : m_lines)
            out << fields.join(QLatin1String(" | "));
        return out.join(QLatin1Char('\n'));
    }

    bool has(const QString &kind) const { return !lines(kind).isEmpty(); }

    // The lines of a kind during the step, or during the whole walk.
    QList<QStringList> lines(const QString &kind, int step = -1) const
    {
        QList<QStringList> out;
        int at = -1;
        for (const QStringList &fields : m_lines) {
            if (fields.first() == QLatin1String("step"))
                ++at;
            if (fields.first() == kind && (step < 0 || at == step))
                out << fields.mid(1);
        }
        return out;
    }
    // The first field of each line of a kind during the step.
    QStringList firsts(const QString &kind, int step) const
    {
        QStringList out;
        for (const QStringList &fields : lines(kind, step))
            out << fields.value(0);
        return out;
    }
    int step(const QString &name, int from = 0) const
    {
        const QStringList names = firsts(QStringLiteral("step"), -1);
        return int(names.indexOf(name, from));
    }
    // The address names of the tree the step recorded for serial.
    QStringList tree(int step, const QString &serial) const
    {
        for (const QStringList &fields : lines(QStringLiteral("tree"), step))
            if (fields.value(0) == serial)
                return fields.mid(1);
        return {QStringLiteral("<no tree>")};
    }

private:
    QList<QStringList> m_lines;
};

bool containsAll(const QStringList &names, const QStringList &wanted)
{
    for (const QString &name : wanted)
        if (!names.contains(name))
            return false;
    return true;
}
} // namespace

class WalkTest : public QObject
{
    Q_OBJECT

    QStringList m_options;
    int m_unitEntries = 0;
    int m_unitRows = 0;
    int m_phoneEntries = 0;

    QProcessEnvironment trayEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ZW_PROGRAM_DIR"), kProgram);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), kRoot + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), kRoot + QStringLiteral("/data"));
        env.insert(QStringLiteral("ZW_DEVICE_ROOTS"), kUnitRoot + QLatin1Char(':') + kPhoneRoot);
        return env;
    }

    // ZwTray with the walk plug-in playing the script; its output (the
    // program log, any sanitizer report) goes to a file beside the result.
    std::unique_ptr<QProcess> startWalk(const QString &script)
    {
        QProcessEnvironment env = trayEnvironment();
        env.insert(QStringLiteral("QT_PLUGIN_PATH"), zwtest::path("ZW_WALK_PLUGINS"));
        env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("zwwalk"));
        env.insert(QStringLiteral("ZW_WALK_SCRIPT"), script);
        env.insert(QStringLiteral("ZW_WALK_RESULT"), resultFile(script));
        env.insert(QStringLiteral("ZW_WALK_ONLINE"), onlineFile());
        env.insert(QStringLiteral("ZW_WALK_UNIT"), kUnit);
        env.insert(QStringLiteral("ZW_WALK_PHONE"), kPhone);
        QFile::remove(resultFile(script));
        auto tray = std::make_unique<QProcess>();
        tray->setProcessEnvironment(env);
        tray->setProcessChannelMode(QProcess::MergedChannels);
        tray->setStandardOutputFile(outputFile(script));
        tray->start(zwtest::path("ZW_TRAY_BINARY"), QStringList());
        return tray;
    }

    static QString resultFile(const QString &script) { return kRoot + QStringLiteral("/walk-%1.txt").arg(script); }
    static QString onlineFile() { return kRoot + QStringLiteral("/online"); }
    static QString outputFile(const QString &script) { return kRoot + QStringLiteral("/walk-%1.out").arg(script); }

    // What the walk saw, and the end of the program's output after it.
    static QByteArray report(const QString &script)
    {
        const QByteArray out = zwReadFile(outputFile(script));
        const QList<QByteArray> lines = out.split('\n');
        return Walk(resultFile(script)).text().toUtf8() + "\n--- the end of ZwTray's output:\n"
               + lines.mid(qMax(0, int(lines.size()) - 40)).join('\n');
    }

    // The process ended by itself, normally, with status 0, before the
    // deadline; killed otherwise.
    static bool ended(QProcess &process, int msecs)
    {
        if (!process.waitForFinished(msecs)) {
            process.kill();
            process.waitForFinished(30000);
            return false;
        }
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

private slots:
    void initTestCase()
    {
        m_options = demowalk::runShDemoOptions();
        m_unitEntries = optionValue(m_options, "--entries");
        m_phoneEntries = optionValue(m_options, "--phone-abx");
        QVERIFY2(m_unitEntries > 3 && m_phoneEntries > 0 && m_options.contains(QStringLiteral("--logbook")),
                 qPrintable(m_options.join(QLatin1Char(' '))));

        // Clean folders as a first run.sh leaves them.
        QVERIFY(QDir(kRoot).removeRecursively());
        // The runtime folder (its socket) is the test run's own, short one.
        for (const char *dir : {"/program", "/config", "/data", "/documents"})
            QVERIFY(QDir().mkpath(kRoot + QLatin1String(dir)));
        QVERIFY(zwWriteFile(kProgram + QStringLiteral("/msg.ini"), "[DEBUG]\nLOG_LEVEL=2\n"));
        // The edition's files first (NA, run.sh's default), then what
        // run.sh puts beside the program, the offline addresses among them.
        const QString edition = zwtest::path("ZW_EDITIONS_DIR", "/NA");
        QDirIterator files(edition, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            const QString target = kProgram + file.mid(edition.size());
            QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
            QVERIFY2(QFile::copy(file, target), qPrintable(target));
        }
        QVERIFY(apptest::installTrayFiles(kProgram));
        // The report goes to the documents folder the desktop names.
        QVERIFY(zwWriteFile(kRoot + QStringLiteral("/config/user-dirs.dirs"),
                            "XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(kDocuments) + "\"\n"));

        QProcess generator;
        generator.start(zwtest::path("ZW_DEMO_GENERATOR"), m_options + QStringList{kUnitRoot, kPhoneRoot});
        QVERIFY(generator.waitForFinished(120000));
        QCOMPARE(generator.exitCode(), 0);
        // Every address-book row the unit starts with, those of its other
        // groups included.
        m_unitRows = unitQuery("select count(*) from AddressBook;").value(0).toInt();
        QVERIFY(m_unitRows >= m_unitEntries);
    }

    // The first start on the clean folder, through the export.
    void firstStart()
    {
        // The geocoder the walk's new address waits for, and the update
        // check the program makes once online.
        WebStandIn web;
        QVERIFY2(web.start(), qPrintable(web.errorString()));
        QVERIFY(ctrlweb::serveDemoWalk(web));
        QFile::remove(onlineFile());

        std::unique_ptr<QProcess> tray = startWalk(QStringLiteral("first"));
        QVERIFY2(tray->waitForStarted(), qPrintable(tray->errorString()));
        // Offline, Sync left the new address on the page only; then the
        // walk goes on online.
        const auto waiting = [] {
            return Walk(resultFile(QStringLiteral("first"))).firsts(QStringLiteral("step"), -1).contains("online");
        };
        QTRY_VERIFY_WITH_TIMEOUT(waiting() || tray->state() == QProcess::NotRunning, kWalkMs);
        const QString offlineBook = phoneBook(QStringLiteral("count(//AbItem[name='Corner Cafe'])"));
        QVERIFY(pointWeb(web.hostPort()));
        QVERIFY(zwWriteFile(onlineFile(), "online\n"));
        const bool clean = ended(*tray, kWalkMs);
        QVERIFY(pointWeb(apptest::nowhere()));
        const Walk walk(resultFile(QStringLiteral("first")));
        const QByteArray seen = report(QStringLiteral("first"));
        QVERIFY2(clean, seen.constData());
        QVERIFY2(!walk.has(QStringLiteral("fail")) && walk.has(QStringLiteral("done")), seen.constData());

        // The welcome box, the login dialog left with Cancel (the offline
        // profile "default"), a register dialog for each demo device.
        int step = walk.step(QStringLiteral("start"));
        QCOMPARE(walk.lines(QStringLiteral("box"), step).size(), 1);
        QVERIFY2(walk.firsts(QStringLiteral("box"), step).first().startsWith(QStringLiteral("Thank you for using")),
                 seen.constData());
        QCOMPARE(walk.firsts(QStringLiteral("dialog"), step),
                 (QStringList{"ZWLoginForm", "ZWRegisterPNDForm", "ZWRegisterPNDForm"}));
        QStringList offered;
        for (const QStringList &fields : walk.lines(QStringLiteral("dialog"), step))
            if (fields.first() == QLatin1String("ZWRegisterPNDForm"))
                offered << fields.value(1);
        offered.sort();
        QCOMPARE(offered, (QStringList{"Pixel Demo PD-7", "Roadster R500"}));
        QStringList both{kUnit, kPhone};
        both.sort();
        QCOMPARE(walk.firsts(QStringLiteral("column"), step), QStringList{both.join(QLatin1Char(','))});

        // The unit: its entries reach the tree on the first Sync, and stay
        // on the unit.
        const auto syncBoxes = [](const char *device) {
            return QStringList{QStringLiteral("Sync addresses to %1?").arg(QLatin1String(device)),
                               QStringLiteral("Sync has been completed.")};
        };
        step = walk.step(QStringLiteral("select ") + kUnit);
        QCOMPARE(walk.tree(step, kUnit), QStringList());
        step = walk.step(QStringLiteral("sync ") + kUnit);
        QCOMPARE(walk.firsts(QStringLiteral("box"), step), syncBoxes("Roadster R500"));
        QStringList names = walk.tree(step, kUnit);
        QCOMPARE(names.size(), m_unitEntries);
        QVERIFY(names.contains(QStringLiteral("Place 0")));

        // The phone: its .abx book reaches its tree beside the unit's
        // entries, which every device of the user lists.
        step = walk.step(QStringLiteral("sync ") + kPhone);
        QCOMPARE(walk.firsts(QStringLiteral("box"), step), syncBoxes("Pixel Demo PD-7"));
        names = walk.tree(step, kPhone);
        QCOMPARE(names.size(), m_unitEntries + m_phoneEntries);
        QVERIFY(containsAll(names, {"Phone entry 0", "Place 0"}));

        // The renamed entry synced back in place of the old one.
        step = walk.step(QStringLiteral("sync ") + kUnit, step);
        QCOMPARE(walk.firsts(QStringLiteral("box"), step), syncBoxes("Roadster R500"));
        names = walk.tree(step, kUnit);
        QCOMPARE(names.size(), m_unitEntries + m_phoneEntries);
        QVERIFY2(names.contains(QStringLiteral("Place 3 Renamed")) && !names.contains(QStringLiteral("Place 3")),
                 qPrintable(names.join(QLatin1String(", "))));

        // A new address for every device of "default"; online the unit's
        // Sync validates it and writes it.
        step = walk.step(QStringLiteral("new address"));
        QCOMPARE(walk.firsts(QStringLiteral("dialog"), step), QStringList{"ZWNewPoiForm"});
        QVERIFY(walk.tree(step, kPhone).contains(QStringLiteral("Corner Cafe")));
        const int offlineSync = walk.step(QStringLiteral("sync ") + kPhone, step);
        const int onlineSync = walk.step(QStringLiteral("sync ") + kPhone, offlineSync + 1);
        step = walk.step(QStringLiteral("sync ") + kUnit, onlineSync);
        QCOMPARE(walk.firsts(QStringLiteral("box"), step), syncBoxes("Roadster R500"));
        QVERIFY(walk.tree(step, kUnit).contains(QStringLiteral("Corner Cafe")));

        // The export: the dates chosen, the report written, its folder shown.
        step = walk.step(QStringLiteral("export"));
        QCOMPARE(walk.firsts(QStringLiteral("dialog"), step), QStringList{"MileageExportDialog"});
        // Typed into the fields, each reached by a click or by Tab.
        const QList<QStringList> typed{{QStringLiteral("2014-01-01"), QStringLiteral("2014-01-31")}};
        QCOMPARE(walk.lines(QStringLiteral("dates"), step), typed);
        QStringList boxes = walk.firsts(QStringLiteral("box"), step);
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(!boxes.first().contains(QStringLiteral("mileage data")), qPrintable(boxes.first()));
        const QStringList opened = walk.firsts(QStringLiteral("opened"), -1);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(QUrl(opened.first()).toLocalFile(), kDocuments + QStringLiteral("/MileageReport"));
        const QByteArray csv = zwReadFile(kDocuments + QStringLiteral("/MileageReport/Zo\u00eb.csv"));
        QVERIFY2(csv.startsWith("\xEF\xBB\xBF"), csv.left(40).constData());
        QVERIFY(QString::fromUtf8(csv).contains(QStringLiteral("Zo\u00eb")));
        // The events numbered from 1, all of the chosen month.
        const QStringList rows = QString::fromUtf8(csv).split(QLatin1Char('\n'));
        const int header = int(rows.indexOf(QRegularExpression(QStringLiteral("^Event # ,.*"))));
        QVERIFY2(header > 0, csv.constData());
        int events = 0;
        for (int i = header + 1; i < rows.size() && !rows.at(i).trimmed().isEmpty(); ++i) {
            const QStringList fields = rows.at(i).split(QLatin1Char(','));
            QCOMPARE(fields.value(0), QString::number(++events));
            QVERIFY2(fields.value(2).startsWith(QStringLiteral("2014-01-")), qPrintable(rows.at(i)));
        }
        QVERIFY(events > 0);

        // The unit's side, read by the stock shell: its entries with the
        // new name in place of the old one, and the new address. The
        // renamed entry's old address-book row is gone; its contact stays,
        // as the demo layout deletes no rows along with an entry.
        QCOMPARE(unitQuery("select count(*) from AddressBook;"), QStringList{QString::number(m_unitRows + 1)});
        QCOMPARE(unitQuery("select count(*) from Contact where substr(Name, 1, length(Name)) = 'Place 3 Renamed';"),
                 QStringList{"1"});
        QCOMPARE(unitQuery("select count(*) from Contact where substr(Name, 1, length(Name)) = 'Corner Cafe';"),
                 QStringList{"1"});
        QCOMPARE(syncedRows(kUnit), QString::number(m_unitEntries + 1));
        QCOMPARE(phoneBook(QStringLiteral("count(//AbItem[starts-with(name, 'Phone entry ')])")),
                 QString::number(m_phoneEntries));

        // The phone's side of the new address: offline, Sync validates it
        // first and it waits; online it reaches the phone's book.
        boxes = walk.firsts(QStringLiteral("box"), offlineSync);
        QCOMPARE(boxes.value(0), QStringLiteral("Sync addresses to Pixel Demo PD-7?"));
        QVERIFY2(boxes.contains(QStringLiteral("Unable to validate addresses. Please check your internet connection "
                                               "and try again.")),
                 qPrintable(boxes.join(QLatin1String(" | "))));
        QCOMPARE(offlineBook, QStringLiteral("0"));
        QCOMPARE(walk.firsts(QStringLiteral("box"), onlineSync), syncBoxes("Pixel Demo PD-7"));
        QCOMPARE(phoneBook(QStringLiteral("count(//AbItem[name='Corner Cafe'])")), QStringLiteral("1"));
        QCOMPARE(localQuery("select SN, sync from addressbooks where name = 'Corner Cafe' and SN != '1' order by SN;"),
                 (QStringList{kUnit + QStringLiteral("|2"), kPhone + QStringLiteral("|2")}));
    }

    // The next start over the same folders keeps it all; a second start
    // meanwhile brings the running one's window up and ends.
    void restart()
    {
        QVERIFY(QFile::exists(resultFile(QStringLiteral("first"))));
        std::unique_ptr<QProcess> tray = startWalk(QStringLiteral("restart"));
        QVERIFY2(tray->waitForStarted(), qPrintable(tray->errorString()));
        const auto minimized = [] { return Walk(resultFile(QStringLiteral("restart"))).has(QStringLiteral("minimized")); };
        QTRY_VERIFY_WITH_TIMEOUT(minimized() || tray->state() == QProcess::NotRunning, kWalkMs);
        bool handedOver = false;
        if (tray->state() == QProcess::Running) {
            QProcess second;
            second.setProcessEnvironment(trayEnvironment());
            second.setProcessChannelMode(QProcess::MergedChannels);
            second.setStandardOutputFile(outputFile(QStringLiteral("second")));
            second.start(zwtest::path("ZW_TRAY_BINARY"), QStringList());
            handedOver = second.waitForStarted() && ended(second, 120000);
        }
        const bool clean = ended(*tray, kWalkMs);
        const Walk walk(resultFile(QStringLiteral("restart")));
        const QByteArray seen = report(QStringLiteral("restart"));
        QVERIFY2(clean, seen.constData());
        QVERIFY2(!walk.has(QStringLiteral("fail")) && walk.has(QStringLiteral("done")), seen.constData());
        QVERIFY(handedOver);
        QVERIFY(walk.has(QStringLiteral("restored")));

        // The login dialog again, Cancel, and both devices there without
        // being offered again; no box.
        int step = walk.step(QStringLiteral("start"));
        QCOMPARE(walk.firsts(QStringLiteral("dialog"), -1), QStringList{"ZWLoginForm"});
        QCOMPARE(walk.lines(QStringLiteral("box"), -1).size(), 0);
        QStringList both{kUnit, kPhone};
        both.sort();
        QCOMPARE(walk.firsts(QStringLiteral("column"), step), QStringList{both.join(QLatin1Char(','))});

        // The trees as the syncs left them.
        step = walk.step(QStringLiteral("select ") + kUnit);
        QStringList names = walk.tree(step, kUnit);
        QCOMPARE(names.size(), m_unitEntries + m_phoneEntries + 1);
        QVERIFY2(containsAll(names, {"Place 0", "Place 3 Renamed", "Corner Cafe", "Phone entry 0"})
                     && !names.contains("Place 3"),
                 qPrintable(names.join(QLatin1String(", "))));
        step = walk.step(QStringLiteral("select ") + kPhone);
        names = walk.tree(step, kPhone);
        QCOMPARE(names.size(), m_unitEntries + m_phoneEntries + 1);
        QVERIFY(containsAll(names, {"Place 0", "Place 3 Renamed", "Corner Cafe", "Phone entry 0"}));
        QCOMPARE(syncedRows(kUnit), QString::number(m_unitEntries + 1));
        QCOMPARE(localQuery("select SN, sync from addressbooks where name = 'Corner Cafe' and SN != '1' order by SN;"),
                 (QStringList{kUnit + QStringLiteral("|2"), kPhone + QStringLiteral("|2")}));
    }
};

ZW_TEST(WalkTest)
#include "tst_walk.moc"
