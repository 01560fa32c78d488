// Size tests, restore points and copies of update scripts on the demo unit:
// free space judged against what df reports for the same folder (sparse
// files make sizes far from it, so other writers on the disk do not
// matter), the device check, the restore point as the unit's reader opens
// it, copies that keep the old destination when they fail, and the copy
// progress on a clock the test sets.
#include "zwtest.h"

#include "cmdfixture.h"
#include "zepDevicePath.h"
#include "zepInstallAction.h"

#include <QProcess>
#include <QRegularExpression>

#include <sys/resource.h>
#include <csignal>
#include <unistd.h>

using cmdtest::DemoRig;

namespace {

// Tests compare the complete message list, so a list holding just this entry also proves that the
// run sent no other message. Runs that abort end with it too.
const QString kCopyDone = QStringLiteral("767:Install Thread Complete!");
constexpr qint64 kGiB = qint64(1) << 30;

// Works on its own copy of the text. %U and %S are not place markers for QString::arg, so they
// survive an earlier arg() call. Script tokens such as <unit> stay in the text for the processor
// to expand.
QString fillCopyPaths(QString text, const DemoRig &rig)
{
    return text.replace(QStringLiteral("%U"), rig.unitRoot).replace(QStringLiteral("%S"), rig.cardRoot);
}

struct CopyRun
{
    QStringList lines;
    QStringList messages;
    bool flag = false;
};

// Runs a script to its end and collects what it left. A null device means the rig's own unit; the
// test without a connected unit passes another. The spies are attached before startInstall, so the
// first lines are caught, and read after wait and drain, when the run has nothing more to deliver.
CopyRun runCopy(DemoRig &rig, const QString &script, zepPnd *device = nullptr)
{
    zepCmdProcessor proc;
    proc.setPnd(device ? device : &rig.pnd);
    QSignalSpy log(&proc, &zepCmdProcessor::LogChanged);
    QSignalSpy msg(&proc, &zepCmdProcessor::sysmessage);
    proc.startInstall(cmdtest::envelope(fillCopyPaths(script, rig)));
    proc.wait(30000);
    cmdtest::drain();
    return {cmdtest::lines(log), cmdtest::messages(msg), proc.runFlag()};
}

// Size, used and free bytes of the volume holding `folder`, as df counts
// them (free = size - used: the blocks statvfs calls free).
struct Df
{
    qint64 size = 0, used = 0, free = 0;
};

// Asks the external df tool, so the expected numbers do not come from the code under test. If df
// fails, all three values stay 0, and the tests that need a margin of free space then skip instead
// of failing.
Df df(const QString &folder)
{
    QProcess p;
    p.start(QStringLiteral("df"), {QStringLiteral("-B1"), QStringLiteral("--output=size,used"), folder});
    p.waitForFinished(10000);
    const QStringList rows = QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    Df d;
    // A good answer is a heading and one data row. The row is padded for alignment, so it is
    // simplified before the split: "  1000   400" gives size 1000, used 400 and free 600.
    if (rows.size() == 2) {
        const QStringList v = rows.at(1).simplified().split(QLatin1Char(' '));
        d.size = v.value(0).toLongLong();
        d.used = v.value(1).toLongLong();
        d.free = d.size - d.used;
    }
    return d;
}

// resize() extends the file without writing data, so on a file system with sparse files it reports
// the full size and takes almost no blocks. That allows files larger than the disk's free space.
// The folder is made first because open() does not create it.
bool sparse(const QString &path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.resize(size);
}

QString md5(const QString &path)
{
    return QString::fromLatin1(QCryptographicHash::hash(insttest::Fixture::read(path), QCryptographicHash::Md5).toHex());
}

// The two numbers of a size-test trace line, or -1.
QPair<double, double> sizeLine(const QStringList &lines, QString *form)
{
    // "5.1e+10 is NOT less than 5e+06" captures 5.1e+10, "NOT " and 5e+06. Without the word NOT
    // the second capture is empty, which is how the two forms are told apart.
    static const QRegularExpression re(QStringLiteral("^(\\S+) is (NOT )?less than (\\S+)$"));
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = re.match(line);
        if (m.hasMatch()) {
            *form = m.captured(2).isEmpty() ? QStringLiteral("less") : QStringLiteral("NOT less");
            return {m.captured(1).toDouble(), m.captured(3).toDouble()};
        }
    }
    // *form is left untouched here, so a caller that compares it first fails there, before it uses
    // the -1 values.
    return {-1, -1};
}

} // namespace

class TestCmdCopy : public QObject
{
    Q_OBJECT

private slots:
    // --- free space -----------------------------------------------------------------

    void checkMapDriveSize_data()
    {
        // The sign of the factor selects the mode: a negative size asks for its absolute value and
        // lets the map files count as available space.
        QTest::addColumn<int>("freeFactor");  // size = factor * free + offset
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<bool>("withMaps");   // a 4 GiB (sparse) map file on the unit
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("flag");
        // With 100 GiB free the size is 102 GiB: 100 is less than 102, so the flag is set and the
        // guarded command runs. The 2 GiB offset is the room other writers have before the verdict
        // could change.
        QTest::newRow("does not fit") << 1 << 2 * kGiB << false << "less" << true;
        QTest::newRow("fits") << 1 << -2 * kGiB << false << "NOT less" << false;
        QTest::newRow("zero always fits") << 0 << qint64(0) << false << "NOT less" << false;
        // With 100 GiB free the size is -102 GiB. The 4 GiB map file raises the available space to
        // 104, which is not less than 102. If the map file were ignored, 100 would be less and the
        // row would fail.
        QTest::newRow("map files count when negative") << -1 << -2 * kGiB << true << "NOT less" << false;
        // The counterpart with a positive size: 100 GiB free stays less than 102, although 104
        // with the map file would not be.
        QTest::newRow("map files do not count when positive") << 1 << 2 * kGiB << true << "less" << true;
    }

    void checkMapDriveSize()
    {
        QFETCH(int, freeFactor);
        QFETCH(qint64, offset);
        QFETCH(bool, withMaps);
        QFETCH(QString, form);
        QFETCH(bool, flag);
        DemoRig rig;
        if (withMaps)
            QVERIFY(sparse(rig.unitRoot + QStringLiteral("/MAP/Big.IMI"), 4 * kGiB));
        // Taken after the map file exists, so whatever blocks that file does use are already in
        // the baseline.
        const Df before = df(rig.unitRoot);
        if (before.free < 8 * kGiB)
            QSKIP("needs 8 GiB free for its margins");
        const double size = double(freeFactor) * double(before.free) + double(offset);
        // Format 'f' with no decimals writes the size as plain digits, without an exponent. The
        // status command stands between the condition and #end, so its trace line shows whether
        // the flag was set.
        const CopyRun r = runCopy(rig, QStringLiteral("#ifcheckmapdrivesize|<unit>|%1\nstatus\n#end")
                                   .arg(QString::number(size, 'f', 0)));
        QString got;
        const QPair<double, double> numbers = sizeLine(r.lines, &got);
        QCOMPARE(got, form);
        QCOMPARE(r.lines.contains(QStringLiteral("---[status]---")), flag);
        QCOMPARE(r.messages, QStringList{kCopyDone});
        // Available: df's free bytes (plus the map files for a negative size),
        // within what others wrote meanwhile; the size in six digits.
        const double maps = withMaps && freeFactor < 0 ? double(4 * kGiB) : 0.0;
        // One GiB covers both the rounding to six digits and other writers, yet is well below the
        // 4 GiB of the map file, so counting that file wrongly would still be noticed.
        QVERIFY2(qAbs(numbers.first - (double(before.free) + maps)) < double(kGiB), qPrintable(r.lines.join('\n')));
        // Both sides go through the same six-digit format, because the traced number has already
        // lost its lower digits. The trace shows the size without its sign, hence qAbs.
        QCOMPARE(QString::number(numbers.second, 'g', 6), QString::number(qAbs(size), 'g', 6));
    }

    void sizeNumbersInSixDigits_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("shown");
        // Six significant digits switch to an exponent from 1000000 on: 5000000 becomes 5e+06,
        // while 123456 still fits and stays plain. Text that is not a number counts as 0.
        QTest::newRow("5e+06") << "5000000" << "5e+06";
        QTest::newRow("5.5e+06") << "5500000" << "5.5e+06";
        QTest::newRow("no number is 0") << "lots" << "0";
        QTest::newRow("below a million") << "123456" << "123456";
    }

    void sizeNumbersInSixDigits()
    {
        QFETCH(QString, size);
        QFETCH(QString, shown);
        DemoRig rig;
        const CopyRun r = runCopy(rig, QStringLiteral("#ifcheckmapdrivesize|<unit>|%1").arg(size));
        // The first number must carry an exponent, so the rig's disk needs at least a million
        // bytes free, and more than the largest size in the rows for the NOT form. Group 1 is the
        // optional fraction; the size is group 2.
        static const QRegularExpression re(QStringLiteral("^\\d(\\.\\d{1,5})?e\\+\\d\\d is NOT less than (\\S+)$"));
        bool found = false;
        for (const QString &line : r.lines) {
            const QRegularExpressionMatch m = re.match(line);
            if (m.hasMatch()) {
                QCOMPARE(m.captured(2), shown);
                found = true;
            }
        }
        QVERIFY2(found, qPrintable(r.lines.join('\n')));
    }

    void sizeTestFailures_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("damage"); // "card": no card folder; "unit": no unit
        // The traced lines must appear in this order among others, while codes is the complete
        // list of messages.
        QTest::addColumn<QStringList>("traced");
        QTest::addColumn<QStringList>("codes");
        // The missing path leads to a check of the devices: the absent card is reported before the
        // abort. With unit and card present, the next row expects the abort alone.
        QTest::newRow("missing path, no card")
            << QStringLiteral("#ifcheckmapdrivesize|<unit>nothere|1\nstatus") << QStringLiteral("card") << QStringList()
            << QStringList{QStringLiteral("1091:Can Not Detect SD Card!"), QStringLiteral("1248:-Error Occurred, aborting thread!"), kCopyDone};
        QTest::newRow("missing path, unit and card there")
            << QStringLiteral("#ifcheckmapdrivesize|<unit>nothere|1\nstatus") << QString() << QStringList()
            << QStringList{QStringLiteral("1248:-Error Occurred, aborting thread!"), kCopyDone};
        QTest::newRow("unit gone")
            << QStringLiteral("#ifcheckmapdrivesize|<unit>|1\nstatus") << QStringLiteral("unit") << QStringList()
            << QStringList{QStringLiteral("1056:Pnd Device is not connected to USB Port!"),
                           QStringLiteral("1248:-Error Occurred, aborting thread!"), kCopyDone};
        // The conditions get two, two and four fields where the working scripts give three. Each
        // clears the flag, so status, format and httpex are skipped, and the run goes on: after
        // #end the dialogbox command is reached.
        QTest::newRow("two fields clear the flag without a trace")
            << QStringLiteral("#ifcheckmapdrivesize|<unit>\nstatus\n#ifcopysizeover|<unit>\nformat\n#ifdrivesizeover|a|b|c\nhttpex\n#end\ndialogbox")
            << QString() << QStringList{QStringLiteral("---[dialogbox]---")} << QStringList{kCopyDone};
        // The abort is written to the log and not sent as message 1248. The format command stands
        // after #end, so its absence shows that the whole run stopped and not just the guarded
        // part.
        QTest::newRow("copy size with no destination stops without a message")
            << QStringLiteral("#ifcopysizeover|<unit>APP|<unit>NEW\nstatus\n#end\nformat") << QString()
            << QStringList{QStringLiteral("  -Error Occurred, aborting thread!")} << QStringList{kCopyDone};
        // As with the copy size, the abort is a log line here, but the missing card is still
        // reported as a message of its own.
        QTest::newRow("drive size with no source, no card")
            << QStringLiteral("#ifdrivesizeover|<sddrive>|<unit>\nstatus") << QStringLiteral("card")
            << QStringList{QStringLiteral("  -Error Occurred, aborting thread!")}
            << QStringList{QStringLiteral("1091:Can Not Detect SD Card!"), kCopyDone};
    }

    void sizeTestFailures()
    {
        QFETCH(QString, script);
        QFETCH(QString, damage);
        QFETCH(QStringList, traced);
        QFETCH(QStringList, codes);
        DemoRig rig;
        if (damage == QLatin1String("card"))
            QVERIFY(QDir(rig.cardRoot).removeRecursively());
        // The rig's other "unit" folder would stand in for "UNIT" (names are
        // matched case-insensitively), so both go.
        if (damage == QLatin1String("unit"))
            QVERIFY(QDir(rig.unitRoot).removeRecursively() && QDir(rig.fx.unit).removeRecursively());
        const CopyRun r = runCopy(rig, script);
        QString missing;
        QVERIFY2(cmdtest::inOrder(r.lines, traced, &missing), qPrintable(missing + "\n" + r.lines.join('\n')));
        // The dialogbox command is left out of this list because one row expects it to run.
        for (const QString &line : {QStringLiteral("---[status]---"), QStringLiteral("---[format]---"), QStringLiteral("---[httpex]---")})
            QVERIFY2(!r.lines.contains(line), qPrintable(line));
        QCOMPARE(r.messages, codes);
        // No comparison may be traced when the sizes could not be determined.
        QVERIFY(r.lines.filter(QStringLiteral("less than")).isEmpty());
    }

    void unreadablePathStopsTheRun()
    {
        if (geteuid() == 0)
            QSKIP("root reads every folder");
        DemoRig rig;
        const QString folder = rig.unitRoot + QStringLiteral("/Locked");
        QDir().mkpath(folder);
        // With write permission alone the folder exists but its owner cannot list it, which
        // separates this case from a missing path.
        QFile::setPermissions(folder, QFileDevice::WriteOwner);
        const CopyRun r = runCopy(rig, QStringLiteral("#ifcheckmapdrivesize|<unit>Locked|1\nstatus"));
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the folder locked.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The run ends without message 1248 here. The extra parentheses keep the commas of the
        // braced list from being read as macro arguments.
        QCOMPARE(r.messages, (QStringList{fillCopyPaths(QStringLiteral("1091:Drive %U/Locked is not Readable"), rig), kCopyDone}));
    }

    void copySizeOver_data()
    {
        QTest::addColumn<QString>("file");     // below <unit>USR/Src, sparse
        QTest::addColumn<bool>("huge");        // larger than the free space
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("small folder fits") << "a.bin" << false << "<unit>USR/Src" << "less";
        // The file lies one folder deeper than the source, so the row also proves that subfolders
        // are counted.
        QTest::newRow("huge file does not fit") << "Deep/a.bin" << true << "<unit>USR/Src" << "greater";
        // Both this row and the next use a file larger than the free space and still expect
        // "less": the file is left out of the sum, not judged small.
        QTest::newRow("a name without a dot does not count") << "README" << true << "<unit>USR/Src" << "less";
        QTest::newRow("a file as source counts nothing") << "a.bin" << true << "<unit>USR/Src/a.bin" << "less";
    }

    void copySizeOver()
    {
        QFETCH(QString, file);
        QFETCH(bool, huge);
        QFETCH(QString, source);
        QFETCH(QString, verdict);
        DemoRig rig;
        const Df d = df(rig.unitRoot);
        // The size is 64 GiB above the free space, far more than other writers are likely to
        // release during the run. Nothing is filled, since the file is sparse.
        QVERIFY(sparse(rig.unitRoot + QStringLiteral("/USR/Src/") + file, huge ? d.free + 64 * kGiB : 1000));
        const CopyRun r = runCopy(rig, QStringLiteral("#ifcopysizeover|%1|<unit>\nstatus\n#end").arg(source));
        // The log shows expanded paths. The source's <unit> becomes the root plus a slash, so
        // <unit>USR/Src reads root/USR/Src, while the destination, <unit> alone, is shown without
        // a trailing slash.
        const QString line = fillCopyPaths(QStringLiteral("  SrceDrive %1 is %2 than DestDrive %U").arg(source, verdict), rig)
                                 .replace(QStringLiteral("<unit>"), rig.unitRoot + QLatin1Char('/'));
        QVERIFY2(r.lines.contains(line), qPrintable(line + "\n" + r.lines.join('\n')));
        QCOMPARE(r.lines.contains(QStringLiteral("---[status]---")), verdict == QLatin1String("greater"));
        QCOMPARE(r.messages, QStringList{kCopyDone});
    }

    // The source contributes the used space of its volume and the destination the free space of
    // its own. Both paths lie on the same volume, so one df call gives both numbers: 600 used
    // against 400 free is "greater".
    void driveSizeOverComparesUsedWithFree()
    {
        DemoRig rig;
        const Df d = df(rig.unitRoot);
        // A difference below 4 GiB could turn round between the df call and the run. A failed df
        // call gives 0 and 0 and skips here as well.
        if (qAbs(d.used - d.free) < 4 * kGiB)
            QSKIP("used and free space too close to judge");
        const CopyRun r = runCopy(rig, QStringLiteral("#ifdrivesizeover|<unit>|<unit>APP\nstatus\n#end"));
        const bool over = d.used > d.free;
        const QString line = fillCopyPaths(QStringLiteral("  SrceDrive %U is %1 than DestDrive %U/APP").arg(over ? "greater" : "less"), rig);
        QVERIFY2(r.lines.contains(line), qPrintable(line + "\n" + r.lines.join('\n')));
        QCOMPARE(r.lines.contains(QStringLiteral("---[status]---")), over);
    }

    // --- restore point --------------------------------------------------------------

    void restorePointReplacesTheOldOne()
    {
        DemoRig rig;
        // The unusual letter case is deliberate input: the new restore point has to take over this
        // file instead of appearing beside it under another spelling.
        const QString old = rig.unitRoot + QStringLiteral("/SYS/restorepoint.TXT");
        QVERIFY(insttest::Fixture::write(old, "old restore point\r\n"));
        const CopyRun r = runCopy(rig, QStringLiteral("createrestorepoint\nstatus"));
        QVERIFY(r.lines.contains(QStringLiteral("%1 restorepoint created").arg(old)));
        QVERIFY(r.lines.contains(QStringLiteral("---[status]---")));
        // QDir's name filters ignore letter case by default, so a second file such as
        // RestorePoint.txt would show up in this list.
        QCOMPARE(QDir(rig.unitRoot + QStringLiteral("/SYS")).entryList({QStringLiteral("*.txt")}, QDir::Files),
                 QStringList{QStringLiteral("restorepoint.TXT")});
        const QByteArray bytes = insttest::Fixture::read(old);
        // The encoded text is a single line. The old content ended in a line break, so this also
        // shows that none of it remains.
        QVERIFY(!bytes.contains('\n') && !bytes.contains('\r'));
        QByteArray plain = zepKeyContainer().decode(QString::fromLatin1(bytes));
        // constData() is read up to the first null byte, so null bytes after the decoded text do
        // not take part in the comparison.
        QCOMPARE(QString::fromUtf8(plain.constData()), rig.pnd.createRestorePoint(false));
        // The unit's reader identifies the unit from it.
        zepPnd reader;
        // A separate object connects through the folder, so the serial number it reports is not
        // carried over from the rig's own device object.
        QVERIFY(reader.pndConnect(rig.unitRoot));
        QCOMPARE(reader.getSerialNumber(), rig.pnd.getSerialNumber());
        QVERIFY(reader.readRestorePoint(old));
    }

    // A restore point that cannot be written whole (files may not grow past
    // 256 bytes meanwhile) leaves the old one and clears the flag.
    void failedRestorePointKeepsTheOldOne()
    {
        DemoRig rig;
        const QString old = rig.unitRoot + QStringLiteral("/SYS/RestorePoint.txt");
        QVERIFY(insttest::Fixture::write(old, "old restore point\r\n"));
        struct rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Growing a file past the limit raises SIGXFSZ, which by default ends the process. Once it
        // is ignored, the write fails with an error the code under test can handle.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit low = saved;
        // Just the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one again without special rights.
        low.rlim_cur = 256;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &low), 0);
        const CopyRun r = runCopy(rig, QStringLiteral("createrestorepoint\nstatus"));
        // The limit holds for the whole process, so it is lifted before the comparisons: a failing
        // one returns at once and would leave the later tests under the limit.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        QCOMPARE(insttest::Fixture::read(old), QByteArray("old restore point\r\n"));
        QVERIFY(!r.lines.contains(QStringLiteral("---[status]---")));
        QVERIFY(r.lines.filter(QStringLiteral("restorepoint created")).isEmpty());
        // One file in the folder means that no partly written file was left next to the old
        // restore point.
        QCOMPARE(QDir(rig.unitRoot + QStringLiteral("/SYS")).entryList(QDir::Files).size(), 1);
    }

    void restorePointWithoutDevice()
    {
        DemoRig rig;
        // This device has identity data but was never connected to a folder, so knowing the serial
        // number must not be enough to write or delete a restore point.
        zepPnd away;
        away.setUnitInfo(QStringLiteral("0783A1B2C3D4"), QStringLiteral("5.10"), QStringLiteral("2013.20"));
        // The first command clears the flag, which skips status. #end sets things running again,
        // so the delete command is reached and reports the missing connection a second time.
        const CopyRun r = runCopy(rig, QStringLiteral("createrestorepoint\nstatus\n#end\ndeleterestorepoint\nformat"), &away);
        QCOMPARE(r.messages, (QStringList{QStringLiteral("1056:Pnd is NOT connected!"), QStringLiteral("1056:Pnd is NOT connected!"), kCopyDone}));
        QVERIFY(!r.lines.contains(QStringLiteral("---[status]---")));
        QVERIFY(!r.lines.contains(QStringLiteral("---[format]---")));
        QVERIFY(!QFileInfo::exists(rig.unitRoot + QStringLiteral("/SYS/RestorePoint.txt")));
    }

    void deleteRestorePoint_data()
    {
        QTest::addColumn<QString>("existing");
        // Nothing to delete counts as success: the test expects the "deleted" line and a set flag
        // here too.
        QTest::newRow("none there") << QString();
        QTest::newRow("any letter case") << QStringLiteral("SYS/RESTOREPOINT.txt");
    }

    void deleteRestorePoint()
    {
        QFETCH(QString, existing);
        DemoRig rig;
        if (!existing.isEmpty())
            QVERIFY(insttest::Fixture::write(rig.unitRoot + QLatin1Char('/') + existing, "x"));
        const CopyRun again = runCopy(rig, QStringLiteral("deleterestorepoint"));
        // The log names the file as it is spelt on disk, or with the standard spelling when there
        // was none.
        const QString shown = rig.unitRoot + QLatin1Char('/') + (existing.isEmpty() ? QStringLiteral("SYS/RestorePoint.txt") : existing);
        QVERIFY2(again.lines.contains(QStringLiteral("%1 restorepoint deleted").arg(shown)), qPrintable(again.lines.join('\n')));
        QCOMPARE(again.messages, QStringList{kCopyDone});
        QVERIFY(again.flag);
        QVERIFY(QDir(rig.unitRoot + QStringLiteral("/SYS")).entryList({QStringLiteral("restorepoint.txt")}, QDir::Files).isEmpty());
    }

    // --- copy -----------------------------------------------------------------------

    void copy_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<bool>("ok");
        QTest::newRow("into folders that do not exist") << "<unit>APP/Unit.xml" << "<unit>USR/New/Deep/u.xml" << true;
        QTest::newRow("over a read-only file") << "<unit>APP/Unit.xml" << "<unit>USR/ro.xml" << true;
        QTest::newRow("letter case of the unit ignored") << "<unit>app/UNIT.XML" << "<unit>usr/ro.xml" << true;
        // A failed copy is reported in the log line alone. Unlike a failed restore point it does
        // not clear the flag, so status still runs, and no error message is sent.
        QTest::newRow("missing source keeps the destination") << "<unit>APP/none.xml" << "<unit>USR/ro.xml" << false;
        QTest::newRow("into the temporary folder") << "<unit>APP/Unit.xml" << "<wintemp>/u.xml" << true;
    }

    void copy()
    {
        QFETCH(QString, source);
        QFETCH(QString, destination);
        QFETCH(bool, ok);
        DemoRig rig;
        const QString ro = rig.unitRoot + QStringLiteral("/USR/ro.xml");
        QVERIFY(insttest::Fixture::write(ro, "old"));
        // The owner loses write permission, so the destination cannot simply be opened for
        // writing. Rows that aim at this file succeed only if the copy replaces it regardless.
        QVERIFY(QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ReadOther));
        // Gives the paths whose contents are compared. Rows may spell a path in another letter
        // case, so it is resolved to the one on disk before reading. <unit> brings its own slash,
        // while the rows write the slash after <wintemp>.
        auto expand = [&rig](QString p) {
            return zepDevicePath::resolve(p.replace(QStringLiteral("<unit>"), rig.unitRoot + QLatin1Char('/'))
                                              .replace(QStringLiteral("<wintemp>"), rig.tempFolder()));
        };
        const CopyRun r = runCopy(rig, QStringLiteral("copy|%1|%2\nstatus").arg(source, destination));
        // The log repeats the script's spelling, so this path is cleaned but not resolved:
        // <unit>app/UNIT.XML stays in that letter case. The inner QString is a copy, because
        // replace() changes the string it is called on.
        const QString shownSource = QDir::cleanPath(QString(source).replace(QStringLiteral("<unit>"), rig.unitRoot + QLatin1Char('/')));
        const QString shownDestination = QDir::cleanPath(QString(destination)
                                                             .replace(QStringLiteral("<unit>"), rig.unitRoot + QLatin1Char('/'))
                                                             .replace(QStringLiteral("<wintemp>"), rig.heldTempFolder()));
        QVERIFY2(r.lines.contains(QStringLiteral("   Copying %1 to %2 - %3").arg(shownSource, shownDestination, ok ? "Success" : "Failed!")),
                 qPrintable(r.lines.join('\n')));
        QVERIFY(r.lines.contains(QStringLiteral("---[status]---")));
        QCOMPARE(r.messages, QStringList{kCopyDone});
        if (ok)
            QCOMPARE(md5(expand(destination)), md5(expand(source)));
        else
            QCOMPARE(insttest::Fixture::read(ro), QByteArray("old"));
    }

    // A copy whose write fails leaves the old destination whole.
    void failedCopyKeepsTheOldDestination()
    {
        DemoRig rig;
        const QString source = rig.unitRoot + QStringLiteral("/USR/big.bin");
        const QString destination = rig.unitRoot + QStringLiteral("/USR/dest.bin");
        QVERIFY(insttest::Fixture::write(source, insttest::Fixture::pattern(512 * 1024)));
        QVERIFY(insttest::Fixture::write(destination, "old destination"));
        const QString unit = rig.unitRoot;
        // The child process carries the file limit, so the test process can write freely. The 512
        // KiB source cannot fit under 128 KiB, so the copy breaks off partway. Status 0 means
        // copyFile returned false; a reported success would give 1.
        const int status = insttest::inChildWithFileLimit(128 * 1024, [&]() {
            zepCmdProcessor proc;
            proc.setPndParams(QString(), unit, QString(), QString(), QString(), QString());
            return proc.copyFile(source, destination) ? 1 : 0;
        });
        QCOMPARE(status, 0);
        QCOMPARE(insttest::Fixture::read(destination), QByteArray("old destination"));
        // Source and destination are the only files left, so the broken copy left no partial file
        // behind.
        QVERIFY(QDir(rig.unitRoot + QStringLiteral("/USR")).entryList(QDir::Files).size() == 2);
    }

    // --- copy with progress ---------------------------------------------------------

    // One chunk copied per 410 ms of the test's clock: reports every fifth
    // chunk; at the 25th of 100, 10 s in, 25 % done and 30 s left.
    void copyProgressOnTheTestClock()
    {
        DemoRig rig;
        const qint64 chunks = 100;
        const QString source = rig.unitRoot + QStringLiteral("/USR/tour.bin");
        QVERIFY(insttest::Fixture::write(source, insttest::Fixture::pattern(chunks * zepInstallAction::CopyChunk)));
        zepCmdProcessor proc;
        proc.setPnd(&rig.pnd);
        // Time follows the bytes copied, so the reports do not depend on the speed of the machine.
        // The division comes first and drops unfinished chunks: after 25 chunks the clock reads 25
        // * 410 = 10250 ms.
        proc.setCopyClock([&proc]() { return proc.copiedBytes() / zepInstallAction::CopyChunk * 410; });
        QSignalSpy progress(&proc, &zepCmdProcessor::TimeRemaining);
        QSignalSpy log(&proc, &zepCmdProcessor::LogChanged);
        proc.copyWithProgress(source, rig.unitRoot + QStringLiteral("/USR/Copy/tour.bin"));
        cmdtest::drain();

        QList<QList<int>> reports;
        for (const QList<QVariant> &p : progress) {
            QCOMPARE(p.at(0).toString(), QStringLiteral("zepCopy"));
            // The three numbers are the stage (1 start, 2 running, 3 end), the seconds left and
            // the percentage.
            reports << QList<int>{p.at(1).toInt(), p.at(2).toInt(), p.at(3).toInt()};
        }
        QCOMPARE(reports.first(), (QList<int>{1, 0, 0}));
        QCOMPARE(reports.last(), (QList<int>{3, 0, 0}));
        // One start, 100 / 5 = 20 running reports and one end make 22. Index 0 is the start, so
        // index 5 is the report at chunk 25 and index 20 the one at chunk 100.
        QCOMPARE(reports.size(), 2 + 20);
        QCOMPARE(reports.at(5), (QList<int>{2, 30, 25}));
        QCOMPARE(reports.at(20), (QList<int>{2, 0, 100}));
        for (const QList<int> &r : reports)
            QVERIFY(r.at(2) >= 0 && r.at(2) <= 100);
        QVERIFY(cmdtest::lines(log).contains(QStringLiteral("Time Remaining:30 seconds  Pct Complete: 25")));
        QCOMPARE(md5(rig.unitRoot + QStringLiteral("/USR/Copy/tour.bin")), md5(source));
        QCOMPARE(proc.totalCopySize(), chunks * zepInstallAction::CopyChunk);
    }

    void quickCopyReportsStartAndEndOnly()
    {
        DemoRig rig;
        zepCmdProcessor proc;
        proc.setPnd(&rig.pnd);
        // The clock stands still, so no running report falls due, however long the copy really
        // takes.
        proc.setCopyClock([]() { return qint64(5000); });
        QSignalSpy progress(&proc, &zepCmdProcessor::TimeRemaining);
        proc.copyWithProgress(rig.unitRoot + QStringLiteral("/APP"), rig.unitRoot + QStringLiteral("/USR/AppCopy"));
        QCOMPARE(progress.size(), 2);
        QCOMPARE(progress.at(0).at(1).toInt(), 1);
        QCOMPARE(progress.at(1).at(1).toInt(), 3);
        // The tree was copied with its relative paths.
        for (const QString &name : QDir(rig.unitRoot + QStringLiteral("/APP")).entryList(QDir::Files))
            QCOMPARE(md5(rig.unitRoot + QStringLiteral("/USR/AppCopy/") + name), md5(rig.unitRoot + QStringLiteral("/APP/") + name));
    }

    // Progress where the divisions have no value: nothing predicted, no
    // whole byte per second yet, more copied than predicted.
    void progressWithoutARate_data()
    {
        // After a complete copy of fileSize bytes, "more" is added to the copied count. The row
        // with 4 and -2 thus stands at 2 of 4 bytes, or 50 percent.
        QTest::addColumn<int>("fileSize");
        QTest::addColumn<qint64>("more");
        QTest::addColumn<int>("percent");
        QTest::newRow("total 0") << 0 << qint64(10) << 100;
        QTest::newRow("rate 0") << 1 << qint64(0) << 100;
        // 1000 + 5000 bytes of 1000 predicted would be 600 percent; the report has to stop at 100.
        QTest::newRow("more than predicted") << 1000 << qint64(5000) << 100;
        QTest::newRow("half, no rate yet") << 4 << qint64(-2) << 50;
    }

    void progressWithoutARate()
    {
        QFETCH(int, fileSize);
        QFETCH(qint64, more);
        QFETCH(int, percent);
        DemoRig rig;
        const QString source = rig.unitRoot + QStringLiteral("/USR/small.bin");
        QVERIFY(insttest::Fixture::write(source, QByteArray(fileSize, 's')));
        qint64 now = 0;
        zepCmdProcessor proc;
        proc.setPnd(&rig.pnd);
        proc.setCopyClock([&now]() { return now; });
        proc.copyWithProgress(source, rig.unitRoot + QStringLiteral("/USR/small2.bin"));
        // Attached after the copy, so its start and end reports are not counted and the single
        // report below must come from the direct call.
        QSignalSpy progress(&proc, &zepCmdProcessor::TimeRemaining);
        // The clock stood at 0 during the copy. Three seconds now make a report due, yet 1 or 2
        // bytes in 3 s is 0 whole bytes per second, so the time left has to be reported as 0
        // without a division by the rate.
        now = 3000;
        proc.OnCopyProgress(more, 0, 0);
        QCOMPARE(progress.size(), 1);
        QCOMPARE(progress.at(0).at(1).toInt(), 2);
        QCOMPARE(progress.at(0).at(2).toInt(), 0);
        QCOMPARE(progress.at(0).at(3).toInt(), percent);
    }

    // Reports queued to a busy owner that arrive after their copy ended are
    // dropped, so no progress follows the end.
    void lateReportsAreDropped()
    {
        DemoRig rig;
        QVERIFY(insttest::Fixture::write(rig.unitRoot + QStringLiteral("/USR/big.bin"), insttest::Fixture::pattern(40 * zepInstallAction::CopyChunk)));
        // Atomic because the clock can be read from the installing thread as well as this one.
        // Each reading advances it by 2.5 s, so running reports fall due throughout the copy.
        std::atomic<qint64> ticks{0};
        zepCmdProcessor proc;
        proc.setPnd(&rig.pnd);
        proc.setCopyClock([&ticks]() { return ticks.fetch_add(2500); });
        QSignalSpy progress(&proc, &zepCmdProcessor::TimeRemaining);
        QSignalSpy log(&proc, &zepCmdProcessor::LogChanged);
        proc.startInstall(cmdtest::envelope(QStringLiteral("copywprogress|<unit>USR/big.bin|<unit>USR/big2.bin")));
        // wait() blocks this thread without running its event loop, so queued reports pile up
        // until the copy is over. drain() then delivers them late, which is the case under test.
        QVERIFY(proc.wait(30000));
        cmdtest::drain();
        QList<int> regs;
        for (const QList<QVariant> &p : progress)
            regs << p.at(1).toInt();
        QCOMPARE(regs, (QList<int>{1, 3}));
        QVERIFY(cmdtest::lines(log).contains(fillCopyPaths(QStringLiteral("   Copying w/Progress %U/USR/big.bin to %U/USR/big2.bin"), rig)));
        QCOMPARE(md5(rig.unitRoot + QStringLiteral("/USR/big2.bin")), md5(rig.unitRoot + QStringLiteral("/USR/big.bin")));
    }

    void copyWithProgressOfNothing()
    {
        DemoRig rig;
        zepCmdProcessor proc;
        proc.setPnd(&rig.pnd);
        QSignalSpy progress(&proc, &zepCmdProcessor::TimeRemaining);
        proc.copyWithProgress(rig.unitRoot + QStringLiteral("/USR/none.bin"), rig.unitRoot + QStringLiteral("/USR/x.bin"));
        // This source lies outside the unit's folder. Like the missing one, it must produce
        // neither a start nor an end report, and no destination file.
        proc.copyWithProgress(QStringLiteral("/etc/hostname"), rig.unitRoot + QStringLiteral("/USR/x.bin"));
        QCOMPARE(progress.size(), 0);
        QVERIFY(!QFileInfo::exists(rig.unitRoot + QStringLiteral("/USR/x.bin")));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a source file;
// without it the class's meta-object code would be missing at link time.
ZW_TEST(TestCmdCopy)
#include "tst_cmdcopy.moc"
