// Install actions: path resolution and its refusals, the chunked file copy
// and its failures, Delete, Rename, Backup, Restore, the package program,
// the kinds without an implementation, the install log and the record.
#include "zwtest.h"

#include "installfixture.h"
#include "installpackage.h"
#include "zepInstallAction.h"
#include "zepMFCArchive.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTextCodec>

using insttest::Fixture;

namespace {

// Replaces <unit>, <sd> and <pkg> by the fixture's folders.
QString expand(const Fixture &fx, QString text)
{
    text.replace(QStringLiteral("<unit>"), fx.unit);
    text.replace(QStringLiteral("<sd>"), fx.sd);
    text.replace(QStringLiteral("<pkg>"), fx.package);
    // The folder two levels above the unit, cleaned of its dot-dots, because the error text of
    // Normalize shows the cleaned path.
    text.replace(QStringLiteral("<up2>"), QDir::cleanPath(fx.unit + QStringLiteral("/../..")));
    return text;
}

// Works on its own copy, so the caller's list keeps its order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Every file under `dir`, relative to it, sorted.
QStringList filesUnder(const QString &dir)
{
    // Hidden files are included, so a leftover file whose name starts with a dot would show up
    // too. Folders are not listed, and a folder that does not exist gives an empty list.
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    // The iterator promises no order, so the list is sorted to compare with fixed expectations.
    return sorted(out);
}

} // namespace

// The tests share no state: they build their own Fixture with fresh package, unit and SD folders.
// Most of them write files there, create an action from kind, source and destination, give it the
// folders with setRoots, call execute() and then compare the files on disk, the log lines and the
// messages. setRoots has to come before execute(), since the placeholders are resolved against
// those folders.
class TestInstallAction : public QObject
{
    Q_OBJECT

private slots:
    // The prefix is the root for plain paths. A path that starts with \HDD or \SDMMC Card takes
    // the unit or SD folder instead, whatever the prefix is. An empty expected path together with
    // an error text means that the path was refused.
    void normalize_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("noUnit");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("error");

        // Backslashes turn into slashes, and MAP becomes Map because that folder exists on the
        // unit. No a.img exists there, so that part keeps its spelling.
        QTest::newRow("unit placeholder") << "<pkg>" << "\\HDD\\MAP\\a.img" << false << "<unit>/Map/a.img" << "";
        QTest::newRow("SD placeholder") << "<unit>" << "\\SDMMC Card\\x\\y" << false << "<sd>/x/y" << "";
        QTest::newRow("plain path joined with /") << "<unit>" << "MAP/a" << false << "<unit>/Map/a" << "";
        QTest::newRow("plain path with leading backslash") << "<unit>" << "\\MAP\\a" << false << "<unit>/Map/a" << "";
        // Names are matched without regard to case, but the placeholder is not: \hdd is taken as
        // an ordinary folder name below the prefix.
        QTest::newRow("placeholder in other case is a name") << "<unit>" << "\\hdd\\x" << false << "<unit>/hdd/x" << "";
        // Only the leading placeholder is replaced; the later "SDMMC Card" stays as a plain folder
        // name.
        QTest::newRow("both placeholders: unit wins") << "<pkg>" << "\\HDD\\a\\SDMMC Card" << false << "<unit>/a/SDMMC Card" << "";
        QTest::newRow("names resolve case-insensitively") << "<pkg>" << "\\HDD\\map\\FILE.txt" << false << "<unit>/Map/File.TXT" << "";
        // Dot-dot is not forbidden as such. What counts is where the cleaned path ends, and a/../b
        // is simply b inside the package.
        QTest::newRow("dot-dot inside the root") << "<pkg>" << "a/../b" << false << "<pkg>/b" << "";
        QTest::newRow("root itself") << "<unit>" << "" << false << "<unit>" << "";
        // Two steps up from the unit lead to <up2>, so the cleaned path is <up2>/etc/passwd. The
        // error names both this path and the root it had to stay in.
        QTest::newRow("placeholder path leaves the unit") << "<pkg>" << "\\HDD\\..\\..\\etc\\passwd" << false << ""
                                                          << "Normalize Error: <up2>/etc/passwd is outside <unit>";
        // The target lies in the unit, which is itself a known root, yet it is refused: a path is
        // checked against its own root, here the package.
        QTest::newRow("package path leaves the package") << "<pkg>" << "../unit/x" << false << ""
                                                         << "Normalize Error: <unit>/x is outside <pkg>";
        // Without a unit folder the placeholder is an error; it must not fall back to the prefix.
        QTest::newRow("placeholder without unit drive") << "<pkg>" << "\\HDD\\x" << true << ""
                                                        << "Normalize Error: Unit Drive not found";
        // With an empty prefix and no unit folder there is no root to check against, so only the
        // slashes change.
        QTest::newRow("no roots: path as it is") << "" << "C:\\Data\\x" << true << "C:/Data/x" << "";
    }

    void normalize()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, path);
        QFETCH(bool, noUnit);
        QFETCH(QString, expected);
        QFETCH(QString, error);

        Fixture fx;
        // The mixed case in Map/File.TXT is what the rows with MAP, map and FILE.txt are matched
        // against.
        Fixture::write(fx.unit + QStringLiteral("/Map/File.TXT"), "x");
        zepInstallAction action;
        action.setRoots(fx.package, noUnit ? QString() : fx.unit, fx.sd);
        QCOMPARE(action.Normalize(expand(fx, prefix), path), expand(fx, expected));
        // The rows that succeed expect an empty text here, so a path that resolves must not leave
        // an error behind.
        QCOMPARE(action.lastError(), expand(fx, error));
    }

    // The sizes lie at the edges of the chunk loop: no chunk, a short one, exactly one full one,
    // and full ones followed by a single byte. The casts to qint64 are needed because the type of
    // a value must match that of its column.
    void fileCopyChunks_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::newRow("empty") << qint64(0);
        QTest::newRow("one byte") << qint64(1);
        QTest::newRow("one chunk") << zepInstallAction::CopyChunk;
        QTest::newRow("three chunks and one byte") << 3 * zepInstallAction::CopyChunk + 1;
    }

    void fileCopyChunks()
    {
        QFETCH(qint64, size);
        Fixture fx;
        const QString from = fx.package + QStringLiteral("/data.bin");
        // Neither "new" nor "folder" exists on the unit, so FileCopy has to create both.
        const QString to = fx.unit + QStringLiteral("/new/folder/data.bin");
        Fixture::write(from, Fixture::pattern(size));

        zepInstallAction action;
        QSignalSpy progress(&action, &zepInstallAction::copyProgress);
        QVERIFY(action.FileCopy(from, to, false));

        QCOMPARE(QProcess::execute(QStringLiteral("cmp"), {from, to}), 0);
        // Rounds up to whole chunks: 0 bytes give 0, one byte gives 1, exactly CopyChunk gives 1,
        // and 3 * CopyChunk + 1 gives 4. An empty file therefore sends no progress at all.
        const qint64 chunks = (size + zepInstallAction::CopyChunk - 1) / zepInstallAction::CopyChunk;
        QCOMPARE(progress.size(), int(chunks));
        qint64 sum = 0;
        // Each signal carries the bytes of this step, the running total and the file size. The
        // total must match the sum of the steps so far, so a skipped or repeated report is
        // noticed.
        for (const QList<QVariant> &args : progress) {
            sum += args.at(0).toLongLong();
            QCOMPARE(args.at(1).toLongLong(), sum);
            QCOMPARE(args.at(2).toLongLong(), size);
            QVERIFY(args.at(0).toLongLong() <= zepInstallAction::CopyChunk);
        }
        // The last step carries the rest: for 3 * CopyChunk + 1 that is the size less three
        // chunks, one byte. The guard is needed because the list is empty for an empty file.
        if (chunks > 0)
            QCOMPARE(progress.last().at(0).toLongLong(), size - (chunks - 1) * zepInstallAction::CopyChunk);
        // No temporary file stays beside the copy.
        QCOMPARE(QDir(fx.unit + QStringLiteral("/new/folder")).entryList(QDir::Files | QDir::Hidden), QStringList{"data.bin"});
    }

    // Between two file systems the kernel cannot copy: the copy goes
    // through a buffer, with the same bytes and the same progress.
    void fileCopyAcrossFileSystems()
    {
        // /dev/shm is usually a file system in memory and so differs from the one that holds the
        // fixture. Where it is missing or is the same device, the test skips, because the copy
        // would not cross a border.
        QTemporaryDir other(QStringLiteral("/dev/shm/zw_copy_XXXXXX"));
        Fixture fx;
        if (!other.isValid() || QStorageInfo(other.path()).device() == QStorageInfo(fx.unit).device())
            QSKIP("no second file system at /dev/shm");
        const qint64 size = 3 * zepInstallAction::CopyChunk + 1;
        const QString from = other.filePath(QStringLiteral("data.bin"));
        const QString to = fx.unit + QStringLiteral("/data.bin");
        Fixture::write(from, Fixture::pattern(size));
        zepInstallAction action;
        QSignalSpy progress(&action, &zepInstallAction::copyProgress);
        QVERIFY2(action.FileCopy(from, to, false), qPrintable(action.getLastCopyError()));
        QCOMPARE(QProcess::execute(QStringLiteral("cmp"), {from, to}), 0);
        // Three full chunks and one byte make four reports, just as within one file system.
        QCOMPARE(progress.size(), 4);
        QCOMPARE(progress.last().at(0).toLongLong(), 1);
        QCOMPARE(progress.last().at(1).toLongLong(), size);
    }

    // The scenario word decides what the test body puts on disk. The error is only the beginning
    // of the expected text, since the reason given by the system may follow it.
    void fileCopyFailures_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("error");
        QTest::newRow("exists, no overwrite") << "exists" << "<to> exists but overwriteflg is set to FALSE.";
        QTest::newRow("source missing") << "missing" << "<from> does not exist";
        QTest::newRow("source does not open") << "folder" << "Could not open <from>";
        QTest::newRow("destination is a folder") << "blocked" << "Could not open <to>";
    }

    void fileCopyFailures()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, error);
        Fixture fx;
        const QString from = fx.package + QStringLiteral("/src.bin");
        QString to = fx.unit + QStringLiteral("/dst.bin");
        bool overwrite = true;
        // "missing" leaves the source out, and "folder" puts a directory in its place, which
        // exists but cannot be read as a file.
        if (scenario != QLatin1String("missing") && scenario != QLatin1String("folder"))
            Fixture::write(from, "new content");
        if (scenario == QLatin1String("folder"))
            QDir().mkpath(from);
        if (scenario == QLatin1String("exists")) {
            Fixture::write(to, "old");
            overwrite = false;
        }
        // Writing a file below dst.bin makes dst.bin itself a folder, so the destination cannot be
        // replaced even though overwriting is allowed.
        if (scenario == QLatin1String("blocked"))
            Fixture::write(to + QStringLiteral("/inside"), "a folder in the way");

        zepInstallAction action;
        QSignalSpy messages(&action, &zepBase::sysmessage);
        QVERIFY(!action.FileCopy(from, to, overwrite));
        const QString expected = QString(error).replace(QStringLiteral("<from>"), from).replace(QStringLiteral("<to>"), to);
        QVERIFY2(action.getLastCopyError().startsWith(expected), qPrintable(action.getLastCopyError()));
        // A failed copy is reported once, with number 1248, whatever the cause.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).at(0).toUInt(), 1248u);
        if (scenario == QLatin1String("exists"))
            QCOMPARE(Fixture::read(to), QByteArray("old"));
        // The blocked scenario is left out because its destination exists from the start, as a
        // folder.
        if (scenario == QLatin1String("missing") || scenario == QLatin1String("folder"))
            QVERIFY(!QFileInfo::exists(to));
        // No temporary file is left behind.
        QCOMPARE(QDir(fx.unit).entryList(QDir::Files | QDir::Hidden),
                 scenario == QLatin1String("exists") ? QStringList{"dst.bin"} : QStringList());
    }

    void fileCopyReplacesReadOnlyFile()
    {
        Fixture fx;
        const QString from = fx.package + QStringLiteral("/src.bin");
        const QString to = fx.unit + QStringLiteral("/dst.bin");
        Fixture::write(from, "new content");
        Fixture::write(to, "old");
        // The old file loses its write permission, so the copy succeeds only if it does not depend
        // on writing into that file.
        QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::ReadGroup);

        zepInstallAction action;
        QVERIFY(action.FileCopy(from, to, true));
        QCOMPARE(Fixture::read(to), QByteArray("new content"));
        // The new file does not take over the read-only state of the old one: its owner may write,
        // others may not.
        const QFileDevice::Permissions perms = QFile::permissions(to);
        QVERIFY(perms & QFileDevice::WriteOwner);
        QVERIFY(!(perms & QFileDevice::WriteOther));
    }

    void fileCopyWriteErrorKeepsOldFile()
    {
        Fixture fx;
        const QString from = fx.package + QStringLiteral("/big.bin");
        const QString to = fx.unit + QStringLiteral("/big.bin");
        Fixture::write(from, Fixture::pattern(5 * zepInstallAction::CopyChunk));
        Fixture::write(to, "old file");

        // The limit on file size would affect the whole process, so the copy runs in a child. Both
        // files are written before that, as the source of five chunks is itself larger than the
        // limit. The return value tells what went wrong: 10 for a copy that claimed success, 11
        // for another error text, 12 for a wrong number of progress reports.
        const int code = insttest::inChildWithFileLimit(2 * zepInstallAction::CopyChunk + 100, [&] {
            zepInstallAction action;
            int chunks = 0;
            QObject::connect(&action, &zepInstallAction::copyProgress, [&] { ++chunks; });
            if (action.FileCopy(from, to, true))
                return 10;
            if (!action.getLastCopyError().startsWith(QStringLiteral("Action.FileCopy Write Error: ")))
                return 11;
            // The limit leaves room for two full chunks and only 100 bytes of the third, so
            // exactly two chunks may be reported as copied.
            return chunks == 2 ? 0 : 12;
        });
        QCOMPARE(code, 0);
        // The failure comes after two chunks were already written, so the old content survives
        // only if the copy does not write into the destination directly. The next check makes sure
        // that no partial file stays beside it.
        QCOMPARE(Fixture::read(to), QByteArray("old file"));
        QCOMPARE(QDir(fx.unit).entryList(QDir::Files | QDir::Hidden), QStringList{"big.bin"});
    }

    // The remaining files are relative to the Data folder, and the logged lines are compared in
    // full and in order. The traced text only has to occur somewhere in the trace.
    void deletes_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<QStringList>("logged");
        QTest::addColumn<QString>("traced");

        const QStringList all{"a.tmp", "b.TMP", "keep.txt", "sub/c.tmp", "sub/deep/d.bin"};
        // A folder as source deletes the files at every level, with one log line for each, but
        // leaves the folders in place.
        QTest::newRow("folder: files at every level")
            << "\\HDD\\Data" << QStringList{}
            << QStringList{"delete\t<unit>/Data/a.tmp", "delete\t<unit>/Data/b.TMP", "delete\t<unit>/Data/keep.txt",
                           "delete\t<unit>/Data/sub/c.tmp", "delete\t<unit>/Data/sub/deep/d.bin"}
            << "    Deleting <unit>/Data/sub/deep/d.bin...";
        // The log shows the name as it is on disk, not the spelling of the command.
        QTest::newRow("one file, other case") << "\\HDD\\DATA\\KEEP.TXT" << QStringList{"a.tmp", "b.TMP", "sub/c.tmp", "sub/deep/d.bin"}
                                              << QStringList{"delete\t<unit>/Data/keep.txt"} << "    Deleting <unit>/Data/keep.txt...";
        // A wildcard covers one folder only, so sub/c.tmp stays although its name matches. The log
        // begins with the pattern itself, and the subfolder gets a line too although it is not
        // deleted; only the trace tells the difference.
        QTest::newRow("wildcard: one folder, case ignored")
            << "\\HDD\\Data\\*.tmp" << QStringList{"keep.txt", "sub/c.tmp", "sub/deep/d.bin"}
            << QStringList{"delete\t<unit>/Data/*.tmp", "delete\t<unit>/Data/a.tmp", "delete\t<unit>/Data/b.TMP",
                           "delete\t<unit>/Data/sub"}
            << "    NOT NOT Deleting <unit>/Data/sub...permission:";
        // A wildcard is accepted in the file name only. In the folder part it matches nothing, and
        // although Da* would fit Data, no file is deleted.
        QTest::newRow("wildcard in the folder part") << "\\HDD\\Da*\\keep.txt" << all << QStringList{}
                                                     << "Filename does not contain Wildcard...exiting DELETE command!";
        QTest::newRow("nothing there") << "\\HDD\\Data\\none.txt" << all << QStringList{}
                                       << "    Could NOT find file/path <unit>/Data/none.txt...NO DELETION TOOK PLACE!";
        // The path leads to the Data folder of the package, which holds the same files, so a
        // delete that escaped the unit would find something to remove.
        QTest::newRow("outside the unit") << "\\HDD\\..\\package\\Data" << all << QStringList{} << "ERROR:(0) - Normalize Error:";
    }

    void deletes()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, remaining);
        QFETCH(QStringList, logged);
        QFETCH(QString, traced);

        Fixture fx;
        for (const char *name : {"a.tmp", "b.TMP", "keep.txt", "sub/c.tmp", "sub/deep/d.bin"}) {
            Fixture::write(fx.unit + QStringLiteral("/Data/") + name, "x");
            Fixture::write(fx.package + QStringLiteral("/Data/") + name, "x");
        }
        zepInstallAction action(zepInstallAction::Delete, source, QString());
        action.setRoots(fx.package, fx.unit, fx.sd);
        QSignalSpy trace(&action, &zepBase::log);
        const bool result = action.execute();

        // Only the refused path makes execute() fail. A source that is not there or a misplaced
        // wildcard deletes nothing and still counts as success.
        QCOMPARE(result, !source.contains(QLatin1String("..")));
        QCOMPARE(filesUnder(fx.unit + QStringLiteral("/Data")), remaining);
        // Folders stay, and nothing outside the unit is touched.
        QVERIFY(QFileInfo(fx.unit + QStringLiteral("/Data/sub/deep")).isDir());
        // The five files are those the loop above wrote into the package.
        QCOMPARE(filesUnder(fx.package).size(), 5);
        QStringList expectedLog;
        for (const QString &line : logged)
            expectedLog << expand(fx, line);
        QCOMPARE(action.getLogLines(), expectedLog);
        const QString want = expand(fx, traced);
        const QStringList bodies = insttest::traceBodies(trace);
        // On a failure the message lists the whole trace, so the actual wording can be seen.
        QVERIFY2(std::any_of(bodies.begin(), bodies.end(), [&](const QString &b) { return b.contains(want); }),
                 qPrintable(bodies.join(QLatin1Char('\n'))));
    }

    void renames_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("files");

        // The source is found without regard to case, while the new name is used as it is written.
        QTest::newRow("renamed, source in other case") << "\\HDD\\APP\\OLD.INI" << false << true << QStringList{"APP/new.ini"};
        // An existing target is neither overwritten nor treated as an error: the result is true,
        // no message is sent and both files remain.
        QTest::newRow("target exists: both stay") << "\\HDD\\App\\old.ini" << true << true << QStringList{"APP/new.ini", "APP/old.ini"};
        QTest::newRow("source missing") << "\\HDD\\App\\none.ini" << false << false << QStringList{"APP/old.ini"};
    }

    void renames()
    {
        QFETCH(QString, source);
        QFETCH(bool, targetExists);
        QFETCH(bool, result);
        QFETCH(QStringList, files);

        Fixture fx;
        Fixture::write(fx.unit + QStringLiteral("/APP/old.ini"), "old");
        if (targetExists)
            Fixture::write(fx.unit + QStringLiteral("/APP/new.ini"), "new");
        zepInstallAction action(zepInstallAction::Rename, source, QStringLiteral("\\HDD\\APP\\new.ini"));
        action.setRoots(fx.package, fx.unit, fx.sd);
        QSignalSpy messages(&action, &zepBase::sysmessage);
        QCOMPARE(action.execute(), result);
        QCOMPARE(filesUnder(fx.unit), files);
        QCOMPARE(messages.size(), result ? 0 : 1);
        if (!result)
            QCOMPARE(messages.at(0).at(0).toUInt(), 1248u);
        // One line is logged in every case, also when the source is missing or the target was
        // already there, so a rename line does not prove that a file was renamed.
        QCOMPARE(action.getLogLines().size(), 1);
        QVERIFY(action.getLogLines().at(0).startsWith(QStringLiteral("rename\t")));
    }

    void backupCopiesIntoPackage()
    {
        Fixture fx;
        Fixture::write(fx.unit + QStringLiteral("/SYS/conf.ini"), "device conf");
        // The source is taken from the unit through its placeholder. The destination has none and
        // so lands in the package, where the backup folder does not exist yet.
        zepInstallAction action(zepInstallAction::Backup, QStringLiteral("\\HDD\\sys\\CONF.ini"), QStringLiteral("backup\\conf.ini"));
        action.setRoots(fx.package, fx.unit, fx.sd);
        // The size is known before execute() runs: "device conf" has 11 bytes.
        QCOMPARE(action.getCopySize(), qint64(11));
        QVERIFY(action.execute());
        QCOMPARE(Fixture::read(fx.package + QStringLiteral("/backup/conf.ini")), QByteArray("device conf"));
        // The log holds the resolved paths, with SYS as it is spelled on disk.
        QCOMPARE(action.getLogLines(),
                 QStringList{QStringLiteral("copy\t%1/SYS/conf.ini\t%2/backup/conf.ini").arg(fx.unit, fx.package)});
    }

    void backupOfMissingFileReportsTwice()
    {
        Fixture fx;
        zepInstallAction action(zepInstallAction::Backup, QStringLiteral("\\HDD\\none.ini"), QStringLiteral("none.ini"));
        action.setRoots(fx.package, fx.unit, fx.sd);
        QSignalSpy messages(&action, &zepBase::sysmessage);
        QVERIFY(!action.execute());
        QStringList texts;
        for (const QList<QVariant> &m : messages)
            texts << m.at(1).toString();
        const QString p = fx.unit + QStringLiteral("/none.ini");
        // Backup reports the missing source before the copy and again after it. FileCopy is still
        // called in between and sends its own text, so three messages arrive in this order.
        QCOMPARE(texts, (QStringList{QStringLiteral("Action.Execute.Backup Error: %1 does not exist").arg(p),
                                     QStringLiteral("%1 does not exist").arg(p),
                                     QStringLiteral("Action.Execute.Backup copy Error: %1 does not exist").arg(p)}));
    }

    void restoreTree()
    {
        Fixture fx;
        // Each file contains its own relative name, so the contents show which file ended up
        // where, and the sizes are the lengths of the names.
        for (const char *name : {"a.img", "sub/b.img", "sub/deeper/c.img"})
            Fixture::write(fx.package + QStringLiteral("/MAPS/") + name, QByteArray(name));
        // The device already has the folder, in another case.
        QDir().mkpath(fx.unit + QStringLiteral("/Map/SUB"));
        // "maps" has to find MAPS in the package and \HDD\MAP the existing Map on the unit.
        zepInstallAction action(zepInstallAction::Restore, QStringLiteral("maps"), QStringLiteral("\\HDD\\MAP"));
        action.setRoots(fx.package, fx.unit, fx.sd);
        // The sizes of the whole tree are added up: 5, 9 and 16 characters, 30 bytes in all.
        QCOMPARE(action.getCopySize(), qint64(5 + 9 + 16));
        QSignalSpy progress(&action, &zepInstallAction::copyProgress);
        QVERIFY(action.execute());
        // The existing Map and SUB are reused, and only "deeper" is created. On a file system that
        // distinguishes case, a second folder "MAP" or "sub" would appear here if the names were
        // taken literally.
        QCOMPARE(filesUnder(fx.unit), (QStringList{"Map/SUB/b.img", "Map/SUB/deeper/c.img", "Map/a.img"}));
        QCOMPARE(Fixture::read(fx.unit + QStringLiteral("/Map/SUB/deeper/c.img")), QByteArray("sub/deeper/c.img"));
        // Each of the three files is small enough for a single chunk, so there is one report for
        // each.
        QCOMPARE(progress.size(), 3);
        QCOMPARE(action.getLogLines().size(), 3);
    }

    void restoreStopsAtFirstFailure()
    {
        Fixture fx;
        for (const char *name : {"a.img", "b.img", "c.img"})
            Fixture::write(fx.package + QStringLiteral("/MAPS/") + name, "x");
        // Puts a folder where b.img should go, so the second of the three copies fails.
        Fixture::write(fx.unit + QStringLiteral("/MAP/b.img/blocker"), "a folder in the way");
        zepInstallAction action(zepInstallAction::Restore, QStringLiteral("MAPS"), QStringLiteral("\\HDD\\MAP"));
        action.setRoots(fx.package, fx.unit, fx.sd);
        QVERIFY(!action.execute());
        // What was copied before the failure stays; there is no rollback. c.img comes after b.img
        // and is not tried any more.
        QVERIFY(QFileInfo(fx.unit + QStringLiteral("/MAP/a.img")).isFile());
        QVERIFY(!QFileInfo::exists(fx.unit + QStringLiteral("/MAP/c.img")));
        QCOMPARE(action.getLastCopyError(), QStringLiteral("Could not open %1/MAP/b.img: Is a directory").arg(fx.unit));
    }

    void restoreOfNothingSucceeds()
    {
        Fixture fx;
        // A source that is not in the package counts as an empty tree: its size is 0 and execute()
        // succeeds without writing a file.
        zepInstallAction action(zepInstallAction::Restore, QStringLiteral("none"), QStringLiteral("\\HDD\\MAP"));
        action.setRoots(fx.package, fx.unit, fx.sd);
        QCOMPARE(action.getCopySize(), qint64(0));
        QVERIFY(action.execute());
        QCOMPARE(filesUnder(fx.unit), QStringList());
    }

    // In each row one of the two paths leaves its root or has no root. Both are covered, since a
    // valid source must not be touched when only the destination is refused.
    void refusedPathsTouchNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<bool>("noUnit");

        QTest::newRow("restore out of the package") << int(zepInstallAction::Restore) << "../outside/secret" << "\\HDD\\x" << false;
        QTest::newRow("restore beyond the unit") << int(zepInstallAction::Restore) << "a.img" << "\\HDD\\..\\outside\\a.img" << false;
        QTest::newRow("restore without unit drive") << int(zepInstallAction::Restore) << "a.img" << "\\HDD\\a.img" << true;
        QTest::newRow("backup beyond the package") << int(zepInstallAction::Backup) << "\\HDD\\a.img" << "../outside/a.img" << false;
        QTest::newRow("rename beyond the unit") << int(zepInstallAction::Rename) << "\\HDD\\a.img" << "\\HDD\\..\\outside\\b" << false;
        // Programs are resolved below EXE_GROUP, so ../a.img is refused although it still lies
        // within the package.
        QTest::newRow("program outside its folder") << int(zepInstallAction::LAUNCH_EXE) << "../a.img" << "" << false;
    }

    void refusedPathsTouchNothing()
    {
        QFETCH(int, kind);
        QFETCH(QString, source);
        QFETCH(QString, destination);
        QFETCH(bool, noUnit);

        Fixture fx;
        // The valid half of each pair exists on disk, so an action fails because of its path and
        // not because a file is missing.
        Fixture::write(fx.package + QStringLiteral("/a.img"), "pkg");
        Fixture::write(fx.unit + QStringLiteral("/a.img"), "unit");
        Fixture::write(fx.path(QStringLiteral("outside/secret")), "secret");
        zepInstallAction action(kind, source, destination);
        action.setRoots(fx.package, noUnit ? QString() : fx.unit, fx.sd);
        QVERIFY(!action.execute());
        QVERIFY(action.getLastCopyError().startsWith(QStringLiteral("Normalize Error: ")));
        QCOMPARE(filesUnder(fx.path(QStringLiteral("outside"))), QStringList{"secret"});
        QCOMPARE(filesUnder(fx.unit), QStringList{"a.img"});
        QCOMPARE(filesUnder(fx.package), QStringList{"a.img"});
        // A placeholder that was left unresolved would become the absolute path /HDD, so this
        // checks that nothing was created there.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/HDD")));
    }

    void launchesOnlyWhenAllowed_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("runs");
        // An empty setting writes no configuration file at all, which is a different case from a
        // file that says false. In both the program must not run.
        QTest::newRow("no setting") << "" << false;
        QTest::newRow("switched off") << "false" << false;
        QTest::newRow("switched on") << "true" << true;
    }

    void launchesOnlyWhenAllowed()
    {
        QFETCH(QString, setting);
        QFETCH(bool, runs);

        Fixture fx;
        if (!setting.isEmpty())
            Fixture::write(fx.program + QStringLiteral("/data/zw2.conf"),
                           QStringLiteral("[General]\nAllowPackagePrograms=%1\n").arg(setting).toUtf8());
        const QString program = fx.package + QStringLiteral("/EXE_GROUP/tool.sh");
        // The script prints its first argument and leaves a marker file beside itself, so the test
        // can tell that it ran and what it was given.
        Fixture::write(program, "#!/bin/sh\nprintf 'ran %s' \"$1\"\ntouch \"$(dirname \"$0\")/marker\"\n");
        QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);

        // The blank at the end of the name has to be dropped for the file to be found. The
        // destination field carries the argument; "one arg" must arrive as a single one, as the
        // logged output shows.
        zepInstallAction action(zepInstallAction::LAUNCH_EXE, QStringLiteral("tool.sh "), QStringLiteral("one arg"));
        action.setRoots(fx.package, fx.unit, fx.sd);
        // A program that is not allowed to run does not stop the install: the result is true, and
        // only lastError() names the setting that prevented it.
        QVERIFY(action.execute());
        QCOMPARE(QFileInfo::exists(fx.package + QStringLiteral("/EXE_GROUP/marker")), runs);
        if (runs)
            QCOMPARE(action.getLogLines(), (QStringList{QStringLiteral("shellOutput(%1)").arg(program), "ran one arg"}));
        else
            QVERIFY(action.lastError().contains(QLatin1String("AllowPackagePrograms")));
    }

    void launchOfMissingProgramSucceeds()
    {
        Fixture fx;
        Fixture::write(fx.program + QStringLiteral("/data/zw2.conf"), "[General]\nAllowPackagePrograms=true\n");
        zepInstallAction action(zepInstallAction::LAUNCH_EXE, QStringLiteral("none.exe"), QString());
        action.setRoots(fx.package, fx.unit, fx.sd);
        // Here the setting allows programs, so the missing file is the only reason that nothing
        // runs. This too counts as success and leaves no log line.
        QVERIFY(action.execute());
        QCOMPARE(action.getLogLines(), QStringList());
    }

    // Known kinds without an implementation give a text with their name. Numbers such as 13 and
    // -1, which have none, give no text at all.
    void otherKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "NOTHING command has NOT been Implemented in this version!!";
        QTest::newRow("1") << 1 << "COPY_FILE command has NOT been Implemented in this version!!";
        QTest::newRow("4") << 4 << "EXECUTE_FILE command has NOT been Implemented in this version!!";
        QTest::newRow("5") << 5 << "REBOOT command has NOT been Implemented in this version!!";
        QTest::newRow("6") << 6 << "IS_SHELL_BUSY command has NOT been Implemented in this version!!";
        QTest::newRow("7") << 7 << "EXECUTE_BATCH command has NOT been Implemented in this version!!";
        QTest::newRow("10") << 10 << "FORMATTING command has NOT been Implemented in this version!!";
        QTest::newRow("11") << 11 << "LOCK_MAP command has NOT been Implemented in this version!!";
        QTest::newRow("13") << 13 << "";
        QTest::newRow("-1") << -1 << "";
    }

    void otherKinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        Fixture fx;
        zepInstallAction action(kind, QStringLiteral("\\HDD\\x"), QStringLiteral("\\HDD\\y"));
        action.setRoots(fx.package, fx.unit, fx.sd);
        QSignalSpy messages(&action, &zepBase::sysmessage);
        // None of these kinds may end an install: execute() returns true, no message is sent, and
        // the text is found only in lastError().
        QVERIFY(action.execute());
        QCOMPARE(action.lastError(), text);
        QCOMPARE(messages.size(), 0);
        QCOMPARE(action.getCopySize(), qint64(0));
    }

    void installLog_data()
    {
        QTest::addColumn<bool>("msgIni");
        QTest::newRow("msg.ini present") << true;
        QTest::newRow("no msg.ini") << false;
    }

    void installLog()
    {
        QFETCH(bool, msgIni);
        // The argument decides whether the fixture has a msg.ini. Its presence switches the log
        // file on; the lines in memory are kept either way.
        Fixture fx(msgIni);
        const QString log = fx.program + QStringLiteral("/zepInstallAction.log");
        zepInstallAction action;
        action.writeInstallLog(QStringLiteral("copy\ta\tcaf\u00e9"));
        action.writeInstallLog(QStringLiteral("delete\tb"));
        QCOMPARE(action.getLogLines(), (QStringList{QStringLiteral("copy\ta\tcaf\u00e9"), "delete\tb"}));
        if (msgIni)
            QCOMPARE(Fixture::read(log), QByteArray("copy\ta\tcaf\xe9\r\ndelete\tb\r\n"));
        else
            QVERIFY(!QFileInfo::exists(log));
    }

    void readsActionRecords()
    {
        Fixture fx;
        pkgtest::Archive a;
        // A record is the class tag, the kind as a 32-bit number, then source and destination.
        a.tag("CAction").i32(9).str("MAPS").str("\\HDD\\MAP");
        // Only the first object of a class carries its name. 0x8001 refers back to it: the high
        // bit marks a known class and 1 is its index, so this record is read as another CAction.
        a.word(0x8001).i32(2).str("\\HDD\\x").str("");
        a.tag("CWrong").i32(3).str("a").str("b");
        const QString path = fx.package + QStringLiteral("/main.bin");
        Fixture::write(path, a.bytes);
        zepMFCArchive archive(path);
        zepInstallAction first, second, third;
        // The three actions read from one archive, each starting where the one before stopped. A
        // record that was read too short or too long would spoil those after it.
        first.ReadData(archive);
        second.ReadData(archive);
        third.ReadData(archive);
        QVERIFY(!archive.failed());
        QCOMPARE(first.kind(), 9);
        QCOMPARE(first.destination(), QStringLiteral("\\HDD\\MAP"));
        QCOMPARE(second.kind(), 2);
        QCOMPARE(second.source(), QStringLiteral("\\HDD\\x"));
        QCOMPARE(first.lastError(), QString());
        // A wrong class name is reported in lastError(), but the fields are read all the same and
        // the archive does not count as failed.
        QCOMPARE(third.kind(), 3);
        QCOMPARE(third.destination(), QStringLiteral("b"));
        QCOMPARE(third.lastError(), QStringLiteral("Action.ReadData Error: PID is not correct!"));
    }
};

ZW_TEST(TestInstallAction)
#include "tst_installaction.moc"
