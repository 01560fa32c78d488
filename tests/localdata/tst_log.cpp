// The program log: line format, rotation, the msg.ini switch and level, the
// bounded buffer and lines of several threads, seen through the log files.
#include "localdatatest.h"
#include "zwtest.h"

#include "ZWLogFile.h"
#include "zwtestfiles.h"

#include <QDeadlineTimer>

#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

namespace {
// A line as the log writes it: y/M/d hh:mm:ss:z, blank, tab, text, CR LF.
const QRegularExpression kLine(QStringLiteral("^\\d{4}/\\d{1,2}/\\d{1,2} \\d\\d:\\d\\d:\\d\\d:\\d{1,3} \\t(.*)$"));

// A failed QVERIFY returns from this helper only; the calling test runs on and shows the fault in
// its own comparison.
void writeFile(const QString &path, qint64 size, char fill)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(f.write(QByteArray(size, fill)) == size);
}

// Contents of the three generations as "<fill><size>" or "-" when missing.
QString generations(const QString &dir)
{
    // The names go from newest to oldest, so a shift reads as a move to the right: a lone log of
    // 600000 c bytes gives "c600000 - -" before rotation and "- c600000 -" after it.
    QStringList parts;
    for (const char *name : {"Stashwell.log", "Stashwell01.log", "Stashwell02.log"}) {
        QFile f(dir + QLatin1Char('/') + QLatin1String(name));
        if (!f.open(QIODevice::ReadOnly)) {
            parts << QStringLiteral("-");
            continue;
        }
        const QByteArray bytes = f.readAll();
        // An empty file gives "0" without a fill character, because at(0) must not be called on an
        // empty array.
        parts << (bytes.isEmpty() ? QStringLiteral("0") : QString(QChar(bytes.at(0))) + QString::number(bytes.size()));
    }
    return parts.join(QLatin1Char(' '));
}

// Must run before runWriter, since the program reads the file at start. Level 2 is the lowest that
// lets the writer's calls through; with 1 nothing is written, as switchFile shows. The destructor
// of QFile flushes the text before this returns.
void switchOn(const QString &dir)
{
    QFile ini(dir + QStringLiteral("/msg.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[DEBUG]\nLOG_LEVEL=2\n");
}

struct Run
{
    int exitCode = -1;
    QByteArray stderrText;
};

// The writer is a process of its own because the switch and level are read at program start, and
// each test needs such a start with its own folder. The child inherits the environment, with
// ZW_PROGRAM_DIR set to that folder. An exit code has a meaning only after a normal exit, so a
// crash is turned into -1.
Run runWriter(const QString &programDir, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZW_PROGRAM_DIR"), programDir);
    p.setProcessEnvironment(env);
    p.start(zwtest::path("ZW_LOGWRITER"), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardError()};
}

// Splitting at LF leaves the CR at the end of each line; callers check for it or cut it with
// chopped(1). A missing file and an empty one both give an empty list.
QList<QByteArray> logLines(const QString &dir)
{
    QFile f(dir + QStringLiteral("/Stashwell.log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray all = f.readAll();
    QList<QByteArray> lines = all.split('\n');
    // The LF of the last line yields one more, empty item: "a\r\nb\r\n" splits into "a\r", "b\r"
    // and "". Dropping it makes the size the number of lines; a last line without LF stays in the
    // list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
} // namespace

// The tests of format, rotation, levels, file rights and the debug copy drive ZWLogFile in this
// process. Those of msg.ini, cutting, killing and threads start the writer program, because they
// need a whole program run. Tests that write use a QTemporaryDir of their own, so no log carries
// over from one data row to the next.
class TestProgramLog : public QObject
{
    Q_OBJECT

private slots:
    void lineFormat_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("line");
        // Hours, minutes and seconds are padded to two digits, while month, day and milliseconds
        // are not: 3, 7 and 7 ms stay single beside 09:05:02.
        QTest::newRow("no leading zeros in date and ms")
            << QDateTime(QDate(2012, 3, 7), QTime(9, 5, 2, 7)) << QStringLiteral("[ZWCtrlMgr][SetActDev]")
            << QStringLiteral("2012/3/7 09:05:02:7 \t[ZWCtrlMgr][SetActDev]\r\n");
        QTest::newRow("two-digit fields") << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58, 999))
                                          << QStringLiteral("x") << QStringLiteral("2026/12/31 23:59:58:999 \tx\r\n");
        // A line built with chained QString::arg calls would replace the %1 inside the message.
        // Midnight also shows that zero milliseconds give a single 0.
        QTest::newRow("placeholders kept") << QDateTime(QDate(2012, 3, 7), QTime(0, 0, 0, 0))
                                           << QStringLiteral("%1 %6 100% %s")
                                           << QStringLiteral("2012/3/7 00:00:00:0 \t%1 %6 100% %s\r\n");
    }
    void lineFormat()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, message);
        QFETCH(QString, line);
        QCOMPARE(ZWLogFile::formatLine(when, message), line);
    }

    // The line the log writes is formatLine's text of the local time now in
    // UTF-8, for any bytes it is given.
    void lineBytes_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("ascii") << QByteArray("[ZWCtrlMgr][SetActDev] %1 100% %s");
        QTest::newRow("utf-8") << QByteArray("Zo\xc3\xab \xe5\xbc\xa0");
        QTest::newRow("not utf-8") << QByteArray("caf\xe9 \xff");
        // constData() of a null QByteArray points to a terminating zero, so lineBytes gets an
        // empty C string here and not a null pointer.
        QTest::newRow("empty") << QByteArray();
    }
    void lineBytes()
    {
        QFETCH(QByteArray, message);
        // Taken again until the clock stood still around it (same ms).
        QByteArray got, before, after;
        QDeadlineTimer deadline(10000);
        do {
            // The expected line is formatted before and after the call. If both are equal, the
            // call fell within one millisecond and its stamp must be the same; otherwise the round
            // is repeated, for about ten seconds at most.
            before = ZWLogFile::formatLine(QDateTime::currentDateTime(), QString::fromUtf8(message)).toUtf8();
            got = ZWLogFile::lineBytes(message.constData());
            after = ZWLogFile::formatLine(QDateTime::currentDateTime(), QString::fromUtf8(message)).toUtf8();
        } while (before != after && !deadline.hasExpired());
        QCOMPARE(before, after);
        QCOMPARE(got, before);
    }

    // Lines written one after another carry the local time of their own
    // moment, on both sides of a change of the second.
    void writtenLinesFollowTheClock()
    {
        QTemporaryDir dir;
        ZWLogFile log(dir.filePath(QStringLiteral("Stashwell.log")), 3, 0);
        const auto now = [] { return ZWLogFile::formatLine(QDateTime::currentDateTime(), QStringLiteral("tick")).toUtf8(); };
        // The last colon stands before the milliseconds, as the text "tick" has none: "2012/3/7
        // 09:05:02:7" is cut to "2012/3/7 09:05:02".
        const auto second = [](const QByteArray &line) { return line.left(line.lastIndexOf(':')); };
        // The line each write must give, when the clock stood still around it.
        QList<QByteArray> expected;
        QSet<QByteArray> seconds;
        QDeadlineTimer deadline(10000);
        while (seconds.size() < 3 && !deadline.hasExpired()) {
            const QByteArray before = now();
            log.write(0, "tick");
            const QByteArray after = now();
            // A write during which the millisecond changed gets an empty entry, not none. That
            // keeps entry i on line i of the file: the loop below skips the text of such lines,
            // but they still count in the size check.
            expected.append(before == after ? before : QByteArray());
            if (before == after)
                seconds.insert(second(before));
        }
        QCOMPARE(seconds.size(), 3);
        const QList<QByteArray> lines = logLines(dir.path());
        QCOMPARE(lines.size(), expected.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!expected.at(i).isEmpty())
                QCOMPARE(lines.at(i) + '\n', expected.at(i));
        }
    }

    // Sizes are "<fill><bytes>": the fill character tells the generations apart.
    void rotation_data()
    {
        QTest::addColumn<qint64>("current");
        QTest::addColumn<qint64>("previous");
        QTest::addColumn<qint64>("oldest");
        QTest::addColumn<QString>("after");
        QTest::newRow("only current, too big") << qint64(600000) << qint64(-1) << qint64(-1)
                                               << QStringLiteral("- c600000 -");
        // The limit itself is still allowed: 512000 bytes stay where they are, and one byte more,
        // in the next row, moves the file to 01.
        QTest::newRow("exactly 512000 stays") << qint64(512000) << qint64(-1) << qint64(-1)
                                              << QStringLiteral("c512000 - -");
        QTest::newRow("512001 rotates") << qint64(512001) << qint64(-1) << qint64(-1)
                                        << QStringLiteral("- c512001 -");
        QTest::newRow("current and 01") << qint64(600000) << qint64(100) << qint64(-1)
                                        << QStringLiteral("- c600000 p100");
        // Three files are the most that remain: c moves to 01, p to 02, and the 50 bytes of o are
        // gone.
        QTest::newRow("all three") << qint64(600000) << qint64(100) << qint64(50)
                                   << QStringLiteral("- c600000 p100");
        QTest::newRow("small current keeps all") << qint64(10) << qint64(100) << qint64(50)
                                                 << QStringLiteral("c10 p100 o50");
        QTest::newRow("no current") << qint64(-1) << qint64(100) << qint64(-1) << QStringLiteral("- p100 -");
    }
    void rotation()
    {
        QFETCH(qint64, current);
        QFETCH(qint64, previous);
        QFETCH(qint64, oldest);
        QFETCH(QString, after);
        QTemporaryDir dir;
        if (current >= 0)
            writeFile(dir.filePath(QStringLiteral("Stashwell.log")), current, 'c');
        if (previous >= 0)
            writeFile(dir.filePath(QStringLiteral("Stashwell01.log")), previous, 'p');
        if (oldest >= 0)
            writeFile(dir.filePath(QStringLiteral("Stashwell02.log")), oldest, 'o');
        // The constructor alone rotates; no write follows. The "-" in first place of the rotated
        // rows also shows that no new current file is made before there is a line for it.
        ZWLogFile log(dir.filePath(QStringLiteral("Stashwell.log")), 3, 0);
        QCOMPARE(generations(dir.path()), after);
    }

    // A line goes out whole, in UTF-8 with exactly CR LF, only when the
    // caller's level is within the log's level; the next line follows it.
    void writeLevels()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Stashwell.log"));
        ZWLogFile log(path, 3, 2);
        // Level 3 is above the log's 2, so nothing is written. The missing file shows that it is
        // created by the first line that passes, not by the constructor.
        log.write(3, "above the level");
        QVERIFY(!QFile::exists(path));
        log.write(1, "caf\xC3\xA9 \xE2\x9C\x93");
        log.write(2, "second");
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const QList<QByteArray> lines = bytes.split('\n');
        // Two lines ended by LF split into two texts and an empty rest, hence 3. The count of CR
        // below rules out doubled line ends.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.at(0).endsWith(" \tcaf\xC3\xA9 \xE2\x9C\x93\r"));
        QVERIFY(lines.at(1).endsWith(" \tsecond\r"));
        QCOMPARE(bytes.count('\r'), 2);
    }

    // The log is the user's alone: made 0600, an earlier one open to all
    // tightened; nothing planted at its name (a link, a FIFO) is written
    // through or waited on.
    void fileIsTheUsersAlone_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<bool>("written");
        QTest::newRow("new file") << "" << true;
        QTest::newRow("earlier file open to all") << "shared" << true;
        QTest::newRow("link to another file") << "link" << false;
        QTest::newRow("FIFO") << "fifo" << false;
    }
    void fileIsTheUsersAlone()
    {
        QFETCH(QString, planted);
        QFETCH(bool, written);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Stashwell.log"));
        const QString victim = dir.filePath(QStringLiteral("victim"));
        writeFile(victim, 3, 'v');
        if (planted == QLatin1String("shared")) {
            writeFile(path, 3, 'e');
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                    | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        } else if (planted == QLatin1String("link")) {
            QVERIFY(QFile::link(victim, path));
        } else if (planted == QLatin1String("fifo")) {
            // Opening a FIFO for writing normally blocks until someone opens it for reading, so a
            // log that waits would hang in this row.
            QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {path}), 0);
        }
        ZWLogFile log(path, 3, 1);
        log.write(1, "a line");
        QCOMPARE(QFile(victim).size(), 3);
        const QFileInfo file(path);
        if (written) {
            // Qt reports the owner's rights as Owner and, for the current user, once more as User,
            // so 0600 appears as these four flags. A group or other bit left over makes the
            // comparison fail.
            QCOMPARE(file.permissions(),
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
            QVERIFY(zwReadFile(path).endsWith(" \ta line\r\n"));
        } else {
            // The planted entry must not have been replaced by a regular file. isFile() follows
            // the link to the victim and would be true, so a link has to be recognised by
            // isSymLink().
            QVERIFY(file.isSymLink() || !file.isFile());
        }
    }

    // Each written line reaches Qt's message handler once, as a debug
    // message of the default category, the line without its end, never
    // taken for a format; a log of level 0 sends no copy.
    void debugCopy_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("ascii") << 2 << QByteArray("[ZWCtrlMgr][SetActDev] 100% %s %1 %n");
        QTest::newRow("utf-8") << 2 << QByteArray("caf\xC3\xA9 \xE2\x9C\x93");
        QTest::newRow("not utf-8") << 2 << QByteArray("caf\xE9 \xFF");
        QTest::newRow("level 0") << 0 << QByteArray("no copy");
    }
    void debugCopy()
    {
        QFETCH(int, level);
        QFETCH(QByteArray, message);
        struct Seen
        {
            QtMsgType type;
            QByteArray category;
            QString text;
        };
        // The message handler is a plain function pointer, so its lambda can capture nothing and
        // needs a static list. That list lives on between the data rows and is therefore cleared
        // first.
        static QList<Seen> seen;
        seen.clear();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Stashwell.log"));
        {
            ZWLogFile log(path, 3, level);
            // The handler is in place for the one write only and is restored before the checks, so
            // a failed check, which returns early, cannot leave it installed.
            const QtMessageHandler previous =
                qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
                    seen.append({type, QByteArray(context.category), text});
                });
            log.write(0, message.constData());
            qInstallMessageHandler(previous);
        }
        const QList<QByteArray> lines = logLines(dir.path());
        QCOMPARE(lines.size(), 1);
        QCOMPARE(seen.size(), level > 0 ? 1 : 0);
        if (level == 0)
            return;
        QCOMPARE(seen.at(0).type, QtDebugMsg);
        QCOMPARE(seen.at(0).category, QByteArray("default"));
        // The copy is the whole line with its time stamp. logLines took the LF away, and
        // chopped(1) takes the CR.
        QCOMPARE(seen.at(0).text, QString::fromUtf8(lines.at(0).chopped(1)));
        QVERIFY(seen.at(0).text.endsWith(QString::fromUtf8(message)));
    }

    // The switch and level come from msg.ini at start; every call passes 1.
    void switchFile_data()
    {
        QTest::addColumn<QByteArray>("msgIni");
        QTest::addColumn<int>("lines");
        // A null array stands for no file at all; switchFile tells the two cases apart by
        // isNull().
        QTest::newRow("no msg.ini") << QByteArray() << 0;
        QTest::newRow("LOG_LEVEL empty") << QByteArray("[DEBUG]\nLOG_LEVEL=\n") << 0;
        QTest::newRow("LOG_LEVEL 0") << QByteArray("[DEBUG]\nLOG_LEVEL=0\n") << 0;
        // The calls pass 1, yet a level of 1 writes nothing. The log comes on at 2, and then all
        // three lines are written.
        QTest::newRow("LOG_LEVEL 1") << QByteArray("[DEBUG]\nLOG_LEVEL=1\n") << 0;
        QTest::newRow("LOG_LEVEL word") << QByteArray("[DEBUG]\nLOG_LEVEL=verbose\n") << 0;
        QTest::newRow("outside DEBUG") << QByteArray("LOG_LEVEL=2\n") << 0;
        QTest::newRow("LOG_LEVEL 2") << QByteArray("[DEBUG]\nLOG_LEVEL=2\n") << 3;
        QTest::newRow("LOG_LEVEL 9") << QByteArray("[DEBUG]\nLOG_LEVEL=9\n") << 3;
    }
    void switchFile()
    {
        QFETCH(QByteArray, msgIni);
        QFETCH(int, lines);
        QTemporaryDir dir;
        if (!msgIni.isNull()) {
            QFile f(dir.filePath(QStringLiteral("msg.ini")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(msgIni);
        }
        const Run run = runWriter(dir.path(), {QStringLiteral("lines"), QStringLiteral("3"), QStringLiteral("1")});
        QCOMPARE(run.exitCode, 0);
        // When the log is off, not even an empty file may appear. logLines could not show that, as
        // it gives an empty list for both.
        QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("Stashwell.log"))), lines > 0);
        const QList<QByteArray> written = logLines(dir.path());
        QCOMPARE(written.size(), lines);
        for (const QByteArray &line : written) {
            QVERIFY2(kLine.match(QString::fromUtf8(line.chopped(1))).hasMatch(), line.constData());
            // The same line goes to the debug output.
            QVERIFY(run.stderrText.contains(line.mid(line.indexOf('\t') + 1).chopped(1)));
        }
        // Loops that ask before formatting get the same answer.
        QCOMPARE(runWriter(dir.path(), {QStringLiteral("writes")}).exitCode, lines > 0 ? 1 : 0);
    }

    // Rotation at start happens even when logging is off.
    void startRotatesWhenOff()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("Stashwell.log")), 600000, 'c');
        QCOMPARE(runWriter(dir.path(), {QStringLiteral("none")}).exitCode, 0);
        QCOMPARE(generations(dir.path()), QStringLiteral("- c600000 -"));
    }

    // Formatted text is written as it is: no placeholder is replaced again.
    void messageKeptAsFormatted()
    {
        QTemporaryDir dir;
        switchOn(dir.path());
        QCOMPARE(runWriter(dir.path(), {QStringLiteral("text")}).exitCode, 0);
        const QList<QByteArray> lines = logLines(dir.path());
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.at(0).endsWith(" \t100% done %1 %2 %d %s caf\xC3\xA9 \xE2\x9C\x93\r"));
    }

    // A message longer than the buffer is cut inside it, on a character
    // boundary, and still ends its line.
    void longMessageIsCut()
    {
        QTemporaryDir dir;
        switchOn(dir.path());
        QCOMPARE(runWriter(dir.path(), {QStringLiteral("long")}).exitCode, 0);
        const QList<QByteArray> lines = logLines(dir.path());
        QCOMPARE(lines.size(), 1);
        const QByteArray message = lines.at(0).mid(lines.at(0).indexOf('\t') + 1).chopped(1);
        QVERIFY(message.startsWith("[logwriter]"));
        QVERIFY(message.size() <= 63999);
        // With the line above this allows 63991 to 63999 bytes. The few bytes of play leave room
        // for a UTF-8 character of up to 4 bytes that no longer fitted and was dropped whole.
        QVERIFY(message.size() > 63990);
        // Half a character at the end would come back from fromUtf8 as U+FFFD, and the bytes would
        // no longer be equal.
        QCOMPARE(QString::fromUtf8(message).toUtf8(), message);
    }

    // A line is in the file once the call returned: a process killed right
    // after its last call (no exit, no flush) loses none of its lines.
    void killedAfterLogging_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("one line") << 1;
        QTest::newRow("many lines") << 500;
    }
    void killedAfterLogging()
    {
        QFETCH(int, lines);
        QTemporaryDir dir;
        switchOn(dir.path());
        // Started here and not through runWriter, which would turn the expected crash into -1 and
        // hide the exit status.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZW_PROGRAM_DIR"), dir.path());
        p.setProcessEnvironment(env);
        p.start(zwtest::path("ZW_LOGWRITER"), {QStringLiteral("kill"), QString::number(lines)});
        QVERIFY(p.waitForFinished(120000));
        // QProcess reports a process ended by a signal as a crash, so this shows that the writer
        // never reached a normal exit, where buffers could still have been flushed.
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        const QList<QByteArray> written = logLines(dir.path());
        QCOMPARE(written.size(), lines);
        for (int i = 0; i < lines; ++i)
            QVERIFY2(written.at(i).endsWith(" \t[logwriter]line " + QByteArray::number(i) + " before the kill\r"),
                     written.at(i).constData());
    }

    // Lines of several threads never mix or go missing.
    void threadsWriteWholeLines()
    {
        QTemporaryDir dir;
        switchOn(dir.path());
        const int total = 2000;
        QCOMPARE(runWriter(dir.path(), {QStringLiteral("lines"), QString::number(total), QStringLiteral("4")})
                     .exitCode,
                 0);
        const QList<QByteArray> lines = logLines(dir.path());
        QCOMPARE(lines.size(), total);
        // Anchored at both ends and matched against the text after the tab, so a piece of another
        // line inside this one makes the match fail.
        const QRegularExpression body(
            QStringLiteral("^\\[logwriter\\]\\[thread (\\d)\\] line (\\d+) of a test run with some text$"));
        QSet<int> seen;
        for (const QByteArray &line : lines) {
            QVERIFY(line.endsWith('\r'));
            const QRegularExpressionMatch m = kLine.match(QString::fromUtf8(line.chopped(1)));
            QVERIFY2(m.hasMatch(), line.constData());
            const QRegularExpressionMatch b = body.match(m.captured(1));
            QVERIFY2(b.hasMatch(), line.constData());
            QCOMPARE(b.captured(2).toInt() % 4, b.captured(1).toInt());
            seen.insert(b.captured(2).toInt());
        }
        // There are exactly 2000 lines, so 2000 different numbers mean that none was written twice
        // in place of a lost one.
        QCOMPARE(seen.size(), total);
    }
};

ZW_TEST(TestProgramLog)
#include "tst_log.moc"
