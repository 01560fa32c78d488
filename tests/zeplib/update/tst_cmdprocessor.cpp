// The command processor as a thread: starts, the abort flag, downloads on
// the processor's thread against the stand-in file store (codes, an abort
// of a stalled download and of one just ending, many times), the end of a
// running processor, refusals while it runs, and the relays (progress,
// error records, the install routine's messages).
#include "zwtest.h"

#include "WebStandIn.h"
#include "cmdfixture.h"
#include "installpackage.h"
#include "zepBase.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSemaphore>

#include <memory>

using cmdtest::DemoRig;
using Reply = WebStandIn::Reply;

namespace {

// A processor whose thread runs one download instead of a script. The
// results live apart from the object, since a test may delete the object
// while its thread still runs (the base class then waits for it).
class DownloadRun : public zepCmdProcessor
{
public:
    // The starting values belong to no expected outcome: a run that never reached downloadFile
    // leaves code -7 and the text "untouched", so the checks on code and error fail instead of
    // passing on defaults.
    struct Result
    {
        QString error = QStringLiteral("untouched");
        int code = -7;
        bool ok = false;
    };
    QString url, path;
    // The pointer is shared with run(), which holds its own copy. A test that keeps another copy
    // can read the outcome after the processor is gone, as destroyWhileDownloading does.
    std::shared_ptr<Result> result = std::make_shared<Result>();

    bool ok() const { return result->ok; }
    int code() const { return result->code; }
    QString error() const { return result->error; }

protected:
    // Takes the pointer and both strings into locals before the call. When a test deletes the
    // object, the members of DownloadRun are destroyed before the base class destructor starts to
    // wait, and the thread may then still be inside downloadFile; it must not touch result, url or
    // path any more.
    void run() override
    {
        const std::shared_ptr<Result> r = result;
        const QString from = url, to = path;
        r->ok = downloadFile(from, to, r->error, r->code);
    }
};

// A processor whose thread waits for the test before it runs the script.
class GatedRun : public zepCmdProcessor
{
public:
    // Starts with no permits, so run() blocks until the test calls release(). Each test that
    // starts a GatedRun has to release it, or the thread never ends.
    QSemaphore gate;

protected:
    void run() override
    {
        gate.acquire();
        zepCmdProcessor::run();
    }
};

// Collects the second argument of each recorded signal. For TimeRemaining that is the stage: 1
// when a download begins, 2 for progress, 3 when it is complete.
QList<int> regs(const QSignalSpy &spy)
{
    QList<int> out;
    for (const QList<QVariant> &m : spy)
        out << m.at(1).toInt();
    return out;
}

// Takes the digest from the external md5sum program, so the comparison does not rest on the
// checksum code under test. The program prints the digest, then a blank and the file name; the
// part before the first blank is kept.
QString md5Of(const QString &file)
{
    QProcess md5;
    md5.start(QStringLiteral("md5sum"), {file});
    md5.waitForFinished(10000);
    return QString::fromLatin1(md5.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0);
}

} // namespace

class TestCmdProcessor : public QObject
{
    Q_OBJECT
    std::unique_ptr<DemoRig> m_rig;
    // One server serves all tests. A test that downloads resets it and sets its own routes first,
    // so it does not depend on which test ran before.
    WebStandIn m_web;
    QString m_source, m_small;

    // Needs the rig and its dl folder, both made in initTestCase.
    QString localPath(const QString &name) const { return m_rig->fx.path(QStringLiteral("dl/") + name); }

    // HEAD is answered normally and only the GET body stalls, so a download gets past its header
    // request and hangs in the middle of the transfer. The stall of 20 seconds is longer than the
    // 10 seconds the tests allow for an abort, so they cannot pass just because the stall ran out.
    void serveStalled()
    {
        Reply stalled = Reply::fileStore(m_source);
        stalled.stallAfter = 4096;
        stalled.stallMs = 20000;
        QVERIFY(m_web.reset());
        QVERIFY(m_web.setRoute(QStringLiteral("/f"), Reply::fileStore(m_source), QStringLiteral("HEAD")));
        QVERIFY(m_web.setRoute(QStringLiteral("/f"), stalled, QStringLiteral("GET")));
    }

private slots:
    void initTestCase()
    {
        // The rig comes first, since the paths below are taken from its fixture.
        m_rig = std::make_unique<DemoRig>();
        QDir().mkpath(m_rig->fx.path(QStringLiteral("dl")));
        m_source = m_rig->fx.path(QStringLiteral("source.bin"));
        m_small = m_rig->fx.path(QStringLiteral("small.bin"));
        // The sizes matter: 96 KiB is far more than the 4096 bytes after which a stalled body
        // stops, while the 300 bytes of the small file are sent so fast that an abort can meet the
        // very end of the download.
        QVERIFY(insttest::Fixture::write(m_source, insttest::Fixture::pattern(96 * 1024)));
        QVERIFY(insttest::Fixture::write(m_small, insttest::Fixture::pattern(300)));
        QVERIFY2(m_web.start(), qPrintable(m_web.errorString()));
    }

    void cleanupTestCase() { m_rig.reset(); }

    // The store word is passed to Reply::fileStore and picks how the file is served. The exception
    // is "closed", for which the test body uses a port where nothing listens.
    void downloadFile_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<int>("code");
        QTest::newRow("verified") << "quoted" << 0;
        QTest::newRow("no checksum") << "none" << 1216;
        QTest::newRow("checksum differs") << "multipart" << 1219;
        QTest::newRow("no server") << "closed" << 1218;
    }

    void downloadFile()
    {
        QFETCH(QString, store);
        QFETCH(int, code);
        QVERIFY(m_web.reset());
        QVERIFY(m_web.setRoute(QStringLiteral("/f"), Reply::fileStore(m_source, store)));
        DownloadRun proc;
        // For "closed" the route set above stays unused, because the request goes to another port.
        proc.url = store == QLatin1String("closed")
                       ? QStringLiteral("http://127.0.0.1:%1/f").arg(WebStandIn::closedPort())
                       : m_web.url(QStringLiteral("/f")).toString();
        proc.path = localPath(QStringLiteral("f-%1.bin").arg(store));
        QSignalSpy time(&proc, &zepCmdProcessor::TimeRemaining);
        QSignalSpy log(&proc, &zepCmdProcessor::LogChanged);
        proc.start();
        // The thread writes the result fields without a lock, so they may be read only after
        // wait() has returned true.
        QVERIFY(proc.wait(20000));
        cmdtest::drain();
        QCOMPARE(proc.ok(), code == 0);
        QCOMPARE(proc.code(), code);
        if (code == 0) {
            QCOMPARE(proc.error(), QString());
            QCOMPARE(md5Of(proc.path), md5Of(m_source));
            // Only the first and the last stage are fixed. The number of progress reports between
            // them depends on how the data arrives, so it is not checked.
            QCOMPARE(regs(time).first(), 1);
            QCOMPARE(regs(time).last(), 3);
            QCOMPARE(time.first().at(0).toString(), QStringLiteral("zepAmazon"));
            QVERIFY(cmdtest::lines(log).contains(QStringLiteral("zepAmazon Download COMPLETED!!!")));
        } else {
            QVERIFY(!proc.error().isEmpty());
            // A failed download has to put its own text in place of the starting value; an error
            // that is merely not empty would not prove that.
            QVERIFY(proc.error() != QLatin1String("untouched"));
        }
        // The HTTP object's trace reaches the processor's.
        QVERIFY(!insttest::traceBodies(log).filter(QStringLiteral("getAmazonFile")).isEmpty());
    }

    void abortStalledDownload()
    {
        // The routes are set once for all four rounds, so the server's request list keeps growing
        // from round to round.
        serveStalled();
        for (int round = 0; round < 4; ++round) {
            DownloadRun proc;
            proc.url = m_web.url(QStringLiteral("/f")).toString();
            proc.path = localPath(QStringLiteral("stalled-%1.bin").arg(round));
            QSignalSpy time(&proc, &zepCmdProcessor::TimeRemaining);
            // Remembers where this round's requests begin. Without it the search below would find
            // the stalled body of an earlier round at once, and the abort could come before this
            // round's transfer had reached its stall.
            const qsizetype earlier = m_web.requests(0).size();
            proc.start();
            QTRY_VERIFY_WITH_TIMEOUT(regs(time).contains(1), 10000);
            // This round's body stalls at the server when the abort comes.
            const auto stalled = [this, earlier] {
                const QList<WebStandIn::Request> sent = m_web.requests(0);
                for (qsizetype i = earlier; i < sent.size(); ++i)
                    if (sent.at(i).sent >= 4096)
                        return true;
                return false;
            };
            // Stage 1 alone does not show that the body is under way. The 4096 bytes match
            // stallAfter, so from here on the server is silent and the download can only wait.
            QTRY_VERIFY_WITH_TIMEOUT(stalled(), 20000);
            // Created just before the abort, so the messages checked below cannot come from the
            // start of the download.
            QSignalSpy log(&proc, &zepCmdProcessor::LogChanged);
            QElapsedTimer clock;
            clock.start();
            proc.abortCmdProcess();
            // It returned after the download had ended.
            QVERIFY(proc.wait(5000));
            // Ten seconds is half of the server's stall, so staying below it shows that the abort
            // cut the transfer and did not wait for the server to go on.
            QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
            cmdtest::drain();
            QVERIFY(!proc.ok());
            // 1220 is the code of a download that was aborted, distinct from the 1218 of a server
            // that cannot be reached.
            QCOMPARE(proc.code(), 1220);
            QString missing;
            QVERIFY2(cmdtest::inOrder(cmdtest::lines(log),
                                      {QStringLiteral("Amazon2 Object is active..."), QStringLiteral("Aborting m_Amazon2......"),
                                       QStringLiteral("Complete!")},
                                      &missing),
                     qPrintable(missing));
            // The flag stays set after the abort is done; the next start clears it, as
            // abortRightAfterStartIsKept shows.
            QVERIFY(proc.abortRequested());
        }
    }

    // Aborts that meet a download at any point of its short life, the end
    // included: never a hang, a freed object or a lost result.
    void abortDownloadJustEnding()
    {
        QVERIFY(m_web.reset());
        QVERIFY(m_web.setRoute(QStringLiteral("/s"), Reply::fileStore(m_small)));
        int aborted = 0, completed = 0;
        for (int round = 0; round < 40; ++round) {
            DownloadRun proc;
            proc.url = m_web.url(QStringLiteral("/s")).toString();
            proc.path = localPath(QStringLiteral("small-%1.bin").arg(round));
            proc.start();
            // A random delay of 0 to 39999 microseconds moves the abort over the whole life of the
            // download, from before the first request to after the end.
            QThread::usleep(QRandomGenerator::global()->bounded(40000));
            proc.abortCmdProcess();
            QVERIFY(proc.wait(10000));
            // Either outcome is right, but its parts must agree: success goes with code 0, failure
            // with one of the two abort codes. An abort that comes too late must not turn a
            // finished download into a failed one.
            if (proc.ok()) {
                ++completed;
                QCOMPARE(proc.code(), 0);
            } else {
                // 1218 when the abort met the header request.
                ++aborted;
                QVERIFY2(proc.code() == 1220 || proc.code() == 1218, qPrintable(QString::number(proc.code())));
            }
        }
        // How the 40 rounds split depends on timing, so only the sum is checked and neither side
        // needs a minimum.
        QCOMPARE(aborted + completed, 40);
    }

    void abortWithoutDownload()
    {
        zepCmdProcessor proc;
        QSignalSpy log(&proc, &zepCmdProcessor::LogChanged);
        // With no thread and no download the abort still sets the flag and writes its trace, but
        // must not claim an active download. It runs on the test's own thread, so the log can be
        // read at once.
        proc.abortCmdProcess();
        const QStringList all = cmdtest::lines(log);
        QVERIFY(all.contains(QStringLiteral("**** abortCmdProcess()")));
        QVERIFY(all.contains(QStringLiteral("Return=")));
        QVERIFY(!all.contains(QStringLiteral("Amazon2 Object is active...")));
        QVERIFY(proc.abortRequested());
    }

    // The start clears the flag, the thread does not: an abort that comes
    // after the start but before the thread reads its first line holds.
    void abortRightAfterStartIsKept()
    {
        GatedRun proc;
        proc.setPnd(&m_rig->pnd);
        proc.abortCmdProcess(); // an earlier request does not outlive the start
        QSignalSpy log(&proc, &zepCmdProcessor::LogChanged);
        QSignalSpy msg(&proc, &zepCmdProcessor::sysmessage);
        // startInstall clears the flag left by the abort above. The gate then holds the thread
        // before the script, so the next abort falls between the start and the first script line
        // in every run, not just by chance.
        proc.startInstall(cmdtest::envelope(QStringLiteral("status\nformat")));
        QVERIFY(!proc.abortRequested());
        proc.abortCmdProcess();
        proc.gate.release();
        QVERIFY(proc.wait(10000));
        cmdtest::drain();
        const QStringList all = cmdtest::lines(log);
        QVERIFY(all.contains(QStringLiteral("Abort flag detected. Stopping processing commands!")));
        // Not even the first command may run. The closing message 767 is sent all the same, so a
        // listener learns of the end after an abort too.
        QVERIFY(!all.contains(QStringLiteral("---[status]---")));
        QCOMPARE(cmdtest::messages(msg), QStringList{QStringLiteral("767:Install Thread Complete!")});
    }

    void startWithoutDevice()
    {
        zepCmdProcessor proc;
        QSignalSpy log(&proc, &zepCmdProcessor::LogChanged);
        QSignalSpy msg(&proc, &zepCmdProcessor::sysmessage);
        // Without setPnd the start is refused before a thread exists. wait() then returns true at
        // once, and the error goes to the log only, not out as a sysmessage.
        proc.startDownload(cmdtest::envelope(QStringLiteral("status")));
        QVERIFY(!proc.isRunning());
        QVERIFY(proc.wait(1000));
        cmdtest::drain();
        QVERIFY(cmdtest::lines(log).contains(QStringLiteral("ERROR:(0) - m_Pnd has NOT been initialized!")));
        QCOMPARE(msg.size(), 0);
    }

    void installStartTrace()
    {
        zepCmdProcessor proc;
        proc.setPnd(&m_rig->pnd);
        QSignalSpy log(&proc, &zepCmdProcessor::LogChanged);
        // The script is empty, so the trace line checked below comes from the preparation and not
        // from a command.
        proc.startInstall(cmdtest::envelope(QString()));
        QVERIFY(proc.wait(10000));
        cmdtest::drain();
        QVERIFY(cmdtest::lines(log).contains(QStringLiteral("Preparing to update PND 0783A1B2C3D4 with version 5.10")));
        QVERIFY(!proc.downloadOnly());
    }

    void refusedWhileRunning()
    {
        serveStalled();
        DownloadRun proc;
        proc.url = m_web.url(QStringLiteral("/f")).toString();
        proc.path = localPath(QStringLiteral("refused.bin"));
        QSignalSpy time(&proc, &zepCmdProcessor::TimeRemaining);
        QSignalSpy log(&proc, &zepCmdProcessor::LogChanged);
        proc.start();
        QTRY_VERIFY_WITH_TIMEOUT(regs(time).contains(1), 10000);
        // The stalled download keeps the thread running during the four calls that follow. Each
        // must be refused without changing anything: GetHttpLinks gives an empty list, and the
        // script is still empty at the end.
        proc.setPnd(&m_rig->pnd);
        proc.setPndParams(QString(), QStringLiteral("/x"), QString(), QString(), QString(), QString());
        QCOMPARE(proc.GetHttpLinks(cmdtest::envelope(QStringLiteral("http|a|b"))), QStringList());
        proc.startInstall(cmdtest::envelope(QStringLiteral("status")));
        proc.abortCmdProcess();
        QVERIFY(proc.wait(5000));
        cmdtest::drain();
        const QStringList all = cmdtest::lines(log);
        for (const char *op : {"setPnd", "setPndParams", "GetHttpLinks", "startInstall"})
            QVERIFY2(all.contains(QStringLiteral("ERROR:(0) - %1 refused: the command thread is running").arg(QLatin1String(op))), op);
        // The refused calls did not disturb the download; it ended through the abort.
        QCOMPARE(proc.code(), 1220);
        QVERIFY(proc.script().isEmpty());
    }

    void destroyWhileDownloading()
    {
        serveStalled();
        auto *proc = new DownloadRun;
        proc->url = m_web.url(QStringLiteral("/f")).toString();
        proc->path = localPath(QStringLiteral("destroyed.bin"));
        QSignalSpy time(proc, &zepCmdProcessor::TimeRemaining);
        proc->start();
        QTRY_VERIFY_WITH_TIMEOUT(regs(time).contains(1), 10000);
        // The copy has to be taken before the delete, because the member goes away with the
        // object.
        const std::shared_ptr<DownloadRun::Result> result = proc->result;
        QElapsedTimer clock;
        clock.start();
        delete proc; // aborts the download and waits for the thread
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        // The result can be read without a lock here, since the destructor returned only after the
        // thread had ended.
        QVERIFY(!result->ok);
        QCOMPARE(result->code, 1220);
    }

    void releaseDeletesWhenFinished()
    {
        serveStalled();
        QPointer<DownloadRun> proc = new DownloadRun;
        proc->url = m_web.url(QStringLiteral("/f")).toString();
        proc->path = localPath(QStringLiteral("released.bin"));
        QSignalSpy time(proc.data(), &zepCmdProcessor::TimeRemaining);
        proc->start();
        QTRY_VERIFY_WITH_TIMEOUT(regs(time).contains(1), 10000);
        // On a running processor release() returns at once and the object lives on until its
        // thread ends. It has to be gone within 10 seconds although the body stalls for 20, so
        // release() must end the transfer as well.
        proc->release();
        QVERIFY(!proc.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(proc.isNull(), 10000);

        QPointer<zepCmdProcessor> idle = new zepCmdProcessor;
        // With no thread running the object is deleted inside release() itself, without a turn of
        // the event loop.
        idle->release();
        QVERIFY(idle.isNull());
    }

    // Stages 1 to 3 each have a log line. Any other stage, such as 0 or 9, logs nothing but is
    // still relayed.
    void onTimeRemain_data()
    {
        QTest::addColumn<QString>("classname");
        QTest::addColumn<int>("reg");
        QTest::addColumn<QString>("line");
        QTest::newRow("begin") << "zepAmazon" << 1 << "zepAmazon Download BEGINS";
        QTest::newRow("progress") << "zepInstallWizard" << 2 << "zepInstallWizard ---Download: 17 seconds, 42 pct";
        QTest::newRow("complete") << "zepUnzip" << 3 << "zepUnzip Download COMPLETED!!!";
        QTest::newRow("no stage") << "zepCopy" << 0 << "";
        QTest::newRow("other stage") << "zepCopy" << 9 << "";
    }

    void onTimeRemain()
    {
        QFETCH(QString, classname);
        QFETCH(int, reg);
        QFETCH(QString, line);
        zepCmdProcessor proc;
        QSignalSpy log(&proc, &zepCmdProcessor::LogChanged);
        QSignalSpy time(&proc, &zepCmdProcessor::TimeRemaining);
        proc.OnTimeRemain(classname, reg, 17, 42);
        QCOMPARE(cmdtest::lines(log), line.isEmpty() ? QStringList() : QStringList{line});
        // The signal goes out exactly once with its arguments unchanged, also for stages without a
        // log line.
        QCOMPARE(time.size(), 1);
        QCOMPARE(time.first(), (QList<QVariant>{classname, reg, 17, 42}));
    }

    void errorHandler_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<quint32>("code");
        QTest::addColumn<QString>("text");
        // The rows cut one valid record at different lengths. The first four bytes hold the code,
        // so left(4) still gives 1091 while left(2) gives 0. A text cut short, as in left(12), is
        // dropped as a whole and not shown in part.
        const QByteArray full = zepBase::makeErrorRecord(1091, QStringLiteral("Can Not Detect SD Card!"));
        QTest::newRow("empty") << QByteArray() << 0u << QString();
        QTest::newRow("full") << full << 1091u << QStringLiteral("Can Not Detect SD Card!");
        QTest::newRow("code only") << full.left(4) << 1091u << QString();
        QTest::newRow("text cut short") << full.left(12) << 1091u << QString();
        QTest::newRow("two bytes") << full.left(2) << 0u << QString();
    }

    void errorHandler()
    {
        QFETCH(QByteArray, record);
        QFETCH(quint32, code);
        QFETCH(QString, text);
        zepCmdProcessor proc;
        QSignalSpy msg(&proc, &zepCmdProcessor::sysmessage);
        proc.ErrorHandler(record);
        // Even an empty or damaged record produces one message, so an error is never swallowed.
        QCOMPARE(msg.size(), 1);
        QCOMPARE(msg.first().at(0).toUInt(), code);
        QCOMPARE(msg.first().at(1).toString(), text);
    }

    void tracerRelays()
    {
        zepCmdProcessor proc;
        QSignalSpy msg(&proc, &zepCmdProcessor::sysmessage);
        QSignalSpy log(&proc, &zepCmdProcessor::LogChanged);
        // Code 0 writes to the log only; any other code, here 0x420, is also sent as a sysmessage.
        // The log shows it in hexadecimal as 420, the message carries the same number as decimal
        // 1056.
        proc.reportError(QStringLiteral("  quiet"), false, 0);
        proc.reportError(QStringLiteral("loud"), false, 0x420);
        proc.onSysMsg(706, QStringLiteral("Download Complete!"));
        QCOMPARE(cmdtest::messages(msg),
                 (QStringList{QStringLiteral("1056:loud"), QStringLiteral("706:Download Complete!")}));
        QVERIFY(cmdtest::lines(log).contains(QStringLiteral("ERROR:(0) -   quiet")));
        QVERIFY(cmdtest::lines(log).contains(QStringLiteral("ERROR:(420) - loud")));
    }

    // The %1 in a message stands for the archive's path, which the test fills in once it is known.
    void installPackage_data()
    {
        QTest::addColumn<bool>("device");
        QTest::addColumn<bool>("archive");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        QTest::newRow("installed") << true << true << true << QString();
        QTest::newRow("missing archive") << true << false << false
                                         << QStringLiteral("1267:  cmd_INSTALL Error: readMainAcrchive(%1)");
        QTest::newRow("no device copy") << false << true << false
                                        << QStringLiteral("1056:  cmd_INSTALL Error: PND is not connected to computer");
    }

    void installPackage()
    {
        QFETCH(bool, device);
        QFETCH(bool, archive);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        const QString path = m_rig->fx.package + QStringLiteral("/main.bin");
        // The rows share one path, so the archive of the row before must go first; otherwise
        // "missing archive" would find the one that "installed" wrote.
        QFile::remove(path);
        if (archive)
            QVERIFY(insttest::Fixture::write(path, pkgtest::Package().bytes()));
        zepCmdProcessor proc;
        if (device)
            proc.setPnd(&m_rig->pnd);
        QSignalSpy msg(&proc, &zepCmdProcessor::sysmessage);
        QSignalSpy log(&proc, &zepCmdProcessor::LogChanged);
        QCOMPARE(proc.installPackage(path), ok);
        // A successful install is expected to send no message at all, and a failed one exactly
        // one.
        QCOMPARE(cmdtest::messages(msg), message.isEmpty() ? QStringList() : QStringList{QString(message).replace(QStringLiteral("%1"), path)});
        // The wizard's trace leaves through the processor.
        if (device)
            QVERIFY(!insttest::traceBodies(log).filter(QStringLiteral("readMainAcrchive")).isEmpty());
    }
};

ZW_TEST(TestCmdProcessor)
#include "tst_cmdprocessor.moc"
