// Backup of the demo unit into one archive (judged by unzip, zipinfo and
// find), its restore with the product check, the skip list, unsafe names,
// damaged archives and links, and the shell-output helpers.
#include "zwtest.h"

#include "devicetestsupport.h"
#include "pndfixture.h"
#include "zepFailure.h"
#include "zepPnd.h"
#include "ZWDemoDevice.h"
#include "zwfatvolume.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>

namespace {

// What a child process left behind. The code stays -1 when the program could not be started, ran
// out of time or crashed, so a comparison with an expected exit code such as 0 fails in those
// cases too.
struct Run
{
    int code = -1;
    QString out;
};

// Runs a program to its end and returns its exit code with its standard output read as UTF-8;
// standard error is not returned. An empty folder leaves the child in the test's own working
// directory. Output that may hold other bytes must not go through here, because decoding would
// replace them.
Run run(const QString &program, const QStringList &args, const QString &folder = QString())
{
    QProcess p;
    // Info-ZIP prints non-ASCII names only in a UTF-8 locale.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, args);
    Run r;
    // Blocks for up to 10 seconds for the start and 60 for the end. On a timeout the result keeps
    // code -1 and no output, and the destructor of the QProcess kills a child that still runs.
    if (!p.waitForStarted(10000) || !p.waitForFinished(60000))
        return r;
    // The exit code means something only after a normal exit, so a crash is mapped to -1 as well.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    return r;
}

// A python3 program writing an archive to sys.argv[1].
bool python(const QString &program, const QString &archive)
{
    // With "-c" Python puts "-c" itself into sys.argv[0], so the archive path arrives as
    // sys.argv[1].
    return run(QStringLiteral("python3"), {QStringLiteral("-c"), program, archive}).code == 0;
}

// A file that cannot be opened gives the text "<missing>" and not an empty array, so a comparison
// can tell a lost file from an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Relative path and MD5 of every file and link below `folder`.
QStringList checksums(const QString &folder)
{
    QStringList out;
    // Hidden and system entries are asked for so that a leftover dot file or a broken link shows
    // up in the list. The iterator does not descend into linked folders. Empty folders leave no
    // line, so a test that cares about them has to check them separately.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out << QDir(folder).relativeFilePath(path) + QLatin1Char(' ')
                   + QCryptographicHash::hash(readAll(path), QCryptographicHash::Md5).toHex();
    }
    // The iteration order of a folder is not defined, so two lists can be compared only once
    // sorted.
    out.sort();
    return out;
}

// A device object connected to the unit folder `unit` (which holds its
// identity file) with the given serial number.
void attach(zepPnd &pnd, const QString &unit, const QString &serial = QLatin1String(ZWDemoDevice::kUnitSerial))
{
    // Fills only the fields a backup or restore needs here and loads them through the copy format,
    // so no device scan takes place. The serial number matters for restores: its first four
    // characters are compared with those in the archive's identity file.
    devtest::PndFields fields;
    fields.connected = true;
    fields.unitDrive = unit;
    fields.serial = serial;
    fields.load(pnd);
}

const char *const kDemoArchive = R"(
import sys, zipfile
entries = [(n, d.encode()) for n, d in zip(sys.argv[2::2], sys.argv[3::2])]
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    for name, data in entries:
        link = name.startswith('link:')
        info = zipfile.ZipInfo(name[5:] if link else name)
        # "\\0" stands for a zero character, which ZipInfo would cut at.
        info.filename = info.filename.replace('\\0', '\0')
        if link:
            info.create_system = 3
            info.external_attr = 0o120777 << 16
        z.writestr(info, data, zipfile.ZIP_DEFLATED)
)";

// An archive of (name, text) pairs made by Python's zipfile, names as given
// ("link:<name>" a symbolic link entry whose target is the text).
bool craft(const QString &archive, const QStringList &pairs)
{
    // The pairs follow the archive path, so the first name becomes sys.argv[2] and its text
    // sys.argv[3]. Entries are written in the order given, which the tests use to place a bad
    // entry after good ones.
    return run(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), QLatin1String(kDemoArchive), archive} + pairs)
               .code
           == 0;
}

// Runs a python3 program on the arguments given, its output as bytes.
QByteArray pythonOut(const QString &program, const QStringList &args, bool *ok = nullptr)
{
    // Works like run() but keeps the output as raw bytes, which names outside UTF-8 need. Success
    // is told through ok, because an empty output can be a valid answer.
    QProcess p;
    p.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), program} + args);
    const bool done = p.waitForStarted(10000) && p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit
                      && p.exitCode() == 0;
    if (ok)
        *ok = done;
    return p.readAllStandardOutput();
}

// Writes `text` to the file whose path is the bytes `path` (its folders
// made): a name that is no UTF-8, which no QFile path carries.
bool writeRaw(const QByteArray &path, const QByteArray &text)
{
    // Path and text travel as hexadecimal digits, so the command line carries plain ASCII whatever
    // the bytes are. The flag stays false if Python fails, and the callers verify it.
    bool ok = false;
    pythonOut(QStringLiteral("import os,sys; p=bytes.fromhex(sys.argv[1]);"
                             "os.makedirs(os.path.dirname(p),exist_ok=True); open(p,'wb').write(bytes.fromhex(sys.argv[2]))"),
              {QString::fromLatin1(path.toHex()), QString::fromLatin1(text.toHex())}, &ok);
    return ok;
}

// The bytes of the file whose path is the bytes `path`; "<missing>" when
// there is none.
QByteArray readRaw(const QByteArray &path)
{
    // Python itself prints "<missing>" for an absent file. If Python fails the result is empty,
    // which does not match the expected contents either.
    return pythonOut(QStringLiteral("import sys,os; p=bytes.fromhex(sys.argv[1]);"
                                    "sys.stdout.buffer.write(open(p,'rb').read() if os.path.isfile(p) else b'<missing>')"),
                     {QString::fromLatin1(path.toHex())});
}

} // namespace

// Tests zepPnd against the demo unit, a folder tree on the local disk. Each test attaches a fresh
// device object to that tree, saves or restores an archive and then compares the folder with
// outside tools or with checksums taken before. The program folder is shared by the whole class,
// while the unit is built anew for each test function and data row, so tests may damage it freely.
class TestPndBackup : public QObject
{
    Q_OBJECT
    QTemporaryDir m_program;
    // Replacing the pointer in init() deletes the former folder with all it holds, so no test sees
    // the changes of the one before.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_unit;

    QString path(const QString &name) const { return m_dir->filePath(name); }

private slots:
    void initTestCase() { devtest::useProgramDir(m_program); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // The unit is a subfolder of the temporary folder and not the folder itself. This leaves
        // room beside it for archives and link targets, and lets a test notice files written
        // outside the unit.
        m_unit = path(QStringLiteral("UNIT"));
        QVERIFY(ZWDemoDevice::writeUnit(m_unit));
        QVERIFY(ZWDemoDevice::writeUnitUserFiles(m_unit));
    }

    void backupHoldsTheFourSets()
    {
        zepPnd pnd;
        attach(pnd, m_unit);
        const QString archive = path(QStringLiteral("unit.mbk"));
        QVERIFY(pnd.saveBackup(archive));
        // The -t option makes unzip read all entries and check their CRCs; exit code 0 means
        // neither errors nor warnings.
        QCOMPARE(run(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive}).code, 0);

        // The -1 option lists bare names, one a line, in archive order. That order is kept in this
        // list because it is checked further down.
        const QStringList names = run(QStringLiteral("zipinfo"), {QStringLiteral("-1"), archive}).out.split(
            QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The same sets chosen by find: hidden files and names without a dot left out.
        const QString sets = QStringLiteral(
            "find APP -type f \\( -iname '*.set' -o -iname '*.tmp' \\) ! -path '*/.*';"
            "find UDS USR -type f -name '*.*' ! -path '*/.*';"
            "find SYS/USBTRANS -type f -iname '*.dat' ! -path '*/.*'");
        // Running find inside the unit gives paths relative to it, which is the form of the names
        // in the archive.
        QStringList found = run(QStringLiteral("sh"), {QStringLiteral("-c"), sets}, m_unit)
                                .out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Only a copy is sorted: find reports files in folder order, so the first comparison is
        // about the sets alone, and the unsorted list is still needed for the order.
        QStringList sortedNames = names;
        sortedNames.sort();
        found.sort();
        QCOMPARE(sortedNames, found);
        QVERIFY(names.contains(QStringLiteral("USR/Zo\u00eb \u0414\u043e\u0440\u043e\u0433\u0430.txt")));

        // Sets in order, each breadth-first: a folder's own files before its subfolders'.
        const QStringList expectedOrder = {
            "APP/Display.set", "APP/Route.TMP", "APP/TapvaneSettings.tmp", "APP/VehicleNav.set",
            "APP/Voices/Anna.set", "UDS/Places.edb", "UDS/Index/Names.idx", "USR/Favourites.dat",
            "USR/Zo\u00eb \u0414\u043e\u0440\u043e\u0433\u0430.txt", "USR/Trips/2013/Trip1.log",
            "SYS/USBTRANS/Counters.dat", "SYS/USBTRANS/Unit_ID.dat"};
        // The order differs from a plain sort: "UDS/Places.edb" comes before "UDS/Index/Names.idx"
        // since a folder's files go first, and the SYS set closes the archive after USR.
        QCOMPARE(names, expectedOrder);

        const QString listing = run(QStringLiteral("zipinfo"), {archive}).out;
        // zipinfo prints "defN" for an entry deflated at the normal level, so as many hits as
        // names means that no entry was merely stored.
        QCOMPARE(listing.count(QStringLiteral(" defN ")), names.size());
        // The first line unzip -z prints names the archive and the comment follows, hence the
        // value at index 1.
        QCOMPARE(run(QStringLiteral("unzip"), {QStringLiteral("-z"), archive}).out.split(QLatin1Char('\n')).value(1),
                 QStringLiteral("Test comment"));
    }

    void backupOfAGoneUnit()
    {
        zepPnd pnd;
        attach(pnd, m_unit);
        // The device object still says it is connected; only the identity file is gone. Both
        // saveBackup() and restoreBackup() must notice this on the disk and refuse with the same
        // code.
        QVERIFY(QFile::remove(m_unit + QStringLiteral("/SYS/USBTRANS/Unit_ID.dat")));
        QSignalSpy messages(&pnd, &zepBase::sysmessage);
        const QString archive = path(QStringLiteral("gone.mbk"));
        QVERIFY(!pnd.saveBackup(archive));
        QCOMPARE(pnd.lastErrorCode(), 1056u);
        // Counted before the restore is tried, so the single message is the one from saveBackup().
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).at(0).toUInt(), 1056u);
        // A refused backup must not leave an empty or partial archive behind.
        QVERIFY(!QFileInfo::exists(archive));
        QVERIFY(!pnd.restoreBackup(archive));
        QCOMPARE(pnd.lastErrorCode(), 1056u);
    }

    void restoreBringsTheSetsBack()
    {
        zepPnd pnd;
        attach(pnd, m_unit);
        const QString archive = path(QStringLiteral("unit.mbk"));
        QVERIFY(pnd.saveBackup(archive));
        const QString expected = path(QStringLiteral("expected"));
        // The copy is taken after the backup and before the edits. It becomes the picture of what
        // the unit must look like after the restore.
        QCOMPARE(run(QStringLiteral("cp"), {QStringLiteral("-a"), m_unit, expected}).code, 0);

        // Changes after the backup: set files edited and deleted, skipped files edited, a new file.
        const QString cyrillic = QStringLiteral("USR/Zo\u00eb \u0414\u043e\u0440\u043e\u0433\u0430.txt");
        // These edits go into the unit and the expected copy alike, so they are the ones a restore
        // must leave alone: the two skipped APP files, the identity file and a file the archive
        // does not know. If the restore overwrote or deleted one of them, diff would report it.
        for (const QString &root : {m_unit, expected}) {
            QVERIFY(devtest::writeFile(root + QStringLiteral("/APP/VehicleNav.set"), "changed nav"));
            QVERIFY(devtest::writeFile(root + QStringLiteral("/APP/TapvaneSettings.tmp"), "changed favourites"));
            QVERIFY(devtest::writeFile(root + QStringLiteral("/SYS/USBTRANS/Unit_ID.dat"),
                                       "Serial Number=0783A1B2C3D4\r\nOwner=New\r\n"));
            QVERIFY(devtest::writeFile(root + QStringLiteral("/USR/Added.dat"), "not in the backup"));
        }
        // From here only the unit is changed, so the restore has to undo each step: an edited
        // file, a shortened one, a deleted one and a whole folder that must be made again.
        QVERIFY(devtest::writeFile(m_unit + QStringLiteral("/APP/Display.set"), "edited"));
        QVERIFY(devtest::writeFile(m_unit + QStringLiteral("/UDS/Index/Names.idx"), "short"));
        QVERIFY(QFile::remove(m_unit + QLatin1Char('/') + cyrillic));
        QVERIFY(QDir(m_unit + QStringLiteral("/USR/Trips")).removeRecursively());

        QVERIFY2(pnd.restoreBackup(archive), qPrintable(pnd.lastError()));
        // diff -r ends with 0 only when both trees hold the same files with the same contents, and
        // it also reports files found on one side alone. Its output becomes the failure text.
        const Run diff = run(QStringLiteral("diff"), {QStringLiteral("-r"), expected, m_unit});
        QVERIFY2(diff.code == 0, qPrintable(diff.out));
    }

    // A unit file whose name is no UTF-8 is backed up under its own bytes
    // without the UTF-8 flag (a UTF-8 name keeps the flag), as zipinfo
    // (unzip -Z) lists it and Info-ZIP extracts it, and the restore brings
    // it back under the same bytes, in a folder so named too.
    void namesThatAreNoUtf8()
    {
        // The unit's path is taken as bytes so that the raw names can be appended; a QString would
        // not carry them unchanged.
        const QByteArray unit = QFile::encodeName(m_unit);
        // The "d" of the last name is written as \x64 because a C++ hex escape takes in all hex
        // digits that follow: "\xf3d" would be read as one value too large for a char. The second
        // name puts the odd byte into the folder and not the file.
        const QList<QByteArray> raw{"APP/x\xe9.set", "USR/d\xe9/y.dat", "USR/K\xf3\x64.dat"};
        for (const QByteArray &name : raw)
            QVERIFY(writeRaw(unit + '/' + name, "bytes of " + name));
        zepPnd pnd;
        attach(pnd, m_unit);
        const QString archive = path(QStringLiteral("unit.mbk"));
        QVERIFY2(pnd.saveBackup(archive), qPrintable(pnd.lastError()));
        QCOMPARE(run(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive}).code, 0);

        // Started by hand and not through run(), which would decode the output as UTF-8 and lose
        // the very bytes this test looks for.
        QProcess zipinfo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        zipinfo.setProcessEnvironment(env);
        zipinfo.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
        QVERIFY(zipinfo.waitForFinished(30000));
        const QList<QByteArray> listed = zipinfo.readAllStandardOutput().split('\n');
        // Each entry's flag and the bytes of its name, as stored.
        bool ok = false;
        // Bit 0x800 of the flags says that a name is UTF-8. Without it Python decodes the name as
        // code page 437, so encoding it back the same way yields the stored bytes. They are
        // printed in hexadecimal so that the output stays plain ASCII.
        const QList<QByteArray> stored =
            pythonOut(QStringLiteral("import sys,zipfile\n"
                                     "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                                     "    u = i.flag_bits & 0x800\n"
                                     "    print(('utf8 ' if u else 'bytes ') + i.orig_filename.encode('utf-8' if u else 'cp437').hex())"),
                      {archive}, &ok)
                .split('\n');
        QVERIFY(ok);
        for (const QByteArray &name : raw) {
            QVERIFY2(listed.contains(name), name.constData());
            QVERIFY2(stored.contains("bytes " + name.toHex()), name.constData());
        }
        const QByteArray cyrillic = QStringLiteral("USR/Zo\u00eb \u0414\u043e\u0440\u043e\u0433\u0430.txt").toUtf8();
        QVERIFY(listed.contains(cyrillic));
        QVERIFY(stored.contains("utf8 " + cyrillic.toHex()));
        // A pure ASCII name is valid UTF-8 and therefore carries the flag as well.
        QVERIFY(stored.contains("utf8 " + QByteArray("APP/Display.set").toHex()));

        const QString out = path(QStringLiteral("out"));
        // Extracting with unzip shows that the stored names work for another reader and not just
        // for the library's own restore.
        QCOMPARE(run(QStringLiteral("unzip"), {QStringLiteral("-q"), archive, QStringLiteral("-d"), out}).code, 0);
        for (const QByteArray &name : raw)
            QCOMPARE(readRaw(QFile::encodeName(out) + '/' + name), "bytes of " + name);

        bool removed = false;
        // In this Python literal \xf3 takes exactly two digits, so the "d" after it can stand as a
        // plain letter, unlike in the C++ list above.
        pythonOut(QStringLiteral("import os,sys,shutil; r=bytes.fromhex(sys.argv[1]);"
                                 "os.remove(r+b'/APP/x\\xe9.set'); os.remove(r+b'/USR/K\\xf3d.dat'); shutil.rmtree(r+b'/USR/d\\xe9')"),
                  {QString::fromLatin1(unit.toHex())}, &removed);
        // Must hold before the restore: if the files were still there, the last loop would pass
        // without anything having been restored.
        QVERIFY(removed);
        QVERIFY2(pnd.restoreBackup(archive), qPrintable(pnd.lastError()));
        for (const QByteArray &name : raw)
            QCOMPARE(readRaw(unit + '/' + name), "bytes of " + name);
    }

    // Names of 239 to 255 bytes, which the unit takes, are restored: the
    // working name beside each is shorter, and none is left.
    void longNamesRestored_data()
    {
        QTest::addColumn<QString>("name");
        // The four bytes taken off are for ".dat". For 239 bytes the first row has 235 letters;
        // the second has 235 / 2 = 117 Cyrillic letters, 234 bytes, and 235 % 2 = 1 "x", which
        // again makes 239 with the ending. For 254 the remainder is 0 and no "x" is added.
        for (const int bytes : {239, 240, 254, 255}) {
            QTest::addRow("%d ASCII bytes", bytes) << QString(bytes - 4, QLatin1Char('a')) + QStringLiteral(".dat");
            // Two bytes a letter, a dot and "dat" after them (odd counts get an "x").
            QTest::addRow("%d bytes of Cyrillic", bytes)
                << QString((bytes - 4) / 2, QChar(0x0416)) + QString((bytes - 4) % 2, QLatin1Char('x')) + QStringLiteral(".dat");
        }
    }
    void longNamesRestored()
    {
        QFETCH(QString, name);
        QVERIFY(name.toUtf8().size() >= 239 && name.toUtf8().size() <= 255);
        const QString archive = path(QStringLiteral("long.mbk"));
        // The same name goes into a folder of its own and into APP among other files. No identity
        // entry is packed, so the product check does not stand in the way.
        QVERIFY(craft(archive, {QStringLiteral("USR/Long/") + name, QStringLiteral("long"), QStringLiteral("APP/") + name,
                                QStringLiteral("second")}));
        zepPnd pnd;
        attach(pnd, m_unit);
        QVERIFY2(pnd.restoreBackup(archive), qPrintable(pnd.lastError()));
        QCOMPARE(readAll(m_unit + QStringLiteral("/USR/Long/") + name), QByteArray("long"));
        QCOMPARE(readAll(m_unit + QStringLiteral("/APP/") + name), QByteArray("second"));
        // Hidden files are listed too, so a working file left behind would be seen whether or not
        // its name starts with a dot.
        QCOMPARE(QDir(m_unit + QStringLiteral("/USR/Long")).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    }

    void productCheck_data()
    {
        // The product ID is the first four characters of the serial number: 0783ZZZZ and
        // 0783A1B2C3D4 share 0783 and match, while 0999A1B2 does not. An identity file without a
        // serial line has an empty ID, which equals only that of a unit without a serial. An
        // archive with no identity entry at all is not checked.
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("unitSerial");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<QString>("error");
        QTest::newRow("same unit") << "Serial Number=0783A1B2C3D4" << "0783A1B2C3D4" << true << "";
        QTest::newRow("other unit, same product") << "Serial Number = 0783ZZZZ" << "0783A1B2C3D4" << true << "";
        QTest::newRow("other product") << "Serial Number=0999A1B2" << "0783A1B2C3D4" << false
                                       << "Can not restore backup with ID=0999 to unit with ID=0783";
        QTest::newRow("no serial line") << "Model Name=Roadster" << "0783A1B2C3D4" << false
                                        << "Can not restore backup with ID= to unit with ID=0783";
        QTest::newRow("no serial on either") << "Model Name=Roadster" << "" << true << "";
        QTest::newRow("no identity entry") << "" << "0783A1B2C3D4" << true << "";
    }
    void productCheck()
    {
        QFETCH(QString, identity);
        QFETCH(QString, unitSerial);
        QFETCH(bool, restored);
        QFETCH(QString, error);
        const QString archive = path(QStringLiteral("other.mbk"));
        QStringList pairs{QStringLiteral("APP/Display.set"), QStringLiteral("from the archive")};
        // An empty identity column leaves the entry out of the archive, which is a different case
        // from an identity file that has no serial line.
        if (!identity.isEmpty())
            pairs << QStringLiteral("SYS/USBTRANS/Unit_ID.dat") << identity + QStringLiteral("\r\n");
        QVERIFY(craft(archive, pairs));

        const QStringList before = checksums(m_unit);
        zepPnd pnd;
        attach(pnd, m_unit, unitSerial);
        QCOMPARE(pnd.restoreBackup(archive), restored);
        if (restored) {
            QCOMPARE(readAll(m_unit + QStringLiteral("/APP/Display.set")), QByteArray("from the archive"));
        } else {
            QCOMPARE(pnd.lastError(), error);
            // The setting comes before the identity entry in the archive, so unchanged checksums
            // also show that the product is compared before anything is written and not when its
            // entry is reached.
            QCOMPARE(checksums(m_unit), before);
        }
    }

    void namesThatAreSkipped()
    {
        const QString archive = path(QStringLiteral("crafted.mbk"));
        // The first two names show that "vehiclenav" is skipped whatever its case, in the middle
        // of a name and with other endings. The two sizes lie on either side of 8192: the second
        // file has one byte left after the first 8192, and it must not be lost.
        QVERIFY(craft(archive,
                      {"app/old_vehiclenav.settings", "x", "app/VEHICLENAV.TMP", "x", "Usr/New/a.dat", "new",
                       "app/display.set", "case-blind", "USR/Exactly.bin", QString(8192, QLatin1Char('e')),
                       "USR/OneMore.bin", QString(8193, QLatin1Char('o'))}));
        zepPnd pnd;
        attach(pnd, m_unit);
        QVERIFY2(pnd.restoreBackup(archive), qPrintable(pnd.lastError()));
        QVERIFY(!QFileInfo::exists(m_unit + QStringLiteral("/APP/old_vehiclenav.settings")));
        QVERIFY(!QFileInfo::exists(m_unit + QStringLiteral("/APP/VEHICLENAV.TMP")));
        // Folders and files are found whatever their case; missing folders are made.
        QVERIFY(!QFileInfo::exists(m_unit + QStringLiteral("/app")));
        // The entry is named "app/display.set", yet the text must land in the existing
        // "APP/Display.set". On a case-sensitive disk a plain path join would have made a second
        // folder, which the check before this one rules out.
        QCOMPARE(readAll(m_unit + QStringLiteral("/APP/Display.set")), QByteArray("case-blind"));
        QCOMPARE(readAll(m_unit + QStringLiteral("/USR/New/a.dat")), QByteArray("new"));
        QCOMPARE(readAll(m_unit + QStringLiteral("/USR/Exactly.bin")), QByteArray(8192, 'e'));
        QCOMPARE(readAll(m_unit + QStringLiteral("/USR/OneMore.bin")), QByteArray(8193, 'o'));
    }

    // An archive whose names are valid up to one that cannot go onto the
    // unit: refused before anything is written, the unit exactly as it
    // was, the name and the reason told.
    void unsafeEntryRefusesTheArchive_data()
    {
        // The first column holds the name and text pairs added to otherwise valid entries, the
        // second the part of the error text that names the entry and the reason.
        QTest::addColumn<QStringList>("bad");
        QTest::addColumn<QString>("told");
        QTest::newRow("climbs out") << QStringList{"../outside.txt", "x"}
                                    << "entry ../outside.txt can not be written onto the unit (its name leads out of "
                                       "the unit)";
        QTest::newRow("climbs out from a folder")
            << QStringList{"APP/../../escape.txt", "x"}
            << "entry APP/../../escape.txt can not be written onto the unit (its name leads out of the unit)";
        QTest::newRow("absolute") << QStringList{"/tmp/zw_absolute_restore.txt", "x"}
                                  << "entry /tmp/zw_absolute_restore.txt can not be written onto the unit (its name "
                                     "leads out of the unit)";
        // If the link were made, the file under it would end up in /tmp. The entry reported is the
        // link itself, not the file that follows it.
        QTest::newRow("a link, a file under it") << QStringList{"link:USR/l", "/tmp", "USR/l/x.dat", "x"}
                                                 << "entry USR/l can not be written onto the unit (it is a symbolic "
                                                    "link)";
        QTest::newRow("a file, a file under it")
            << QStringList{"USR/f", "x", "USR/f/x.dat", "x"}
            << "entry USR/f/x.dat can not be written onto the unit (another entry is a file where its folder must be)";
        // The reverse order of the row above, with the names in different case as well: "usr/F"
        // and "USR/f" are one name on the unit, so the clash must be found without regard to case.
        QTest::newRow("a file under it, then the file")
            << QStringList{"usr/F/x.dat", "x", "USR/f", "x"}
            << "entry USR/f can not be written onto the unit (another entry needs a folder of that name)";
        // A trailing slash makes an entry a folder, even though its text is empty like that of an
        // empty file.
        QTest::newRow("a file, a folder of its name")
            << QStringList{"USR/f", "x", "usr/F/", ""}
            << "entry usr/F/ can not be written onto the unit (another entry is a file of that name)";
        // The two characters "\0" in the pair become a real zero character in craft(). In the
        // message the library writes that character as "\0" again, so the expected text has the
        // same two characters.
        QTest::newRow("a zero character") << QStringList{"USR/a\\0b.dat", "x"}
                                          << "entry USR/a\\0b.dat can not be written onto the unit (its name holds "
                                             "a zero character)";
        QTest::newRow("a character FAT forbids")
            << QStringList{"USR/a?b*.dat", "x"}
            << "entry USR/a?b*.dat can not be written onto the unit (its name holds \"?\", which a FAT folder cannot "
               "hold)";
        QTest::newRow("a control character")
            << QStringList{QStringLiteral("USR/a\u0001b.dat"), "x"}
            << QStringLiteral("entry USR/a\u0001b.dat can not be written onto the unit (its name holds the control "
                              "character U+0001, which a FAT folder cannot hold)");
        QTest::newRow("a folder ending in a dot")
            << QStringList{"USR/Maps./a.dat", "x"}
            << "entry USR/Maps./a.dat can not be written onto the unit (its name ends in \".\", which a FAT folder "
               "drops)";
        QTest::newRow("256 characters")
            << QStringList{QStringLiteral("USR/") + QString(256, QLatin1Char('n')), "x"}
            << QStringLiteral("entry USR/%1 can not be written onto the unit (its name is 256 characters long, longer "
                              "than the 255 a FAT folder takes)")
                   .arg(QString(256, QLatin1Char('n')));
        // The letter takes two bytes in UTF-8, so 128 of them pass the limit of 255 characters but
        // make 256 bytes. The byte limit therefore needs a check of its own.
        QTest::newRow("256 bytes")
            << QStringList{QStringLiteral("USR/") + QString(128, QChar(0x0416)), "x"}
            << QStringLiteral("entry USR/%1 can not be written onto the unit (its name is 256 bytes long, longer than "
                              "the 255 its folder takes)")
                   .arg(QString(128, QChar(0x0416)));
        QTest::newRow("two names, one file on the unit")
            << QStringList{"USR/Readme.TXT", "x", "usr/README.txt", "y"}
            << "entry usr/README.txt can not be written onto the unit (its name differs from entry USR/Readme.TXT "
               "only in case)";
    }
    void unsafeEntryRefusesTheArchive()
    {
        QFETCH(QStringList, bad);
        QFETCH(QString, told);
        const QString archive = path(QStringLiteral("half.mbk"));
        const QStringList valid{"APP/Display.set", "from the archive", "USR/New/a.dat", "new"};
        // Valid entries stand before and after the bad one. A restore that wrote entries as it met
        // them would have changed Display.set and made USR/New before it found the problem.
        QVERIFY(craft(archive, valid + bad + QStringList{"USR/Favourites.dat", "after"}));
        const QStringList before = checksums(m_unit);
        // Taken after the archive was made, so the list already includes it. Anything new beside
        // the unit afterwards, such as the target of "../outside.txt", makes the later comparison
        // fail.
        const QStringList beside = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        zepPnd pnd;
        attach(pnd, m_unit);
        QVERIFY(!pnd.restoreBackup(archive));
        QVERIFY2(pnd.lastError().contains(told) && pnd.lastError().endsWith(QLatin1String("nothing was restored")),
                 qPrintable(pnd.lastError()));
        QCOMPARE(pnd.lastErrorCode(), quint32(zepFailure::kUnsafeEntry));
        QCOMPARE(checksums(m_unit), before);
        // The checksums list files only, so an empty folder made ahead of the refusal would go
        // unnoticed without this check.
        QVERIFY(!QFileInfo::exists(m_unit + QStringLiteral("/USR/New")));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), beside);
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/zw_absolute_restore.txt")));
    }

    void damagedArchives_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        // Second entry's data flipped (stored, so it still reads): the CRC fails.
        QTest::newRow("crc mismatch") << R"(
import sys, zipfile
p = sys.argv[1]
with zipfile.ZipFile(p, 'w', zipfile.ZIP_STORED) as z:
    z.writestr('APP/First.set', 'first new')
    z.writestr('APP/Display.set', 'NEW CONTENT HERE')
b = bytearray(open(p, 'rb').read())
i = b.index(b'NEW CONTENT HERE')
b[i] ^= 0x20
open(p, 'wb').write(b)
)" << "Couldn't read APP/Display.set: CRC mismatch";
        // Random bytes hardly compress, so the archive is about 200000 bytes long and its first
        // half ends within the second entry. The directory of a ZIP file stands at its end and is
        // cut off, hence a failure on opening and not on reading.
        QTest::newRow("truncated") << R"(
import sys, zipfile, os
p = sys.argv[1]
with zipfile.ZipFile(p, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('APP/First.set', 'first new')
    z.writestr('APP/Display.set', os.urandom(200000))
b = open(p, 'rb').read()
open(p, 'wb').write(b[:len(b) // 2])
)" << "unzip(): open(): ";
        // The first hit of the name is in the entry's local header; 15 skips the name and 1000
        // leads well into the data, where 64 bytes are changed. The directory at the end stays
        // whole, so the archive opens and the failure comes when the entry is read. The expected
        // text stops at the colon because what follows depends on how the damage shows.
        QTest::newRow("damaged deflate stream") << R"(
import sys, zipfile, os
p = sys.argv[1]
data = os.urandom(200000)
with zipfile.ZipFile(p, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('APP/First.set', 'first new')
    z.writestr('APP/Display.set', data)
b = bytearray(open(p, 'rb').read())
i = b.index(b'APP/Display.set') + 15 + 1000
for k in range(i, i + 64):
    b[k] ^= 0x55
open(p, 'wb').write(b)
)" << "Couldn't read APP/Display.set: ";
        // The first four bytes are the signature of a ZIP entry, but no directory follows, so a
        // look at the start alone would be misled.
        QTest::newRow("not an archive") << R"(
import sys
open(sys.argv[1], 'wb').write(b'PK\x03\x04 not really')
)" << "unzip(): open(): ";
    }
    void damagedArchives()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        const QString archive = path(QStringLiteral("damaged.mbk"));
        QVERIFY(python(damage, archive));
        // The old contents are kept because a damaged entry must not replace its target: the new
        // data may take the file's place only once read completely and checked. The test makes no
        // claim about First.set, which comes earlier in the archive.
        const QByteArray old = readAll(m_unit + QStringLiteral("/APP/Display.set"));
        zepPnd pnd;
        attach(pnd, m_unit);
        QVERIFY(!pnd.restoreBackup(archive));
        QVERIFY2(pnd.lastError().startsWith(reason), qPrintable(pnd.lastError()));
        // The damaged entry's target keeps what it held, with no leftovers beside it.
        QCOMPARE(readAll(m_unit + QStringLiteral("/APP/Display.set")), old);
        const QStringList app = QDir(m_unit + QStringLiteral("/APP")).entryList(QDir::Files | QDir::Hidden);
        for (const QString &name : app)
            QVERIFY2(!name.contains(QLatin1String("Display.set.")), qPrintable(name));
    }

    void linksAreNotFollowed()
    {
        // USR is a link to a folder beside the unit; SYS/USBTRANS/Link.dat a
        // link to a file there.
        const QString outside = path(QStringLiteral("outside"));
        QVERIFY(devtest::writeFile(outside + QStringLiteral("/Secret.dat"), "outside"));
        // The real folder has to go first, since QFile::link() does not replace an existing name.
        QVERIFY(QDir(m_unit + QStringLiteral("/USR")).removeRecursively());
        QVERIFY(QFile::link(outside, m_unit + QStringLiteral("/USR")));
        QVERIFY(QFile::link(outside + QStringLiteral("/Secret.dat"), m_unit + QStringLiteral("/SYS/USBTRANS/Link.dat")));

        zepPnd pnd;
        attach(pnd, m_unit);
        const QString archive = path(QStringLiteral("unit.mbk"));
        QVERIFY(pnd.saveBackup(archive));
        const QString names = run(QStringLiteral("zipinfo"), {QStringLiteral("-1"), archive}).out;
        QVERIFY2(!names.contains(QLatin1String("Secret")) && !names.contains(QLatin1String("Link.dat")),
                 qPrintable(names));
        // Guards against an archive that lacks the linked names merely because it holds nothing.
        QVERIFY(names.contains(QLatin1String("UDS/Places.edb")));

        const QString crafted = path(QStringLiteral("links.mbk"));
        QVERIFY(craft(crafted, {"USR/Secret.dat", "overwritten", "SYS/USBTRANS/Link.dat", "overwritten",
                                "UDS/Places.edb", "restored"}));
        // A link already on the unit makes the restore pass over the entry and still succeed. This
        // differs from a link entry inside the archive, which refuses the whole archive.
        QVERIFY(pnd.restoreBackup(crafted));
        QCOMPARE(readAll(outside + QStringLiteral("/Secret.dat")), QByteArray("outside"));
        // The link must still be a link: replacing it with a plain file would leave the outside
        // file intact but change the unit.
        QVERIFY(QFileInfo(m_unit + QStringLiteral("/SYS/USBTRANS/Link.dat")).isSymLink());
        QCOMPARE(readAll(m_unit + QStringLiteral("/UDS/Places.edb")), QByteArray("restored"));
    }

    // The identity file a profile puts back stays on the unit.
    void profileNotWrittenThroughALink_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::newRow("plain") << false;
        QTest::newRow("SYS linked off the unit") << true;
    }
    void profileNotWrittenThroughALink()
    {
        QFETCH(bool, linked);
        devtest::PndFields fields;
        fields.connected = true;
        fields.unitDrive = m_unit;
        fields.serial = QLatin1String(ZWDemoDevice::kUnitSerial);
        // The profile's path follows from this text, so each row gets a profile of its own.
        fields.usbInstance = QStringLiteral("USB-BACKUP-%1").arg(int(linked));
        fields.unitIdText = QStringLiteral("Serial Number=%1\r\n").arg(fields.serial);
        zepPnd pnd;
        fields.load(pnd);
        // Saved while the unit's folders are still real ones; the link is put in place only
        // afterwards, so that reading the profile back is what meets it.
        QVERIFY(pnd.saveProfile());
        const QString outside = path(QStringLiteral("outside"));
        // The folder exists so that SYS/USBTRANS can be reached through the link. Without it a
        // write through the link would fail for lack of a folder, and the test would prove
        // nothing.
        QVERIFY(QDir().mkpath(outside + QStringLiteral("/USBTRANS")));
        if (linked) {
            QVERIFY(QDir(m_unit + QStringLiteral("/SYS")).removeRecursively());
            QVERIFY(QFile::link(outside, m_unit + QStringLiteral("/SYS")));
        }
        QCOMPARE(pnd.readProfile(), !linked);
        QVERIFY(!QFileInfo::exists(outside + QStringLiteral("/USBTRANS/Unit_ID.dat")));
        if (!linked)
            QCOMPARE(readAll(m_unit + QStringLiteral("/SYS/USBTRANS/Unit_ID.dat")), fields.unitIdText.toLatin1());
        // profilePath() is given only the instance text, so the profile does not lie in this
        // test's folder and is not removed along with it.
        QFile::remove(zepPnd::profilePath(fields.usbInstance));
    }

    void splitLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // Each line is trimmed, and a line end at the close of the text yields one more empty
        // line. Empty text still gives one empty line, not an empty list.
        QTest::newRow("empty") << "" << QStringList{""};
        QTest::newRow("crlf and blanks") << " a \r\n\r\nb\r\n" << QStringList{"a", "", "b", ""};
        QTest::newRow("lone cr dropped") << "x\ry\nz" << QStringList{"xy", "z"};
    }
    void splitLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(zepPnd::splitLines(text), lines);
    }

    void splitDoubleDash_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("plain") << "a -- b--c" << QStringList{"a", "b", "c"};
        // Three separators give four parts: nothing before the first, "x", nothing between the
        // second and third, and nothing after the last. Empty parts are kept so that positions
        // stay meaningful.
        QTest::newRow("empty parts") << "--x----" << QStringList{"", "x", "", ""};
        QTest::newRow("single dash kept") << "a-b" << QStringList{"a-b"};
    }
    void splitDoubleDash()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, parts);
        QCOMPARE(zepPnd::splitDoubleDash(text), parts);
    }

    void qrepValue_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // "Protocol" appears twice in different case with different values, which lets one text
        // show both that case is ignored and that the later line wins: the answer is SATA, not
        // USB.
        const QString info = QStringLiteral("   Device Node:   /dev/disk2s1\r\n"
                                            "   Protocol:      USB\r\n"
                                            "   Volume Name:   UNIT\r\n"
                                            "   protocol:      SATA \r\n"
                                            "   Solid State:\r\n");
        QTest::newRow("found") << info << "Device Node" << "/dev/disk2s1";
        QTest::newRow("last line wins, case ignored") << info << "PROTOCOL" << "SATA";
        QTest::newRow("key inside the field") << info << "Name" << "UNIT";
        QTest::newRow("empty value") << info << "Solid" << "";
        QTest::newRow("no match") << info << "Size" << "";
        // The value is the piece between the first and the second separator, so a text that
        // contains the separator is cut short at it.
        QTest::newRow("value holds the separator") << "Mount Point: /Volumes/A:B" << "Mount" << "/Volumes/A";
    }
    void qrepValue()
    {
        QFETCH(QString, output);
        QFETCH(QString, key);
        QFETCH(QString, value);
        zepPnd pnd;
        QCOMPARE(pnd.qrepValue(output, key, QLatin1Char(':')), value);
    }

    void grep_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("result");
        // Lines 0..6; "USB" on lines 0, 3 and 6, "usb" on line 4.
        QTest::newRow("count 0, case-sensitive") << 0 << 1 << QStringList{"USB first", "USB mid", "USB last"};
        QTest::newRow("mode 1 before") << 1 << 1
                                       << QStringList{"", "b\r\nc", "c\r\nUSB mid", "x usb\r\nd"};
        QTest::newRow("mode 2 from the line") << 1 << 2
                                              << QStringList{"USB first\r\nb", "USB mid\r\nx usb",
                                                             "x usb\r\nd", "USB last"};
        QTest::newRow("mode 3 around") << 1 << 3
                                       << QStringList{"USB first\r\nb\r\nc\r\nUSB mid",
                                                      "b\r\nc\r\nUSB mid\r\nx usb",
                                                      "c\r\nUSB mid\r\nx usb\r\nd",
                                                      "x usb\r\nd\r\nUSB last"};
        QTest::newRow("other mode") << 1 << 7 << QStringList{};
    }
    void grep()
    {
        QFETCH(int, count);
        QFETCH(int, mode);
        QFETCH(QStringList, result);
        zepPnd pnd;
        // The input mixes LF and CR LF on purpose of the comparison: both end a line, and the
        // blocks returned are joined with CR LF throughout.
        QCOMPARE(pnd.grep(QStringLiteral("USB first\nb\nc\r\nUSB mid\nx usb\nd\nUSB last"), QStringLiteral("USB"),
                          count, mode),
                 result);
    }

    void plist_data()
    {
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<bool>("usb");
        // A bare name is looked up under /Volumes, while a text that already contains "/Volumes"
        // is passed on as it is. The quote in the next row must reach the program unchanged within
        // a single argument.
        QTest::newRow("name under /Volumes") << "UNIT" << "USB" << true;
        QTest::newRow("path with a quote") << "/Volumes/Bob's UNIT" << "USB" << true;
        QTest::newRow("other bus") << "Disk" << "SATA" << false;
    }
    void plist()
    {
        QFETCH(QString, volume);
        QFETCH(QString, protocol);
        QFETCH(bool, usb);
        // A stand-in diskutil that records its arguments and prints a property list.
        const QString bin = path(QStringLiteral("bin"));
        const QString args = path(QStringLiteral("args.txt"));
        // The script writes one argument a line, so an argument split at a space would show as two
        // lines. The quoted 'EOF' keeps the shell from expanding anything in the property list.
        QVERIFY(devtest::writeFile(
            bin + QStringLiteral("/diskutil"),
            QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n"
                           "cat <<'EOF'\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                           "\t<key>BusProtocol</key>\n\t<string>%2</string>\n"
                           "\t<key>Ejectable</key>\n\t<true/>\n"
                           "\t<key>Internal</key>\n\t<false/>\n"
                           "\t<key>VolumeName</key>\n\t<string> UNIT </string>\n"
                           "\t<key>TotalSize</key>\n\t<integer>8388608</integer>\n"
                           "</dict>\n</plist>\nEOF\n")
                .arg(args, protocol)
                .toUtf8()));
        // Execute permission lets the program be started, and read permission is needed as well
        // because the shell has to read the script.
        QVERIFY(QFile::setPermissions(bin + QStringLiteral("/diskutil"), QFile::ReadOwner | QFile::ExeOwner));
        const QByteArray oldPath = qgetenv("PATH");
        // The folder is put in front of the old PATH and does not replace it, since the script
        // itself needs cat from there.
        qputenv("PATH", bin.toUtf8() + ':' + oldPath);
        zepPnd pnd;
        // The stale entry must be gone afterwards, which shows that plist() clears the map and
        // does not merely add to it.
        QMap<QString, QString> properties{{QStringLiteral("stale"), QStringLiteral("x")}};
        const bool result = pnd.plist(volume, properties);
        // Put back before the first comparison, because a failing one leaves the function at once
        // and the changed PATH would stay for the tests that follow.
        qputenv("PATH", oldPath);
        QCOMPARE(result, usb);
        const QString target = volume.contains(QLatin1String("/Volumes")) ? volume : QStringLiteral("/Volumes/") + volume;
        QCOMPARE(QString::fromUtf8(readAll(args)), QStringLiteral("info\n-plist\n%1\n").arg(target));
        // Keys come back in lower case, values are trimmed (" UNIT " becomes "UNIT"), and the
        // empty elements for true and false become the texts "true" and "false". The map is filled
        // for the SATA row as well, where the result is false.
        const QMap<QString, QString> expected{{"busprotocol", protocol}, {"ejectable", "true"}, {"internal", "false"},
                                              {"volumename", "UNIT"}, {"totalsize", "8388608"}};
        QCOMPARE(properties, expected);
    }

    void plistWithoutDiskutil()
    {
        const QByteArray oldPath = qgetenv("PATH");
        // No folder of this name was made, so diskutil cannot be found at all. The call must then
        // return false and still empty the map, so that a caller does not take old properties for
        // new ones.
        qputenv("PATH", path(QStringLiteral("empty")).toUtf8());
        zepPnd pnd;
        QMap<QString, QString> properties{{QStringLiteral("stale"), QStringLiteral("x")}};
        const bool result = pnd.plist(QStringLiteral("UNIT"), properties);
        qputenv("PATH", oldPath);
        QVERIFY(!result);
        QVERIFY(properties.isEmpty());
    }
};

ZW_TEST(TestPndBackup)

// The same round trip on a real FAT volume, where names are case-blind and
// files are replaced by rename.
class TestPndBackupOnFat : public QObject
{
    Q_OBJECT
    QTemporaryDir m_program;
    QTemporaryDir m_dir;
    // Declared after the folder that holds its image and mount point, so it is destroyed first;
    // cleanupTestCase() releases it earlier still, while the folder certainly exists.
    std::unique_ptr<zwtest::FatVolume> m_Fat;

private slots:
    void initTestCase()
    {
        devtest::useProgramDir(m_program);
        ZW_REQUIRE_FAT();
        m_Fat = std::make_unique<zwtest::FatVolume>();
        QVERIFY(m_Fat->mount(m_dir.filePath(QStringLiteral("unit.img")), m_dir.filePath(QStringLiteral("fat")),
                             8 << 20));
    }

    void cleanupTestCase() { m_Fat.reset(); }

    void backupAndRestore()
    {
        const QString unit = m_Fat->path();
        // fusefat refuses names outside its code page, so the Cyrillic one stays behind.
        const QString scratch = m_dir.filePath(QStringLiteral("scratch"));
        // The demo unit is first written to the local disk, where the name that the volume refuses
        // can be created and then removed before the copy.
        QVERIFY(ZWDemoDevice::writeUnit(scratch));
        QVERIFY(ZWDemoDevice::writeUnitUserFiles(scratch));
        QVERIFY(QFile::remove(scratch + QStringLiteral("/USR/Zo\u00eb \u0414\u043e\u0440\u043e\u0433\u0430.txt")));
        // The "/." copies the contents of the folder, hidden files included, and not the folder
        // itself. Plain -r does not try to keep owners and modes, which FAT cannot store.
        QCOMPARE(run(QStringLiteral("cp"), {QStringLiteral("-r"), scratch + QStringLiteral("/."), unit}).code, 0);
        zepPnd pnd;
        attach(pnd, unit);
        const QString archive = m_dir.filePath(QStringLiteral("unit.mbk"));
        QVERIFY2(pnd.saveBackup(archive), qPrintable(pnd.lastError()));
        QCOMPARE(run(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive}).code, 0);
        // Taken from the mounted volume after the backup, so it records the files as FAT holds
        // them and not as the scratch folder does.
        const QStringList before = checksums(unit);

        QVERIFY(devtest::writeFile(unit + QStringLiteral("/APP/Display.set"), "edited"));
        QVERIFY(QFile::remove(unit + QStringLiteral("/USR/Favourites.dat")));
        QVERIFY(QDir(unit + QStringLiteral("/UDS/Index")).removeRecursively());
        QVERIFY2(pnd.restoreBackup(archive), qPrintable(pnd.lastError()));
        // As each file adds a line to the list, equality proves more than restored contents: a
        // working file left on the volume, or a name that came back in different case, would make
        // it fail.
        QCOMPARE(checksums(unit), before);
    }
};

ZW_TEST(TestPndBackupOnFat)
#include "tst_pndbackup.moc"
