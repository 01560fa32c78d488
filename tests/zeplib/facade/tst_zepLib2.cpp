// The facade object: banners and the library trace file, the relay of
// trace blocks, library messages, error records and progress reports.
#include "facadetest.h"
#include "zwtest.h"

#include "zepCmdProcessor.h"
#include "zepLib2.h"

#include <QDate>
#include <QTextCodec>

using facadetest::Recorder;
using facadetest::Rig;

namespace {

// Returns the log as lines with exactly one closing CR LF taken off, so an empty last line stays
// countable. "a CR LF CR LF" gives two lines, "a" and an empty one, while an empty file gives no
// lines.
QStringList fileLines(const QString &file)
{
    // The log holds single-byte Windows-1252 text. Read as UTF-8, a byte such as 0xE9 would not
    // come back as the letter that was traced.
    QString text = QTextCodec::codecForName("Windows-1252")->toUnicode(Rig::read(file));
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    // Splitting an empty string would give a list with one empty string, so an empty log is turned
    // into an empty list here.
    return text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n"));
}

} // namespace

// Tests drive one facade through its public calls, its slots, or signals emitted on its two thread
// objects, then compare what the Recorder kept and what reached the log. Each test declares its
// Rig before the facade: the environment must be set before the facade is built, and the reverse
// order of destruction keeps the folders until the facade is gone.
class TestZepLib2 : public QObject
{
    Q_OBJECT

private slots:
    void bannersLineForLine()
    {
        Rig rig;
        // Has to exist before the facade is built, because the SKU value appears in the opening
        // banner.
        Rig::write(rig.program + QStringLiteral("/version.conf"), "SKU=Brazil\n");
        // Kept outside the inner block because the id is still needed for the expected lines after
        // the facade is destroyed.
        int id = -1;
        {
            // The inner block ends the facade's life before the log is read; the closing banner is
            // written only on destruction.
            zepLib2 lib(nullptr, QStringLiteral("zepLib2-Object#1"));
            QCOMPARE(lib.objectName(), QStringLiteral("zepLib2-Object#1"));
            id = lib.libraryId();
            QVERIFY(id >= 0 && id < 1000);
        }
        const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const QString cwd = QDir::currentPath();
        // The whole file must match, so a stray trace between the banners fails too. The blanks at
        // the line ends count. The closing banner says "zepLib Version" where the opening one says
        // "zepLib2 Version", and it leaves out the three App lines, which gives 11 + 8 = 19 lines.
        const QStringList expected = {
            "****************************zepLib2 Initialized***************************",
            "********   zepLib2 Version 0.66  ",
            QStringLiteral("********     Current Date: %1 ").arg(date),
            QStringLiteral("********     Current Directory: %1 ").arg(cwd),
            QStringLiteral("********     zepLibID: %1  ").arg(id),
            "********     Windows ver: 0x0  ",
            "********     ZephraneSKU: Brazil",
            QStringLiteral("********     AppDir : %1").arg(rig.program),
            QStringLiteral("********     AppName: %1").arg(QCoreApplication::applicationName()),
            QStringLiteral("********     AppVer : %1").arg(QCoreApplication::applicationVersion()),
            "*************************************************************************",
            "****************************zepLib2 deleting**************************",
            "********   zepLib Version 0.66  ",
            QStringLiteral("********     Current Date: %1 ").arg(date),
            QStringLiteral("********     Current Directory: %1 ").arg(cwd),
            QStringLiteral("********     zepLibID: %1  ").arg(id),
            "********     Windows ver: 0x0  ",
            "********     ZephraneSKU: Brazil",
            "*************************************************************************",
        };
        QCOMPARE(fileLines(rig.logFile()), expected);
    }

    // Without msg.ini no file, while every signal still comes; a msg.ini made
    // while the facade lives starts the file at the next entry.
    void switchTestedAtEachEntry()
    {
        Rig rig(false);
        zepLib2 lib;
        Recorder rec(&lib);
        lib.writeLog(QStringLiteral("first"));
        lib.onSysMsg(704, QStringLiteral("Start Download"));
        lib.OnTimeRemain(QStringLiteral("zepAmazon"), 3, 0, 100);
        QVERIFY(!QFile::exists(rig.logFile()));
        QVERIFY(rec.lines().contains(QStringLiteral(">-not initialized--first")));
        // 704 comes from the system message and 706 from the progress report, since stage 3 of a
        // download also raises its "complete" library message.
        QCOMPARE(rec.codes(), (QList<quint32>{704, 706}));
        QVERIFY(rec.events.contains(QStringLiteral("DownloadTimeRemaining(3,0,100)")));

        rig.setMsgIni(true);
        lib.writeLog(QStringLiteral("second"));
        // A traced block ends in its own CR LF and the log entry adds another. The file thus ends
        // in two, fileLines takes one off, and the split leaves the text and an empty line.
        const QStringList lines = fileLines(rig.logFile());
        QCOMPARE(lines.size(), 2); // the block and the empty line after it
        // These lines come straight from the file, so the four blanks after ">" are still there;
        // Recorder::lines() would have removed them. The part before ">" holds the library id in
        // brackets.
        QVERIFY2(lines.at(0).endsWith(QLatin1String("-   zepLib2>    -not initialized--second"))
                     && lines.at(0).contains(QStringLiteral("(%1)-").arg(lib.libraryId())),
                 qPrintable(lines.at(0)));
        QCOMPARE(lines.at(1), QString());

        rig.setMsgIni(false);
        lib.writeLog(QStringLiteral("third"));
        // Still the two lines of "second": the third entry was not added, and removing msg.ini did
        // not empty the existing log.
        QCOMPARE(fileLines(rig.logFile()).size(), 2);
    }

    void onLogIndentsAndWritesWindows1252()
    {
        Rig rig;
        zepLib2 lib;
        // Building the facade has already written the opening banner. Removing the file leaves
        // only the bytes of the entries below, and the next entry creates it again.
        QFile::remove(rig.logFile());
        QSignalSpy spy(&lib, &zepLib2::logUpdate);
        lib.onLog(QStringLiteral("a>b-Caf\u00e9 \u20ac\r\n"));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("a>    b-Caf\u00e9 \u20ac\r\n"));
        // One entry: the text and CR LF, in Windows-1252 (0xE9, 0x80).
        QCOMPARE(Rig::read(rig.logFile()), QByteArray("a>    b-Caf\xe9 \x80\r\n\r\n"));
        // Text without ">" is left as it is, and without a CR LF of its own it gets only the one
        // that ends the entry. The earlier bytes stay in front, so entries are appended.
        lib.onLog(QStringLiteral("x"));
        QCOMPARE(Rig::read(rig.logFile()), QByteArray("a>    b-Caf\xe9 \x80\r\n\r\nx\r\n"));
    }

    void messagesAndErrorRecords_data()
    {
        QTest::addColumn<int>("route"); // 0 own, 1 download thread, 2 install thread
        // False passes the code and text as separate arguments; true passes both packed into one
        // byte record.
        QTest::addColumn<bool>("record");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("trace");
        // The two forms trace the code differently: a system message in hexadecimal, an error
        // record in decimal. 704 is 2 * 256 + 12 * 16, hence 2c0 here and 704 in the next row.
        QTest::newRow("sysmessage") << 0 << false << QStringList{"LibraryMessages(Start Download,704)"}
                                    << "Library message (2c0) - Start Download";
        QTest::newRow("error record") << 0 << true << QStringList{"LibraryMessages(Start Download,704)"}
                                      << "Library message (704) - Start Download";
        // A thread's message is raised twice, first as the general LibraryMessages and then as the
        // signal of its route. The comparison is of whole lists, so this order is fixed.
        QTest::newRow("download message")
            << 1 << false
            << QStringList{"LibraryMessages(Start Download,704)", "DownloadLibraryMessages(Start Download,704)"}
            << "Library message (2c0) - Start Download";
        QTest::newRow("download record")
            << 1 << true
            << QStringList{"LibraryMessages(Start Download,704)", "DownloadLibraryMessages(Start Download,704)"}
            << "Library message (704) - Start Download";
        QTest::newRow("install message")
            << 2 << false
            << QStringList{"LibraryMessages(Start Download,704)", "InstallLibraryMessages(Start Download,704)"}
            << "Library message (2c0) - Start Download";
        QTest::newRow("install record")
            << 2 << true
            << QStringList{"LibraryMessages(Start Download,704)", "InstallLibraryMessages(Start Download,704)"}
            << "Library message (704) - Start Download";
    }
    // What a thread reports arrives through the facade's own wiring.
    void messagesAndErrorRecords()
    {
        QFETCH(int, route);
        QFETCH(bool, record);
        QFETCH(QStringList, events);
        QFETCH(QString, trace);
        Rig rig;
        zepLib2 lib;
        Recorder rec(&lib);
        const QString text = QStringLiteral("Start Download");
        const QByteArray bytes = zepBase::makeErrorRecord(704, text);
        if (route == 0) {
            if (record)
                lib.onError(bytes);
            else
                lib.onSysMsg(704, text);
        } else {
            // The signal is emitted on the thread object from the test itself. No event loop runs
            // before the checks, so the facade must have relayed it by the time the emit returns.
            zepCmdProcessor *thread = route == 1 ? lib.downloadThread() : lib.installThread();
            if (record)
                emit thread->ErrorMsg(bytes);
            else
                emit thread->sysmessage(704, text);
        }
        QCOMPARE(rec.signalsOnly(), events);
        QVERIFY2(rec.lines().contains(QStringLiteral(">-not initialized--") + trace), qPrintable(rec.lines().join('\n')));
    }

    // A record cut short still raises a message with whatever could be read: nothing gives empty
    // text and code 0, and the first six bytes give the full code 1168 but no text.
    void shortErrorRecordReadsAsFarAsItGoes()
    {
        Rig rig;
        zepLib2 lib;
        Recorder rec(&lib);
        const QByteArray full = zepBase::makeErrorRecord(1168, QStringLiteral("no maps"));
        lib.onError(QByteArray());
        lib.onError(full.left(6));
        // The length is given explicitly because the bytes begin with zeros, which would otherwise
        // end the string at once. The extra bytes must not change the text or the code.
        lib.onError(full + QByteArray("\0\0\0\x09", 4)); // a count with nothing behind it
        QCOMPARE(rec.signalsOnly(),
                 (QStringList{"LibraryMessages(,0)", "LibraryMessages(,1168)", "LibraryMessages(no maps,1168)"}));
    }

    // Stages 1, 2 and 3 are start, progress and complete. Each group counts from its own base, 704
    // for download, 720 for unzip and 736 for install: start is +0, percent +1, complete +2 and
    // seconds +3. The class's own progress signal comes after the library messages.
    void progressReports_data()
    {
        QTest::addColumn<QString>("classname");
        QTest::addColumn<int>("reg");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("download start") << "zepAmazon" << 1 << 90 << 0
                                        << QStringList{"LibraryMessages(Start Download,704)",
                                                       "DownloadTimeRemaining(1,90,0)"};
        // The columns run seconds, then percent, but the library messages come percent first: 40
        // with 705, then 35 with 707.
        QTest::newRow("download progress") << "zepAmazon" << 2 << 35 << 40
                                           << QStringList{"LibraryMessages(40,705)", "LibraryMessages(35,707)",
                                                          "DownloadTimeRemaining(2,35,40)"};
        QTest::newRow("download complete") << "zepAmazon" << 3 << 0 << 100
                                           << QStringList{"LibraryMessages(Download Complete,706)",
                                                          "DownloadTimeRemaining(3,0,100)"};
        QTest::newRow("unzip start") << "zepUnzip" << 1 << 0 << 0
                                     << QStringList{"LibraryMessages(Start Unzip,720)", "UnzipTimeRemaining(1,0,0)"};
        QTest::newRow("unzip progress") << "zepUnzip" << 2 << 7 << 55
                                        << QStringList{"LibraryMessages(55,721)", "LibraryMessages(7,723)",
                                                       "UnzipTimeRemaining(2,7,55)"};
        QTest::newRow("unzip complete") << "zepUnzip" << 3 << 0 << 100
                                        << QStringList{"LibraryMessages(Unzip Complete,722)",
                                                       "UnzipTimeRemaining(3,0,100)"};
        // A stage outside 1 to 3 raises no library message, yet its numbers are still passed on
        // through the class's progress signal.
        QTest::newRow("unzip stage 0") << "zepUnzip" << 0 << 1 << 2 << QStringList{"UnzipTimeRemaining(0,1,2)"};
        QTest::newRow("unzip stage 4") << "zepUnzip" << 4 << 1 << 2 << QStringList{"UnzipTimeRemaining(4,1,2)"};
        QTest::newRow("wizard start") << "zepInstallWizard" << 1 << 0 << 0
                                      << QStringList{"LibraryMessages(Start Install,736)",
                                                     "InstallTimeRemaining(1,0,0)"};
        QTest::newRow("wizard progress") << "zepInstallWizard" << 2 << 120 << 3
                                         << QStringList{"LibraryMessages(3,737)", "LibraryMessages(120,739)",
                                                        "InstallTimeRemaining(2,120,3)"};
        QTest::newRow("wizard complete") << "zepInstallWizard" << 3 << 0 << 100
                                         << QStringList{"LibraryMessages(Install Complete,738)",
                                                        "InstallTimeRemaining(3,0,100)"};
        // zepCopy shares the codes and the progress signal of zepInstallWizard.
        QTest::newRow("copy progress") << "zepCopy" << 2 << 0 << 100
                                       << QStringList{"LibraryMessages(100,737)", "LibraryMessages(0,739)",
                                                      "InstallTimeRemaining(2,0,100)"};
        QTest::newRow("copy complete") << "zepCopy" << 3 << 0 << 100
                                       << QStringList{"LibraryMessages(Install Complete,738)",
                                                      "InstallTimeRemaining(3,0,100)"};
        // Numbers are passed on unchanged, with no clamping to 0 or 100.
        QTest::newRow("negative numbers") << "zepAmazon" << 2 << -1 << -5
                                          << QStringList{"LibraryMessages(-5,705)", "LibraryMessages(-1,707)",
                                                         "DownloadTimeRemaining(2,-1,-5)"};
        // Class names are matched with letter case. A name that is not recognised, the empty one
        // included, raises plain TimeRemaining and no library message, even for stages 1 to 3.
        QTest::newRow("lower case") << "zepunzip" << 1 << 0 << 0 << QStringList{"TimeRemaining(1,0,0)"};
        QTest::newRow("other class") << "zepHttp" << 2 << 5 << 50 << QStringList{"TimeRemaining(2,5,50)"};
        QTest::newRow("empty class") << "" << 3 << 0 << 100 << QStringList{"TimeRemaining(3,0,100)"};
    }
    void progressReports()
    {
        QFETCH(QString, classname);
        QFETCH(int, reg);
        QFETCH(int, seconds);
        QFETCH(int, percent);
        QFETCH(QStringList, events);
        Rig rig;
        zepLib2 lib;
        Recorder rec(&lib);
        lib.OnTimeRemain(classname, reg, seconds, percent);
        QCOMPARE(rec.signalsOnly(), events);
        // The trace joins the four arguments with dots, for example "zepAmazon.2.35.40".
        QVERIFY(rec.lines().contains(
            QStringLiteral(">-not initialized--%1.%2.%3.%4").arg(classname).arg(reg).arg(seconds).arg(percent)));
    }

    // The threads' progress reaches OnTimeRemain through the wiring.
    void threadProgressIsRelayed()
    {
        Rig rig;
        zepLib2 lib;
        Recorder rec(&lib);
        emit lib.downloadThread()->TimeRemaining(QStringLiteral("zepAmazon"), 2, 35, 40);
        emit lib.installThread()->TimeRemaining(QStringLiteral("zepCopy"), 3, 0, 100);
        emit lib.installThread()->LogChanged(QStringLiteral("p>q\r\n"));
        // Progress from a thread raises only the general library messages, without the
        // DownloadLibraryMessages or InstallLibraryMessages copy that a thread's sysmessage gets.
        QCOMPARE(rec.signalsOnly(),
                 (QStringList{"LibraryMessages(40,705)", "LibraryMessages(35,707)", "DownloadTimeRemaining(2,35,40)",
                              "LibraryMessages(Install Complete,738)", "InstallTimeRemaining(3,0,100)"}));
        // Checked in the raw traces because lines() takes the four blanks out again, which would
        // hide whether the block went through onLog.
        QVERIFY(rec.traces.contains(QStringLiteral("p>    q\r\n")));
    }

    void otherOperations()
    {
        Rig rig;
        zepLib2 lib;
        Recorder rec(&lib);
        QCOMPARE(lib.getLastErrorCode(), 0);
        QVERIFY(facadetest::inOrder(rec.lines(), {">getLastErrorCode-**** getLastErrorCode()",
                                                  ">getLastErrorCode-Return=0x0"}));
        // Drops what was recorded so far, so that the checks below see the next operation alone.
        rec.clear();
        lib.setInternetProxy(QStringLiteral("proxy.example"), 8080, QStringLiteral("bob"),
                             QStringLiteral("s3cr3t-pass"));
        const QStringList lines = rec.lines();
        QVERIFY2(facadetest::inOrder(lines, {">setInternetProxy-**** setInternetProxy(proxy.example, 8080, bob)",
                                             ">setInternetProxy-ERROR:(0) - setInternetProxy() - NOT implemented in "
                                             "this Library.",
                                             ">setInternetProxy-Return="}),
                 qPrintable(lines.join('\n')));
        // The password is the one argument missing from the trace. Searching for its first part
        // also catches a shortened copy, and both the signals and the log file are searched.
        QVERIFY(!rec.traces.join(QString()).contains(QLatin1String("s3cr3t")));
        QVERIFY(!QString::fromLatin1(Rig::read(rig.logFile())).contains(QLatin1String("s3cr3t")));
        QVERIFY(rec.signalsOnly().isEmpty()); // an error entry raises no library message
        rec.clear();
        lib.closeEvent();
        QVERIFY(facadetest::inOrder(rec.lines(), {">closeEvent-**** closeEvent()", ">closeEvent-Return="}));
        QVERIFY(!rec.lines().join('\n').contains(QLatin1String("shutting down")));
    }
};

// The moc include below has to stay after the full class definition, since it defines the
// meta-object code through which Qt finds the private slots by name.
ZW_TEST(TestZepLib2)
#include "tst_zepLib2.moc"
