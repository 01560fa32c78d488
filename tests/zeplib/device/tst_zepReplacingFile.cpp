// Replacing a file: what killed writes left (marked names only) goes at the
// next write in its folder or the folder's sweep, nothing else does;
// a file on a drive is never written off it, also when a link is planted
// after the caller's check.
#include "zwtest.h"

#include "zepReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace {
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

bool replace(zepReplacingFile &out, const QByteArray &bytes)
{
    return out.open() && out.file().write(bytes) == bytes.size() && out.commit();
}

// The state of the hook below: a folder swapped for a link to another.
QString g_swapped;
QString g_linkTo;
int g_swaps = 0;

void swapForLink(const char *)
{
    if (g_swapped.isEmpty())
        return;
    QDir(g_swapped).removeRecursively();
    QFile::link(g_linkTo, g_swapped);
    g_swapped.clear();
    ++g_swaps;
}
} // namespace

class TestZepReplacingFile : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_real;

    QString at(const QString &name) const { return m_real + QLatin1Char('/') + name; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_real = QFileInfo(m_dir.path()).canonicalFilePath();
    }

    void cleanup()
    {
        zwFolderHandle::beforeOpen = nullptr;
        g_swapped.clear();
    }

    // The one rule for our temporary names: the mark and eight lowercase
    // hex digits, nothing a user or another program names a file.
    void temporaryNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ours");
        QTest::newRow("ours") << "Europe.img.zwpart~0123abcd" << true;
        QTest::newRow("ours, dotted target") << "AddrBook.abx.zwpart~deadbeef" << true;
        QTest::newRow("a user's backup") << "MapLoad.xml.backup" << false;
        QTest::newRow("a user's before") << "MapLoad.xml.before" << false;
        QTest::newRow("QSaveFile's six letters") << "RestorePoint.txt.XyZabc" << false;
        QTest::newRow("a date") << "Europe.img.20240101" << false;
        QTest::newRow("eight hex") << "song.mp3.deadbeef" << false;
        QTest::newRow("upper case hex") << "Europe.img.zwpart~0123ABCD" << false;
        QTest::newRow("upper case mark (FAT short name)") << "EUROPE.IMG.ZWPART~0123ABCD" << false;
        QTest::newRow("seven digits") << "Europe.img.zwpart~0123abc" << false;
        QTest::newRow("nine digits") << "Europe.img.zwpart~0123abcde" << false;
        QTest::newRow("mark alone") << ".zwpart~0123abcd" << false;
        QTest::newRow("something after") << "Europe.img.zwpart~0123abcd.txt" << false;
    }
    void temporaryNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, ours);
        QCOMPARE(zepReplacingFile::isTemporaryName(name), ours);
    }

    // Every name the folder takes is written, however long: the working
    // name beside it is ours, never longer than the folder takes, and
    // starts as the name does, cut between characters. A name longer than
    // the folder takes is refused by open() before anything is made.
    void longNames_data()
    {
        QTest::addColumn<QString>("name");
        const auto letters = [](QChar c, int bytes, int each) {
            return QString(bytes / each, c) + QString(bytes % each, QLatin1Char('x'));
        };
        for (const int bytes : {1, 200, 238, 239, 240, 247, 254, 255, 256}) {
            QTest::addRow("%d bytes, ASCII", bytes) << letters(QLatin1Char('a'), bytes, 1);
            QTest::addRow("%d bytes, Cyrillic", bytes) << letters(QChar(0x0416), bytes, 2);
            QTest::addRow("%d bytes, CJK", bytes) << letters(QChar(0x5730), bytes, 3);
            QTest::addRow("%d bytes, emoji", bytes)
                << QStringLiteral("\U0001F600").repeated(bytes / 4) + QString(bytes % 4, QLatin1Char('x'));
        }
    }
    void longNames()
    {
        QFETCH(QString, name);
        const qsizetype bytes = name.toUtf8().size();
        const QString temporary = zepReplacingFile::newTemporaryName(name);
        QVERIFY(zepReplacingFile::isTemporaryName(temporary));
        QVERIFY(temporary.toUtf8().size() <= 255);
        QVERIFY(QString::fromUtf8(temporary.toUtf8()) == temporary);
        if (bytes + 16 <= 255)
            QVERIFY(temporary.startsWith(name));
        else
            QVERIFY(name.startsWith(temporary.left(temporary.size() - 16)));

        const QString folder = at(QStringLiteral("long%1").arg(qHash(name)));
        QVERIFY(QDir().mkpath(folder));
        zepReplacingFile out(folder + QLatin1Char('/') + name, folder);
        if (bytes > 255) {
            QVERIFY(!out.open());
            QCOMPARE(out.errorNumber(), ENAMETOOLONG);
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
            return;
        }
        QVERIFY2(replace(out, "long"), qPrintable(out.errorString()));
        QCOMPARE(readBytes(folder + QLatin1Char('/') + name), QByteArray("long"));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{name});
    }

    // Leftovers and look-alikes planted in a folder: the next write there
    // (sweepFirst) or a sweep of the folder takes exactly the marked plain
    // files, whether or not their target exists, and nothing else; a folder
    // below is not looked at.
    void sweepTakesOnlyOurs_data()
    {
        QTest::addColumn<bool>("throughWrite");
        QTest::newRow("next write") << true;
        QTest::newRow("sweep") << false;
    }
    void sweepTakesOnlyOurs()
    {
        QFETCH(bool, throughWrite);
        const QString folder = at(QStringLiteral("sweep%1").arg(throughWrite));
        const QString target = folder + QStringLiteral("/MapLoad.xml");
        QVERIFY(writeBytes(target, "old"));
        QVERIFY(writeBytes(at(QStringLiteral("outside.txt")), "canary"));
        const QStringList ours{QStringLiteral("MapLoad.xml.zwpart~0123abcd"),
                               QStringLiteral("Europe.img.zwpart~89abcdef")};
        const QStringList kept{QStringLiteral("MapLoad.xml.backup"),     QStringLiteral("MapLoad.xml.before"),
                               QStringLiteral("MAPLOAD.XML.BACKUP"),     QStringLiteral("MapLoad.xml.AbCdEf"),
                               QStringLiteral("MapLoad.xml.0123abcd"),   QStringLiteral("AddrBook.abx.backup"),
                               QStringLiteral("Europe.img.20240101"),    QStringLiteral("ROUTE.GPX.20240101"),
                               QStringLiteral("below/x.zwpart~0123abcd")};
        for (const QString &name : ours + kept)
            QVERIFY(writeBytes(folder + QLatin1Char('/') + name, "left"));
        // Marked, but no plain files: a link (to a file off the folder) and a folder.
        QVERIFY(QFile::link(at(QStringLiteral("outside.txt")), folder + QStringLiteral("/a.txt.zwpart~11111111")));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/b.txt.zwpart~22222222")));

        if (throughWrite) {
            zepReplacingFile out(target, folder);
            out.sweepFirst();
            QVERIFY(replace(out, "new"));
            QCOMPARE(readBytes(target), QByteArray("new"));
        } else {
            QStringList removed = zepReplacingFile::removeLeftovers(folder, folder);
            removed.sort();
            QStringList expected;
            for (const QString &name : ours)
                expected << folder + QLatin1Char('/') + name;
            expected.sort();
            QCOMPARE(removed, expected);
        }
        for (const QString &name : ours)
            QVERIFY2(!QFileInfo::exists(folder + QLatin1Char('/') + name), qPrintable(name));
        for (const QString &name : kept)
            QCOMPARE(readBytes(folder + QLatin1Char('/') + name), QByteArray("left"));
        QVERIFY(QFileInfo(folder + QStringLiteral("/a.txt.zwpart~11111111")).isSymLink());
        QVERIFY(QFileInfo(folder + QStringLiteral("/b.txt.zwpart~22222222")).isDir());
        QCOMPARE(readBytes(at(QStringLiteral("outside.txt"))), QByteArray("canary"));
    }

    // A sweep of a folder off its drive, or of a folder link, removes nothing.
    void sweepStaysOnTheDrive()
    {
        const QString drive = at(QStringLiteral("sweepdrive"));
        const QString outside = at(QStringLiteral("sweepoutside"));
        QVERIFY(writeBytes(outside + QStringLiteral("/x.txt.zwpart~0123abcd"), "outside"));
        QVERIFY(QDir().mkpath(drive));
        QVERIFY(QFile::link(outside, drive + QStringLiteral("/MAP")));
        QCOMPARE(zepReplacingFile::removeLeftovers(drive, drive + QStringLiteral("/MAP")), QStringList());
        QCOMPARE(zepReplacingFile::removeLeftovers(drive, outside), QStringList());
        QCOMPARE(readBytes(outside + QStringLiteral("/x.txt.zwpart~0123abcd")), QByteArray("outside"));
    }

    // A write under way is no leftover: the device monitor connects (and
    // sweeps) while a sync writes the unit's book.
    void writeUnderWayIsKept()
    {
        const QString folder = at(QStringLiteral("busy"));
        const QString target = folder + QStringLiteral("/AddrBook.abx");
        QVERIFY(writeBytes(target, "old"));
        zepReplacingFile out(target, folder);
        QVERIFY(out.open());
        QVERIFY(out.file().write("new") == 3);
        const QStringList written = QDir(folder).entryList({QStringLiteral("AddrBook.abx.*")}, QDir::Files);
        QCOMPARE(written.size(), 1);
        QVERIFY(zepReplacingFile::isTemporaryName(written.first()));
        QStringList swept;
        std::thread sweep([&] { swept = zepReplacingFile::removeLeftovers(folder, folder); });
        sweep.join();
        QCOMPARE(swept, QStringList());
        zepReplacingFile second(target, folder);
        second.sweepFirst();
        QVERIFY(second.open());
        second.cancel();
        QVERIFY2(out.commit(), qPrintable(out.errorString()));
        QCOMPARE(readBytes(target), QByteArray("new"));
        // Once it is done with, the same name counts as a leftover again.
        QVERIFY(writeBytes(folder + QLatin1Char('/') + written.first(), "left"));
        QCOMPARE(zepReplacingFile::removeLeftovers(folder, folder),
                 QStringList{folder + QLatin1Char('/') + written.first()});
    }

    // Nor is one just starting: a sweep that lists the folder the moment
    // the temporary file appears leaves it (writes one after another while
    // another thread sweeps without pause).
    void writeStartingIsKept()
    {
        const QString folder = at(QStringLiteral("starting"));
        const QString target = folder + QStringLiteral("/AddrBook.abx");
        QVERIFY(writeBytes(target, "old"));
        std::atomic<bool> done{false};
        QStringList swept;
        std::thread sweep([&] {
            while (!done.load())
                swept += zepReplacingFile::removeLeftovers(folder, folder);
        });
        QStringList failed;
        for (int i = 0; i < 2000 && failed.size() < 5; ++i) {
            zepReplacingFile out(target, folder);
            if (!replace(out, QByteArray::number(i)))
                failed << QStringLiteral("write %1: %2").arg(i).arg(out.errorString());
        }
        done.store(true);
        sweep.join();
        QCOMPARE(failed, QStringList());
        QCOMPARE(swept, QStringList());
    }

    // A process killed while it writes a file that was not there before
    // leaves the marked copy; the next sweep of the folder removes it,
    // and a run of many writes sweeps each folder once.
    void killedFirstWriteIsSwept()
    {
        const QString folder = at(QStringLiteral("killed"));
        const QString target = folder + QStringLiteral("/NewMap.img");
        QVERIFY(QDir().mkpath(folder));
        const pid_t child = fork();
        if (child == 0) {
            auto *out = new zepReplacingFile(target, folder);
            // Ended without destructors, as a kill would.
            _exit(out->open() && out->file().write("part") == 4 && out->file().flush() ? 0 : 1);
        }
        QVERIFY(child > 0);
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const QStringList left = QDir(folder).entryList(QDir::Files);
        QCOMPARE(left.size(), 1);
        QVERIFY(zepReplacingFile::isTemporaryName(left.first()));
        QVERIFY(!QFileInfo::exists(target));

        QSet<QString> swept;
        zepReplacingFile first(folder + QStringLiteral("/a.dat"), folder);
        first.sweepFirst(&swept);
        QVERIFY(replace(first, "a"));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("a.dat")});
        QCOMPARE(swept, QSet<QString>{folder});
        // Already swept in this run: a new leftover stays until the next one.
        QVERIFY(writeBytes(folder + QStringLiteral("/b.dat.zwpart~0000abcd"), "left"));
        zepReplacingFile second(folder + QStringLiteral("/c.dat"), folder);
        second.sweepFirst(&swept);
        QVERIFY(replace(second, "c"));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/b.dat.zwpart~0000abcd")));
    }

    // The folder's real place off the drive (a link there before the
    // write), or a link planted after the caller's check: refused, and
    // nothing is made or changed where the link leads.
    void neverOffTheDrive_data()
    {
        QTest::addColumn<bool>("afterTheCheck");
        QTest::newRow("link there before") << false;
        QTest::newRow("link planted after the check") << true;
    }
    void neverOffTheDrive()
    {
        QFETCH(bool, afterTheCheck);
        const QString drive = at(QStringLiteral("drive%1").arg(afterTheCheck));
        const QString outside = at(QStringLiteral("beside%1").arg(afterTheCheck));
        const QString sys = drive + QStringLiteral("/SYS");
        QVERIFY(writeBytes(outside + QStringLiteral("/RestorePoint.txt"), "canary"));
        QVERIFY(writeBytes(sys + QStringLiteral("/RestorePoint.txt"), "old"));
        if (afterTheCheck) {
            g_swapped = sys;
            g_linkTo = outside;
            g_swaps = 0;
            zwFolderHandle::beforeOpen = swapForLink;
        } else {
            QVERIFY(QDir(sys).removeRecursively());
            QVERIFY(QFile::link(outside, sys));
        }
        zepReplacingFile out(sys + QStringLiteral("/RestorePoint.txt"), drive);
        QVERIFY(!out.open());
        QVERIFY(!out.errorString().isEmpty());
        if (afterTheCheck)
            QCOMPARE(g_swaps, 1);
        QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("RestorePoint.txt")});
        QCOMPARE(readBytes(outside + QStringLiteral("/RestorePoint.txt")), QByteArray("canary"));
    }

    // A link that stays on the drive still leads to its folder; a link at
    // the target itself is replaced, never written through.
    void linksOnTheDrive()
    {
        const QString drive = at(QStringLiteral("own"));
        QVERIFY(writeBytes(drive + QStringLiteral("/real/file.txt"), "old"));
        QVERIFY(writeBytes(at(QStringLiteral("own-canary.txt")), "canary"));
        QVERIFY(QFile::link(drive + QStringLiteral("/real"), drive + QStringLiteral("/alias")));
        QVERIFY(QFile::link(at(QStringLiteral("own-canary.txt")), drive + QStringLiteral("/real/link.txt")));
        zepReplacingFile through(drive + QStringLiteral("/alias/file.txt"), drive);
        QVERIFY(replace(through, "new"));
        QCOMPARE(readBytes(drive + QStringLiteral("/real/file.txt")), QByteArray("new"));
        zepReplacingFile overLink(drive + QStringLiteral("/real/link.txt"), drive);
        QVERIFY(replace(overLink, "new"));
        QVERIFY(!QFileInfo(drive + QStringLiteral("/real/link.txt")).isSymLink());
        QCOMPARE(readBytes(at(QStringLiteral("own-canary.txt"))), QByteArray("canary"));
    }

    // The target's mode is kept; a dropped write leaves nothing beside it.
    void modeKeptAndCancelClean()
    {
        const QString target = at(QStringLiteral("mode/file.txt"));
        QVERIFY(writeBytes(target, "old"));
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        {
            zepReplacingFile out(target);
            QVERIFY(replace(out, "new"));
        }
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther;
        QCOMPARE(QFile::permissions(target) & others, QFileDevice::Permissions());
        {
            zepReplacingFile dropped(target);
            QVERIFY(dropped.open());
            QVERIFY(dropped.file().write("half") == 4);
        }
        QCOMPARE(QDir(at(QStringLiteral("mode"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("file.txt")});
        QCOMPARE(readBytes(target), QByteArray("new"));
    }
};

ZW_TEST(TestZepReplacingFile)
#include "tst_zepReplacingFile.moc"
