// The facade with runs under way: a start while its thread runs, the
// bounded aborts, and deleting the facade while a run downloads from a
// stalled stand-in or sleeps (the thread is never freed under its run and
// nothing it reports reaches the deleted facade; the sanitizers watch).
#include "facadetest.h"
#include "zwtest.h"

#include "WebStandIn.h"
#include "zepCmdProcessor.h"
#include "zepLib2.h"

#include <QElapsedTimer>
#include <QPointer>

using facadetest::envelope;
using facadetest::Recorder;
using facadetest::Rig;
using Reply = WebStandIn::Reply;

class TestZepLib2Runs : public QObject
{
    Q_OBJECT
    WebStandIn m_web;
    QTemporaryDir m_files;
    QString m_source;

    void serveStalled()
    {
        Reply stalled = Reply::fileStore(m_source);
        stalled.stallAfter = 4096;
        stalled.stallMs = 20000;
        QVERIFY(m_web.reset());
        QVERIFY(m_web.setRoute(QStringLiteral("/f"), Reply::fileStore(m_source), QStringLiteral("HEAD")));
        QVERIFY(m_web.setRoute(QStringLiteral("/f"), stalled, QStringLiteral("GET")));
    }

    QString downloadKey(const QString &serial) const
    {
        return envelope(QStringLiteral("downloadname=Maps\nserialnumber=%1\nversion=1.00\nhttp|%2|<wintemp>/f.bin\n")
                            .arg(serial, m_web.url(QStringLiteral("/f")).toString()));
    }

    static bool downloadUnderWay(const Recorder &rec)
    {
        return QTest::qWaitFor([&rec] { return rec.codes().contains(704); }, 15000);
    }

private slots:
    void initTestCase()
    {
        m_source = m_files.filePath(QStringLiteral("source.bin"));
        QByteArray bytes(96 * 1024, Qt::Uninitialized);
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7 + i / 251) & 0xff);
        QVERIFY(Rig::write(m_source, bytes));
        QVERIFY2(m_web.start(), qPrintable(m_web.errorString()));
    }

    void downloadStartWhileRunningIsRefused()
    {
        Rig rig;
        serveStalled();
        zepLib2 lib;
        Recorder rec(&lib);
        QVERIFY(lib.DownloadUpdates(downloadKey(QStringLiteral("0783K"))));
        QVERIFY(downloadUnderWay(rec));
        QPointer<zepCmdProcessor> running = lib.downloadThread();
        QVERIFY(running->isRunning());

        rec.clear();
        QVERIFY(!lib.DownloadUpdates(downloadKey(QStringLiteral("0999Z"))));
        QCOMPARE(lib.downloadThread(), running.data());
        QCOMPARE(lib.getSerialNumber(), QStringLiteral("0783K"));
        QVERIFY(facadetest::inOrder(rec.lines(), {">DownloadUpdates-Download Thread is running....start refused",
                                                  ">DownloadUpdates-Return=false"}));

        // Far sooner than the stall would end (20 s).
        rec.clear();
        QElapsedTimer clock;
        clock.start();
        lib.abortDownload();
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(facadetest::inOrder(rec.lines(), {">abortDownload-Download Thread is running....shutting down",
                                                  ">abortDownload-----Abort Download Complete!!!",
                                                  ">abortDownload-Return="}));
        // What the aborted run still says (its abort report, its end) is
        // traced, never passed on: it would reach the next run's listeners.
        QVERIFY(running->wait(5000));
        QVERIFY(QTest::qWaitFor(
            [&] { return !rec.lines().filter(QStringLiteral("aborted run, not passed on - Install Thread Complete")).isEmpty(); },
            15000));
        QVERIFY(!rec.codes().contains(767));
        QVERIFY(!rec.codes().contains(1220));
    }

    // The install thread sleeps through the abort: the facade waits 3000 ms
    // and returns all the same; a second start meanwhile changes nothing.
    // The sleep is long enough to outlast that wait on a loaded machine.
    void installAbortIsBounded()
    {
        Rig rig;
        zepLib2 lib;
        Recorder rec(&lib);
        QVERIFY(lib.InstallUpdates(envelope(QStringLiteral("downloadname=ZW-Update\nsleep|10\nstatus\n"))));
        QPointer<zepCmdProcessor> running = lib.installThread();
        QVERIFY(QTest::qWaitFor([&] { return !rec.lines().filter(QStringLiteral("sleep")).isEmpty(); }, 10000));

        rig.addUnit(QStringLiteral("UNIT"));
        QVERIFY(!lib.InstallUpdates(envelope(QStringLiteral("downloadname=Maps\nstatus\n"))));
        QCOMPARE(lib.installThread(), running.data());
        // The refusal came before the device listing, which would clear it.
        QCOMPARE(lib.getSerialNumber(), QStringLiteral("1111111111111"));
        QVERIFY(rec.lines().contains(QStringLiteral(">InstallUpdates-Install Thread is running....start refused")));

        rec.clear();
        QElapsedTimer clock;
        clock.start();
        lib.abortInstall();
        const qint64 waited = clock.elapsed();
        QVERIFY2(waited >= 2900 && waited < 6000, qPrintable(QString::number(waited)));
        QVERIFY(running->isRunning());
        QVERIFY(facadetest::inOrder(rec.lines(), {">abortInstall-Install Thread is running....shutting down",
                                                  ">abortInstall-----Abort Install Complete!!!",
                                                  ">abortInstall-Return="}));
        QVERIFY(running->wait(30000));
    }

    // A listener that starts the next run when it hears the end message is
    // not refused while the ended run's thread returns.
    void nextRunFromTheEndMessage()
    {
        Rig rig;
        zepLib2 lib;
        Recorder rec(&lib);
        const QString key = envelope(QStringLiteral("downloadname=ZW-Update\nsleep|1\nstatus\n"));
        QVERIFY(lib.InstallUpdates(key));
        QPointer<zepCmdProcessor> first = lib.installThread();
        // The end message as the run sends it (here a little early, so the
        // thread is certainly still running when the listener acts).
        bool second = false;
        QObject::connect(&lib, &zepLib2::LibraryMessages, &lib, [&](QString, quint32 code) {
            if (code == 767 && !second)
                second = lib.InstallUpdates(key);
        });
        QVERIFY(first->isRunning());
        emit first->sysmessage(767, QStringLiteral("Install Thread Complete!"));
        QVERIFY(second);
        QVERIFY(first.isNull());
        QVERIFY(lib.installThread()->wait(10000));

        // A message of 767 from nobody's run changes nothing for the next:
        // refused at once, while the run still sleeps.
        QVERIFY(lib.InstallUpdates(envelope(QStringLiteral("downloadname=ZW-Update\nsleep|5\nstatus\n"))));
        QPointer<zepCmdProcessor> sleeping = lib.installThread();
        lib.onInstallSysMsg(767, QStringLiteral("Install Thread Complete!"));
        QVERIFY(!lib.InstallUpdates(key));
        QCOMPARE(lib.installThread(), sleeping.data());
        QVERIFY(sleeping->isRunning());
        QVERIFY(sleeping->wait(20000));
    }

    void deleteWhileDownloading()
    {
        Rig rig;
        serveStalled();
        auto *lib = new zepLib2;
        Recorder rec(lib);
        QVERIFY(lib->DownloadUpdates(downloadKey(QStringLiteral("0783K"))));
        QVERIFY(downloadUnderWay(rec));
        QPointer<zepCmdProcessor> thread = lib->downloadThread();
        QVERIFY(thread->isRunning());
        QElapsedTimer clock;
        clock.start();
        delete lib;
        // Far sooner than the stall would end (20 s).
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        // The run is aborted and the thread deletes itself once it has ended.
        QVERIFY(QTest::qWaitFor([&] { return thread.isNull(); }, 15000));
        // Whatever it posted before its end is delivered now, for the
        // sanitizers to see where it goes.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    void deleteWhileSleeping()
    {
        Rig rig;
        auto *lib = new zepLib2;
        Recorder rec(lib);
        QVERIFY(lib->InstallUpdates(envelope(QStringLiteral("downloadname=ZW-Update\nsleep|2\nstatus\n"))));
        QPointer<zepCmdProcessor> thread = lib->installThread();
        QVERIFY(QTest::qWaitFor([&] { return !rec.lines().filter(QStringLiteral("sleep")).isEmpty(); }, 10000));
        delete lib;
        QVERIFY(!thread.isNull());
        QVERIFY(thread->isRunning());
        QVERIFY(QTest::qWaitFor([&] { return thread.isNull(); }, 15000));
        // Whatever it posted before its end is delivered now, for the
        // sanitizers to see where it goes.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
};

ZW_TEST(TestZepLib2Runs)
#include "tst_zepLib2Runs.moc"
