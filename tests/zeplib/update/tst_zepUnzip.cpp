// Reading archives with zepUnzip: extraction judged against Info-ZIP's
// unzip, entry names in both encodings, crafted archives that try to leave
// the destination, damaged entries, progress reports and the error texts.
#include "zwtest.h"

#include "zepSpaceCheck.h"
#include "zepUnzip.h"
#include "ziptestsupport.h"
#include "zwfatvolume.h"

#include <QScopeGuard>

#include <quazip.h>

#include <QSignalSpy>
#include <QTextCodec>
#include <QTemporaryDir>

#include <cerrno>

using namespace ziptest;

namespace {

// Reports of one object, in emission order: "P:<done>/<total>" and
// "T:<reg>/<seconds>/<percent>".
struct Recorder
{
    // Holds both kinds of report in one list, so a test can check the order between the two
    // signals as well as their values.
    QStringList events;
    // The connections capture this and name no receiver object, so a Recorder must stay where it
    // was built for as long as the unzip object can report. The tests declare it just after that
    // object and before setZipFile(), so a report from opening the archive would be recorded too.
    explicit Recorder(zepUnzip &unzip)
    {
        QObject::connect(&unzip, &zepBase::updateProgress, [this](quint64 done, quint64 total) {
            events << QStringLiteral("P:%1/%2").arg(done).arg(total);
        });
        QObject::connect(&unzip, &zepUnzip::TimeRemaining,
                         [this](QString cls, int reg, int seconds, int percent) {
                             // QCOMPARE returns from the enclosing function on a mismatch, here
                             // the lambda: the test is marked as failed, but it runs on and this
                             // event is missing from the list.
                             QCOMPARE(cls, QStringLiteral("zepUnzip"));
                             events << QStringLiteral("T:%1/%2/%3").arg(reg).arg(seconds).arg(percent);
                         });
    }
    // Picks the T events and cuts each at its first slash: "T:1/0/0" and "T:3/0/100" give "T:1"
    // and "T:3". That lets a test check which stages were reported without fixing times and
    // percentages.
    QStringList regs() const
    {
        QStringList out;
        for (const QString &e : events) {
            if (e.startsWith(QLatin1String("T:")))
                out << e.section(QLatin1Char('/'), 0, 0);
        }
        return out;
    }
};

// Reports every block: the interval is the base's protected setting.
class EagerUnzip : public zepUnzip
{
public:
    // With the base's own interval a short extraction reports its start and its end and nothing
    // between, as quietWithinInterval() checks. progressReports() counts on -1 giving one report
    // for each block.
    EagerUnzip() { m_ProgressInterval = -1; }
};

// The CP866 bytes of "Файл.txt", a name as old DOS-era tools wrote it.
const QByteArray kCp866Name = QByteArray("\x94\xa0\xa9\xab.txt");
// The same name as kCp866Name, as the reader must return it. Tests put the raw bytes on the disk,
// let zip archive them, and then ask for this string.
const QString kCyrillicName = QString::fromUtf8("Файл.txt");

} // namespace

// Qt Test calls each private slot as a test, once for each row of the slot with the same name and
// _data at the end. init() and cleanup() run around each row, so rows share no files. A _data slot
// runs before init(), when m_dir is null, so rows cannot contain paths in the temporary folder.
class TestZepUnzip : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A new folder for each row, since several tests compare the full listing of this folder
        // and a leftover from an earlier row would make them fail.
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
    }
    void cleanup()
    {
        // The path is taken from m_dir, so this has to come before the reset. The tree can hold
        // names in raw CP866 bytes, which are not valid UTF-8; the helper clears them before
        // QTemporaryDir does its own removal.
        removeTree(m_dir->path());
        m_dir.reset();
    }

    void cannotOpen_data()
    {
        // The content matters only where exists is true; the "missing" row leaves the path without
        // a file.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty file") << QByteArray() << true;
        QTest::newRow("not a zip") << QByteArray(5000, 'x') << true;
        // The length is given because the text contains zero bytes: without it QByteArray would
        // stop at the first and keep four bytes. A zip end record has at least 22 bytes, so these
        // six carry its signature and too little after it.
        QTest::newRow("cut end record") << QByteArray("PK\x05\x06\0\0", 6) << true;
    }
    void cannotOpen()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        const QString path = m_dir->filePath(QStringLiteral("bad.zip"));
        if (exists)
            QVERIFY(writeFile(path, content));
        zepUnzip unzip;
        QVERIFY(!unzip.setZipFile(path));
        QCOMPARE(unzip.errorString(), QStringLiteral("Could not open %1").arg(path));
        // A failed setZipFile() leaves the object as if no archive had been named: the next call
        // gives the "has not been created" text, and that text replaces the one from opening.
        QVERIFY(!unzip.unzip(m_dir->filePath(QStringLiteral("out"))));
        QCOMPARE(unzip.errorString(), QStringLiteral("unzip().zip file has not been created"));
    }

    void withoutArchive_data()
    {
        // A number picks the call because the methods differ in their arguments; withoutArchive()
        // maps it in its switch, and the two must be kept in step.
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("text");
        QTest::newRow("getFileList") << 0 << "getFileList().zip file has not been created";
        QTest::newRow("findPartialFileName") << 1 << "findPartialFileName().zip file has not been created";
        QTest::newRow("getZipPath") << 2 << "getZipPath().zip file has not been created";
        QTest::newRow("unzipFile") << 3 << "zepUnzip.unzipFile error: zip file has not been created";
        QTest::newRow("unzipFileByPart") << 4 << "zepUnzip.unzipFile error: zip file has not been created";
        QTest::newRow("unzip") << 5 << "unzip().zip file has not been created";
    }
    void withoutArchive()
    {
        QFETCH(int, operation);
        QFETCH(QString, text);
        zepUnzip unzip;
        QuaZipFileInfo64 info;
        QString name;
        const QString dest = m_dir->filePath(QStringLiteral("x"));
        // Starts as true so that a row whose number has no case in the switch fails at the check
        // below.
        bool ok = true;
        switch (operation) {
        case 0: ok = unzip.getFileList(); break;
        case 1: ok = unzip.findPartialFileName(QStringLiteral("a"), info); break;
        case 2: ok = unzip.getZipPath(QStringLiteral("a"), name); break;
        case 3: ok = unzip.unzipFile(QStringLiteral("a"), dest); break;
        case 4: ok = unzip.unzipFileByPart(QStringLiteral("a"), dest); break;
        case 5: ok = unzip.unzip(dest); break;
        }
        QVERIFY(!ok);
        QCOMPARE(unzip.errorString(), text);
        // The three extracting calls must refuse before they make the destination file or folder.
        // For the other operations this holds without effort, as they are not given the path.
        QVERIFY(!QFileInfo::exists(dest));
    }

    // An archive without entries is a valid one: opening and extracting both succeed.
    void emptyArchive()
    {
        const QString path = m_dir->filePath(QStringLiteral("empty.zip"));
        QVERIFY(craftZip(path, {}));
        zepUnzip unzip;
        Recorder rec(unzip);
        QVERIFY(unzip.setZipFile(path));
        QVERIFY(unzip.entries().isEmpty());
        QVERIFY(unzip.unzip(m_dir->filePath(QStringLiteral("out"))));
        // The total is 0, so a percentage cannot come from a division; the closing report still
        // says 100. Start and end each come as a pair, P before T.
        QCOMPARE(rec.events, (QStringList{"P:0/0", "T:1/0/0", "P:0/0", "T:3/0/100"}));
    }

    void blankDestination()
    {
        const QString path = m_dir->filePath(QStringLiteral("a.zip"));
        QVERIFY(craftZip(path, {{"a.txt", "abc"}}));
        zepUnzip unzip;
        Recorder rec(unzip);
        QVERIFY(unzip.setZipFile(path));
        QVERIFY(!unzip.unzip(QString()));
        QCOMPARE(unzip.errorString(), QStringLiteral("zepUnzip.unzip error: Destination directory is blank"));
        // The destination is checked before the start report, so a listener never sees a beginning
        // that has no end.
        QVERIFY(rec.events.isEmpty());
    }

    // Trees archived by Info-ZIP's zip extract as its unzip extracts them.
    void matchesInfoZip_data()
    {
        // The options go to Info-ZIP's zip: -r takes folders with their content, -q keeps it
        // quiet, -0 stores without compression and -fz forces zip64 records even for small files.
        QTest::addColumn<QStringList>("zipOptions");
        QTest::newRow("deflated") << QStringList{"-r", "-q"};
        QTest::newRow("stored") << QStringList{"-r", "-q", "-0"};
        QTest::newRow("zip64") << QStringList{"-r", "-q", "-fz"};
    }
    // Builds one tree, lets zip archive it, extracts it once with unzip and once with zepUnzip,
    // and compares the two results. The tree holds what is easily lost: an empty file, empty
    // folders, deep paths and a name that is not UTF-8.
    void matchesInfoZip()
    {
        QFETCH(QStringList, zipOptions);
        const QString src = m_dir->filePath(QStringLiteral("src"));
        QVERIFY(writeFile(src + "/tree/top.txt", "top level\n"));
        QVERIFY(writeFile(src + "/tree/empty.bin", QByteArray()));
        QByteArray big;
        // Varied numbers, so that deflate has real work. The largest product is 39999 * 7919 =
        // 316,752,081, which fits an int.
        for (int i = 0; i < 40000; ++i)
            big += QByteArray::number(i * 7919 % 100003) + ' ';
        QVERIFY(writeFile(src + "/tree/a/b/c/big.dat", big));
        // Folders without files appear in the archive only as entries of their own, so they show
        // whether folder entries are carried out and not just the folders in file paths.
        QVERIFY(QDir().mkpath(src + "/tree/a/emptyfolder"));
        QVERIFY(QDir().mkpath(src + "/tree/z/deeper/emptytoo"));
        // A name stored as raw CP866 bytes, without the UTF-8 flag.
        QVERIFY(writeRawName(src + "/tree", kCp866Name, "cyrillic"));

        const QString archive = m_dir->filePath(QStringLiteral("t.zip"));
        // Runs inside src so that the entry names begin with "tree/"; with an absolute path they
        // would carry the temporary folder's own path.
        const ToolResult zipped = run(QStringLiteral("zip"), zipOptions + QStringList{archive, "tree"}, src);
        QVERIFY2(zipped.exitCode == 0, zipped.err.constData());

        const QString theirs = m_dir->filePath(QStringLiteral("theirs"));
        const ToolResult unzipped = run(QStringLiteral("unzip"), {"-q", archive, "-d", theirs});
        QVERIFY2(unzipped.exitCode == 0, unzipped.err.constData());
        // unzip keeps the raw bytes; the name means its CP866 reading.
        QVERIFY(renameRaw(theirs + "/tree", kCp866Name, kCyrillicName));

        const QString ours = m_dir->filePath(QStringLiteral("ours"));
        zepUnzip unzip;
        QVERIFY2(unzip.setZipFile(archive), qPrintable(unzip.errorString()));
        QVERIFY2(unzip.unzip(ours), qPrintable(unzip.errorString()));
        // Checked directly as well as through the comparison, so that a wrong decoding or a lost
        // empty folder is named by its own line.
        QVERIFY(QFileInfo::exists(ours + "/tree/" + kCyrillicName));
        QVERIFY(QFileInfo(ours + "/tree/z/deeper/emptytoo").isDir());

        // diff -r compares contents and ends with a code other than 0 on a difference or on a file
        // found on one side only. The comparison of the listings after it shows the two sets of
        // names when they differ.
        const ToolResult diff = run(QStringLiteral("diff"), {"-r", theirs, ours});
        QVERIFY2(diff.exitCode == 0, (diff.out + diff.err).constData());
        QCOMPARE(tree(ours), tree(theirs));
    }

    // Flagged names are UTF-8 whatever the codec for the others.
    void utf8FlaggedNames()
    {
        const QString path = m_dir->filePath(QStringLiteral("u.zip"));
        // The euro sign has no code in CP866, so this name can come back whole only when the
        // entry's UTF-8 flag decides how it is read.
        const QString name = QString::fromUtf8("Карты/Европа €.img");
        QVERIFY(craftZip(path, {{name, "map"}}));
        zepUnzip unzip;
        QVERIFY(unzip.setZipFile(path));
        QCOMPARE(unzip.entries().size(), 1);
        // Checked in the list and again on the disk: the name could be right in entries() and
        // still be changed on the way to a file name.
        QCOMPARE(unzip.entries().at(0).name, name);
        QVERIFY(unzip.unzip(m_dir->filePath(QStringLiteral("out"))));
        QCOMPARE(readFile(m_dir->filePath(QStringLiteral("out/")) + name), QByteArray("map"));
    }

    // One entry by its exact, non-ASCII name in the archive already open.
    void unzipFileByName()
    {
        const QString src = m_dir->filePath(QStringLiteral("src"));
        QVERIFY(writeRawName(src, kCp866Name, "one entry"));
        QVERIFY(writeFile(src + "/other.txt", "other"));
        const QString archive = m_dir->filePath(QStringLiteral("n.zip"));
        // zip runs on "." inside src and stores names without a leading "./", so the entries can
        // be asked for by their bare names.
        const ToolResult zipped = run(QStringLiteral("zip"), {"-q", "-r", archive, "."}, src);
        QVERIFY2(zipped.exitCode == 0, zipped.err.constData());

        zepUnzip unzip;
        QVERIFY(unzip.setZipFile(archive));
        const QString target = m_dir->filePath(QStringLiteral("one/file"));
        // The folder "one" is not there yet. directoryExist() makes the folders above the target,
        // and with true it also clears away a file already at that path.
        QVERIFY(unzip.directoryExist(target, true));
        QVERIFY2(unzip.unzipFile(kCyrillicName, target), qPrintable(unzip.errorString()));
        QCOMPARE(readFile(target), QByteArray("one entry"));

        QVERIFY(!unzip.unzipFile(QStringLiteral("missing.txt"), target + "2"));
        // Only the beginning is compared; the rest of the text is left open. The next check makes
        // sure the failed call left no empty file behind.
        QVERIFY(unzip.errorString().startsWith("zepUnzip.unzipFile.error:unzipFile(). could not open zip file: "));
        QVERIFY(!QFileInfo::exists(target + "2"));

        // A part of the name in another case finds "other.txt". No directoryExist() call goes
        // before this one, so unzipFileByPart() has to make the folder "by" itself.
        QVERIFY(unzip.unzipFileByPart(QStringLiteral("OTHER"), m_dir->filePath("by/part.txt")));
        QCOMPARE(readFile(m_dir->filePath("by/part.txt")), QByteArray("other"));
        QVERIFY(!unzip.unzipFileByPart(QStringLiteral("nothing"), m_dir->filePath("by/none.txt")));
        QCOMPARE(unzip.errorString(), QStringLiteral("zepUnzip.unzipFile error: Could not locate nothing in zip file"));
    }

    void findPartial_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("found");
        // "MAP" matches two of the three entries, data/map_eu.img and data/MAP_US.img; the one
        // earlier in the archive is the answer, even though the other agrees in case.
        QTest::newRow("case ignored, first in archive order") << "MAP" << "data/map_eu.img";
        QTest::newRow("later entry") << "_US" << "data/MAP_US.img";
        // The part is looked for in the whole entry name with its folders, and the answer is that
        // whole name too.
        QTest::newRow("folder part") << "readme" << "docs/README.txt";
        QTest::newRow("no match") << "nothing" << QString();
    }
    void findPartial()
    {
        QFETCH(QString, part);
        QFETCH(QString, found);
        const QString path = m_dir->filePath(QStringLiteral("f.zip"));
        QVERIFY(craftZip(path, {{"docs/README.txt", "r"},
                                 {"data/map_eu.img", "eu-map-data"},
                                 {"data/MAP_US.img", "us"}}));
        zepUnzip unzip;
        QVERIFY(unzip.setZipFile(path));
        QuaZipFileInfo64 info;
        // Filled in beforehand to show that the search leaves this field alone: a caller gets the
        // name and sizes, and what it had in comment stays.
        info.comment = QStringLiteral("kept");
        QString name;
        // The order of these two calls matters for the row without a match: the text read next is
        // the one of getZipPath(), so findPartialFileName() is called once more there to see its
        // own.
        QCOMPARE(unzip.findPartialFileName(part, info), !found.isEmpty());
        QCOMPARE(unzip.getZipPath(part, name), !found.isEmpty());
        if (found.isEmpty()) {
            QCOMPARE(unzip.errorString(), QStringLiteral("getZipPath().No match was found"));
            QVERIFY(!unzip.findPartialFileName(part, info));
            QCOMPARE(unzip.errorString(), QStringLiteral("findPartialFilename().No match was found"));
            return;
        }
        QCOMPARE(info.name, found);
        QCOMPARE(name, found);
        // The sizes are compared with the list's entry of the same name, so a match with the name
        // of one entry and the sizes of another would be noticed.
        for (const QuaZipFileInfo64 &e : unzip.entries()) {
            if (e.name == found) {
                QCOMPARE(info.uncompressedSize, e.uncompressedSize);
                QCOMPARE(info.compressedSize, e.compressedSize);
            }
        }
        QCOMPARE(info.comment, QStringLiteral("kept"));
    }

    // Crafted names never write outside the destination, and refuse the
    // whole archive before anything is written.
    void unsafeNames_data()
    {
        // Each name is tried as the second of two entries. The rows cover parent steps, absolute
        // paths, drive letters, the same with backslashes, and names with nothing usable in them.
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "../evil.txt";
        QTest::newRow("parent inside") << "a/../../evil.txt";
        // This path would end inside the destination, as "a/c.txt". It is refused all the same:
        // the rule is that no part of a name may be "..", wherever the path would lead.
        QTest::newRow("parent only") << "a/b/../c.txt";
        QTest::newRow("absolute") << "/tmp/evil.txt";
        QTest::newRow("drive") << "C:/evil.txt";
        // A drive letter counts without a slash after it, since "c:evil.txt" names a file in the
        // current folder of that drive on Windows.
        QTest::newRow("drive relative") << "c:evil.txt";
        // Backslashes are read as separators, so the parts here are ".." and "evil.txt". A check
        // for slashes alone would see one odd but harmless file name.
        QTest::newRow("backslash parent") << "..\\evil.txt";
        QTest::newRow("backslash inside") << "a\\..\\..\\evil.txt";
        QTest::newRow("backslash absolute") << "\\evil.txt";
        // A part that is a single dot is dropped, which leaves no name to write to.
        QTest::newRow("nothing left") << "./";
        // Written as "a" it would answer true for a file it never made.
        QTest::newRow("zero character") << QStringLiteral("a%1b.txt").arg(QChar(0));
    }
    void unsafeNames()
    {
        QFETCH(QString, name);
        const QString path = m_dir->filePath(QStringLiteral("evil.zip"));
        // The harmless entry comes first: a check made entry by entry would have written good.txt
        // before it met the bad name.
        QVERIFY(craftZip(path, {{"good.txt", "good"}, {name, "evil"}}));
        // Two levels down and not made beforehand. "../evil.txt" would land in "deep", still
        // inside the folder listed at the end, so an escape by one level would show there.
        const QString dest = m_dir->filePath(QStringLiteral("deep/dest"));
        zepUnzip unzip;
        Recorder rec(unzip);
        QVERIFY(unzip.setZipFile(path));
        QVERIFY(!unzip.unzip(dest));
        // A zero character is shown in the message as a backslash and a 0, which keeps the text
        // whole where it is turned into a C string.
        QCOMPARE(unzip.errorString(),
                 QStringLiteral("zepUnzip.unzip error: Unsafe entry name %1").arg(QString(name).replace(QChar(0), "\\0")));
        QVERIFY(rec.events.isEmpty());
        // The archive is all there is: neither the destination nor the folder above it was made.
        QCOMPARE(tree(m_dir->path()), QStringList{"evil.zip"});
    }

    // Every name the file system takes is extracted, however long: the
    // working name beside it is shorter, and none is left. A name longer
    // than it takes refuses the archive before anything is written, named.
    void longNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal"); // empty: extracted
        // Each length is built twice. In ASCII, 239 bytes are 235 letters and ".img". In CJK, 235
        // divides into 78 characters of three bytes and 1 left over, filled with "x": 234 + 1 + 4
        // = 239. For 255 it is 83 characters and 2 fillers: 249 + 2 + 4.
        for (const int bytes : {239, 240, 247, 254, 255}) {
            QTest::addRow("%d ASCII bytes", bytes) << QString(bytes - 4, QLatin1Char('n')) + QStringLiteral(".img")
                                                   << QString();
            // Three bytes a character, cut so that the working name's start
            // falls inside one.
            QTest::addRow("%d bytes of CJK", bytes)
                << QString((bytes - 4) / 3, QChar(0x5730)) + QString((bytes - 4) % 3, QLatin1Char('x')) + QStringLiteral(".img")
                << QString();
        }
        // One byte past the limit: 252 letters and the four of ".img".
        QTest::newRow("256 bytes") << QString(252, QLatin1Char('n')) + QStringLiteral(".img")
                                   << QStringLiteral("its name is 256 bytes long, longer than the 255 its folder takes");
        // 130 characters of three bytes each make 390 bytes, so the limit is counted in bytes and
        // not in characters. The long part is a folder here, and folders are checked like the
        // file's own name.
        QTest::newRow("390 bytes, a folder") << QString(130, QChar(0x5730)) + QStringLiteral("/a.img")
                                             << QStringLiteral("its name is 390 bytes long, longer than the 255 its folder "
                                                               "takes");
    }
    void longNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        const QString path = m_dir->filePath(QStringLiteral("long.zip"));
        // The long name stands between two plain ones: on success last.txt shows that the
        // extraction went on, and on refusal a missing first.txt shows that the names were checked
        // before any writing.
        QVERIFY(craftZip(path, {{"first.txt", "first"}, {"MAP/" + name, "long"}, {"last.txt", "last"}}));
        const QString dest = m_dir->filePath(QStringLiteral("dest"));
        QVERIFY(QDir().mkpath(dest));
        zepUnzip unzip;
        Recorder rec(unzip);
        QVERIFY(unzip.setZipFile(path));
        QCOMPARE(unzip.unzip(dest), refusal.isEmpty());
        if (!refusal.isEmpty()) {
            // The three values go into one arg() call, which fills the places in a single pass, so
            // a percent sign inside a value cannot be taken for a place.
            QCOMPARE(unzip.errorString(), QStringLiteral("zepUnzip.unzip error: MAP/%1 cannot be written to %2: %3")
                                              .arg(name, dest, refusal));
            QVERIFY(rec.events.isEmpty());
            QCOMPARE(tree(dest), QStringList());
            return;
        }
        QCOMPARE(readFile(dest + QStringLiteral("/MAP/") + name), QByteArray("long"));
        // The full listing proves that no working name is left beside the finished files. It is
        // sorted by character code, so "MAP/" comes before the small letters.
        QCOMPARE(tree(dest), (QStringList{"MAP/", "MAP/" + name, "first.txt", "last.txt"}));
    }

    // On a unit (FAT) an entry whose name holds a character FAT forbids,
    // or one it would drop, refuses the archive before anything is
    // written, named; no name is changed on the way. On a folder of this
    // computer the same names are taken as they are.
    void namesFatCannotHold_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        // The reason is the same for each forbidden character; the two control character rows
        // spell it out, since those are named by their code and not in quotes.
        const auto holds = [](const QString &what) {
            return QStringLiteral("its name holds %1, which a FAT folder cannot hold").arg(what);
        };
        // The name holds two forbidden characters, and the message names the first from the left.
        // The row "angle brackets" shows the same: "<" is named and ">" is not.
        QTest::newRow("?") << "a?b*.txt" << holds(QStringLiteral("\"?\""));
        QTest::newRow("*") << "ab*.txt" << holds(QStringLiteral("\"*\""));
        QTest::newRow("colon inside") << "a/b:c.txt" << holds(QStringLiteral("\":\""));
        QTest::newRow("quote") << "say \"hi\".txt" << holds(QStringLiteral("\"\"\""));
        QTest::newRow("angle brackets") << "a<b>.txt" << holds(QStringLiteral("\"<\""));
        QTest::newRow("bar") << "a|b.txt" << holds(QStringLiteral("\"|\""));
        QTest::newRow("control character") << QStringLiteral("a\u0007b.txt")
                                           << QStringLiteral("its name holds the control character U+0007, which a FAT "
                                                             "folder cannot hold");
        // The control character is in the folder part, so each part of the path is checked and not
        // just the last.
        QTest::newRow("line end in a folder") << QStringLiteral("dir\n/x.txt")
                                              << QStringLiteral("its name holds the control character U+000A, which a "
                                                                "FAT folder cannot hold");
        QTest::newRow("trailing dot") << "readme." << QStringLiteral("its name ends in \".\", which a FAT folder drops");
        QTest::newRow("trailing blank") << "readme " << QStringLiteral("its name ends in \" \", which a FAT folder drops");
        // FAT's limit is counted in characters, unlike the byte limit in longNames_data(). This is
        // the one row that an ordinary folder refuses as well, so the second half of the test
        // leaves it out.
        QTest::newRow("256 characters") << QString(256, QLatin1Char('n'))
                                        << QStringLiteral("its name is 256 characters long, longer than the 255 a FAT "
                                                          "folder takes");
    }
    void namesFatCannotHold()
    {
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        const QString path = m_dir->filePath(QStringLiteral("fat.zip"));
        QVERIFY(craftZip(path, {{"good1.txt", "1"}, {name, "bad"}, {"good2.txt", "2"}}));
        const QString unit = m_dir->filePath(QStringLiteral("unit"));
        QVERIFY(QDir().mkpath(unit));
        zepUnzip unzip;
        // Naming the folder as the drive is what brings in the FAT rules. It lies in the same
        // temporary folder as "here" below, where the same archive is extracted without complaint.
        unzip.setDrive(unit);
        Recorder rec(unzip);
        QVERIFY(unzip.setZipFile(path));
        QVERIFY(!unzip.unzip(unit + QStringLiteral("/MAP")));
        QCOMPARE(unzip.errorString(), QStringLiteral("zepUnzip.unzip error: %1 cannot be written to %2/MAP: %3")
                                          .arg(name, unit, refusal));
        QVERIFY(rec.events.isEmpty());
        // Not even the folder MAP was made on the unit.
        QCOMPARE(tree(unit), QStringList());
        // Not a unit, and a file system that takes them: written as named.
        if (name.size() <= 255) {
            const QString here = m_dir->filePath(QStringLiteral("here"));
            // A new object, because the first one has a drive set. Reading the file back by its
            // unchanged name shows that nothing was replaced or trimmed.
            zepUnzip plain;
            QVERIFY(plain.setZipFile(path));
            QVERIFY2(plain.unzip(here), qPrintable(plain.errorString()));
            QCOMPARE(readFile(here + QLatin1Char('/') + name), QByteArray("bad"));
        }
    }

    // Where the destination does not tell names apart by case (a device
    // drive; a FAT volume, found by a lookup), two entries that differ
    // only in case would be one file: refused before anything is written,
    // naming both. Elsewhere both are written; a name repeated as it
    // stands is the later entry's file.
    void caseClash_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("onDrive");
        QTest::addColumn<QString>("error"); // %D the destination; empty: extracted
        QTest::addColumn<QStringList>("written");
        // The entry met later in the archive is named first, as the one that would do the
        // overwriting; the earlier entry is the one that would be lost.
        const QString clash = QStringLiteral("zepUnzip.unzip error: README.txt would overwrite Readme.TXT: %D does not "
                                             "tell names apart by case");
        QTest::newRow("on a drive") << QStringList{"Readme.TXT", "README.txt"} << true << clash << QStringList();
        // The whole path is compared without regard to case: neither the folders nor the files
        // agree as written, yet both entries would end in one file.
        QTest::newRow("in folders of other cases")
            << QStringList{"Docs/a.txt", "DOCS/A.TXT"} << true
            << "zepUnzip.unzip error: DOCS/A.TXT would overwrite Docs/a.txt: %D does not tell names apart by case"
            << QStringList();
        // The same two names as in the first row, with no drive set; the expected outcome turns on
        // that alone.
        QTest::newRow("here, names told apart")
            << QStringList{"Readme.TXT", "README.txt"} << false << QString() << QStringList{"README.txt", "Readme.TXT"};
        // Two files that stay two (here on a folder that tells the cases
        // apart, the folders stay two as well).
        QTest::newRow("one folder in two cases")
            << QStringList{"Docs/a.txt", "DOCS/b.txt"} << true << QString()
            << QStringList{"DOCS/", "DOCS/b.txt", "Docs/", "Docs/a.txt"};
        // An exact repeat is no clash, even on a drive. The two entries end in one file, and the
        // test checks which content it keeps.
        QTest::newRow("a name repeated") << QStringList{"same.txt", "same.txt"} << true << QString()
                                         << QStringList{"same.txt"};
    }
    void caseClash()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, onDrive);
        QFETCH(QString, error);
        QFETCH(QStringList, written);
        QList<QPair<QString, QByteArray>> entries;
        // Each entry's content is its position in the archive, so the file left by a repeated name
        // tells which entry wrote it.
        for (int i = 0; i < names.size(); ++i)
            entries.append({names.at(i), QByteArray::number(i)});
        const QString path = m_dir->filePath(QStringLiteral("case.zip"));
        QVERIFY(craftZip(path, entries));
        const QString dest = m_dir->filePath(QStringLiteral("dest"));
        QVERIFY(QDir().mkpath(dest));
        zepUnzip unzip;
        if (onDrive)
            unzip.setDrive(dest);
        QVERIFY(unzip.setZipFile(path));
        QCOMPARE(unzip.unzip(dest), error.isEmpty());
        // On success the expected text is empty, so this also checks that a good extraction leaves
        // no error behind. The rows write %D because the destination's path is not known until the
        // test runs.
        QCOMPARE(unzip.errorString(), QString(error).replace(QLatin1String("%D"), dest));
        QCOMPARE(tree(dest), written);
        // The second entry has position 1, so "1" is the later one's content.
        if (written.contains(QStringLiteral("same.txt")))
            QCOMPARE(readFile(dest + QStringLiteral("/same.txt")), QByteArray("1"));
    }

    // On a real FAT volume, without a drive named, the lookup finds that
    // the names are one: refused, nothing written.
    void caseClashOnFat()
    {
        ZW_REQUIRE_FAT();
        zwtest::FatVolume volume;
        const QString mount = m_dir->filePath(QStringLiteral("fat"));
        QVERIFY(volume.mount(m_dir->filePath(QStringLiteral("fat.img")), mount, 4 * 1024 * 1024));
        QVERIFY(QDir().mkpath(mount + QStringLiteral("/Maps")));
        const QString path = m_dir->filePath(QStringLiteral("case.zip"));
        QVERIFY(craftZip(path, {{"Readme.TXT", "first"}, {"README.txt", "second"}}));
        // setDrive() is not called, unlike in namesOnFat(): that the names are one here has to be
        // found out from the volume itself.
        zepUnzip unzip;
        QVERIFY(unzip.setZipFile(path));
        QVERIFY(!unzip.unzip(mount + QStringLiteral("/Maps")));
        QVERIFY2(unzip.errorString().contains(QLatin1String("README.txt would overwrite Readme.TXT")),
                 qPrintable(unzip.errorString()));
        // The lookup must also clean up after itself: a file made to try out the names would show
        // in this listing.
        QCOMPARE(tree(mount + QStringLiteral("/Maps")), QStringList());
    }

    // On a real FAT volume: the names FAT forbids refuse the archive before
    // its first entry is written; names of 239 to 255 bytes are extracted,
    // one of 256 refused.
    void namesOnFat()
    {
        ZW_REQUIRE_FAT();
        zwtest::FatVolume volume;
        const QString mount = m_dir->filePath(QStringLiteral("fat"));
        QVERIFY(volume.mount(m_dir->filePath(QStringLiteral("fat.img")), mount, 4 * 1024 * 1024));
        const QString path = m_dir->filePath(QStringLiteral("names.zip"));
        // Taken before the first extraction and compared after each refusal, so the test does not
        // depend on a freshly made volume being empty.
        const QStringList before = tree(mount);
        // One name for each kind of refusal: a forbidden character, a control character, an ending
        // that FAT drops, and one character too many.
        for (const QString &bad : {QStringLiteral("a?b*.txt"), QStringLiteral("tab\there.txt"), QStringLiteral("dot."),
                                   QString(256, QLatin1Char('n'))}) {
            QVERIFY(craftZip(path, {{"good1.txt", "1"}, {bad, "bad"}, {"good2.txt", "2"}}));
            zepUnzip unzip;
            unzip.setDrive(mount);
            QVERIFY(unzip.setZipFile(path));
            QVERIFY(!unzip.unzip(mount + QStringLiteral("/MAP")));
            // The reason at the end differs from name to name, so only the part up to it is
            // compared; namesFatCannotHold() checks the reasons themselves.
            QVERIFY2(unzip.errorString().startsWith(QStringLiteral("zepUnzip.unzip error: %1 cannot be written to %2/MAP: ")
                                                        .arg(bad, mount)),
                     qPrintable(unzip.errorString()));
            QCOMPARE(tree(mount), before);
        }
        // A folder each: fusefat itself loses files once renames have filled
        // a folder's first cluster with names this long.
        QList<QPair<QString, QByteArray>> entries;
        // For 239 the entry is "MAP/239/", then 235 times one letter and ".img". The letter
        // follows from the length, 239 % 26 = 5 giving "f" and 255 % 26 = 21 giving "v", so the
        // four names differ in more than their length.
        for (const int bytes : {239, 240, 247, 255})
            entries.append({QStringLiteral("MAP/%1/").arg(bytes) + QString(bytes - 4, QChar('a' + bytes % 26))
                                + QStringLiteral(".img"),
                            QByteArray::number(bytes)});
        QVERIFY(craftZip(path, entries));
        zepUnzip unzip;
        unzip.setDrive(mount);
        QVERIFY(unzip.setZipFile(path));
        QVERIFY2(unzip.unzip(mount), qPrintable(unzip.errorString()));
        // Builds the listing expected afterwards: what was there, MAP, and for each entry its own
        // folder and the file. section() with 0 to 1 turns "MAP/239/fff..." into "MAP/239", and
        // the slash marks it as a folder.
        QStringList written = before + QStringList{"MAP/"};
        for (const auto &entry : std::as_const(entries)) {
            QCOMPARE(readFile(mount + QLatin1Char('/') + entry.first), entry.second);
            written << entry.first.section(QLatin1Char('/'), 0, 1) + QLatin1Char('/') << entry.first;
        }
        // The entries were added in archive order, but tree() gives its names sorted.
        written.sort();
        QCOMPARE(tree(mount), written);
    }

    void backslashSeparators()
    {
        const QString path = m_dir->filePath(QStringLiteral("b.zip"));
        // In plain text the names are dir\sub\f.txt and .\x\\y.txt. The second has four parts,
        // ".", "x", an empty one and "y.txt"; the dot and the empty part are dropped, which leaves
        // x/y.txt.
        QVERIFY(craftZip(path, {{"dir\\sub\\f.txt", "f"}, {".\\x\\\\y.txt", "y"}}));
        const QString dest = m_dir->filePath(QStringLiteral("out"));
        zepUnzip unzip;
        QVERIFY(unzip.setZipFile(path));
        QVERIFY2(unzip.unzip(dest), qPrintable(unzip.errorString()));
        QCOMPARE(tree(dest), (QStringList{"dir/", "dir/sub/", "dir/sub/f.txt", "x/", "x/y.txt"}));
    }

    // A link already in the destination does not lead a write outside it.
    void linkInDestination_data()
    {
        QTest::addColumn<QString>("entry");
        // Both names are acceptable as text and stay below the destination. Only a look at the
        // disk shows that "link" leads elsewhere, so the check has to be made there.
        QTest::newRow("file through link") << "link/evil.txt";
        QTest::newRow("folder through link") << "link/newfolder/";
    }
    void linkInDestination()
    {
        QFETCH(QString, entry);
        const QString outside = m_dir->filePath(QStringLiteral("outside"));
        const QString dest = m_dir->filePath(QStringLiteral("dest"));
        QVERIFY(QDir().mkpath(outside));
        QVERIFY(QDir().mkpath(dest));
        QVERIFY(QFile::link(outside, dest + "/link"));
        const QString path = m_dir->filePath(QStringLiteral("l.zip"));
        // An entry whose name ends in a slash is a folder and carries no data.
        QVERIFY(craftZip(path, {{entry, entry.endsWith('/') ? QByteArray() : QByteArray("evil")}}));
        zepUnzip unzip;
        QVERIFY(unzip.setZipFile(path));
        QVERIFY(!unzip.unzip(dest));
        QCOMPARE(unzip.errorString(), QStringLiteral("zepUnzip.unzip error: %1 lies outside the destination").arg(entry));
        // The error alone would not prove enough: the folder the link points to must still be
        // empty.
        QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // A link in the destination to a folder inside it is followed, once:
    // the entries go to the folder it names.
    void linkInsideDestination()
    {
        const QString dest = m_dir->filePath(QStringLiteral("dest"));
        QVERIFY(QDir().mkpath(dest + "/real"));
        QVERIFY(QFile::link(dest + "/real", dest + "/alias"));
        const QString path = m_dir->filePath(QStringLiteral("i.zip"));
        // The link is passed in three ways: by a folder entry, by a file in that new folder, and
        // by a file directly below the link.
        QVERIFY(craftZip(path, {{"alias/sub/", QByteArray()}, {"alias/sub/a.txt", "a"}, {"alias/b.txt", "b"}}));
        zepUnzip unzip;
        QVERIFY(unzip.setZipFile(path));
        QVERIFY2(unzip.unzip(dest), qPrintable(unzip.errorString()));
        QCOMPARE(readFile(dest + "/real/sub/a.txt"), QByteArray("a"));
        QCOMPARE(readFile(dest + "/real/b.txt"), QByteArray("b"));
        // The link must survive; replacing it with a real folder would also give readable files,
        // but in the wrong place.
        QVERIFY(QFileInfo(dest + "/alias").isSymLink());
    }

    // The list of entries holds what the zip library's own reading of each
    // entry gives, field for field.
    void entriesAsTheZipLibraryReadsThem_data()
    {
        // The two python rows run one script and differ in whether it forces zip64 sizes. The
        // Info-ZIP row brings an archive written by the zip tool, with its own extra fields and
        // attributes.
        QTest::addColumn<QString>("maker");
        QTest::newRow("python") << "python";
        QTest::newRow("python, zip64") << "zip64";
        QTest::newRow("Info-ZIP") << "Info-ZIP";
    }
    void entriesAsTheZipLibraryReadsThem()
    {
        QFETCH(QString, maker);
        const QString path = m_dir->filePath(QStringLiteral("fields.zip"));
        if (maker == QLatin1String("Info-ZIP")) {
            // A name stored as raw CP866 bytes, without the UTF-8 flag.
            const QString src = m_dir->filePath(QStringLiteral("src"));
            QVERIFY(writeRawName(src, kCp866Name, "raw"));
            QVERIFY(writeFile(src + "/sub/plain.txt", "plain"));
            const ToolResult zipped = run(QStringLiteral("zip"), {"-q", "-r", path, "."}, src);
            QVERIFY2(zipped.exitCode == 0, zipped.err.constData());
        }
        // Names plain, raw CP866 and flagged UTF-8; a comment, an extra
        // field, stored and deflated, folder and file attributes, dates.
        const ToolResult made = maker == QLatin1String("Info-ZIP") ? ToolResult() : python(QStringLiteral(R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w', allowZip64=True)
def add(name, data, method, comment=b'', extra=b'', attr=0o100644 << 16, date=(2014, 1, 31, 23, 59, 58)):
    i = zipfile.ZipInfo(name, date)
    i.compress_type = method
    i.comment = comment
    i.extra = extra
    i.external_attr = attr
    i.create_system = 3
    with z.open(i, 'w', force_zip64=sys.argv[2] == '1') as f:
        f.write(data)
add('plain.txt', b'plain' * 100, zipfile.ZIP_DEFLATED, comment=b'kept')
add(b'\x94\xa0\xa9\xab.txt'.decode('cp437'), b'raw', zipfile.ZIP_STORED)
add('Карты/€.img', b'utf8', zipfile.ZIP_DEFLATED, comment='ü'.encode())
add('folder/', b'', zipfile.ZIP_STORED, attr=(0o40755 << 16) | 0x10, date=(1980, 1, 1, 0, 0, 0))
add('extra.bin', b'x', zipfile.ZIP_STORED, extra=b'\xfe\xca\x02\x00ab')
z.close()
)"), {path, maker == QLatin1String("zip64") ? "1" : "0"});
        // In the Info-ZIP row no script runs and made is an empty result, so its exit code is
        // looked at only in the other two.
        QVERIFY2(maker == QLatin1String("Info-ZIP") || made.exitCode == 0, made.err.constData());

        QuaZip judge(path);
        // Names without the UTF-8 flag are read by the codec set here. It has to be the one
        // zepUnzip reads them with, or the two lists would differ in the names alone.
        judge.setFileNameCodec("IBM866");
        QVERIFY(judge.open(QuaZip::mdUnzip));
        QList<QuaZipFileInfo64> theirs;
        for (bool more = judge.goToFirstFile(); more; more = judge.goToNextFile()) {
            QuaZipFileInfo64 info;
            QVERIFY(judge.getCurrentFileInfo(&info));
            theirs << info;
        }
        // Guards against two empty lists that agree. The Info-ZIP archive has the fewest entries:
        // the raw name, the folder sub/ and the file in it.
        QVERIFY(theirs.size() >= 3);

        zepUnzip unzip;
        QVERIFY2(unzip.setZipFile(path), qPrintable(unzip.errorString()));
        const QList<QuaZipFileInfo64> &ours = unzip.entries();
        QCOMPARE(ours.size(), theirs.size());
        // Compared by position, so the order has to be the archive's own as well.
        for (qsizetype i = 0; i < ours.size(); ++i) {
            const QuaZipFileInfo64 &a = ours.at(i);
            const QuaZipFileInfo64 &b = theirs.at(i);
            QCOMPARE(a.name, b.name);
            QCOMPARE(a.versionCreated, b.versionCreated);
            QCOMPARE(a.versionNeeded, b.versionNeeded);
            QCOMPARE(a.flags, b.flags);
            QCOMPARE(a.method, b.method);
            QCOMPARE(a.dateTime, b.dateTime);
            QCOMPARE(a.crc, b.crc);
            QCOMPARE(a.compressedSize, b.compressedSize);
            QCOMPARE(a.uncompressedSize, b.uncompressedSize);
            QCOMPARE(a.diskNumberStart, b.diskNumberStart);
            QCOMPARE(a.internalAttr, b.internalAttr);
            QCOMPARE(a.externalAttr, b.externalAttr);
            QCOMPARE(a.comment, b.comment);
            QCOMPARE(a.extra, b.extra);
        }
        QStringList names;
        for (const QuaZipFileInfo64 &info : ours)
            names << info.name;
        // Agreement alone would not show a mistake shared by both readings, so one name that is
        // hard to decode is compared with its known text.
        QVERIFY(names.contains(maker == QLatin1String("Info-ZIP") ? kCyrillicName : QString::fromUtf8("Карты/€.img")));
    }

    // A damaged entry fails, loses its partial file and ends without the
    // closing report; the entries before it stay.
    void damagedEntry_data()
    {
        QTest::addColumn<QString>("method");
        // From 0 upwards, 16 bytes of the data are changed from this offset on; -1 leaves the data
        // whole and changes the checksum instead.
        QTest::addColumn<int>("damageAt"); // offset into the entry's data
        QTest::newRow("stored, CRC mismatch") << "stored" << 5;
        QTest::newRow("deflated, stream garbage") << "deflated" << 40;
        QTest::newRow("deflated, CRC mismatch") << "deflated" << -1;
    }
    void damagedEntry()
    {
        QFETCH(QString, method);
        QFETCH(int, damageAt);
        QByteArray payload;
        // 300,000 bytes are more than one block of 256 KiB, so data can already be on the disk
        // when the checksum is known to be wrong. That partial file is what has to be removed.
        for (int i = 0; i < 300000; ++i)
            payload += char('a' + (i * 31 + i / 7) % 26);
        const QString path = m_dir->filePath(QStringLiteral("d.zip"));
        QVERIFY(craftZip(path, {{"first.txt", "fine"}, {"second.bin", payload}, {"third.txt", "never"}}, method == "deflated"));

        QByteArray bytes = readFile(path);
        // Data of "second.bin" starts after its 30-byte local header and name.
        qsizetype local = -1;
        // The four signature bytes could also turn up inside packed data, so a place counts only
        // if the entry's name, ten letters long, stands 30 bytes further on.
        for (qsizetype at = bytes.indexOf("PK\x03\x04"); at >= 0; at = bytes.indexOf("PK\x03\x04", at + 1)) {
            if (bytes.mid(at + 30, 10) == "second.bin")
                local = at;
        }
        QVERIFY(local > 0);
        // This holds as long as craftZip() writes no extra field into the local header, since one
        // would stand between the name and the data.
        const qsizetype data = local + 30 + 10;
        if (damageAt >= 0) {
            // XOR with a value other than 0 changes each of the 16 bytes for certain, which
            // overwriting with a fixed value would not.
            for (int i = 0; i < 16; ++i)
                bytes[data + damageAt + i] = char(bytes.at(data + damageAt + i) ^ 0x5A);
        } else {
            // Same data, wrong checksum in both headers.
            const QByteArray crc = bytes.mid(local + 14, 4);
            QByteArray wrong = crc;
            wrong[0] = char(wrong.at(0) ^ 1);
            // The checksum stands 14 bytes into the local header and 16 bytes into the central
            // one, whose name begins at 46. Both get the same wrong value, so the headers agree
            // with each other and the fault shows only against the data. The length stays the
            // same, so the offsets found stay valid.
            bytes.replace(local + 14, 4, wrong);
            const qsizetype central = bytes.indexOf("PK\x01\x02", data);
            for (qsizetype at = central; at >= 0; at = bytes.indexOf("PK\x01\x02", at + 1)) {
                if (bytes.mid(at + 46, 10) == "second.bin")
                    bytes.replace(at + 16, 4, wrong);
            }
        }
        QVERIFY(writeFile(path, bytes));

        const QString dest = m_dir->filePath(QStringLiteral("out"));
        EagerUnzip unzip;
        Recorder rec(unzip);
        QVERIFY(unzip.setZipFile(path));
        QVERIFY(!unzip.unzip(dest));
        QVERIFY2(unzip.errorString().startsWith("zepUnzip.unzipFile.error:Unzipping second.bin error: "),
                 qPrintable(unzip.errorString()));
        // Three things in one listing: the entry before the damage stays, the damaged one leaves
        // no part of itself, and the one after it is not started.
        QCOMPARE(tree(dest), QStringList{"first.txt"});
        QCOMPARE(readFile(dest + "/first.txt"), QByteArray("fine"));
        // The damage shows while the extraction runs, so the start was reported; the closing stage
        // must be missing, or a listener would take the run for complete.
        QVERIFY(!rec.regs().contains("T:3"));
        QCOMPARE(rec.regs().first(), QStringLiteral("T:1"));
        // The ending is fixed only where the checksum alone was changed; for the rows with changed
        // data the text after the common beginning is left open.
        if (damageAt < 0)
            QVERIFY(unzip.errorString().endsWith("CRC mismatch"));
    }

    void existingDestination()
    {
        const QString path = m_dir->filePath(QStringLiteral("e.zip"));
        QVERIFY(craftZip(path, {{"a.txt", "new"}, {"sub/b.txt", "bee"}}));
        const QString dest = m_dir->filePath(QStringLiteral("out"));
        // Longer than the new content, so writing over it without cutting it would leave a tail
        // and fail the comparison.
        QVERIFY(writeFile(dest + "/a.txt", "an old and longer content"));
        zepUnzip unzip;
        QVERIFY(unzip.setZipFile(path));
        QVERIFY(unzip.unzip(dest));
        QCOMPARE(readFile(dest + "/a.txt"), QByteArray("new"));

        // A folder in the way of a file cannot be removed as a file.
        QVERIFY(QFile::remove(dest + "/sub/b.txt"));
        // Puts a folder where the archive has a file. It is not empty, and the file inside must
        // still be there after the refusal.
        QVERIFY(writeFile(dest + "/sub/b.txt/inside.txt", "keep"));
        // The same object extracts a second time, so the archive stays open and usable after a
        // finished run.
        QVERIFY(!unzip.unzip(dest));
        QCOMPARE(unzip.errorString(),
                 QStringLiteral("zepUnzip.directoryExist.error:Could not remove localfile %1").arg(dest + "/sub/b.txt"));
        QCOMPARE(readFile(dest + "/sub/b.txt/inside.txt"), QByteArray("keep"));
    }

    // An entry whose name clashes with one made before it (or with what is
    // on the disk) fails the extraction, named: the answer is true only
    // when every entry is on disk as the archive says.
    void nameClash_data()
    {
        QTest::addColumn<QStringList>("names");  // entries in archive order; "/" at the end: a folder
        QTest::addColumn<QString>("existing");   // a file there before; empty: none
        QTest::addColumn<QString>("error");      // %D the destination
        // The first entry makes the file "a", and the second wants a folder of that name. Counting
        // the folder as done because something called "a" is there would be a wrong answer.
        QTest::newRow("folder after a file")
            << QStringList{"a", "a/"} << QString()
            << "zepUnzip.unzip error: a/ cannot be made: a file of the name %D/a is in the way";
        QTest::newRow("file inside a file")
            << QStringList{"a", "a/b"} << QString()
            << "zepUnzip.unzip error: a/b cannot be made: a file of the name %D/a is in the way";
        QTest::newRow("file after a folder")
            << QStringList{"a/", "a"} << QString() << "zepUnzip.directoryExist.error:Could not remove localfile %D/a";
        // No entry names the folder "a" here; it came into being as part of the path "a/b", and it
        // is in the way just the same.
        QTest::newRow("file after a file inside its name")
            << QStringList{"a/b", "a"} << QString() << "zepUnzip.directoryExist.error:Could not remove localfile %D/a";
        // The file was there before the extraction, so the first entry already fails, and the
        // message names that one and not x/y.
        QTest::newRow("folder over a file on the disk")
            << QStringList{"x/", "x/y"} << "x" << "zepUnzip.unzip error: x/ cannot be made: a file of the name %D/x is in the way";
    }
    void nameClash()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, existing);
        QFETCH(QString, error);
        const QString dest = m_dir->filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(dest));
        if (!existing.isEmpty())
            QVERIFY(writeFile(dest + "/" + existing, "old"));
        QList<QPair<QString, QByteArray>> entries;
        // A file's content is its own name, while a folder gets no data.
        for (const QString &name : std::as_const(names))
            entries.append({name, name.endsWith('/') ? QByteArray() : name.toUtf8()});
        const QString path = m_dir->filePath(QStringLiteral("clash.zip"));
        QVERIFY(craftZip(path, entries));
        zepUnzip unzip;
        Recorder rec(unzip);
        QVERIFY(unzip.setZipFile(path));
        QVERIFY(!unzip.unzip(dest));
        QCOMPARE(unzip.errorString(), QString(error).replace(QLatin1String("%D"), dest));
        QVERIFY(!rec.regs().contains("T:3"));
        // A clash must not be told as a lack of space, since a caller uses lackedSpace() to tell
        // the two kinds of failure apart.
        QVERIFY(!unzip.lackedSpace());
    }

    // The sizes an archive declares are checked against the destination's
    // free space (here as a probe reports it) before anything is made, in
    // whole blocks, with a margin, the files it replaces counted as going.
    void freeSpace_data()
    {
        QTest::addColumn<int>("files");       // entries of `size` bytes each
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("replaced");    // of them already there, as large
        QTest::addColumn<qint64>("available");
        QTest::addColumn<qint64>("needed");   // 0: fits
        const qint64 margin = qint64(zepSpaceCheck::kMargin);
        // 102,400 bytes are exactly 25 blocks of 4096, so rounding adds nothing in the rows that
        // use it, and their sums can be written as plain multiples.
        const int k = 100 * 1024;
        // Without files there, the destination is made too: one block.
        QTest::newRow("fits") << 3 << k << 4096 << 0 << 3 * qint64(k) + 4096 + margin << qint64(0);
        QTest::newRow("a byte short") << 3 << k << 4096 << 0 << 3 * qint64(k) + 4096 + margin - 1
                                      << 3 * qint64(k) + 4096 + margin;
        // The files hold 100 bytes in all, but each takes a block of 64 KiB, and so does the new
        // destination: 101 * 65536 = 6,619,136 bytes before the margin, more than the 5 MiB free.
        QTest::newRow("in whole blocks") << 100 << 1 << 65536 << 0 << qint64(5 * 1024 * 1024)
                                         << 101 * 65536 + margin;
        // No net growth, yet room for one file is needed: the new copy is written beside the old
        // one before that goes. The destination is there already, so its block is not counted.
        QTest::newRow("replacing what is there") << 3 << k << 4096 << 3 << qint64(k) + margin << qint64(0);
        // f0.bin takes the place of an old file, and f1.bin and f2.bin are new, which makes 2 *
        // 102,400 bytes on top. With one byte less than that and the margin free, the archive is
        // refused.
        QTest::newRow("replacing some of it") << 3 << k << 4096 << 1 << 2 * qint64(k) + margin - 1 << 2 * qint64(k) + margin;
    }
    void freeSpace()
    {
        QFETCH(int, files);
        QFETCH(int, size);
        QFETCH(int, block);
        QFETCH(int, replaced);
        QFETCH(qint64, available);
        QFETCH(qint64, needed);
        const QString dest = m_dir->filePath(QStringLiteral("out"));
        QList<QPair<QString, QByteArray>> entries;
        for (int i = 0; i < files; ++i) {
            const QString name = QStringLiteral("f%1.bin").arg(i);
            entries.append({name, QByteArray(size, char('a' + i % 26))});
            if (i < replaced)
                QVERIFY(writeFile(dest + "/" + name, QByteArray(size, 'o')));
        }
        const QString path = m_dir->filePath(QStringLiteral("space.zip"));
        QVERIFY(craftZip(path, entries));
        // Taken after the archive and the old files are in place, so that a refusal can be checked
        // as having changed nothing at all.
        const QStringList before = tree(m_dir->path());
        QStringList asked;
        // The probe takes the place of the question to the real volume and gives the same answer
        // for each path. It holds references to this function's variables, so it must not outlive
        // the call.
        zepSpaceCheck::setProbe([&](const QString &at, zepSpaceCheck::Volume &volume) {
            asked << at;
            volume = {7, quint64(available), quint64(block)};
            return true;
        });
        // The probe is set for the whole program, not for one object. The guard takes it out on
        // each way out, including the early return of a failed QVERIFY, so later tests ask the
        // real volume again.
        const auto reset = qScopeGuard([] { zepSpaceCheck::setProbe({}); });
        zepUnzip unzip;
        Recorder rec(unzip);
        QVERIFY(unzip.setZipFile(path));
        QCOMPARE(unzip.unzip(dest), needed == 0);
        QCOMPARE(unzip.lackedSpace(), needed != 0);
        // Shows that the answer came from the probe; without it a real disk with plenty of room
        // could let the "fits" rows pass.
        QVERIFY(!asked.isEmpty());
        if (needed == 0) {
            QCOMPARE(rec.regs().last(), QStringLiteral("T:3"));
            return;
        }
        QCOMPARE(unzip.errorString(), QStringLiteral("zepUnzip.unzip error: Not enough space on %1: %2 bytes "
                                                     "needed, %3 bytes free")
                                          .arg(dest)
                                          .arg(needed)
                                          .arg(available));
        // The refusal carries the code the system gives for a full disk, so a caller can treat a
        // foreseen lack like one met while writing.
        QCOMPARE(unzip.writeErrno(), ENOSPC);
        // Nothing was made, not even the destination, and nothing reported.
        QCOMPARE(tree(m_dir->path()), before);
        QVERIFY(rec.events.isEmpty());
    }

    // What an extraction really takes: a name repeated is one file (10,000
    // entries of "same.bin" in 3 blocks), and its files and folders, those
    // of the paths and the destination too, count against the free file
    // records where the volume limits them (300 files where 200 are free:
    // refused, nothing written, the message telling both numbers).
    void freeRecords_data()
    {
        QTest::addColumn<QStringList>("names"); // each entry 1 KB
        QTest::addColumn<bool>("onDrive");      // names case-blind
        QTest::addColumn<bool>("limited");
        QTest::addColumn<int>("records");       // free, where limited
        QTest::addColumn<int>("blocks");        // free blocks of 4 KB beyond the margin
        QTest::addColumn<QString>("error");     // %D the destination; empty: extracted
        QStringList many;
        for (int i = 0; i < 300; ++i)
            many << QStringLiteral("f%1").arg(i);
        // 300 files and the destination folder itself make 301.
        QTest::newRow("300 files, 200 records")
            << many << false << true << 200 << 1000
            << "zepUnzip.unzip error: Not enough space on %D: 301 files and folders needed, 200 free";
        QTest::newRow("300 files, 301 records") << many << false << true << 301 << 1000 << QString();
        // The volume sets no limit, so the 0 for free records means nothing and must not be read
        // as none left.
        QTest::newRow("300 files, no limit") << many << false << false << 0 << 1000 << QString();
        // Seven records: three files, the folders a, a/b and a/b/c, and the destination. No folder
        // has an entry of its own, so they have to be found from the paths, and each counted once.
        const QStringList nested{"a/b/c/f1", "a/b/f2", "a/f3"};
        QTest::newRow("folders of the paths, one short")
            << nested << false << true << 6 << 100
            << "zepUnzip.unzip error: Not enough space on %D: 7 files and folders needed, 6 free";
        QTest::newRow("folders of the paths") << nested << false << true << 7 << 100 << QString();
        // With case ignored, A/B is the folder a/b already counted, so f4 adds one record and no
        // folders: 8. Counted as separate folders, they would make 10 and the archive would be
        // refused.
        QTest::newRow("folders in two cases, on a drive")
            << nested + QStringList{"A/B/f4"} << true << true << 8 << 100 << QString();
        // Counted by entry this would take 10,000 records and as many blocks, and be refused;
        // counted by the files that remain, it fits.
        QTest::newRow("10,000 times one name")
            << QStringList(10000, QStringLiteral("same.bin")) << false << true << 3 << 3 << QString();
    }
    void freeRecords()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, onDrive);
        QFETCH(bool, limited);
        QFETCH(int, records);
        QFETCH(int, blocks);
        QFETCH(QString, error);
        const QString dest = m_dir->filePath(QStringLiteral("out"));
        QList<QPair<QString, QByteArray>> entries;
        for (int i = 0; i < names.size(); ++i)
            entries.append({names.at(i), QByteArray(1024, char('a' + i % 26))});
        const QString path = m_dir->filePath(QStringLiteral("records.zip"));
        QVERIFY(craftZip(path, entries));
        const QStringList before = tree(m_dir->path());
        zepSpaceCheck::setProbe([&](const QString &, zepSpaceCheck::Volume &volume) {
            // Free space is given as the margin and a number of blocks on top, so the rows state
            // just the part the entries can use.
            volume = {7, zepSpaceCheck::kMargin + quint64(blocks) * 4096, 4096, limited, quint64(records)};
            return true;
        });
        const auto reset = qScopeGuard([] { zepSpaceCheck::setProbe({}); });
        zepUnzip unzip;
        // The drive is the folder above the destination, so the destination need not be the drive
        // itself for case to be ignored.
        if (onDrive)
            unzip.setDrive(m_dir->path());
        QVERIFY(unzip.setZipFile(path));
        QCOMPARE(unzip.unzip(dest), error.isEmpty());
        QCOMPARE(unzip.errorString(), QString(error).replace(QLatin1String("%D"), dest));
        QCOMPARE(unzip.lackedSpace(), !error.isEmpty());
        if (!error.isEmpty()) {
            QCOMPARE(unzip.writeErrno(), ENOSPC);
            QCOMPARE(tree(m_dir->path()), before);
            return;
        }
        // Only files are counted here: the folders are taken out of the listing, and the rest must
        // be as many as there are different names, which is 1 for the repeated one.
        QStringList files = tree(dest);
        files.erase(std::remove_if(files.begin(), files.end(),
                                   [&](const QString &f) { return QFileInfo(dest + '/' + f).isDir(); }),
                    files.end());
        QCOMPARE(files.size(), QSet<QString>(names.begin(), names.end()).size());
        // The last of the 10,000 entries has position 9999, and 9999 % 26 = 15, so the file must
        // hold the sixteenth letter, "p".
        if (names.size() == 10000)
            QCOMPARE(readFile(dest + QStringLiteral("/same.bin")), QByteArray(1024, char('a' + 9999 % 26)));
    }

    // On a real small volume (a FAT image of 4 MB), an archive of 261 KB
    // that would write 16 MB is refused unwritten; what fits is written.
    void freeSpaceOfARealVolume()
    {
        ZW_REQUIRE_FAT();
        zwtest::FatVolume volume;
        const QString mount = m_dir->filePath(QStringLiteral("fat"));
        QVERIFY(volume.mount(m_dir->filePath(QStringLiteral("fat.img")), mount, 4 * 1024 * 1024));
        const QStringList before = tree(mount);
        const QString bomb = m_dir->filePath(QStringLiteral("bomb.zip"));
        QVERIFY(craftZip(bomb, {{"zeros.bin", QByteArray(16 * 1024 * 1024, '\0')}}));
        // Makes sure the archive really is small: otherwise a comparison with the archive's own
        // size could pass for the check of the declared sizes.
        QVERIFY(QFileInfo(bomb).size() < 64 * 1024);
        zepUnzip unzip;
        unzip.setDrive(mount);
        QVERIFY(unzip.setZipFile(bomb));
        QVERIFY(!unzip.unzip(mount + "/MAP"));
        QVERIFY(unzip.lackedSpace());
        // 16 MiB are 16,777,216 bytes, and the margin and the folder lift the sum to a figure
        // beginning with 17. Leaving the end open keeps the test free of the volume's block size.
        QVERIFY2(unzip.errorString().startsWith("zepUnzip.unzip error: Not enough space on " + mount + "/MAP: 17"),
                 qPrintable(unzip.errorString()));
        QCOMPARE(tree(mount), before);
        const QString small = m_dir->filePath(QStringLiteral("small.zip"));
        QVERIFY(craftZip(small, {{"MAP/a.img", QByteArray(512 * 1024, 'm')}}));
        // The object that has just refused takes the next archive, so a refusal must not stay in
        // its state.
        QVERIFY(unzip.setZipFile(small));
        QVERIFY2(unzip.unzip(mount), qPrintable(unzip.errorString()));
        QCOMPARE(QFileInfo(mount + "/MAP/a.img").size(), 512 * 1024);
    }

    // An entry never writes past the size it declares, whatever its stream
    // holds: the extraction fails and leaves no file of it.
    void entryHoldsMoreThanItDeclares_data()
    {
        QTest::addColumn<bool>("deflated");
        QTest::newRow("stored") << false;
        QTest::newRow("deflated") << true;
    }
    void entryHoldsMoreThanItDeclares()
    {
        QFETCH(bool, deflated);
        const QString path = m_dir->filePath(QStringLiteral("more.zip"));
        QVERIFY(craftZip(path, {{"first.txt", "fine"}, {"big.bin", QByteArray(300000, 'b')}}, deflated));
        // Both headers of big.bin say 1000 bytes.
        QByteArray bytes = readFile(path);
        // The size is written twice in an archive, in the local header before the data and in the
        // central directory. Both are changed, so the entry does not give itself away by a
        // difference between them.
        for (const QByteArray &signature : {QByteArray("PK\x03\x04"), QByteArray("PK\x01\x02")}) {
            // The unpacked size stands 22 bytes into the local header and 24 into the central one,
            // the name at 30 and 46. The packed size is left alone, so the whole stream can still
            // be read.
            const int sizeAt = signature == "PK\x03\x04" ? 22 : 24;
            const int nameAt = signature == "PK\x03\x04" ? 30 : 46;
            for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 1)) {
                if (bytes.mid(at + nameAt, 7) == "big.bin")
                    bytes.replace(at + sizeAt, 4, QByteArray("\xE8\x03\0\0", 4));
            }
        }
        QVERIFY(writeFile(path, bytes));
        const QString dest = m_dir->filePath(QStringLiteral("out"));
        zepUnzip unzip;
        QVERIFY(unzip.setZipFile(path));
        // Confirms that the change reached the list before the extraction is tried; otherwise a
        // later failure could have another cause.
        QCOMPARE(unzip.entries().at(1).uncompressedSize, 1000u);
        QVERIFY(!unzip.unzip(dest));
        QVERIFY2(unzip.errorString().startsWith("zepUnzip.unzipFile.error:Unzipping big.bin error: "),
                 qPrintable(unzip.errorString()));
        QCOMPARE(tree(dest), QStringList{"first.txt"});
    }

    void directoryExist()
    {
        zepUnzip unzip;
        const QString file = m_dir->filePath(QStringLiteral("x/y/z.txt"));
        // The answer is true although the file is missing: the call is about the folders above it,
        // and it makes those that are not there.
        QVERIFY(unzip.directoryExist(file, false));
        QVERIFY(QFileInfo(m_dir->filePath("x/y")).isDir());
        QVERIFY(writeFile(file, "z"));
        // With false an existing file is left as it is; with true, two lines on, it is removed and
        // its folder stays.
        QVERIFY(unzip.directoryExist(file, false));
        QVERIFY(QFileInfo::exists(file));
        QVERIFY(unzip.directoryExist(file, true));
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(unzip.errorString().isEmpty());
    }

    // Reports at every block with the interval at zero: percent climbs, the
    // estimate is a whole number, the end report closes at 100 %.
    void progressReports()
    {
        QByteArray payload(1100000, Qt::Uninitialized);
        // The product is unsigned, so it wraps without undefined behaviour, and its top byte gives
        // data that deflate can hardly shorten.
        for (int i = 0; i < payload.size(); ++i)
            payload[i] = char((i * 2654435761u) >> 24);
        const QString path = m_dir->filePath(QStringLiteral("p.zip"));
        QVERIFY(craftZip(path, {{"small.txt", "s"}, {"big.bin", payload}}));
        // The total is counted in unpacked bytes over all the entries: 1,100,000 and the one byte
        // of small.txt.
        const QString total = QString::number(payload.size() + 1);

        EagerUnzip unzip;
        Recorder rec(unzip);
        QVERIFY(unzip.setZipFile(path));
        QVERIFY(unzip.unzip(m_dir->filePath(QStringLiteral("out"))));
        QCOMPARE(rec.events.first(), "P:0/" + total);
        QCOMPARE(rec.events.at(1), QStringLiteral("T:1/0/0"));
        QCOMPARE(rec.events.at(rec.events.size() - 2), "P:" + total + "/" + total);
        QCOMPARE(rec.events.last(), QStringLiteral("T:3/0/100"));
        // Six are expected: one for small.txt, and for big.bin (1,100,000 + 262,143) / 262,144 =
        // 5, that is four full blocks and a rest of 51,424 bytes.
        int twos = 0;
        int lastPercent = -1;
        quint64 lastDone = 0;
        // Leaves out the pair at the start and the pair at the end, which were checked above, so
        // what remains are the reports made while writing.
        for (const QString &e : rec.events.mid(2, rec.events.size() - 4)) {
            if (e.startsWith("T:")) {
                const QStringList v = e.mid(2).split('/');
                QCOMPARE(v.at(0), QStringLiteral("2"));
                QVERIFY(v.at(1).toInt() >= 0);
                // Percentages may repeat but not fall, while the byte count below must grow with
                // each report.
                QVERIFY(v.at(2).toInt() >= lastPercent && v.at(2).toInt() <= 100);
                lastPercent = v.at(2).toInt();
                ++twos;
            } else {
                const quint64 done = e.mid(2).section('/', 0, 0).toULongLong();
                QVERIFY(done > lastDone);
                lastDone = done;
            }
        }
        // One report per 256 KiB block, and one for the small entry.
        QCOMPARE(twos, 1 + (payload.size() + 262143) / 262144);
        QCOMPARE(lastPercent, 100);
    }

    void quietWithinInterval()
    {
        const QString path = m_dir->filePath(QStringLiteral("q.zip"));
        QVERIFY(craftZip(path, {{"a.txt", QByteArray(600000, 'a')}, {"b/", QByteArray()}}));
        zepUnzip unzip;
        Recorder rec(unzip);
        QVERIFY(unzip.setZipFile(path));
        QVERIFY(unzip.unzip(m_dir->filePath(QStringLiteral("out"))));
        // 600,000 bytes take three blocks, but the run is over within the interval, so no report
        // falls between start and end. The folder b/ adds nothing to the total.
        QCOMPARE(rec.events, (QStringList{"P:0/600000", "T:1/0/0", "P:600000/600000", "T:3/0/100"}));
    }

    // The slot takes no destination and returns nothing, so a caller learns the outcome from
    // errorString() and the signals.
    void unzipSlot()
    {
        zepUnzip unzip;
        QSignalSpy finished(&unzip, &zepBase::finished);
        QSignalSpy complete(&unzip, &zepBase::complete);
        unzip.unzipSlot();
        QCOMPARE(unzip.errorString(), QStringLiteral("slot unzip().zip file has not been created"));
        const QString path = m_dir->filePath(QStringLiteral("s.zip"));
        QVERIFY(craftZip(path, {{"a.txt", "a"}}));
        QVERIFY(unzip.setZipFile(path));
        unzip.unzipSlot();
        QCOMPARE(unzip.errorString(), QStringLiteral("zepUnzip.unzip error: Destination directory is blank"));
        // Both calls failed and both still sent finished and complete: whoever waits for these
        // signals is released after a failure too.
        QCOMPARE(finished.count(), 2);
        QCOMPARE(complete.count(), 2);
        QCOMPARE(complete.at(0).at(0).toString(), QStringLiteral("zepUnzip"));
    }

    void safeEntryPath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("relative"); // empty: refused
        QTest::newRow("plain") << "a/b.txt" << "a/b.txt";
        // The slash at the end, which marks a folder, is not part of the result; a caller that has
        // to tell folders from files must look at the original name.
        QTest::newRow("folder") << "a/b/" << "a/b";
        QTest::newRow("dots and doubles") << "./a//./b" << "a/b";
        QTest::newRow("backslashes") << "a\\b\\c" << "a/b/c";
        // Only a part that is exactly ".." is refused. Names that merely begin with two dots or
        // contain them are ordinary.
        QTest::newRow("dots in a name") << "a/..b/c..d" << "a/..b/c..d";
        // A colon means a drive only after a single letter, as in "D:" below; further on it is
        // kept as part of the name. FAT's own ban on it is a separate check.
        QTest::newRow("colon later") << "ab:c/d" << "ab:c/d";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("parent") << "a/../b" << "";
        QTest::newRow("absolute") << "/a" << "";
        QTest::newRow("drive") << "D:" << "";
    }
    void safeEntryPath()
    {
        QFETCH(QString, name);
        QFETCH(QString, relative);
        QString got;
        // The path is looked at only after a true answer; what a refused name leaves in it is not
        // part of the contract tested here.
        QCOMPARE(zepUnzip::safeEntryPath(name, &got), !relative.isEmpty());
        if (!relative.isEmpty())
            QCOMPARE(got, relative);
    }

private:
    // A pointer, so that init() can put a new folder in its place for each row and cleanup() can
    // end the old one.
    std::unique_ptr<QTemporaryDir> m_dir;
};

ZW_TEST(TestZepUnzip)
#include "tst_zepUnzip.moc"
