// How a synchronisation run is carried out: which thread does the work,
// Cancel after the first progress, refused Escape and close requests, the
// thread object's end, a failed first read, a failed device write in the
// middle of a run, and a run on a real FAT volume with a unit that refuses
// a deletion.
#include "zwtest.h"

#include "commandtest.h"
#include "synctest.h"
#include "zwfatvolume.h"
#include "zwmonitorhold.h"

#include "DevMonitorThread.h"
#include "ProgressThread.h"
#include "SyncProgressbar.h"
#include "ZWSyncPlan.h"
#include "zwFolderHandle.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <atomic>

// The storage engine's test hooks (edbVfs.h, whose SQLite header would
// clash with the tests' sqlite3 shell helper).
extern void (*edbVfsBeforeJournalDelete)(const char *journal);
extern bool (*edbVfsWriteProtected)(const char *name);

using namespace synctest;

namespace {

quint64 threadId()
{
    return quint64(reinterpret_cast<quintptr>(QThread::currentThreadId()));
}

// The facade trace of the control manager's instance written since the
// object was made: (thread id, operation) of each operation entered.
class FacadeTrace
{
public:
    FacadeTrace() : m_start(QFileInfo(path()).size()) {}
    static QString path() { return programDir() + QStringLiteral("/zepPND.log"); }

    QList<QPair<quint64, QString>> calls(const QStringList &operations) const
    {
        QFile file(path());
        QList<QPair<quint64, QString>> out;
        if (!file.open(QIODevice::ReadOnly))
            return out;
        file.seek(m_start);
        // "<thread>(<instance>)-<time>-   zepLib2>    <operation>-**** <operation>(...)"
        // opens each call of a facade operation.
        static const QRegularExpression entry(
            QStringLiteral("^\\s*(\\d+)\\((\\d+)\\)-[^-]+-\\s*zepLib2>\\s+(\\w+)-\\*\\*\\*\\* "));
        const QString instance = QString::number(mgr()->pLib->libraryId());
        for (const QByteArray &raw : file.readAll().split('\n')) {
            const QRegularExpressionMatch m = entry.match(QString::fromLatin1(raw));
            if (m.hasMatch() && m.captured(2) == instance && operations.contains(m.captured(3)))
                out.append(qMakePair(m.captured(1).toULongLong(), m.captured(3)));
        }
        return out;
    }

private:
    qint64 m_start;
};

// Lines the program log gained since the object was made, also across one
// rotation of the log (the lines before it went to Stashwell01.log).
class LogTail
{
public:
    LogTail() : m_start(QFileInfo(path()).size()) {}
    static QString path() { return programDir() + QStringLiteral("/Stashwell.log"); }
    QString text() const
    {
        const auto from = [](const QString &file, qint64 at) {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly))
                return QByteArray();
            f.seek(at);
            return f.readAll();
        };
        if (QFileInfo(path()).size() >= m_start)
            return QString::fromUtf8(from(path(), m_start));
        return QString::fromUtf8(from(programDir() + QStringLiteral("/Stashwell01.log"), m_start) + from(path(), 0));
    }
    bool inOrder(const QStringList &pieces, QString *missing) const
    {
        const QString all = text();
        qsizetype at = 0;
        for (const QString &piece : pieces) {
            at = all.indexOf(piece, at);
            if (at < 0) {
                *missing = piece;
                return false;
            }
            at += piece.size();
        }
        return true;
    }

private:
    qint64 m_start;
};

// The md5 of every file below root, by its path there.
QMap<QString, QByteArray> digests(const QString &root)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            out.insert(QDir(root).relativeFilePath(path),
                       QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex());
    }
    return out;
}

} // namespace

class SyncRunTest : public QObject
{
    Q_OBJECT

private:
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
    }

    // Every device, geocoder and database call runs off the GUI thread (the
    // passes' on the worker); the GUI thread keeps handling events meanwhile.
    void workerDoesTheWork()
    {
        Scene scene;
        // Epsilon has no state: the passes' reads geocode its position (an
        // .abx book keeps an empty state as it is).
        QVERIFY2(scene.makeUnit(AbxBook,
                                {QString::fromLatin1(kAlpha),
                                 QStringLiteral("Epsilon;5 Bay St;;;555-0005;33.5;-117.5")}),
                 scene.error.constData());
        QVERIFY2(scene.makeLocal({"5;@;Beta;2 Oak Ave;Tustin;CA;555-0002;1;1;0;0;0;",
                                  "6;@;Gamma;3 Elm Rd;Orange;CA;555-0003;1;0;0;33.3;-117.3;own"},
                                 {}),
                 scene.error.constData());
        ActiveUser user({QStringLiteral("@")});
        QVERIFY(mgr()->pLib->pndConnect(scene.unit.root()));

        Run run;
        std::atomic<quint64> worker{0};
        std::atomic<bool> clonedConnection{false};
        QObject::connect(
            run.flow.get(), &SyncFlow::Processing, run.flow.get(),
            [&](int, int) {
                worker = threadId();
                clonedConnection = QSqlDatabase::contains(
                    QStringLiteral("%1#thread-%2").arg(kConnection).arg(quintptr(QThread::currentThreadId()), 0, 16));
            },
            Qt::DirectConnection);
        int ticks = 0;
        QTimer ticker;
        ticker.setInterval(20);
        QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start();

        const FacadeTrace trace;
        const LogTail log;
        QVERIFY(run.go());
        ticker.stop();

        QVERIFY(worker != 0);
        QVERIFY(worker != threadId());
        QVERIFY(clonedConnection);
        QVERIFY2(ticks >= 3, qPrintable(QStringLiteral("%1 ticks").arg(ticks)));

        const QList<QPair<quint64, QString>> calls =
            trace.calls({"readAddressBook", "insertAddressBook", "updateAddressBook", "deleteAddressBook",
                         "wsGetAddressGeoCode", "wsGetReverseGeoCode", "isConnectedToNetwork",
                         "isConnectedToGeoLocationService"});
        QStringList seen;
        for (const auto &c : calls)
            seen << c.second
                        + (c.first == threadId() ? QStringLiteral("@gui")
                           : c.first == worker   ? QStringLiteral("@worker")
                                                 : QStringLiteral("@other"));
        QVERIFY2(seen.size() >= 6, qPrintable(seen.join(' ')));
        // The start's read sizes the dialog on a thread of its own (whose id
        // the worker may take over after it); nothing reaches the device from
        // the GUI thread.
        QVERIFY2(seen.first() == QLatin1String("readAddressBook@other")
                     || seen.first() == QLatin1String("readAddressBook@worker"),
                 qPrintable(seen.join(' ')));
        for (const QString &call : seen.mid(1))
            QVERIFY2(call.endsWith(QLatin1String("@worker")), qPrintable(seen.join(' ')));
        QVERIFY2(seen.contains(QStringLiteral("wsGetAddressGeoCode@worker")), qPrintable(seen.join(' ')));
        QVERIFY2(seen.contains(QStringLiteral("wsGetReverseGeoCode@worker")), qPrintable(seen.join(' ')));
        // Each geocoding line carries the reply of its own request.
        int forward = 0;
        int reverse = 0;
        for (const QString &line : log.text().split(QLatin1Char('\n'))) {
            if (line.contains(QLatin1String("[GetAddressGeoCode]----true xmlreturn:"))) {
                ++forward;
                QVERIFY2(line.contains(QLatin1String("<Street>Main St</Street>")), qPrintable(line));
            } else if (line.contains(QLatin1String("[GetReverseGeoCode]----true xmlreturn:"))) {
                ++reverse;
                QVERIFY2(line.contains(QLatin1String("<Street>Reverse Rd</Street>")), qPrintable(line));
            }
        }
        QCOMPARE(forward, 1);
        QVERIFY(reverse >= 2);
        QCOMPARE(seen.count(QStringLiteral("insertAddressBook@worker")), 2);

        QString missing;
        QVERIFY2(log.inOrder({"[SyncFlow][SyncProgress]entry", "[SyncProgressbar][SyncProgressbar]m_total = 2",
                              "[ProgressThread][ProgressThread]", "[ProgressThread][run]",
                              "[ProgressThread][run]FindPOIbetweenZWandPND()",
                              "[SyncFlow][FindPOIbetweenZWandPND]current SN:" + serial()
                                  + " and need sync DB total=2 and PND total=2",
                              "[SyncFlow][FindPOIbetweenZWandPND]the Beta need Validate first *****",
                              "[SyncFlow][FindPOIbetweenZWandPND]--****insert the Beta *****",
                              "[SyncFlow][FindPOIbetweenZWandPND]--****insertPNDAddressBook successfully*****",
                              "[ZWCtrlMgr][SyncStore]1 marks of " + serial() + " written",
                              "[SyncFlow][CheckExistInPNDandSync]",
                              "[SyncFlow][CheckExistInPNDandSync]the Alpha uid = " + scene.device.value("Alpha").uid
                                  + " just exist in PND ",
                              "[SyncFlow][CheckExistInPNDandSync]the Alpha insert to ZW successfully ",
                              "[SyncFlow][CloseProgressBar]", "[SyncProgressbar][~SyncProgressbar()]",
                              "[ProgressThread][~ProgressThread]", "[SyncFlow][CloseProgressBar] finished",
                              "[SyncFlow][SyncProgress]end"},
                             &missing),
                 qPrintable(missing));
    }

    // Cancel pressed after the first progress signal: the current row is
    // finished, the rest and the second pass are not done; Escape and close
    // requests before it change nothing; SyncProgress returns after the
    // worker's run has returned and its thread object is gone.
    void cancelAfterFirstProgress()
    {
        Scene scene;
        QVERIFY2(scene.makeUnit(DatabaseBook, {QString::fromLatin1(kAlpha)}), scene.error.constData());
        QVERIFY2(scene.makeLocal({"3;@;Beta;2 Oak Ave;Tustin;CA;555-0002;1;0;0;33.2;-117.2;own",
                                  "4;@;Gamma;3 Elm Rd;Orange;CA;555-0003;1;0;0;33.3;-117.3;own",
                                  "6;@;Delta;4 Pine Ct;Irvine;CA;555-0006;1;0;0;33.6;-117.6;own"},
                                 {}),
                 scene.error.constData());
        ActiveUser user({QStringLiteral("@")});
        QVERIFY(mgr()->pLib->pndConnect(scene.unit.root()));

        Run run;
        QSemaphore pressed;
        std::atomic<bool> runReturned{false};
        bool deletedAfterRun = false;
        bool shownAfterEscape = false;
        bool shownAfterClose = false;
        bool threadGone = false;
        // The worker holds after its first progress until Cancel is down.
        QObject::connect(
            run.flow.get(), &SyncFlow::Processing, run.flow.get(),
            [&](int, int n) {
                if (n == 1)
                    pressed.tryAcquire(1, 20000);
            },
            Qt::DirectConnection);
        QObject gui;
        QObject::connect(
            run.flow.get(), &SyncFlow::Processing, &gui,
            [&](int, int n) {
                if (n != 1)
                    return;
                SyncProgressbar *dialog = run.flow->progressDialog();
                ProgressThread *thread = run.flow->workerThread();
                QObject::connect(thread, &QThread::finished, thread, [&] { runReturned = true; }, Qt::DirectConnection);
                QObject::connect(thread, &QObject::destroyed, &gui, [&] {
                    deletedAfterRun = runReturned;
                    threadGone = true;
                });
                QTest::keyClick(dialog, Qt::Key_Escape);
                shownAfterEscape = dialog->isVisible();
                dialog->close();
                QCoreApplication::processEvents();
                shownAfterClose = dialog->isVisible();
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
                pressed.release();
            },
            Qt::QueuedConnection);

        QVERIFY(run.stops());
        QVERIFY(shownAfterEscape);
        QVERIFY(shownAfterClose);
        QVERIFY(threadGone);
        QVERIFY(deletedAfterRun);
        QVERIFY(!run.flow->workerThread());
        QVERIFY(!run.flow->progressDialog());
        QVERIFY(run.page.findChildren<SyncProgressbar *>().isEmpty());

        QCOMPARE(statusText(run.status, run.flow->isStopped()), QStringLiteral("stopped"));
        QCOMPARE(progressText(*run.progress), QStringLiteral("3/1"));
        // Beta went over; Gamma and Delta did not; Alpha was not copied.
        QCOMPARE(scene.localRows(), QStringList({"3|@|Beta|555-0002|2|0|33.2|-117.2",
                                                 "4|@|Gamma|555-0003|1|0|33.3|-117.3",
                                                 "6|@|Delta|555-0006|1|0|33.6|-117.6"}));
        bool read = false;
        QCOMPARE(scene.unit.described(&read),
                 QStringList({"Alpha;1 Main St;Irvine;CA;555-0001;33.100;-117.100",
                              "Beta;2 Oak Ave;Tustin;CA;555-0002;33.200;-117.200"}));
        QVERIFY(read);
    }

    // The start's read of the unit, which sizes the dialog, runs off the GUI
    // thread: held inside it, the read sees the window's timer tick, and no
    // dialog is up until it has the count.
    void startReadLeavesWindowRunning_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("database") << int(DatabaseBook);
        QTest::newRow("abx") << int(AbxBook);
    }
    void startReadLeavesWindowRunning()
    {
        QFETCH(int, kind);
        Scene scene;
        QVERIFY2(scene.makeUnit(BookKind(kind), {QString::fromLatin1(kAlpha)}), scene.error.constData());
        QVERIFY2(scene.makeLocal({"4;@;Gamma;3 Elm Rd;Orange;CA;555-0003;1;0;0;33.3;-117.3;own"}, {}),
                 scene.error.constData());
        ActiveUser user({QStringLiteral("@")});
        QVERIFY(mgr()->pLib->pndConnect(scene.unit.root()));

        Run run;
        QThread *gui = QThread::currentThread();
        std::atomic<bool> held{false};
        std::atomic<bool> tickedDuringRead{false};
        std::atomic<bool> dialogDuringRead{false};
        QSemaphore ticked;
        commandtest::LogHook hook([&](const QString &line) {
            if (QThread::currentThread() == gui || held
                || !line.contains(QLatin1String("[readAddressBook]*******total size")))
                return;
            held = true;
            tickedDuringRead = ticked.tryAcquire(1, 20000);
        });
        bool released = false;
        QTimer ticker;
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            if (!held || released)
                return;
            dialogDuringRead = run.flow->progressDialog() != nullptr;
            released = true;
            ticked.release();
        });
        ticker.start();
        const LogTail log;
        QVERIFY(run.go());
        QVERIFY(held);
        QVERIFY(tickedDuringRead);
        QVERIFY(!dialogDuringRead);
        QCOMPARE(statusText(run.status, run.flow->isStopped()), QString());
        QString missing;
        QVERIFY2(log.inOrder({"[SyncFlow][SyncProgress]entry", "[readAddressBook]*******total size = *********1",
                              "[SyncProgressbar][SyncProgressbar]m_total = 1", "[ProgressThread][run]"},
                             &missing),
                 qPrintable(missing));
    }

    // The first read fails: no dialog, no worker, the page learns of it.
    void firstReadFails()
    {
        QByteArray error;
        QVERIFY2(makeLocalBook("insert into addressbooks(id, name, sync, SN) values(1, 'Beta', 1, '"
                                   + serial().toUtf8() + "');\n",
                               &error),
                 error.constData());
        ActiveUser user({QStringLiteral("@")});
        Run run;
        bool dialogSeen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] { dialogSeen |= run.flow->progressDialog() != nullptr; });
        poll.start(1);
        QVERIFY(!run.go());
        QVERIFY(!dialogSeen);
        QVERIFY(run.page.findChildren<SyncProgressbar *>().isEmpty());
        QCOMPARE(statusText(run.status, run.flow->isStopped()), QStringLiteral("disconnected stopped"));
        QCOMPARE(run.progress->count(), 0);
        QVERIFY(!mgr()->GetSubWidgetStatus());
    }

    // The unit goes away after the first row was sent: the run stops with
    // the unit named gone. What a commit made durable before stays marked
    // on the computer and on the unit: on an .abx book the first row went
    // in a rewrite of its own; on the database book both rows wait in one
    // transaction, which cannot complete, so neither is marked and the
    // unit rolls both back.
    void failedWriteStops_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("local");
        QTest::addColumn<QStringList>("unit");
        const QString alpha = QStringLiteral("Alpha;1 Main St;Irvine;CA;555-0001;33.100;-117.100");
        QTest::newRow("database") << int(DatabaseBook)
                                  << QStringList{"3|@|Beta|555-0002|1|0|33.2|-117.2", "4|@|Gamma|555-0003|1|0|33.3|-117.3"}
                                  << QStringList{alpha};
        QTest::newRow("abx") << int(AbxBook)
                             << QStringList{"3|@|Beta|555-0002|2|0|33.2|-117.2", "4|@|Gamma|555-0003|1|0|33.3|-117.3"}
                             << QStringList{alpha, "Beta;2 Oak Ave;Tustin;CA;555-0002;33.200;-117.200"};
    }
    void failedWriteStops()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, local);
        QFETCH(QStringList, unit);
        Scene scene;
        QVERIFY2(scene.makeUnit(BookKind(kind), {QString::fromLatin1(kAlpha)}), scene.error.constData());
        QVERIFY2(scene.makeLocal({"3;@;Beta;2 Oak Ave;Tustin;CA;555-0002;1;0;0;33.2;-117.2;own",
                                  "4;@;Gamma;3 Elm Rd;Orange;CA;555-0003;1;0;0;33.3;-117.3;own"},
                                 {}),
                 scene.error.constData());
        ActiveUser user({QStringLiteral("@")});
        QVERIFY(mgr()->pLib->pndConnect(scene.unit.root()));

        const QString root = scene.unit.root();
        const QString aside = root + QStringLiteral(".out");
        Run run;
        QObject::connect(
            run.flow.get(), &SyncFlow::Processing, run.flow.get(),
            [&](int, int n) {
                if (n == 1)
                    QDir().rename(root, aside);
            },
            Qt::DirectConnection);
        QVERIFY(run.stops());
        QVERIFY(QDir().rename(aside, root));

        QCOMPARE(statusText(run.status, run.flow->isStopped()), QStringLiteral("disconnected stopped"));
        QCOMPARE(run.status.m_deviceFault, ZWDeviceFault::Disconnected);
        QCOMPARE(scene.localRows(), local);
        bool read = false;
        const QList<zepAddressRecord> now = scene.unit.read(&read);
        QVERIFY(read);
        if (kind == AbxBook) {
            const QString mismatch = scene.stampMismatch(QStringLiteral("3|@"), now);
            QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        }
        QCOMPARE(scene.unit.described(&read), unit);

        // The next run sends what is not marked, once.
        Run again;
        QVERIFY(again.go());
        QCOMPARE(scene.unit.described(&read).size(), 3);
    }

    // Rows of more than two groups, among rows of the master list, of
    // another unit and unticked rows of this one: the pass reads each
    // group's rows at once and commits while it reads them, and still every
    // ticked row reaches the unit once and is marked, the others stay.
    void rowsOfSeveralGroups()
    {
        constexpr int kRows = 2 * ZWSyncPlan::kDatabaseGroup + 1;
        Scene scene;
        QVERIFY2(scene.makeUnit(DatabaseBook, {}), scene.error.constData());
        QStringList rows;
        QStringList expected;
        for (int i = 1; i <= kRows; ++i) {
            const QString name = QStringLiteral("Row %1").arg(i, 3, 10, QLatin1Char('0'));
            const QString place = QStringLiteral("%1;%2").arg(33 + i / 1000.0, 0, 'f', 3).arg(-117 - i / 1000.0, 0, 'f', 3);
            rows << QStringLiteral("%1;1;%2;%1 Main St;Irvine;CA;555-0001;0;0;0;%3;own").arg(i).arg(name, place);
            rows << QStringLiteral("%1;@;%2;%1 Main St;Irvine;CA;555-0001;1;0;0;%3;own").arg(i).arg(name, place);
            if (i % 50 == 0) {
                rows << QStringLiteral("%1;OTHER;%2;%1 Main St;Irvine;CA;555-0001;1;0;0;%3;own").arg(i).arg(name, place);
                rows << QStringLiteral("%1;@;Unticked %1;%1 Side St;Irvine;CA;555-0002;0;0;0;%2;own")
                            .arg(kRows + i)
                            .arg(QStringLiteral("34;-118"));
            }
            expected << QStringLiteral("%1;%2 Main St;Irvine;CA;555-0001;%3;%4")
                            .arg(name)
                            .arg(i)
                            .arg(33 + i / 1000.0, 0, 'f', 3)
                            .arg(-117 - i / 1000.0, 0, 'f', 3);
        }
        QVERIFY2(scene.makeLocal(rows, {}), scene.error.constData());
        ActiveUser user({QStringLiteral("@")});
        QVERIFY(mgr()->pLib->pndConnect(scene.unit.root()));

        Run run;
        QVERIFY(run.go());
        QCOMPARE(statusText(run.status, run.flow->isStopped()), QString());
        bool read = false;
        QCOMPARE(scene.unit.described(&read), expected);
        QVERIFY(read);
        int marked = 0;
        for (const QString &row : scene.localRows()) {
            const QStringList f = row.split(QLatin1Char('|'));
            const bool ticked = f.value(1) == QLatin1String("@") && f.value(2).startsWith(QLatin1String("Row "));
            QVERIFY2(f.value(4) == QLatin1String(ticked ? "2" : f.value(1) == QLatin1String("OTHER") ? "1" : "0"),
                     qPrintable(row));
            marked += ticked ? 1 : 0;
        }
        QCOMPARE(marked, kRows);
    }

    // The unit taken away in the middle of the commit that carries the
    // rows sent (the database book's journal about to be removed, the .abx
    // book's new file about to be renamed into place): the run says the
    // unit went away and marks none of those rows. Plugged in again, the
    // unit holds each row's entry once or not at all, and the next Sync
    // completes with every row on it.
    void unplugDuringCommit_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("database") << int(DatabaseBook);
        QTest::newRow("abx") << int(AbxBook);
    }
    void unplugDuringCommit()
    {
        QFETCH(int, kind);
        Scene scene;
        QVERIFY2(scene.makeUnit(BookKind(kind), {QString::fromLatin1(kAlpha)}), scene.error.constData());
        QVERIFY2(scene.makeLocal({"3;@;Beta;2 Oak Ave;Tustin;CA;555-0002;1;0;0;33.2;-117.2;own",
                                  "4;@;Gamma;3 Elm Rd;Orange;CA;555-0003;1;0;0;33.3;-117.3;own",
                                  "5;@;Delta;4 Pine St;Irvine;CA;555-0004;1;0;0;33.4;-117.4;own"},
                                 {}),
                 scene.error.constData());
        ActiveUser user({QStringLiteral("@")});
        QVERIFY(mgr()->pLib->pndConnect(scene.unit.root()));

        static QString root;
        static std::atomic<bool> gone;
        root = scene.unit.root();
        gone = false;
        const auto takeAway = [] {
            if (!gone.exchange(true))
                QDir().rename(root, root + QStringLiteral(".out"));
        };
        static void (*away)() = nullptr;
        away = +takeAway;
        edbVfsBeforeJournalDelete = [](const char *journal) {
            if (QFile::decodeName(journal).startsWith(root))
                away();
        };
        zwFolderHandle::beforeChange = [](const char *name) {
            if (QByteArray(name).endsWith(".abx"))
                away();
        };
        Run run;
        const bool stopped = run.stops();
        edbVfsBeforeJournalDelete = nullptr;
        zwFolderHandle::beforeChange = nullptr;
        QVERIFY(gone);
        QVERIFY(QDir().rename(root + QStringLiteral(".out"), root));
        QVERIFY(stopped);
        QCOMPARE(statusText(run.status, run.flow->isStopped()), QStringLiteral("disconnected stopped"));
        QCOMPARE(run.status.m_deviceFault, ZWDeviceFault::Disconnected);
        QCOMPARE(scene.localRows(),
                 QStringList({"3|@|Beta|555-0002|1|0|33.2|-117.2", "4|@|Gamma|555-0003|1|0|33.3|-117.3",
                              "5|@|Delta|555-0004|1|0|33.4|-117.4"}));
        bool read = false;
        QStringList held = scene.unit.described(&read);
        QVERIFY(read);
        held.removeDuplicates();
        QCOMPARE(held.size(), scene.unit.described(&read).size());

        Run again;
        QVERIFY(again.go());
        QCOMPARE(statusText(again.status, again.flow->isStopped()), QString());
        QCOMPARE(scene.unit.described(&read),
                 QStringList({"Alpha;1 Main St;Irvine;CA;555-0001;33.100;-117.100",
                              "Beta;2 Oak Ave;Tustin;CA;555-0002;33.200;-117.200",
                              "Delta;4 Pine St;Irvine;CA;555-0004;33.400;-117.400",
                              "Gamma;3 Elm Rd;Orange;CA;555-0003;33.300;-117.300"}));
        const QStringList rows = scene.localRows().filter(QStringLiteral("|@|"));
        QCOMPARE(rows.size(), 4);
        for (const QString &row : rows)
            QVERIFY2(row.section(QLatin1Char('|'), 4, 4) == QLatin1String("2"), qPrintable(row));
    }

    // The unit pulled out at the k-th write of a run (the commit that
    // carries the first pass's change, then each deletion the second pass
    // writes alone, the run's last write too) and plugged in again holding
    // its book as it was before that write: the run says the unit went
    // away, never that it completed, and what the unit holds for good stays
    // recorded. The next Sync of it and then of the user's second unit
    // bring the three books to what the user left: the edit on both units,
    // the two POIs deleted on the computer gone from both and from the
    // computer, none come back.
    void unplugAtAWrite_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("at");
        for (const int kind : {int(DatabaseBook), int(AbxBook)}) {
            const char *name = kind == DatabaseBook ? "database" : "abx";
            QTest::addRow("%s, the first pass's commit", name) << kind << 1;
            QTest::addRow("%s, the first deletion", name) << kind << 2;
            QTest::addRow("%s, the last deletion, the run's last write", name) << kind << 3;
        }
    }
    void unplugAtAWrite()
    {
        QFETCH(int, kind);
        QFETCH(int, at);
        const QString other = QStringLiteral("ZWPHONE000002");
        Scene scene;
        Unit phone;
        QVERIFY(phone.make(scene.dir.filePath(QStringLiteral("PHONE")), BookKind(kind)));
        QVERIFY2(scene.makeUnit(BookKind(kind), {}), scene.error.constData());
        QStringList rows;
        const QStringList pois{"1;Home;1 Main St;33.1", "2;Ann;2 Oak Ave;33.2", "3;Bob;3 Elm Rd;33.3"};
        for (const QString &poi : pois) {
            const QStringList f = poi.split(QLatin1Char(';'));
            for (const QString &sn : {QStringLiteral("1"), QStringLiteral("@"), other})
                rows << QStringLiteral("%1;%2;%3;%4;Irvine;CA;555-0100;%5;0;0;%6;-117.1;own")
                            .arg(f.at(0), sn, f.at(1), f.at(2), sn == QLatin1String("1") ? "0" : "1", f.at(3));
        }
        QVERIFY2(scene.makeLocal(rows, {}), scene.error.constData());
        ActiveUser user({QStringLiteral("@"), other});
        const auto reach = [&](const Unit &unit, const QString &sn) {
            mgr()->pLib->pndDisconnect(QString());
            user.activate(sn);
            qputenv("ZW_DEVICE_ROOTS", QFile::encodeName(unit.root()));
            return mgr()->pLib->pndConnect(unit.root());
        };
        const auto sync = [&](const Unit &unit, const QString &sn) {
            if (!reach(unit, sn))
                return QStringLiteral("no connection");
            Run run;
            const bool completed = run.go();
            return completed ? statusText(run.status, run.flow->isStopped())
                             : QStringLiteral("not completed: ") + statusText(run.status, run.flow->isStopped());
        };
        const auto entries = [](const Unit &unit) {
            // The device scan sees the one unit worked with, the other is away.
            qputenv("ZW_DEVICE_ROOTS", QFile::encodeName(unit.root()));
            bool read = false;
            QStringList out;
            for (const zepAddressRecord &r : unit.read(&read))
                out << r.name + QLatin1Char('|') + r.phone;
            out.sort();
            return read ? out : QStringList{QStringLiteral("<unreadable>")};
        };
        QCOMPARE(sync(scene.unit, QStringLiteral("@")), QString());
        QCOMPARE(sync(phone, other), QString());
        QCOMPARE(entries(scene.unit), QStringList({"Ann|555-0100", "Bob|555-0100", "Home|555-0100"}));

        // The user edits Home and deletes Ann and Bob on the computer.
        QVERIFY(!sqlite3(localBook(), QStringLiteral("update addressbooks set phone = '555-9999', sync = 1, "
                                                     "timestamp = %1 where id = 1;")
                                          .arg(qint64(libraryNow()))
                                          .toUtf8())
                     .startsWith("<error>"));
        for (const int id : {2, 3}) {
            QVERIFY(mgr()->adddeletePOI(id, kConnection));
            QVERIFY(!sqlite3(localBook(), QByteArray("delete from addressbooks where id = ") + QByteArray::number(id)
                                              + ";")
                         .startsWith("<error>"));
        }

        // The at-th write of the book is the one the unit is pulled at; the
        // medium keeps what it held before it.
        static QString root;
        static QString book;
        static QByteArray held;
        static std::atomic<int> writes;
        static int pullAt;
        root = scene.unit.root();
        QVERIFY(reach(scene.unit, QStringLiteral("@")));
        QCOMPARE(mgr()->pLib->determineAddressBookName(book), kind);
        held.clear();
        writes = 0;
        pullAt = at;
        static void (*pull)() = [] {
            QFile file(book);
            if (file.open(QIODevice::ReadOnly))
                held = file.readAll();
            file.close();
            QDir().rename(root, root + QStringLiteral(".out"));
        };
        edbVfsBeforeJournalDelete = [](const char *journal) {
            if (QFile::decodeName(journal).startsWith(root) && ++writes == pullAt)
                pull();
        };
        zwFolderHandle::beforeChange = [](const char *name) {
            if (QFileInfo(book).fileName() == QFile::decodeName(name) && ++writes == pullAt)
                pull();
        };
        ZWSyncStatus status;
        bool stopped = false;
        {
            Run run;
            stopped = run.stops();
            status = run.status;
        }
        edbVfsBeforeJournalDelete = nullptr;
        zwFolderHandle::beforeChange = nullptr;
        QVERIFY(QDir().rename(root + QStringLiteral(".out"), root));
        if (kind == AbxBook) {
            QVERIFY(!held.isEmpty());
            QVERIFY(zwWriteFile(book, held));
        }
        QVERIFY(stopped);
        QCOMPARE(statusText(status, true), QStringLiteral("disconnected stopped"));
        QCOMPARE(status.m_deviceFault, ZWDeviceFault::Disconnected);
        QCOMPARE(bookCopiesLeft(), QStringList());
        // What the unit holds for good is recorded: each deletion written
        // before the pull.
        QCOMPARE(scene.deletionRows().filter(QStringLiteral("|@|1")).size(), qMax(0, at - 2));

        QCOMPARE(sync(scene.unit, QStringLiteral("@")), QString());
        QCOMPARE(sync(phone, other), QString());
        for (const Unit *unit : {&scene.unit, &phone})
            QCOMPARE(entries(*unit), QStringList{"Home|555-9999"});
        QString local = QString::fromUtf8(
            sqlite3(localBook(), "select name || '|' || SN || '|' || phone || '|' || sync from addressbooks;"));
        local.replace(serial(), QStringLiteral("U")).replace(other, QStringLiteral("P"));
        QCOMPARE(bookCopiesLeft(), QStringList());
        QStringList localRows = local.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        localRows.sort();
        QCOMPARE(localRows, QStringList({"Home|1|555-9999|1", "Home|P|555-9999|2", "Home|U|555-9999|2"}));
        QString deletions = QString::fromUtf8(
            sqlite3(localBook(), "select name || '|' || pnd || '|' || deleted from deletemust;"));
        deletions.replace(serial(), QStringLiteral("U")).replace(other, QStringLiteral("P"));
        QStringList deletionRows = deletions.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        deletionRows.sort();
        QCOMPARE(deletionRows, QStringList({"Ann|P|1", "Ann|U|1", "Bob|P|1", "Bob|U|1"}));
        mgr()->pLib->pndDisconnect(QString());
    }

    // The program killed in the middle of a local transaction that marks
    // rows the unit holds (a process of its own writes the marks through
    // the run's local store, one transaction per group, and is killed with
    // a group's pages in the file and its journal beside it): at the next
    // start the local databases are sound (the journal is rolled back, no
    // box), the groups before are marked and the one killed is not, and the
    // next Sync completes with each entry once on the unit.
    void killedAtLocalCommit()
    {
        constexpr int kRows = 24;
        constexpr int kGroup = 6;
        Scene scene;
        QStringList entries;
        QStringList rows;
        for (int i = 1; i <= kRows; ++i) {
            const QString lat = QString::number(33.0 + i * 0.01, 'f', 2);
            entries << QStringLiteral("Stop %1;%1 Main St;Irvine;CA;555-0000;%2;-117.1").arg(i).arg(lat);
            rows << QStringLiteral("%1;@;Stop %1;=;=;=;555-0000;1;0;dev;%2;-117.1;dev").arg(i).arg(lat);
        }
        QVERIFY2(scene.makeUnit(DatabaseBook, entries), scene.error.constData());
        for (const int stop : {1, 3}) {
            QVERIFY2(scene.makeLocal(rows, {}), scene.error.constData());
            // Nothing of the book is open here while the child writes it.
            ZWDBProxy::removeDatabase(kConnection);
            QProcess child;
            // A program folder of its own: no log of its own in this one's.
            QTemporaryDir folder;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("ZW_PROGRAM_DIR"), folder.path());
            child.setProcessEnvironment(env);
            child.start(zwtest::path("ZW_SYNC_MARKS_CHILD"), {localBook(), serial(), QString::number(kRows),
                                                              QString::number(kGroup), QString::number(stop)});
            QVERIFY(child.waitForStarted());
            QByteArray out;
            while (!out.contains("inside\n") && child.waitForReadyRead(30000))
                out += child.readAllStandardOutput();
            QVERIFY2(out.contains("inside\n"), child.readAllStandardError().constData());
            child.kill();
            QVERIFY(child.waitForFinished(30000));
            QVERIFY(QFileInfo(localBook() + QStringLiteral("-journal")).size() > 0);

            QVERIFY2(damagedLocalDatabases(programDir()).isEmpty(),
                     qPrintable(damagedLocalDatabases(programDir()).join(QLatin1Char('\n'))));
            QStringList want;
            for (int i = 0; i < kRows; ++i)
                want << QString::number(i < (stop - 1) * kGroup ? 2 : 1);
            QCOMPARE(QString::fromUtf8(sqlite3(localBook(), "select sync from addressbooks order by id;"))
                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                     want);

            ZWDBProxy::initAddresDBEX(kConnection);
            ActiveUser user({QStringLiteral("@")});
            QVERIFY(mgr()->pLib->pndConnect(scene.unit.root()));
            Run run;
            QVERIFY(run.go());
            QCOMPARE(statusText(run.status, run.flow->isStopped()), QString());
            bool read = false;
            QStringList held = scene.unit.described(&read);
            QVERIFY(read);
            QCOMPARE(held.size(), kRows);
            held.removeDuplicates();
            QCOMPARE(held.size(), kRows);
            QCOMPARE(QString::fromUtf8(sqlite3(localBook(), "select count(*) from addressbooks where sync != 2;")),
                     QStringLiteral("0"));
            mgr()->pLib->pndDisconnect(QString());
        }
    }

    // A unit that refuses writes (its volume write-protected) is read: an
    // entry new on it and one changed on it come to the computer, the row
    // to be sent waits, the unit stays as it was, and the run ends stopped
    // with the unit named read-only.
    void readOnlyUnitIsRead()
    {
        Scene scene;
        QVERIFY2(scene.makeUnit(DatabaseBook, {QString::fromLatin1(kAlpha), QString::fromLatin1(kBeta)}),
                 scene.error.constData());
        QVERIFY2(scene.makeLocal({"3;@;Beta;=;=;=;555-0009;2;0;dev-1;33.2;-117.2;dev",
                                  "4;@;Gamma;3 Elm Rd;Orange;CA;555-0003;1;0;0;33.3;-117.3;own"},
                                 {}),
                 scene.error.constData());
        ActiveUser user({QStringLiteral("@")});
        QVERIFY(mgr()->pLib->pndConnect(scene.unit.root()));
        const QMap<QString, QByteArray> before = digests(scene.unit.root());

        static QByteArray prefix;
        prefix = QFile::encodeName(scene.unit.root()) + '/';
        edbVfsWriteProtected = [](const char *name) { return QByteArray(name).startsWith(prefix); };
        Run run;
        const bool stopped = run.stops();
        edbVfsWriteProtected = nullptr;
        QVERIFY(stopped);
        QCOMPARE(statusText(run.status, run.flow->isStopped()), QStringLiteral("disconnected stopped"));
        QCOMPARE(run.status.m_deviceFault, ZWDeviceFault::ReadOnly);
        QCOMPARE(scene.localRows(),
                 QStringList({"3|@|Beta|555-0002|2|0|33.2|-117.2", "4|@|Gamma|555-0003|1|0|33.3|-117.3",
                              "5|1|Alpha|555-0001|0|0|33.1|-117.1", "5|@|Alpha|555-0001|2|0|33.1|-117.1"}));
        QCOMPARE(digests(scene.unit.root()), before);
    }

    // An .abx book takes the rows sent in writes of several rows. Two rows
    // reached the unit and a third waits to be written when the unit goes
    // away and the user cancels: the write at the stop fails, the run stops
    // as the unit's loss stops it, the third row stays to be synchronised
    // with its stamp as it was, and the book is byte for byte the one that
    // held the first two.
    void failedQueuedWriteKeepsRows()
    {
        Scene scene;
        QVERIFY2(scene.makeUnit(AbxBook, {QString::fromLatin1(kAlpha)}), scene.error.constData());
        QVERIFY2(scene.makeLocal({"3;@;Beta;2 Oak Ave;Tustin;CA;555-0002;1;0;7;33.2;-117.2;own",
                                  "4;@;Gamma;3 Elm Rd;Orange;CA;555-0003;1;0;7;33.3;-117.3;own",
                                  "5;@;Delta;4 Pine St;Irvine;CA;555-0004;1;0;7;33.4;-117.4;own",
                                  "6;@;Omega;5 Ash St;Irvine;CA;555-0005;1;0;7;33.5;-117.5;own",
                                  "7;@;Sigma;6 Fir St;Irvine;CA;555-0006;1;0;7;33.6;-117.6;own"},
                                 {}),
                 scene.error.constData());
        ActiveUser user({QStringLiteral("@")});
        QVERIFY(mgr()->pLib->pndConnect(scene.unit.root()));

        const QString root = scene.unit.root();
        const QString aside = root + QStringLiteral(".out");
        QString bookPath;
        QDirIterator books(root, {QStringLiteral("*.abx")}, QDir::Files, QDirIterator::Subdirectories);
        if (books.hasNext())
            bookPath = books.next();
        QVERIFY(!bookPath.isEmpty());
        QByteArray held;
        Run run;
        QObject::connect(
            run.flow.get(), &SyncFlow::Processing, run.flow.get(),
            [&](int, int n) {
                if (n != 3)
                    return;
                QFile book(bookPath);
                if (book.open(QIODevice::ReadOnly))
                    held = book.readAll();
                QDir().rename(root, aside);
                run.flow->OnStopSync();
            },
            Qt::DirectConnection);
        QVERIFY(run.stops());
        QVERIFY(QDir().rename(aside, root));

        QCOMPARE(statusText(run.status, run.flow->isStopped()), QStringLiteral("disconnected stopped"));
        QCOMPARE(run.status.m_deviceFault, ZWDeviceFault::Disconnected);
        QCOMPARE(progressText(*run.progress), QStringLiteral("5/1 5/2 5/3"));
        // Cancelled and cut short, the run leaves no copy of the book.
        QCOMPARE(bookCopiesLeft(), QStringList());
        QCOMPARE(scene.localRows(),
                 QStringList({"3|@|Beta|555-0002|2|0|33.2|-117.2", "4|@|Gamma|555-0003|2|0|33.3|-117.3",
                              "5|@|Delta|555-0004|1|0|33.4|-117.4", "6|@|Omega|555-0005|1|0|33.5|-117.5",
                              "7|@|Sigma|555-0006|1|0|33.6|-117.6"}));
        QCOMPARE(QString::fromUtf8(sqlite3(localBook(), "select timestamp from addressbooks where id >= 5 order by id;"))
                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 QStringList({"7", "7", "7"}));
        QFile book(bookPath);
        QVERIFY(book.open(QIODevice::ReadOnly));
        QVERIFY(!held.isEmpty());
        QVERIFY(book.readAll() == held);
        bool read = false;
        QCOMPARE(scene.unit.described(&read),
                 QStringList({"Alpha;1 Main St;Irvine;CA;555-0001;33.100;-117.100",
                              "Beta;2 Oak Ave;Tustin;CA;555-0002;33.200;-117.200",
                              "Gamma;3 Elm Rd;Orange;CA;555-0003;33.300;-117.300"}));
        QVERIFY(read);

        // The next run sends the rest.
        Run again;
        QVERIFY(again.go());
        QCOMPARE(statusText(again.status, again.flow->isStopped()), QString());
        QCOMPARE(scene.unit.described(&read).size(), 6);
    }

    // On a real FAT volume: a run that writes to the unit and copies an
    // entry back; then, with the volume read-only, a pending deletion the
    // unit refuses stops the run and stays pending.
    void fatVolume()
    {
        ZW_REQUIRE_FAT();
        QTemporaryDir dir;
        zwtest::FatVolume fat;
        const QString image = dir.filePath(QStringLiteral("unit.img"));
        const QString mount = dir.filePath(QStringLiteral("mnt"));
        QVERIFY(fat.mount(image, mount, 8 * 1024 * 1024));

        Scene scene;
        QVERIFY(scene.unit.make(mount, AbxBook));
        QVERIFY(scene.unit.add({QString::fromLatin1(kAlpha)}, kBaseStamp));
        bool read = false;
        for (const zepAddressRecord &r : scene.unit.read(&read))
            scene.device.insert(r.name, r);
        QVERIFY(read);
        QVERIFY2(scene.makeLocal({"3;1;Beta;2 Oak Ave;Tustin;CA;555-0002;0;0;0;33.2;-117.2;own",
                                  "3;@;Beta;2 Oak Ave;Tustin;CA;555-0002;1;0;0;33.2;-117.2;own"},
                                 {}),
                 scene.error.constData());
        ActiveUser user({QStringLiteral("@")});
        QVERIFY(mgr()->pLib->pndConnect(mount));
        {
            Run run;
            QVERIFY(run.go());
            QCOMPARE(statusText(run.status, run.flow->isStopped()), QString());
        }
        QCOMPARE(scene.localRows(),
                 QStringList({"3|1|Beta|555-0002|0|0|33.2|-117.2", "3|@|Beta|555-0002|2|0|33.2|-117.2",
                              "4|1|Alpha|555-0001|0|0|33.1|-117.1", "4|@|Alpha|555-0001|2|0|33.1|-117.1"}));
        QCOMPARE(scene.unit.described(&read),
                 QStringList({"Alpha;1 Main St;Irvine;CA;555-0001;33.100;-117.100",
                              "Beta;2 Oak Ave;Tustin;CA;555-0002;33.200;-117.200"}));

        // The user deletes Alpha on the computer; the volume turns read-only.
        QVERIFY(QSqlDatabase::contains(kConnection));
        QVERIFY(!sqlite3(localBook(), "delete from addressbooks where id = 4;\ninsert into deletemust(id, name, pnd, "
                                      "deleted, uid) values(4, 'Alpha', '"
                                          + serial().toUtf8() + "', 0, '" + scene.device.value("Alpha").uid.toUtf8()
                                          + "');\n")
                     .startsWith("<error>"));
        mgr()->pLib->pndDisconnect(QString());
        {
            // No re-read of the units while the mount point is bare.
            ZWMonitorHold hold(mgr()->pDevMonitor);
            QVERIFY(hold.wait());
            QCOMPARE(zwtest::FatVolume::run(QStringLiteral("fusermount"), {QStringLiteral("-u"), mount}), 0);
            QCOMPARE(zwtest::FatVolume::run(QStandardPaths::findExecutable(QStringLiteral("fusefat")),
                                            {QStringLiteral("-o"), QStringLiteral("ro"), image, mount}),
                     0);
        }
        QVERIFY(mgr()->pLib->pndConnect(mount));
        const LogTail log;
        {
            // The read-only unit is read to the end, then named.
            Run run;
            QVERIFY(run.stops());
            QCOMPARE(statusText(run.status, run.flow->isStopped()), QStringLiteral("disconnected stopped"));
            QCOMPARE(run.status.m_deviceFault, ZWDeviceFault::ReadOnly);
        }
        QString missing;
        QVERIFY2(log.inOrder({"[SyncFlow][CheckExistInPNDandSync]the Alpha uid = " + scene.device.value("Alpha").uid,
                              "[deletePNDAddressBook]*******faile*********",
                              "[SyncFlow][CheckExistInPNDandSync]delete addressbook fail via PND",
                              "[SyncFlow]the unit refuses writes: it is read on, nothing more is sent to it"},
                             &missing),
                 qPrintable(missing));
        QCOMPARE(scene.deletionRows(), QStringList({"Alpha|@|0"}));
        QCOMPARE(scene.unit.described(&read).size(), 2);
        mgr()->pLib->pndDisconnect(QString());
    }
};

ZW_TEST(SyncRunTest)
#include "tst_syncrun.moc"
