// Archive creation with zepUnzip::zipDirList, judged by Info-ZIP (unzip -t,
// zipinfo, unzip -d against the source tree) and read back by zepUnzip:
// folder selections and filters, the strip text, UTF-8 names, and failures
// that must leave no archive (or the previous one) behind.
#include "zwtest.h"

#include "zepUnzip.h"
#include "ziptestsupport.h"
#include "zwfilelimit.h"

#include <QTemporaryDir>

using namespace ziptest;

// Each test packs a small source tree with zipDirList and then inspects the result with outside
// tools, with zepUnzip as reader, or by comparing bytes on disk. Qt Test calls init() before and
// cleanup() after each test function and data row, so m_dir and m_root always name a fresh tree
// and tests may alter or delete its files. Slots ending in _data supply the rows that the slot of
// the same name fetches. The failure tests first put something at the archive's path, then check
// that it survived.
class TestZipDirList : public QObject
{
    Q_OBJECT

private slots:
    // Each file probes one selection rule: B.TMP the case of a pattern, .hidden.set hidden files,
    // sub/d.set descent into subfolders, nodot the meaning of *.*, and empty.bin an entry without
    // data. The expected lists in the tests depend on this exact set, so a file added here must be
    // added there too.
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        m_root = m_dir->filePath(QStringLiteral("UNIT"));
        QVERIFY(writeFile(m_root + "/APP/a.set", "settings a"));
        QVERIFY(writeFile(m_root + "/APP/B.TMP", "temp b"));
        QVERIFY(writeFile(m_root + "/APP/c.txt", "not selected"));
        QVERIFY(writeFile(m_root + "/APP/.hidden.set", "hidden"));
        QVERIFY(writeFile(m_root + "/APP/sub/d.set", QByteArray(20000, 'd')));
        QVERIFY(writeFile(m_root + "/USR/x.dat", "x"));
        QVERIFY(writeFile(m_root + "/USR/nodot", "no dot, no entry"));
        QVERIFY(writeFile(m_root + "/USR/empty.bin", QByteArray()));
    }
    void cleanup() { m_dir.reset(); }

    // With "@/" stripped an entry is "APP/a.set", with "@" it keeps the separator as "/APP/a.set",
    // and with nothing stripped it carries the whole source path.
    void namesAndOrder_data()
    {
        QTest::addColumn<QString>("strip"); // "@" stands for the unit folder
        QTest::addColumn<QString>("prefix"); // of every entry name
        QTest::newRow("folder and separator") << "@/" << "";
        QTest::newRow("folder alone") << "@" << "/";
        QTest::newRow("nothing stripped") << "" << "@/";
    }
    void namesAndOrder()
    {
        QFETCH(QString, strip);
        QFETCH(QString, prefix);
        strip.replace('@', m_root);
        prefix.replace('@', m_root);
        const QString archive = m_dir->filePath(QStringLiteral("backup.zip"));
        zepUnzip zip;
        // One selection is a folder followed by its patterns, separated by "|". The "/./" and the
        // trailing slash must not show up in entry names, and the missing folder must not fail the
        // call.
        QVERIFY(zip.zipDirList(archive,
                               {m_root + "/APP|*.set|*.tmp", m_root + "/./USR/|*.*", m_root + "/MISSING|*.*"},
                               strip));

        // Selections keep the order they were given in, and names within a folder sort without
        // regard to case, so a.set precedes B.TMP. Neither .hidden.set nor nodot may appear,
        // although *.set and *.* might seem to cover them.
        QStringList expected{"APP/a.set", "APP/B.TMP", "APP/sub/d.set", "USR/empty.bin", "USR/x.dat"};
        for (QString &name : expected)
            name.prepend(prefix);
        const ToolResult names = run(QStringLiteral("zipinfo"), {"-1", archive});
        QCOMPARE(QString::fromUtf8(names.out).split('\n', Qt::SkipEmptyParts), expected);

        const ToolResult listing = run(QStringLiteral("zipinfo"), {archive});
        const QStringList lines = QString::fromUtf8(listing.out).split('\n', Qt::SkipEmptyParts);
        int entries = 0;
        for (const QString &line : lines) {
            if (line.endsWith(QLatin1String(".set")) || line.endsWith(QLatin1String(".TMP"))
                || line.endsWith(QLatin1String(".dat")) || line.endsWith(QLatin1String(".bin"))) {
                // zipinfo shows "defN" for normal deflate, so even the empty file must be deflated
                // rather than stored.
                QVERIFY2(line.contains(QLatin1String(" defN ")), qPrintable(line));
                ++entries;
            }
        }
        // Without this count the loop would pass if no listing line matched a suffix.
        QCOMPARE(entries, expected.size());
        // No comment was passed to zipDirList above, so the library has to supply this text
        // itself.
        QCOMPARE(run(QStringLiteral("unzip"), {"-z", "-q", archive}).out.trimmed(), QByteArray("Test comment"));
        // The other rows produce names that begin with "/", absolute paths that unzip may complain
        // about, so its exit code is judged only for relative names.
        if (prefix.isEmpty()) {
            const ToolResult test = run(QStringLiteral("unzip"), {"-t", "-q", archive});
            QVERIFY2(test.exitCode == 0, (test.out + test.err).constData());
        }
        QVERIFY(zip.errorString().isEmpty());
    }

    // What Info-ZIP extracts is the selected part of the source tree, with
    // names (UTF-8, flagged) and times kept; zepUnzip reads the names back.
    void roundTrip()
    {
        const QString name = QString::fromUtf8("Карта Европы €.set");
        QVERIFY(writeFile(m_root + "/APP/" + name, "utf-8 named"));
        const QDateTime when(QDate(2021, 3, 14), QTime(15, 9, 26));
        {
            // The scope closes the file before it is archived. ReadWrite leaves the content in
            // place while giving setFileTime the open file it needs.
            QFile file(m_root + "/APP/a.set");
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
        }
        const QString archive = m_dir->filePath(QStringLiteral("r.zip"));
        zepUnzip zip;
        QVERIFY(zip.zipDirList(archive, {m_root + "/APP|*.set", m_root + "/USR|*.*"}, m_root + "/",
                               QStringLiteral("ignored")));

        const ToolResult test = run(QStringLiteral("unzip"), {"-t", "-q", archive});
        QVERIFY2(test.exitCode == 0, (test.out + test.err).constData());
        const QString out = m_dir->filePath(QStringLiteral("out"));
        QVERIFY(run(QStringLiteral("unzip"), {"-q", archive, "-d", out}).exitCode == 0);
        QCOMPARE(readFile(out + "/APP/" + name), QByteArray("utf-8 named"));
        QCOMPARE(readFile(out + "/APP/sub/d.set"), QByteArray(20000, 'd'));
        // Classic zip time stamps count in steps of two seconds, hence the tolerance.
        QVERIFY(qAbs(QFileInfo(out + "/APP/a.set").lastModified().secsTo(when)) <= 2);

        // Deleting what the filters left out reduces the source to the selected files, so diff -r
        // must then find two identical trees. This has to follow the archiving, and "out" lies
        // beside m_root, not inside it.
        QVERIFY(QFile::remove(m_root + "/APP/B.TMP"));
        QVERIFY(QFile::remove(m_root + "/APP/c.txt"));
        QVERIFY(QFile::remove(m_root + "/APP/.hidden.set"));
        QVERIFY(QFile::remove(m_root + "/USR/nodot"));
        const ToolResult diff = run(QStringLiteral("diff"), {"-r", m_root, out});
        QVERIFY2(diff.exitCode == 0, (diff.out + diff.err).constData());

        zepUnzip reader;
        QVERIFY(reader.setZipFile(archive));
        QStringList names;
        for (const QuaZipFileInfo64 &info : reader.entries()) {
            names << info.name;
            // 0x800 is the zip flag for UTF-8 names; it is required on plain ASCII names too.
            QVERIFY(info.flags & 0x800);
        }
        QVERIFY(names.contains("APP/" + name));
    }

    // An empty selection counts as success and still yields an archive that opens, with zero
    // entries.
    void nothingSelected()
    {
        const QString archive = m_dir->filePath(QStringLiteral("none.zip"));
        zepUnzip zip;
        QVERIFY(zip.zipDirList(archive, {m_dir->filePath("nowhere") + "|*.*"}, QString()));
        zepUnzip reader;
        QVERIFY2(reader.setZipFile(archive), qPrintable(reader.errorString()));
        QVERIFY(reader.entries().isEmpty());
    }

    // The archive being replaced is not read into the new one.
    void archiveInsideTree()
    {
        // The archive's own name matches *.set in the selected folder, so it would be picked up if
        // it were not excluded.
        const QString archive = m_root + "/APP/backup.set";
        QVERIFY(writeFile(archive, "the previous backup"));
        zepUnzip zip;
        QVERIFY(zip.zipDirList(archive, {m_root + "/APP|*.set"}, m_root + "/"));
        const ToolResult names = run(QStringLiteral("zipinfo"), {"-1", archive});
        QCOMPARE(QString::fromUtf8(names.out).split('\n', Qt::SkipEmptyParts),
                 (QStringList{"APP/a.set", "APP/sub/d.set"}));
        QCOMPARE(QDir(m_root + "/APP").entryList(QDir::Files),
                 (QStringList{"a.set", "B.TMP", "backup.set", "c.txt"}));
    }

    // A file that cannot be read fails the archive; the path keeps what it
    // held, and no temporary file is left beside it.
    void unreadableFile_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("error");
        // Opening one's own memory file works, but reading at offset 0 fails because nothing is
        // mapped there. This reaches the read error separately from the open error.
        QTest::newRow("read fails") << "/proc/self|mem" << "Couldn't read /proc/self/mem: Input/output error";
        QTest::newRow("open fails") << "/proc/1|mem" << "Couldn't open /proc/1/mem: Permission denied";
    }
    void unreadableFile()
    {
        QFETCH(QString, selection);
        QFETCH(QString, error);
        // A privileged process, such as one run by root, can open this file, and the expected
        // error would then never occur.
        if (selection.startsWith("/proc/1|")) {
            QFile probe(QStringLiteral("/proc/1/mem"));
            if (probe.open(QIODevice::ReadOnly))
                QSKIP("this process may open another's memory");
        }
        const QString folder = m_dir->filePath(QStringLiteral("backups"));
        const QString archive = folder + "/unit.zip";
        QVERIFY(writeFile(archive, "the previous backup"));
        zepUnzip zip;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("testCreate\\(\\)"));
        // The readable selection comes first, so the failure strikes a job that also has good
        // files to pack.
        QVERIFY(!zip.zipDirList(archive, {m_root + "/APP|*.set", selection}, m_root + "/"));
        QCOMPARE(zip.lastError(), error);
        // A source file's failure is reported through lastError() alone, whereas cannotCreate()
        // finds the archive's path in errorString().
        QVERIFY(zip.errorString().isEmpty());
        QCOMPARE(readFile(archive), QByteArray("the previous backup"));
        // Hidden files are listed as well, so a leftover temporary file with a leading dot would
        // be noticed.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"unit.zip"});
    }

    void cannotCreate()
    {
        // The archive's folder is a file.
        QVERIFY(writeFile(m_dir->filePath("blocker"), "x"));
        zepUnzip zip;
        QVERIFY(!zip.zipDirList(m_dir->filePath("blocker/a.zip"), {m_root + "/APP|*.set"}, QString()));
        QVERIFY(zip.errorString().contains(m_dir->filePath("blocker/a.zip")));
        QVERIFY(QFileInfo(m_dir->filePath("blocker")).isFile());
    }

    // A backup cut short by a full volume (here a file size limit) is
    // reported and the previous backup stays as it was.
    void cutShortArchiveKeepsTheOld_data()
    {
        // The limit is `part` of the new archive's size less `less` bytes.
        QTest::addColumn<double>("part");
        QTest::addColumn<qint64>("less");
        // For a 1000-byte archive the three rows set limits of 1, 500 and 999 bytes.
        QTest::newRow("one byte fits") << 0.0 << qint64(-1);
        QTest::newRow("half") << 0.5 << qint64(0);
        QTest::newRow("all but the last byte") << 1.0 << qint64(1);
    }
    void cutShortArchiveKeepsTheOld()
    {
        QFETCH(double, part);
        QFETCH(qint64, less);
        const QStringList sets{m_root + "/APP|*.set|*.tmp", m_root + "/USR|*.*"};
        const QString probe = m_dir->filePath("probe.zip");
        const QString archive = m_dir->filePath("backup.zip");
        zepUnzip zip;
        // The probe uses the same selections and strip text as the limited run, so its size tells
        // how long that archive would become. The last row relies on the two being equally long.
        QVERIFY(zip.zipDirList(probe, sets, m_root + "/"));
        const qint64 size = QFileInfo(probe).size();
        // The earlier backup holds a different selection, so its digest would change if the new
        // archive replaced it.
        QVERIFY(zip.zipDirList(archive, {m_root + "/USR|*.dat"}, m_root + "/"));
        const QByteArray before = zwtest::md5(archive);
        // Where the failing write shows depends on when the buffer is flushed.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("testCreate\\(\\): "));
        // Declared outside the block so that the result is checked, and unzip started, only after
        // the limit object is gone.
        bool written = true;
        {
            zwtest::FileLimit limit(rlim_t(qint64(size * part) - less));
            QVERIFY(limit.isSet());
            written = zip.zipDirList(archive, sets, m_root + "/");
        }
        QVERIFY(!written);
        QCOMPARE(zwtest::md5(archive), before);
        const ToolResult test = run(QStringLiteral("unzip"), {"-t", "-q", archive});
        QVERIFY2(test.exitCode == 0, (test.out + test.err).constData());
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"backup.zip", "probe.zip"}));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
};

ZW_TEST(TestZipDirList)
#include "tst_zipDirList.moc"
